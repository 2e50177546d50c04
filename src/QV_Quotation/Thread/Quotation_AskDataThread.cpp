#include "QV_Quotation/Thread/Quotation_AskDataThread.h"

#include <algorithm>
#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"

namespace {
// A year: longer stored intervals are taken as this, so the sleep's deadline
// cannot overflow the clock.
constexpr std::int64_t kAskDataLongestIntervalSeconds = 366LL * 86400;
}  // namespace

Quotation_AskDataThread::Quotation_AskDataThread(std::weak_ptr<Quotation_PageMain> page,
                                                 std::shared_ptr<platform::Clock> clock)
    : VelkThread(kThreadName, std::move(clock)), page_(std::move(page)) {}

Quotation_AskDataThread::~Quotation_AskDataThread() {
  pleaseStop();
  join();
}

void Quotation_AskDataThread::pleaseStop() {
  {
    std::lock_guard lock(mutex_);
    page_.reset();
  }
  VelkThread::pleaseStop();
}

std::shared_ptr<Quotation_PageMain> Quotation_AskDataThread::pageMain() const {
  std::lock_guard lock(mutex_);
  return page_.lock();
}

void Quotation_AskDataThread::main() {
  std::chrono::seconds interval{};
  {
    const auto page = pageMain();
    if (!page) return;
    page->askForDataOnce();
    const auto store = page->store();
    const std::int64_t stored = store ? store->askforDataTimeSpace() : 0;
    if (stored < 0) {
      // The server pushes from now on; it only needs to know the page.
      page->setCurrentPage(page->currentPage());
      return;
    }
    interval = stored == 0 ? kDefaultInterval
                           : std::chrono::seconds(std::min(stored, kAskDataLongestIntervalSeconds));
  }
  sleepFor(interval);
  while (!isCancelled()) {
    try {
      const auto page = pageMain();
      if (!page) break;
      page->askForDataOnTimer();
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    } catch (...) {
      // Anything else ends the thread, after the sleep it would have had.
      sleepFor(interval);
      throw;
    }
    sleepFor(interval);
  }
}
