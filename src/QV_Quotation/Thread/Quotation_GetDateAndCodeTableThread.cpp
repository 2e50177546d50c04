/*
 * Periodically queues two requests for the market its source names, counting short ticks up to a
 * full round. The queue and connection are held by reference and must outlive the thread.
 */
#include "QV_Quotation/Thread/Quotation_GetDateAndCodeTableThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"

Quotation_GetDateAndCodeTableThread::Quotation_GetDateAndCodeTableThread(
    Quotation_Connection& connection, Quotation_RequestQueue& queue,
    std::weak_ptr<Quotation_CodeTableSource> source)
    : platform::VelkThread(kThreadName, connection.sharedClock()),
      connection_(connection),
      queue_(queue),
      source_(std::move(source)) {}

Quotation_GetDateAndCodeTableThread::~Quotation_GetDateAndCodeTableThread() {
  // Stopped and joined here because main() uses this class's members, which are gone once this
  // body has ended.
  pleaseStop();
  join();
}

void Quotation_GetDateAndCodeTableThread::request() {
  const std::shared_ptr<Quotation_CodeTableSource> source = source_.lock();
  if (!source) return;
  const std::optional<Quotation_CodeTableMarket> market = source->currentMarket();
  if (!market || market->marketID.empty()) return;

  auto dateTime = std::make_shared<Quotation_DateTimeRequestVO>();
  dateTime->marketID = market->marketID;
  queue_.askForData(std::move(dateTime));

  auto properties = std::make_shared<Quotation_CommodityPropertyRequestVO>();
  properties->marketID = market->marketID;
  properties->date = market->preGetCommodityPropertyDate;
  properties->time = market->preGetCommodityPropertyTime;
  queue_.askForData(std::move(properties));
}

void Quotation_GetDateAndCodeTableThread::main() {
  // At least 1, since the loop takes a remainder by it.
  const int round = std::max(connection_.settings().codeTableTicks, 1);
  int tick = 0;
  while (!isCancelled()) {
    try {
      // With a round of 3 the counter goes 0, 1, 2, 3, so requests go out on passes 0, 3 and 6. A
      // throw from request() leaves it at a multiple of the round.
      if (tick % round != 0) {
        ++tick;
      } else {
        request();
        tick = 1;  // also without a market: the next attempt is a round later
      }
    } catch (const std::exception& e) {
      // The counter stays: the requests are tried again on the next tick.
      VLOG_ERROR("%s", e.what());
    }
    sleepFor(connection_.settings().codeTableTick);
  }
}
