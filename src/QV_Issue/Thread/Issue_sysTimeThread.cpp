/*
 * Polls the server's clock and turns each accepted answer into state changes and notices. A tick
 * sends the last broadcast ID and trade count held in the state, and apply() stores the new ID, so
 * each request continues from where the previous accepted one ended. The kit's shared routine does
 * the telling, given this module's names and text format.
 */
#include "QV_Issue/Thread/Issue_sysTimeThread.h"

#include <QString>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_TradeKit/Thread/TradeKit_SysTimeNotices.h"

std::shared_ptr<TradeKit_TickThread> Issue_sysTimeThread::make(const std::shared_ptr<Issue_MemoryData>& state) {
  return TradeKit_makeStatePoll<Issue_MemoryData>(state, "Issue_sysTimeThread", kEveryNthTick, tick);
}

TradeKit_TickThread::Next Issue_sysTimeThread::tick(Issue_MemoryData& state, TradeKit_TickThread& poll) {
  const TradeKit_TraderSession session = state.session();
  auto request = std::make_shared<Issue_SysTimeQueryRequestVO>();
  request->traderID = session.traderID;
  request->sessionID = TradeKit_decimal(session.sessionID);
  request->lastID = state.lastBroadcastID();
  request->tradeCount = TradeKit_decimal(state.tradeCount());
  request->curLogon = "0";
  const auto answer = state.send<Issue_SysTimeQueryResponseVO>(request);
  // On a refusal or failure apply() is skipped, so the date and last broadcast ID stay as they
  // were and the next tick asks from the same position.
  if (!answer.accepted())
    return Issue_ProcessErrorTool::tool().pollGoesOn(answer, state.self(), "Issue_sysTimeThread")
               ? TradeKit_TickThread::Next::Go
               : TradeKit_TickThread::Next::End;
  apply(state, *answer.reply->result, poll);
  return TradeKit_TickThread::Next::Go;
}

void Issue_sysTimeThread::apply(Issue_MemoryData& state, const Issue_SysTimeQueryResponseResultVO& result,
                                const TradeKit_TickThread& poll) {
  state.setNowDateStr(result.currentDate);
  // The ID goes back as decimal text because the next request sends it in that form.
  state.setLastBroadcastID(TradeKit_decimal(result.lastID()));

  // All four values go into one arg() call, which fills the places in a single pass, so a "%1"
  // inside a commodity name is not replaced again. That overload takes only strings, hence the
  // converted quantity. With the format "%1: %2 %3 x%4", order 17 for 5 of 600001 named ABC reads
  // "17: 600001 ABC x5".
  TradeKit_tellSysTime(state, result, poll, {IssueTrade::kBundleName, kChangeTradeDayNotification, kTradeNotification},
                       [](const QString& format, const Issue_TradeMessageInfo& fill,
                          const Issue_CommodityQueryInfo& commodity) {
                         // The order number, the commodity ID, its name and the quantity in places %1 to %4.
                         return format.arg(QString::fromStdString(fill.orderNO.value_or("")),
                                           QString::fromStdString(fill.commodityID.value_or("")),
                                           QString::fromStdString(commodity.commodityName.value_or("")),
                                           QString::number(fill.quantity()));
                       });
}
