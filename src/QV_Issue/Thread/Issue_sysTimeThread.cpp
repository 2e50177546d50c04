#include "QV_Issue/Thread/Issue_sysTimeThread.h"

#include <QString>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Bundle.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace {

std::string issueBundleText(const char* key) {
  return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key).toStdString();
}

// Each broadcast followed by a blank line, in reply order.
std::string issueBroadcastContent(const Issue_SysTimeQueryResponseResultVO& result) {
  std::string content;
  if (result.broadcastList && result.broadcastList->broadcastArray)
    for (const Issue_BroadcaseInfo& broadcast : *result.broadcastList->broadcastArray)
      content += broadcast.bcContent.value_or("") + "\n\n";
  return content;
}

// One line per fill of a commodity the module lists, each followed by a blank line.
std::string issueFillContent(const Issue_MemoryData& state, const Issue_SysTimeQueryResponseResultVO& result) {
  std::string content;
  if (!result.tradeMessageList || !result.tradeMessageList->tradeMessageArray) return content;
  const auto commodities = state.commodities();
  const QString format = platform::ui::Bundle::named(IssueTrade::kBundleName).text("trade_back_message");
  for (const Issue_TradeMessageInfo& fill : *result.tradeMessageList->tradeMessageArray) {
    const Issue_CommodityQueryInfo* commodity = commodities->find(fill.commodityID.value_or(""));
    if (!commodity) continue;
    content += format.arg(QString::fromStdString(fill.orderNO.value_or("")),
                          QString::fromStdString(fill.commodityID.value_or("")),
                          QString::fromStdString(commodity->commodityName.value_or("")),
                          QString::number(fill.quantity()))
                   .toStdString() +
               "\n\n";
  }
  return content;
}

}  // namespace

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
  state.setLastBroadcastID(TradeKit_decimal(result.lastID()));

  const std::string broadcasts = issueBroadcastContent(result);
  if (!broadcasts.empty())
    VELKUtilLocalNotification::sendNotificationWithTitle(issueBundleText("broadcast_message"), broadcasts);

  // Only a day of plain date text is a trade day; the new day counts once
  // the state has reloaded for it.
  const auto day = result.tradeDay;
  if (day && TradeKit_BufferFiles::isPlainDay(*day) && day != state.curTradeDay()) {
    VLOG_INFO("切换交易日%s->%s", state.curTradeDay().value_or("").c_str(), day->c_str());
    try {
      state.initData();
      platform::NotificationCenter::defaultCenter().post(kChangeTradeDayNotification);
    } catch (const platform::Exception& e) {
      VLOG_WARN("trade day %s not loaded: %s", day->c_str(), e.reason().c_str());
    }
  }

  if (state.tradeCount() < result.tradeTotal())
    platform::NotificationCenter::defaultCenter().post(kTradeNotification, &poll);
  state.setTradeCount(result.tradeTotal());

  const std::string fills = issueFillContent(state, result);
  if (!fills.empty())
    VELKUtilLocalNotification::sendNotificationWithTitle(issueBundleText("tradeBack_message"), fills);
}
