#pragma once

// The texts an order-book module's query screens (time-bargain, turn-date)
// make of reply fields: a value under its fee or margin algorithm, the funds
// risk ratio, times of day, a condition order's condition (money and
// two-decimal prices: TradeKit_moneyText and TradeKit_twoDecimals with the
// minus zero kept); and the commodity information query's remembered
// commodity per trader. Pure functions but for the remembered commodity (user
// defaults).

#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Record/VelkRecord.h"

// A commodity's term under its algorithm (1 by percent, 2 by quantity, any
// other none): 0 gives "0.00"; by quantity the digits as received (without
// their sign), else two decimals of the value; the integer part grouped by
// three; "-" for a negative value; "%" behind under algorithm 1.
// 1234567.891 gives "1,234,567.89", 12000.5 by quantity "12,000.5", 5 by
// percent "5.00%".
std::string TradeKit_algorithmText(const velk::Text& value, const velk::Text& algorithm);

// The funds risk ratio of today's margin M and the usable funds U: (M + U)
// x 100 / M when M is above 0, 999.99 when M is 0 or below; above 999.999
// it is 999.99, between 99.99 and 100 it is 99.99; "%.2f%%", but exactly
// 99.99 and 999.999 print with six decimals ("99.990000%").
std::string TradeKit_fundsRiskText(const velk::Text& todayMargin, const velk::Text& useFunds);

// A number text in its shortest decimal form, as a number object shows
// itself: "5.00" gives "5", "2.50" "2.5", "100000" "100000".
std::string TradeKit_shortestOf(const velk::Text& value);

// The second word of a "date time" text split at blanks: with `exactlyTwo`
// only when the text has exactly two words, else when it has two or more.
std::optional<std::string> TradeKit_timeOfDayOf(const velk::Text& text, bool exactlyTwo);

// "--" for an absent or empty text, else the text.
std::string TradeKit_orDashes(const velk::Text& text);

// A condition order's condition: the watched price's word (CONTYPE 1 "现价",
// 2 "买一", 3 "卖一"), the comparison (CONOPERATOR -2 "<=", -1 "<", 0 "=",
// 1 ">", 2 ">="; any other value an empty part) and "%.2f" of CONPRICE:
// "买一<=3500.00".
std::string TradeKit_conditionPriceInfo(const velk::Text& conditionType, const velk::Text& conditionOperator,
                                        const velk::Text& conditionPrice);

// The commodity information query's remembered commodity: the list under
// "commodityInfoForCommodityInfoQuery" of {"tradeIDForCommodityInfoQuery",
// "commodityIDForCommodityInfoQuery"}, one entry per trader, the latest last.
struct TradeKit_InfoQueryMemory {
  static constexpr const char* kTraderKey = "tradeIDForCommodityInfoQuery";
  static constexpr const char* kCommodityKey = "commodityIDForCommodityInfoQuery";
  // The commodity of the trader's first entry, if any.
  static std::optional<std::string> commodityOf(const std::string& traderID);
  // Replaces the trader's first entry with a new one at the end.
  static void remember(const std::string& traderID, const std::string& commodityID);
};

// The commodity the information query shows first: the trader's remembered
// one when `isListedInForce` holds for it, else the first of `listedIDs`
// (none for an empty list).
template <class IsListedInForce>
std::string TradeKit_infoQueryCommodity(const std::string& traderID, const std::vector<std::string>& listedIDs,
                                        IsListedInForce isListedInForce) {
  if (const auto remembered = TradeKit_InfoQueryMemory::commodityOf(traderID))
    if (isListedInForce(*remembered)) return *remembered;
  return listedIDs.empty() ? std::string() : listedIDs.front();
}
