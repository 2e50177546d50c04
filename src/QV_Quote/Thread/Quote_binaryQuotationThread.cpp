/*
 * Fetches changed quotations, one request a tick, and spreads them to the state and its listeners.
 * The state's update time links the ticks: each request sends it and each accepted reply replaces
 * it.
 */
#include "QV_Quote/Thread/Quote_binaryQuotationThread.h"

#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/State/Quote_BinaryExchange.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<TradeKit_TickThread> Quote_binaryQuotationThread::make(const std::shared_ptr<Quote_MemoryData>& state) {
  return TradeKit_makeStatePoll<Quote_MemoryData>(state, "Quote_binaryQuotationThread", kEveryNthTick, tick);
}

TradeKit_TickThread::Next Quote_binaryQuotationThread::tick(Quote_MemoryData& state, TradeKit_TickThread&) {
  const TradeKit_TraderSession session = state.session();
  auto request = std::make_shared<Quote_BinaryQuotationResquestVO>();
  request->userID = session.traderID;
  request->sessionID = session.sessionID;
  request->updateTime = state.hqLastUpdateTime();
  const auto answer = Quote_sendBinary<Quote_BinaryQuotationResponseVO>(state, request);
  // Dropped means the state has ended, so the poll ends too; other failures let it go on.
  if (answer.outcome == TradeKit_Outcome::Dropped) return TradeKit_TickThread::Next::End;
  if (!answer.accepted()) return TradeKit_TickThread::Next::Go;
  // Stored even when the reply has no rows, so the next request starts from the newer time.
  state.setHqLastUpdateTime(answer.reply->updateTime);
  // An empty reply merges to null and posts nothing. Listeners get the batch after the map holds
  // its rows, so both agree when the notification arrives.
  if (auto batch = state.quotationInfoDic().merge(std::move(answer.reply->commodityQuotaionArray)))
    platform::NotificationCenter::defaultCenter().post(Quote_MemoryData::kQuotationNotification, nullptr,
                                                       {{Quote_MemoryData::kQuotationsKey, std::move(batch)}});
  return TradeKit_TickThread::Next::Go;
}
