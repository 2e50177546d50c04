/*
 * Gives the quote server's handlers their order arithmetic, their input checks and the gate that
 * requests about a trader pass through. Amounts start from price times contract size times
 * quantity, and margin and fee are fixed shares of that value. A handler built by accountHandler
 * checks the session first, then takes the server's lock, looks up market and account, and runs
 * the supplied answer on them. The references passed to that answer are therefore to be used only
 * while it runs.
 */
#pragma once

// Helpers the quote trading server's sources share (header only).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "SimReplies.h"
#include "platform/foundation/NumberText.h"
#include "SimServer.h"
#include "trade/QuoteTradingServer.h"
#include "trade/TradingServers.h"

namespace sim {

// The trading parameters every quote commodity shares.
inline constexpr double kQuoteSimMarginRate = 0.1;   // margin: 10 % of the value
inline constexpr double kQuoteSimFeeRate = 0.0005;   // fee: 0.05 % of the value
inline constexpr std::int64_t kQuoteSimMinOrder = 1;
inline constexpr std::int64_t kQuoteSimMaxOrder = 100;
inline constexpr std::int64_t kQuoteSimMaxHolding = 500;
inline constexpr const char* kQuoteSimLostSessionText = "您的交易会话已失效，请重新登录";

// `price` rounded to a whole number of steps.
inline double quoteSimOnStep(double price, double step) { return std::round(price / step) * step; }

// Whether `price` is a whole number of steps.
inline bool quoteSimIsOnStep(double price, double step) {
  // The tolerance is a millionth of a step, since decimal prices are rarely exact in a double.
  // With step 0.01, 12.34 passes, while 12.345 is about 0.005 off the nearest step and fails.
  return std::fabs(price - quoteSimOnStep(price, step)) < step * 1e-6;
}

inline double quoteSimValue(const QuoteDemoCommodity& commodity, double price, std::int64_t quantity) {
  return price * commodity.contractSize * static_cast<double>(quantity);
}
inline double quoteSimMargin(const QuoteDemoCommodity& commodity, double price, std::int64_t quantity) {
  // Rounded to two decimals. Price 50, contract size 10 and quantity 3 give a value of 1500, so a
  // margin of 150.00 and, in quoteSimFee, a fee of 0.75.
  return std::round(quoteSimValue(commodity, price, quantity) * kQuoteSimMarginRate * 100) / 100;
}
inline double quoteSimFee(const QuoteDemoCommodity& commodity, double price, std::int64_t quantity) {
  return std::round(quoteSimValue(commodity, price, quantity) * kQuoteSimFeeRate * 100) / 100;
}

inline std::string quoteSimMoney(double value) { return platform::numtext::formatC("%.2f", value); }
inline std::string quoteSimInteger(std::int64_t value) { return platform::numtext::integerText(value); }

// Whole digits, nothing else.
inline bool quoteSimIsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain decimal number ("12", "12.5", "-3"), nothing else.
inline std::optional<double> quoteSimNumber(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && rest[0] == '-') rest.remove_prefix(1);
  const auto point = rest.find('.');
  const std::string_view whole = rest.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  // Digits are required on both sides of a point, so ".5" and "12." are refused. A second point
  // falls into the fraction and fails there.
  if (!quoteSimIsDigits(whole) || (point != std::string_view::npos && !quoteSimIsDigits(fraction)))
    return std::nullopt;
  return platform::numtext::doubleValue(text);
}

inline Reply quoteSimRefuse(const char* name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// The refusal of a request whose USER_ID and SESSION_ID are not a live
// session of the market; nothing when they are.
inline std::optional<Reply> quoteSimSessionRefusal(const TradingServers& sessions, const std::string& marketID,
                                                   const RecordedRequest& request, const char* name) {
  const std::string trader = request.element("USER_ID").value_or("");
  const std::string session = request.element("SESSION_ID").value_or("");
  if (trader.empty()) return quoteSimRefuse(name, quote_codes::kMissingField, "交易员代码不能为空");
  // The digit check comes first, so text that is no number is never converted or looked up.
  if (!quoteSimIsDigits(session) ||
      !sessions.acceptsSession(marketID, trader, platform::numtext::longLongValue(session)))
    return quoteSimRefuse(name, quote_codes::kLostSession, kQuoteSimLostSessionText);
  return std::nullopt;
}

template <class Answer>
std::function<Reply(const RecordedRequest&)> QuoteTradingServers::accountHandler(const std::string& marketID,
                                                                                const char* name, Kind kind,
                                                                                Answer answer) {
  // The handler owns a reference to the server, which must already be held by a shared_ptr when
  // this is called.
  return [self = shared_from_this(), marketID, name, kind, answer](const RecordedRequest& request) -> Reply {
    // Runs before mutex_ is taken, so the lock inside acceptsSession is never nested in this one.
    if (auto refused = quoteSimSessionRefusal(*self->sessions_, marketID, request, name)) return *refused;
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Account& account = self->accountLocked(market, request.element("USER_ID").value_or(""));
    Reply reply = answer(request, market, account);
    // The switch works once. Queries, and changes refused for their session above, leave it set.
    if (kind == Kind::Change && self->dropNextChange_) {
      self->dropNextChange_ = false;
      return Reply::dropped();
    }
    return reply;
  };
}

}  // namespace sim
