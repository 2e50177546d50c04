/*
 * Polls the server for its time and carries what changed into the shared Quote_MemoryData. Each
 * asking tick builds a request from the state's own session, broadcast ID and trade count, sends
 * it, and hands an accepted reply to apply, whose result decides whether the tick count restarts.
 * Main-queue notifications are posted only after the state has been updated, so a listener that
 * reads the state finds the new values.
 */
#include "QV_Quote/Thread/Quote_binarySysTimeThread.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/State/Quote_BinaryExchange.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace {

// The lambda copies only the pointer, and the block runs later, so `name` must point to text that
// outlives the call, such as a string constant.
void quotePostOnMain(const char* name) {
  platform::dispatch::mainQueue().async([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

}  // namespace

std::shared_ptr<TradeKit_TickThread> Quote_binarySysTimeThread::make(const std::shared_ptr<Quote_MemoryData>& state) {
  return TradeKit_makeStatePoll<Quote_MemoryData>(state, "Quote_binarySysTimeThread", kEveryNthTick, tick);
}

TradeKit_TickThread::Next Quote_binarySysTimeThread::tick(Quote_MemoryData& state, TradeKit_TickThread& poll) {
  const TradeKit_TraderSession session = state.session();
  auto request = std::make_shared<Quote_BinarySysTimeRequestVO>();
  request->userID = session.traderID;
  request->lastBroadcastID = TradeKit_int64Of(state.lastBroadcastID());
  request->sessionID = session.sessionID;
  request->tradeCount = state.tradeCount();
  request->isLongNow = 0;
  const auto answer = Quote_sendBinary<Quote_BinarySysTimeResponseVO>(state, request);
  switch (answer.outcome) {
    case TradeKit_Outcome::Dropped:
      // Next::End stops the poll for good; the other outcomes return Next::Go and keep it running.
      return TradeKit_TickThread::Next::End;
    case TradeKit_Outcome::Failed:
      VLOG_ERROR("Quote_binarySysTimeThread occur error=%s", answer.message.c_str());
      poll.restartCount();
      return TradeKit_TickThread::Next::Go;
    case TradeKit_Outcome::Refused:
      // The count is left alone here, so a refused request waits for the next regular turn instead
      // of being repeated on the following tick.
      return TradeKit_TickThread::Next::Go;
    case TradeKit_Outcome::Accepted:
      break;
  }
  // The reply is dereferenced only here, after the switch has let nothing but Accepted through.
  if (apply(state, *answer.reply)) poll.restartCount();
  return TradeKit_TickThread::Next::Go;
}

bool Quote_binarySysTimeThread::apply(Quote_MemoryData& state, const Quote_BinarySysTimeResponseVO& reply) {
  state.setNowDateStr(reply.nowDate);
  state.setLastBroadcastID(TradeKit_decimal(reply.lastBroadcastID));
  // The old status is read before the setter runs, so that the log can show both values and a
  // repeated status does nothing. The order cache is therefore dropped once on entering
  // kClosedStatus, not on every poll while it lasts.
  const std::uint8_t before = state.systemSatus();
  if (before != reply.systemSatus) {
    VLOG_INFO("切换系统状态%u->%u", unsigned{before}, unsigned{reply.systemSatus});
    state.setSystemSatus(reply.systemSatus);
    if (reply.systemSatus == Quote_MemoryData::kClosedStatus) {
      state.dropOrders();
      quotePostOnMain(Quote_MemoryData::kChangeSystemStatusNotification);
    }
  }
  // Only a day of plain date text is a trade day.
  const auto day = reply.tradeDay;
  // `day` is tested first because isPlainDay dereferences it; a reply without a trade day falls
  // through to the trade count.
  if (day && TradeKit_BufferFiles::isPlainDay(*day) && day != state.curTradeDay()) {
    if (state.changeTradeDay(*day)) quotePostOnMain(Quote_MemoryData::kChangeTradeDayNotification);
    // Returns before the trade count comparison, because the reply's count must not be weighed
    // against a state that has just been reloaded. True is returned even when changeTradeDay
    // fails.
    return true;
  }
  // Storing the new count is what keeps a notice from repeating: with 5 stored, a reply of 7
  // stores 7 and notifies, and the next reply of 7 does nothing.
  if (state.tradeCount() < reply.tradecount) {
    state.setTradeCount(reply.tradecount);
    quotePostOnMain(Quote_MemoryData::kTradeNotification);
    const QString title = platform::ui::Bundle::named(QuoteTrade::kBundleName).text("tradeBack_message");
    VELKUtilLocalNotification::sendNotificationWithTitle(title.toStdString(), tradeNotice(state, reply));
  }
  return false;
}

std::string Quote_binarySysTimeThread::tradeNotice(const Quote_MemoryData& state,
                                                   const Quote_BinarySysTimeResponseVO& reply) {
  std::string content;
  const auto commodities = state.commodities();
  for (const Quote_BinaryTradeInfo& trade : reply.tradeArray) {
    const Quote_CommodityQueryInfo* commodity = commodities->find(trade.commodtityID.value_or(""));
    // Trades of commodities outside the list are skipped, so the text is empty when none matches.
    if (!commodity) continue;
    content += platform::numtext::formatC("[%lld]号委托成交,商品代码[%s(%s)],成交[%lld]手",
                                          static_cast<long long>(trade.orderNum), trade.commodtityID->c_str(),
                                          commodity->commodityName.value_or("").c_str(),
                                          static_cast<long long>(trade.tradeQty)) +
               "\n\n";
  }
  return content;
}
