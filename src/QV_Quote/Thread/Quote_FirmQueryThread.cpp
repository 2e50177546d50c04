/*
 * Builds a poll that asks for the firm information and passes the outcome to a screen it does not
 * own. The request runs in the poll's tick, and only the delivery is queued to the main thread.
 */
#include "QV_Quote/Thread/Quote_FirmQueryThread.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<TradeKit_TickThread> Quote_FirmQueryThread::make(const std::shared_ptr<Quote_MemoryData>& state,
                                                                 std::weak_ptr<ProtocolGetReponseVO> firmInfoVC) {
  // The screen is captured weakly, so a running poll does not keep it alive.
  auto ask = [firmInfoVC](Quote_MemoryData& held, TradeKit_TickThread&) {
    if (firmInfoVC.expired()) return TradeKit_TickThread::Next::End;  // the screen has gone
    const TradeKit_TraderSession session = held.session();
    auto request = std::make_shared<Quote_FirmInfoRequestVO>();
    request->userID = session.traderID;
    request->sessionID = TradeKit_decimal(session.sessionID);
    TradeKit_Answer answer = held.sendAndSort(request);
    if (answer.outcome == TradeKit_Outcome::Dropped) return TradeKit_TickThread::Next::End;
    // The answer moves into the block, which runs after this tick may have returned; the screen is
    // locked again there because it can go away in between.
    platform::dispatch::mainQueue().async([firmInfoVC, answer = std::move(answer)] {
      const auto screen = firmInfoVC.lock();
      if (!screen) return;
      if (answer.reply)
        screen->didReceiveResponseVO(std::const_pointer_cast<ResponseVO>(answer.reply));
      else
        screen->didFailWithError(HttpTrade::errorWithCode(answer.code));
    });
    return TradeKit_TickThread::Next::Go;
  };
  return TradeKit_makeStatePoll<Quote_MemoryData>(state, "Quote_FirmQueryThread", kEveryNthTick, std::move(ask));
}
