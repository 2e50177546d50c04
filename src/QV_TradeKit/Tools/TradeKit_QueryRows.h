#pragma once

// What the order-book modules' query screens (time-bargain, turn-date) show of
// each record: one row per order, trade, holding, holding by price or
// condition order, made from the cached or replied record with the commodity
// names of the module's list (an index, not a scan) and the texts of its
// option lists. Plain values, so screens, tests and benchmarks build them
// alike. A module adds what its records carry beyond the shared fields (a
// holding's age, a trade's swap fee). Any thread.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"

// The names and option texts a row build reads, taken once per build. Order
// rows view its texts and the cached orders: both outlive the rows.
struct TradeKit_RowTexts {
  // The commodity's name, or the ID when the module does not list it (a view
  // of the listed name or of `commodityID`).
  std::function<std::string_view(std::string_view commodityID)> commodityName;
  TradeKit_SelectItems orderTypes;       // 1 open, 2 close (turn-date: 3 turn)
  TradeKit_SelectItems orderStates;      // 1, 2, 3, 5, 6
  TradeKit_SelectItems sides;            // 1 buy, 2 sell
  TradeKit_SelectItems conditionStates;  // 0 to 4
  std::string nameOf(const std::string& commodityID) const {
    return commodityName ? std::string(commodityName(commodityID)) : commodityID;
  }
  // The names of a module's commodity list (TradeKit_CommodityList), kept alive by the texts.
  template <class Commodities>
  static std::function<std::string_view(std::string_view)> namesOf(std::shared_ptr<const Commodities> commodities) {
    return [commodities](std::string_view commodityID) -> std::string_view {
      const auto* commodity = commodities ? commodities->find(std::string(commodityID)) : nullptr;
      if (!commodity || !commodity->commodityName || commodity->commodityName->empty()) return commodityID;
      return *commodity->commodityName;
    };
  }
};

// Side keys of the records (TYPE, TY, BS).
inline constexpr std::int64_t kTradeKitBuy = 1;
inline constexpr std::int64_t kTradeKitSell = 2;

// The display text of the option whose key is `code` read as a number; empty when none.
const std::string& TradeKit_optionText(const TradeKit_SelectItems& items, const velk::Text& code);

// An order's row: views of the cached order and of the texts it was built
// with, and its formatted numbers.
struct TradeKit_OrderRow {
  std::int64_t side = 0;  // TYPE
  std::string_view bsFlag;
  std::string_view commodityName;
  std::string price;  // two decimals
  std::string quantity;
  std::string_view orderType;
  std::string balance;
  std::string_view orderStatus;
  std::optional<std::string_view> orderTime;  // the time of day of "date time"
  std::string_view traderID;
  std::string_view orderNumber;
  std::string_view commodityID;
  std::optional<std::string_view> withdrawTime;
};
TradeKit_OrderRow TradeKit_orderRowOf(const TradeKit_OrderQueryRepRecVO& order, const TradeKit_RowTexts& texts);

struct TradeKit_TradeRow {
  std::int64_t side = 0;  // TY
  std::string bsFlag;
  std::string commodityName;
  std::string price;
  std::string quantity;
  std::string orderType;
  std::string transferProfit;  // two decimals; its colour follows this text's sign
  std::string transferPrice;
  std::string tradeFee;
  std::string turnDateFee;  // turn-date's SWAPFEE, two decimals ("0.00" without one)
  std::optional<std::string> tradeTime;
  std::string traderID;
  std::string orderNumber;
  std::string tradeNumber;
  std::string commodityID;
};
// The shared trade fields (TRADEKIT_ORDERBOOK_TRADE_FIELDS).
template <class Trade>
TradeKit_TradeRow TradeKit_tradeRowOf(const Trade& trade, const TradeKit_RowTexts& texts) {
  TradeKit_TradeRow row;
  row.side = TradeKit_int64Of(trade.bsFlag);
  row.bsFlag = trade.bsFlag.value_or("");
  row.commodityID = trade.commodityID.value_or("");
  row.commodityName = texts.nameOf(row.commodityID);
  row.price = TradeKit_twoDecimals(trade.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = TradeKit_shortestOf(trade.quantity);
  row.orderType = TradeKit_optionText(texts.orderTypes, trade.orderType);
  row.transferProfit = TradeKit_twoDecimals(trade.transferProfit.value_or(""), TradeKit_MinusZero::Kept);
  row.transferPrice = TradeKit_twoDecimals(trade.transferPrice.value_or(""), TradeKit_MinusZero::Kept);
  row.tradeFee = TradeKit_twoDecimals(trade.tradeFee.value_or(""), TradeKit_MinusZero::Kept);
  if constexpr (requires { trade.turnDateFee; })
    row.turnDateFee = TradeKit_twoDecimals(trade.turnDateFee.value_or("0"), TradeKit_MinusZero::Kept);
  row.tradeTime = TradeKit_timeOfDayOf(trade.tradeTime, false);
  row.traderID = trade.traderID.value_or("");
  row.orderNumber = trade.orderNumber.value_or("");
  row.tradeNumber = trade.tradeNumber.value_or("");
  return row;
}

// A holding summary row. `tradeMode` and `isDirectFirmBreed` choose its
// closing buttons (TradeKit_closeLayout).
struct TradeKit_HoldingRow {
  std::string commodityName;
  std::int64_t totalHolding = 0;
  std::string profitLossRatio;  // "--" when its divisor is 0
  std::string orderProfit;      // two decimals
  std::int64_t canBuyGoods = 0;
  std::int64_t canSellGoods = 0;
  std::int64_t netOrders = 0;
  std::string margin;
  std::int64_t buyHolding = 0;
  std::string buyEvenPrice;
  std::int64_t sellHolding = 0;
  std::string sellEvenPrice;
  std::int64_t overTopQuantity = 0;
  std::string commodityID;
  std::int32_t tradeMode = 0;
  bool isDirectFirmBreed = false;
  std::string historyOrToday;  // turn-date's H_T: "1" today, "2" earlier
};

// The closing buttons of a holding: 0 both, 1 buy only, 2 sell only, 3 none.
// A trade mode outside 0 to 4 has none.
int TradeKit_closeLayout(std::int32_t tradeMode, bool isDirectFirmBreed);

// The rows of a "holding_query" reply (TRADEKIT_ORDERBOOK_HOLDING_FIELDS):
// sorted by CO_I as text, those with no buy and no sell holding dropped;
// `passes` (when given) keeps a record. `commodity` finds a listed commodity,
// `isDirect` tells a direct-firm breed.
template <class Holding, class Commodity>
std::vector<TradeKit_HoldingRow> TradeKit_holdingRowsOf(std::vector<Holding> records,
                                                        const std::function<const Commodity*(const std::string&)>& commodity,
                                                        const std::function<bool(const std::string&)>& isDirect,
                                                        const std::function<bool(const Holding&)>& passes = nullptr) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
  std::vector<TradeKit_HoldingRow> rows;
  for (const auto& record : records) {
    const std::int64_t bought = TradeKit_int64Of(record.buyHolding);
    const std::int64_t sold = TradeKit_int64Of(record.sellHolding);
    if (bought + sold == 0 || (passes && !passes(record))) continue;
    TradeKit_HoldingRow row;
    row.commodityID = record.commodityID.value_or("");
    const Commodity* listed = commodity ? commodity(row.commodityID) : nullptr;
    const double unit = listed ? TradeKit_int32Of(listed->tradeUnit) : 0;
    row.tradeMode = listed ? TradeKit_int32Of(listed->tradeMode) : 0;
    row.isDirectFirmBreed = listed && isDirect && isDirect(listed->breedID.value_or(""));
    row.commodityName = listed && listed->commodityName && !listed->commodityName->empty() ? *listed->commodityName
                                                                                            : row.commodityID;
    row.profitLossRatio = TradeKit_profitRatioText(TradeKit_doubleOf(record.floatProfit), unit,
                                                   TradeKit_doubleOf(record.buyEvenPrice), bought,
                                                   TradeKit_doubleOf(record.sellEvenPrice), sold);
    row.totalHolding = bought + sold;
    row.orderProfit = TradeKit_twoDecimals(record.floatProfit.value_or(""), TradeKit_MinusZero::Kept);
    row.canBuyGoods = TradeKit_int64Of(record.canBuyGoods);
    row.canSellGoods = TradeKit_int64Of(record.canSellGoods);
    row.netOrders = bought - sold;
    row.margin = TradeKit_moneyText(TradeKit_doubleOf(record.margin), TradeKit_MinusZero::Kept);
    row.buyHolding = bought;
    row.buyEvenPrice = TradeKit_moneyText(TradeKit_doubleOf(record.buyEvenPrice), TradeKit_MinusZero::Kept);
    row.sellHolding = sold;
    row.sellEvenPrice = TradeKit_moneyText(TradeKit_doubleOf(record.sellEvenPrice), TradeKit_MinusZero::Kept);
    row.overTopQuantity = TradeKit_int64Of(record.overTopQuantity);
    if constexpr (requires { record.historyOrToday; }) row.historyOrToday = record.historyOrToday.value_or("");
    rows.push_back(std::move(row));
  }
  return rows;
}

struct TradeKit_HoldingDetailRow {
  std::string commodityName;
  std::string price;
  std::string quantity;
  std::int64_t side = 0;  // BS
  std::string margin;
  std::string holdDate;
  std::string overTopQuantity;
  std::string remainDay;  // "--" when absent or empty
  std::string deadLine;   // the same
  std::string commodityID;
};
// One holding by price (CO_I, BS, PRC, QTY, GO_Q, MAR and the dates).
template <class Holding>
TradeKit_HoldingDetailRow TradeKit_holdingDetailRowOf(const Holding& record, const TradeKit_RowTexts& texts) {
  TradeKit_HoldingDetailRow row;
  row.commodityID = record.commodityID.value_or("");
  row.commodityName = texts.nameOf(row.commodityID);
  row.price = TradeKit_twoDecimals(record.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = TradeKit_shortestOf(record.quantity);
  row.side = TradeKit_int64Of(record.bsFlag);
  row.margin = TradeKit_moneyText(TradeKit_doubleOf(record.margin), TradeKit_MinusZero::Kept);
  row.holdDate = record.holdDate.value_or("");
  row.overTopQuantity = TradeKit_shortestOf(record.overTopQuantity);
  row.remainDay = TradeKit_orDashes(record.remainDay);
  row.deadLine = TradeKit_orDashes(record.deadLine);
  return row;
}
// Holdings by price sorted by CO_I as text (ties keep their order).
template <class Holding>
void TradeKit_sortByCommodity(std::vector<Holding>& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
}

// The rows of a "holdpositionbyprice" reply, sorted by CO_I as text (ties keep their order).
template <class Holding>
std::vector<TradeKit_HoldingDetailRow> TradeKit_holdingDetailRowsOf(std::vector<Holding> records,
                                                                    const TradeKit_RowTexts& texts) {
  TradeKit_sortByCommodity(records);
  std::vector<TradeKit_HoldingDetailRow> rows;
  rows.reserve(records.size());
  for (const auto& record : records) rows.push_back(TradeKit_holdingDetailRowOf(record, texts));
  return rows;
}

struct TradeKit_ConditionRow {
  std::int64_t side = 0;       // TYPE
  std::int64_t orderKind = 0;  // SE_F
  std::string commodityName;
  std::string orderStatus;
  std::string bsFlag;
  std::string orderType;
  std::string price;
  std::string quantity;
  std::string conditionID;
  std::string emDate;
  std::string expireDate;
  std::string orderTime;  // "--" when absent or empty
  std::string orderNumber;
  std::string commodityID;
  std::string conditionPriceInfo;
};
TradeKit_ConditionRow TradeKit_conditionRowOf(const TradeKit_ConditionOrderQueryRepRecVO& order,
                                              const TradeKit_RowTexts& texts);
