#pragma once

// What the time-bargain query screens show of each record: one row per
// order, trade, holding, holding by price or condition order, made from the
// cached or replied record with the commodity names of the module's list
// (an index, not a scan) and the texts of its option lists. Plain values, so
// the screens, tests and benchmarks build them alike. Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_TimeBargain/Records/Timebargain_Records.h"
#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

// The names and option texts a row build reads, taken once per build. Order
// rows view its texts and the cached orders: both outlive the rows.
struct Timebargain_RowTexts {
  // The commodity's name, or the ID when the module does not list it (a view
  // of the listed name or of `commodityID`).
  std::function<std::string_view(std::string_view commodityID)> commodityName;
  TradeKit_SelectItems orderTypes;       // 1 open, 2 close
  TradeKit_SelectItems orderStates;      // 1, 2, 3, 5, 6
  TradeKit_SelectItems sides;            // 1 buy, 2 sell
  TradeKit_SelectItems conditionStates;  // 0 to 4
  // The live module's lists and names (empty lists when none is open).
  static Timebargain_RowTexts current();
  std::string nameOf(const std::string& commodityID) const {
    return commodityName ? std::string(commodityName(commodityID)) : commodityID;
  }
};

// Side keys of the records (TYPE, TY, BS).
inline constexpr std::int64_t kTimebargainBuy = 1;
inline constexpr std::int64_t kTimebargainSell = 2;

// An order's row: views of the cached order and of the texts it was built
// with, and its formatted numbers.
struct Timebargain_OrderRow {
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
Timebargain_OrderRow Timebargain_orderRowOf(const Timebargain_OrderQueryRepRecVO& order, const Timebargain_RowTexts& texts);

struct Timebargain_TradeRow {
  std::int64_t side = 0;  // TY
  std::string bsFlag;
  std::string commodityName;
  std::string price;
  std::string quantity;
  std::string orderType;
  std::string transferProfit;  // two decimals; its colour follows this text's sign
  std::string transferPrice;
  std::string tradeFee;
  std::optional<std::string> tradeTime;
  std::string traderID;
  std::string orderNumber;
  std::string tradeNumber;
  std::string commodityID;
};
Timebargain_TradeRow Timebargain_tradeRowOf(const Timebargain_QueryTradeResponseRecVO& trade,
                                            const Timebargain_RowTexts& texts);

// A holding summary row. `tradeMode` and `isDirectFirmBreed` choose its
// closing buttons (Timebargain_closeLayout).
struct Timebargain_HoldingRow {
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
};
// The rows of a "holding_query" reply: sorted by CO_I as text, those with
// no buy and no sell holding dropped. `commodity` finds a listed commodity,
// `isDirect` tells a direct-firm breed.
std::vector<Timebargain_HoldingRow> Timebargain_holdingRowsOf(
    std::vector<Timebargain_HoldingQueryRepRecVO> records,
    const std::function<const Timebargain_CommodityQueryRepRecVO*(const std::string&)>& commodity,
    const std::function<bool(const std::string&)>& isDirect);

// The closing buttons of a holding: 0 both, 1 buy only, 2 sell only, 3 none.
// A trade mode outside 0 to 4 has none.
int Timebargain_closeLayout(std::int32_t tradeMode, bool isDirectFirmBreed);

struct Timebargain_HoldingDetailRow {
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
// The rows of a "holdpositionbyprice" reply, sorted by CO_I as text (ties keep their order).
std::vector<Timebargain_HoldingDetailRow> Timebargain_holdingDetailRowsOf(
    std::vector<Timebargain_HoldPositionByPriceRepRecVO> records, const Timebargain_RowTexts& texts);

struct Timebargain_ConditionRow {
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
Timebargain_ConditionRow Timebargain_conditionRowOf(const Timebargain_ConditionOrderQueryRepRecVO& order,
                                                    const Timebargain_RowTexts& texts);
