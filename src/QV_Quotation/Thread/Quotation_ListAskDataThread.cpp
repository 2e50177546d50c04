#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"

Quotation_ListAskDataThread::Quotation_ListAskDataThread(std::string name, IntervalSource interval, Tick tick,
                                                 std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread(std::move(name), std::move(clock)),
      interval_(std::move(interval)),
      tick_(std::move(tick)) {}

Quotation_ListAskDataThread::~Quotation_ListAskDataThread() {
  pleaseStop();
  join();
}

platform::Clock::Duration Quotation_ListAskDataThread::periodOf(std::int64_t seconds) {
  if (seconds <= 0) return kDefaultInterval;
  return std::chrono::seconds(seconds);
}

void Quotation_ListAskDataThread::main() {
  const platform::Clock::Duration period = periodOf(interval_ ? interval_() : 0);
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
