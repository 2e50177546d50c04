#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/Thread/TradeKit_SysTimeNotices.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Bundle.h"
#include "util/Views/VELKUtilLocalNotification.h"

// The polls of an order-book trading module (time-bargain, turn-date), each
// on one-second ticks, the first request at once:
// - the system-time poll, one per state, every 30th tick: "sys_time_query"
//   with the last broadcast and the trade count known (CU_LG "0"). It keeps
//   the server's date, the last broadcast and the trade count, shows new
//   broadcasts and fills of the trader's orders as local notifications, posts
//   Module::kTradeNotification (the poll as object) when the trade count grew,
//   and on a new trade day (plain date text) reloads the state (initData)
//   and then posts
//   Module::kChangeTradeDayNotification (no object); a reload that fails is
//   tried again at the next request;
// - the commodity quotation poll of an order form, every 3rd tick:
//   "commodity_data_query" for the poll's subject, posting each accepted
//   reply as Module::kCommodityHqNotification;
// - the delivery quotation poll of the delivery screen, every 3rd tick:
//   "delay_hq" with the state's delivery-quotation update time, posting each
//   accepted reply as Module::kDelayHqNotification.
// Replies go under kReplyKey (std::shared_ptr<const Reply>), the reply also
// as the object. A code that ends the session goes to the module's error
// tool on the main queue, once, and ends the poll (unless the state was set
// up for another session meanwhile: that poll goes on with it); other
// refusals and transport failures are logged and the poll goes on. Notifications are
// posted on the poll's thread. Each poll ends with its state.
//
// `Module` names kBundleName, kChangeTradeDayNotification, kTradeNotification,
// kCommodityHqNotification, kDelayHqNotification, errorTool(), and the
// requests with their replies SysTimeQueryRequest/Reply,
// CommodityDataQueryRequest/Reply and DelayHqQueryRequest/Reply.
template <class State, class Module>
class TradeKit_OrderBookPolls {
 public:
  static constexpr unsigned kSysTimeEveryNthTick = 30;
  static constexpr unsigned kQuoteEveryNthTick = 3;
  static constexpr const char* kReplyKey = "reply";

  static std::shared_ptr<TradeKit_TickThread> makeSysTimePoll(const std::shared_ptr<State>& state,
                                                              std::shared_ptr<platform::Clock> clock = nullptr) {
    return TradeKit_makeStatePoll<State>(state, "sysTimeThread", kSysTimeEveryNthTick, sysTimeTick,
                                         std::move(clock));
  }
  // A quotation poll of the commodity `commodityID` (setSubject changes it).
  static std::shared_ptr<TradeKit_TickThread> makeCommodityPoll(const std::shared_ptr<State>& state,
                                                                const std::string& commodityID,
                                                                std::shared_ptr<platform::Clock> clock = nullptr) {
    auto poll = TradeKit_makeStatePoll<State>(state, "commodityHQThread", kQuoteEveryNthTick, commodityTick,
                                              std::move(clock));
    poll->setSubject(commodityID);
    return poll;
  }
  static std::shared_ptr<TradeKit_TickThread> makeDelayHqPoll(const std::shared_ptr<State>& state,
                                                              std::shared_ptr<platform::Clock> clock = nullptr) {
    return TradeKit_makeStatePoll<State>(state, "delayHQThread", kQuoteEveryNthTick, delayHqTick, std::move(clock));
  }

  static TradeKit_TickThread::Next sysTimeTick(State& state, TradeKit_TickThread& poll) {
    auto request = state.template newRequest<typename Module::SysTimeQueryRequest>();
    request->lastID = state.lastBroadcastID();
    request->tradeCount = TradeKit_decimal(state.tradeCount());
    request->currentLogin = "0";
    const auto answer = state.template send<typename Module::SysTimeQueryReply>(request);
    if (!answer.accepted()) return goesOn(answer, state, *request, "sysTimeThread");
    apply(state, *answer.reply->result, poll);
    return TradeKit_TickThread::Next::Go;
  }

  // What an accepted system-time reply changes and shows.
  template <class Result>
  static void apply(State& state, const Result& result, const TradeKit_TickThread& poll) {
    state.setNowDateStr(result.currentDate);
    state.setLastBroadcastID(result.lastID);

    TradeKit_tellSysTime(state, result, poll,
                         {Module::kBundleName, Module::kChangeTradeDayNotification, Module::kTradeNotification},
                         [](const QString& format, const auto& fill, const auto& commodity) {
                           // The order number, the quantity, the commodity ID and its name in places %1 to %4.
                           return format.arg(QString::fromStdString(fill.orderNO.value_or("")),
                                             QString::number(fill.quantity()),
                                             QString::fromStdString(commodity.commodityID.value_or("")),
                                             QString::fromStdString(commodity.commodityName.value_or("")));
                         });
  }

  static TradeKit_TickThread::Next commodityTick(State& state, TradeKit_TickThread& poll) {
    auto request = state.template newRequest<typename Module::CommodityDataQueryRequest>();
    request->commodityID = poll.subject();
    return postReply<typename Module::CommodityDataQueryReply>(state, request, Module::kCommodityHqNotification,
                                                               "commodityHQThread");
  }

  static TradeKit_TickThread::Next delayHqTick(State& state, TradeKit_TickThread& /*poll*/) {
    auto request = state.template newRequest<typename Module::DelayHqQueryRequest>();
    request->updateTime = TradeKit_decimal(state.delayHQLastUpdateTime());
    return postReply<typename Module::DelayHqQueryReply>(state, request, Module::kDelayHqNotification,
                                                         "delayHQThread");
  }

 private:

  // A session loss ends the poll unless the request was of a session the
  // state has left since (a set-up for another session meanwhile).
  template <class Answer, class Request>
  static TradeKit_TickThread::Next goesOn(const Answer& answer, State& state, const Request& request,
                                          const char* pollName) {
    return Module::errorTool().pollGoesOn(answer, state.self(), pollName, TradeKit_int64Of(request.sessionID))
               ? TradeKit_TickThread::Next::Go
               : TradeKit_TickThread::Next::End;
  }

  template <class Reply, class Request>
  static TradeKit_TickThread::Next postReply(State& state, const std::shared_ptr<Request>& request,
                                             const char* notification, const char* pollName) {
    const auto answer = state.template send<Reply>(request);
    if (!answer.accepted()) return goesOn(answer, state, *request, pollName);
    platform::NotificationCenter::defaultCenter().post(notification, answer.reply.get(),
                                                       {{kReplyKey, std::shared_ptr<const Reply>(answer.reply)}});
    return TradeKit_TickThread::Next::Go;
  }
};
