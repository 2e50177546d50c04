/*
 * Runs a tick at a fixed period on its own thread, and offers a ready-made form whose tick posts a
 * list's refresh to the main queue. The period is worked out once in main(), so a changed setting
 * applies only to a thread started later.
 */
#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "platform/foundation/Dispatch.h"

Quotation_ListAskDataThread::Quotation_ListAskDataThread(std::string name, IntervalSource interval, Tick tick,
                                                 std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread(std::move(name), std::move(clock)),
      interval_(std::move(interval)),
      tick_(std::move(tick)) {}

Quotation_ListAskDataThread::~Quotation_ListAskDataThread() {
  pleaseStop();
  join();
}

std::shared_ptr<Quotation_ListAskDataThread> Quotation_ListAskDataThread::startRefreshingOnMainQueue(
    std::string name, std::function<void()> refresh, std::shared_ptr<platform::Clock> clock) {
  // The thread only keeps time; the rows are read on the main thread.
  auto tick = [name, refresh = std::move(refresh)] {
    // The block carries its own copies of the name and refresh, as it may run after this thread
    // has ended.
    platform::dispatch::mainQueue().async([name, refresh] {
      // Caught here because the block runs on the main queue, beyond the reach of the handlers in
      // main().
      try {
        refresh();
      } catch (const std::exception& e) {
        VLOG_ERROR("refresh of %s: %s", name.c_str(), e.what());
      }
    });
  };
  auto interval = [] {
    const auto store = Quotation_MemoryData::current();
    // Without a store the 0 becomes the default interval in periodOf.
    return store ? store->askforDataTimeSpace() : std::int64_t{0};
  };
  auto thread = std::make_shared<Quotation_ListAskDataThread>(std::move(name), interval, std::move(tick), std::move(clock));
  thread->start();
  return thread;
}

platform::Clock::Duration Quotation_ListAskDataThread::periodOf(std::int64_t seconds) {
  if (seconds <= 0) return kDefaultInterval;
  return std::chrono::seconds(seconds);
}

void Quotation_ListAskDataThread::main() {
  const platform::Clock::Duration period = periodOf(interval_ ? interval_() : 0);
  // A false result means the sleep was cut short by a stop, so no tick follows it.
  if (!sleepFor(period)) return;
  while (!isCancelled()) {
    try {
      if (tick_) tick_();
    } catch (const std::exception& e) {
      VLOG_ERROR("-[%s main] %s", name().c_str(), e.what());
    } catch (...) {
      VLOG_ERROR("-[%s main] unknown exception", name().c_str());
    }
    if (!sleepFor(period)) return;
  }
}
