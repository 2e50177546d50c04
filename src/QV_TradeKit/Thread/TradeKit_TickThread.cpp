#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkRoutineExchanges.h"
#include "platform/foundation/Exception.h"

std::shared_ptr<TradeKit_TickThread> TradeKit_TickThread::make(std::string name, unsigned everyNthTick, Ask ask,
                                                               std::shared_ptr<platform::Clock> clock) {
  return std::make_shared<TradeKit_TickThread>(std::move(name), everyNthTick, std::move(ask), std::move(clock));
}

TradeKit_TickThread::TradeKit_TickThread(std::string name, unsigned everyNthTick, Ask ask,
                                         std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread(std::move(name), std::move(clock)),
      everyNthTick_(everyNthTick == 0 ? 1 : everyNthTick),
      ask_(std::move(ask)) {}

TradeKit_TickThread::~TradeKit_TickThread() {
  pleaseStop();
  join();
}

bool TradeKit_TickThread::setSubject(std::optional<std::string> subject) {
  std::lock_guard lock(subjectMutex_);
  if (subject_ && subject == subject_) return false;
  subject_ = std::move(subject);
  count_.store(0);
  return true;
}

std::optional<std::string> TradeKit_TickThread::subject() const {
  std::lock_guard lock(subjectMutex_);
  return subject_;
}

void TradeKit_TickThread::main() {
  // The running poll keeps itself; released last here, it ends on its own thread.
  auto keep = weak_from_this().lock();
  bool goOn = true;
  while (goOn && !isCancelled()) {
    unsigned count = count_.load();
    if (count % everyNthTick_ != 0) {
      // A restart meanwhile (count 0) stands: the next tick asks.
      count_.compare_exchange_strong(count, count + 1);
    } else {
      count_.store(1);
      const VelkRoutineExchanges routine;  // the poll logs what it changes, not each exchange
      try {
        goOn = ask_(*this) == Next::Go;
      } catch (const platform::Exception& e) {
        VLOG_ERROR("%s", e.reason().c_str());
      } catch (const std::exception& e) {
        VLOG_ERROR("%s ended: %s", name().c_str(), e.what());
        goOn = false;
        sleepFor(kTick);
      }
    }
    if (goOn) goOn = sleepFor(kTick);
  }
  keep.reset();  // may end this object: nothing of it is touched after
}
