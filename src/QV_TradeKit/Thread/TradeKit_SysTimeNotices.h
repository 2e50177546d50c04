#pragma once

// What a module's system-time poll tells the trader and the module from an
// accepted reply: the broadcasts and the fills of the trader's orders as
// local notices, a new trade day and a grown trade count. The issue and the
// order-book modules' polls tell all of it; the quote module's binary poll
// writes its fills with TradeKit_fillNotice. On the poll's thread.

#include <QString>
#include <string>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Bundle.h"
#include "util/Views/VELKUtilLocalNotification.h"

// One line per fill of a commodity the module lists (`find(fill)` gives it,
// or null), each followed by a blank line; `line(fill, commodity)` writes it.
template <class Fills, class Find, class Line>
std::string TradeKit_fillNotice(const Fills& fills, Find&& find, Line&& line) {
  std::string content;
  for (const auto& fill : fills) {
    const auto* commodity = find(fill);
    if (!commodity) continue;
    content += line(fill, *commodity) + "\n\n";
  }
  return content;
}

// The names a module's system-time reply is told with.
struct TradeKit_SysTimeNames {
  const char* bundleName;              // "broadcast_message", "tradeBack_message", "trade_back_message"
  const char* changeTradeDay;          // posted (no object) once a new trade day has loaded
  const char* tradeNotification;       // posted (the poll as object) when the trade count grew
};

// Tells an accepted system-time reply `result` (broadcastList, tradeDay,
// tradeTotal(), tradeMessageList): each broadcast, followed by a blank line,
// in a notice titled "broadcast_message"; a new trade day of plain date text
// (it names the day's files) reloads `state` (initData) and posts
// `changeTradeDay` once the reload passed, a failed one is tried again at the
// next reply; a grown trade count posts `tradeNotification`; the fills of
// listed commodities in a notice titled "tradeBack_message", each line the
// bundle's "trade_back_message" filled by `fillLine(format, fill, commodity)`.
template <class State, class Result, class FillLine>
void TradeKit_tellSysTime(State& state, const Result& result, const TradeKit_TickThread& poll,
                          const TradeKit_SysTimeNames& names, FillLine&& fillLine) {
  const platform::ui::Bundle bundle = platform::ui::Bundle::named(names.bundleName);
  std::string broadcasts;
  if (result.broadcastList && result.broadcastList->broadcastArray)
    for (const auto& broadcast : *result.broadcastList->broadcastArray)
      broadcasts += broadcast.bcContent.value_or("") + "\n\n";
  if (!broadcasts.empty())
    VELKUtilLocalNotification::sendNotificationWithTitle(bundle.text("broadcast_message").toStdString(), broadcasts);

  const auto day = result.tradeDay;
  if (day && TradeKit_BufferFiles::isPlainDay(*day) && day != state.curTradeDay()) {
    VLOG_INFO("切换交易日%s->%s", state.curTradeDay().value_or("").c_str(), day.value_or("").c_str());
    try {
      state.initData();
      platform::NotificationCenter::defaultCenter().post(names.changeTradeDay);
    } catch (const platform::Exception& e) {
      VLOG_WARN("trade day %s not loaded: %s", day.value_or("").c_str(), e.reason().c_str());
    }
  }

  if (state.tradeCount() < result.tradeTotal())
    platform::NotificationCenter::defaultCenter().post(names.tradeNotification, &poll);
  state.setTradeCount(result.tradeTotal());

  if (!result.tradeMessageList || !result.tradeMessageList->tradeMessageArray) return;
  const auto commodities = state.commodities();
  const QString format = bundle.text("trade_back_message");
  const std::string fills = TradeKit_fillNotice(
      *result.tradeMessageList->tradeMessageArray,
      [&](const auto& fill) { return commodities->find(fill.commodityID.value_or("")); },
      [&](const auto& fill, const auto& commodity) { return fillLine(format, fill, commodity).toStdString(); });
  if (!fills.empty())
    VELKUtilLocalNotification::sendNotificationWithTitle(bundle.text("tradeBack_message").toStdString(), fills);
}
