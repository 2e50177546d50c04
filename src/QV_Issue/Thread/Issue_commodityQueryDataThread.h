#pragma once

#include <memory>

#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Issue_MemoryData;

// The quotation poll of an order screen: asks "commodity_data_query" for the
// poll's subject (the commodity shown) every third one-second tick, the
// first at once and at once again after the subject changed, and posts each
// accepted reply (return code 0 or above) as "Issue_broadcast_commodity_hq"
// on the poll's thread, the reply under kReplyKey. A code that ends the
// session goes to the error tool on the main queue and ends the poll; other
// refusals and transport failures are logged and left.
//
//   auto poll = Issue_commodityQueryDataThread::make(state);
//   poll->setSubject("600001");
//   poll->start();
//   state->setIssueTrade(poll);  // the state stops it at dispose()
class Issue_commodityQueryDataThread {
 public:
  static constexpr unsigned kEveryNthTick = 3;
  static constexpr const char* kCommodityHqNotification = "Issue_broadcast_commodity_hq";
  // userInfo key of the reply: std::shared_ptr<const Issue_CommodityDataQueryResponseVO>.
  static constexpr const char* kReplyKey = "reply";

  // A poll of `state`, not started; it ends when the state does.
  static std::shared_ptr<TradeKit_TickThread> make(const std::shared_ptr<Issue_MemoryData>& state);
  static TradeKit_TickThread::Next tick(Issue_MemoryData& state, TradeKit_TickThread& poll);
};
