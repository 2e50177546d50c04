#pragma once

// Helpers of the loopback order-book trading server (OrderBookTradingServer.h).

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "trade/OrderBookTradingServer.h"
#include "trade/TradingServers.h"

namespace sim::orderbook_sim {

inline std::string obMoney(double value) { return platform::numtext::formatC("%.2f", value); }
inline std::string obNumber(double value) { return platform::numtext::formatC("%g", value); }
inline std::string obInteger(std::int64_t value) { return platform::numtext::integerText(value); }
inline double obCents(double value) { return std::round(value * 100) / 100; }
// A margin or fee rate as the commodity terms give it: in per cent under
// algorithm 1 (the demo keeps the fraction: 0.0003 is sent as 0.03), as it
// is (an amount per trading unit) under algorithm 2.
inline std::string obRate(int algorithm, double rate) { return obNumber(algorithm == 1 ? rate * 100 : rate); }

// The local date and time in `format`: the settlement dates of the demo
// terms. Orders and trades take the demo day's clock (DemoWorld::clockText).
inline std::string obNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// A date "yyyy-MM-dd" or "yyyyMMdd" as days; none for any other text.
inline std::optional<std::chrono::sys_days> obDays(std::string_view date) {
  std::string digits;
  for (char c : date)
    if (c != '-') digits += c;
  if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int number = std::stoi(digits);
  const std::chrono::year_month_day day{std::chrono::year{number / 10000},
                                        std::chrono::month{static_cast<unsigned>(number / 100 % 100)},
                                        std::chrono::day{static_cast<unsigned>(number % 100)}};
  if (!day.ok()) return std::nullopt;
  return std::chrono::sys_days{day};
}

// yyyy-MM-dd.
inline std::string obDateText(std::chrono::sys_days days) {
  const std::chrono::year_month_day day{days};
  return platform::numtext::formatC("%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                                    static_cast<unsigned>(day.day()));
}

inline bool obDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "20" or "-20".
inline bool obSigned(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  return obDigits(text);
}

// A plain decimal obNumber ("12", "12.5", "12."): digits with at most one point.
inline bool obDecimal(std::string_view text) {
  const auto point = text.find('.');
  if (point == std::string_view::npos) return obDigits(text);
  const std::string_view fraction = text.substr(point + 1);
  return obDigits(text.substr(0, point)) && (fraction.empty() || obDigits(fraction));
}

inline Reply obRefuse(const char* name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

// UT of a list request: a whole number, empty reading as 0; nothing when it is another text.
inline std::optional<std::int64_t> obUpdateTime(const RecordedRequest& request) {
  const std::string text = request.element("UT").value_or("");
  if (text.empty()) return 0;
  if (!obDigits(text)) return std::nullopt;
  return platform::numtext::longLongValue(text);
}

// The trader of a live session of the market, or the refusal.
struct ObCaller {
  std::shared_ptr<const TradingServers> sessions;
  std::string marketID;

  struct Who {
    std::optional<std::string> traderID;
    std::optional<Reply> refusal;
  };
  Who check(const RecordedRequest& request, const char* name) const {
    const std::string trader = request.element("U").value_or("");
    const std::string session = request.element("S_I").value_or("");
    if (trader.empty()) return {std::nullopt, obRefuse(name, orderbook_codes::kMissingField, "交易员代码不能为空")};
    if (!obDigits(session) ||
        !sessions->acceptsSession(marketID, trader, platform::numtext::longLongValue(session)))
      return {std::nullopt,
              obRefuse(name, orderbook_codes::kLostSession, "您的账号已在别处登录或会话已失效，请重新登录")};
    return {trader, std::nullopt};
  }
};

}  // namespace sim::orderbook_sim
