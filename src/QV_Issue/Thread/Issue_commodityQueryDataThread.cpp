/*
 * Runs one quotation request per due tick and broadcasts the reply to whoever listens. Each tick
 * reads the session and the subject afresh, so nothing is carried from one request to the next,
 * and its return value decides whether the poll goes on.
 */
#include "QV_Issue/Thread/Issue_commodityQueryDataThread.h"

#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<TradeKit_TickThread> Issue_commodityQueryDataThread::make(
    const std::shared_ptr<Issue_MemoryData>& state) {
  return TradeKit_makeStatePoll<Issue_MemoryData>(state, "Issue_commodityQueryDataThread", kEveryNthTick, tick);
}

TradeKit_TickThread::Next Issue_commodityQueryDataThread::tick(Issue_MemoryData& state, TradeKit_TickThread& poll) {
  const TradeKit_TraderSession session = state.session();
  auto request = std::make_shared<Issue_CommodityDataQueryRequestVO>();
  request->userID = session.traderID;
  request->commodityID = poll.subject();
  request->sessionID = TradeKit_decimal(session.sessionID);
  // The predicate replaces the default acceptance test for this query: codes 0 and 5 both count as
  // accepted, while -1 takes the branch below.
  const auto answer = state.send<Issue_CommodityDataQueryResponseVO>(
      request, [](std::int64_t code) { return code >= 0; });
  if (!answer.accepted())
    return Issue_ProcessErrorTool::tool().pollGoesOn(answer, state.self(), "Issue_commodityQueryDataThread")
               ? TradeKit_TickThread::Next::Go
               : TradeKit_TickThread::Next::End;
  // A poll stopped while its question ran (the tickets closed) tells no one.
  if (poll.isCancelled()) return TradeKit_TickThread::Next::End;
  // The posted object is a bare pointer that owns nothing. An observer that needs the reply after
  // its handler returns must copy the shared pointer from the user info.
  platform::NotificationCenter::defaultCenter().post(
      kCommodityHqNotification, answer.reply.get(),
      {{kReplyKey, std::shared_ptr<const Issue_CommodityDataQueryResponseVO>(answer.reply)}});
  return TradeKit_TickThread::Next::Go;
}
