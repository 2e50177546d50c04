#pragma once

// What the time-bargain query screens show of each record: the kit's query
// rows (TradeKit_QueryRows.h) over the module's records, names and option
// texts. Any thread.

#include <functional>
#include <string>
#include <vector>

#include "QV_TimeBargain/Records/Timebargain_AccountRecords.h"
#include "QV_TimeBargain/Records/Timebargain_Records.h"
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"

// The live module's names and option texts (empty lists when none is open).
struct Timebargain_RowTexts : TradeKit_RowTexts {
  static Timebargain_RowTexts current();
};

inline constexpr std::int64_t kTimebargainBuy = kTradeKitBuy;
inline constexpr std::int64_t kTimebargainSell = kTradeKitSell;

using Timebargain_OrderRow = TradeKit_OrderRow;
using Timebargain_TradeRow = TradeKit_TradeRow;
using Timebargain_HoldingRow = TradeKit_HoldingRow;
using Timebargain_HoldingDetailRow = TradeKit_HoldingDetailRow;
using Timebargain_ConditionRow = TradeKit_ConditionRow;

inline Timebargain_OrderRow Timebargain_orderRowOf(const Timebargain_OrderQueryRepRecVO& order,
                                                   const TradeKit_RowTexts& texts) {
  return TradeKit_orderRowOf(order, texts);
}
inline Timebargain_TradeRow Timebargain_tradeRowOf(const Timebargain_QueryTradeResponseRecVO& trade,
                                                   const TradeKit_RowTexts& texts) {
  return TradeKit_tradeRowOf(trade, texts);
}
inline int Timebargain_closeLayout(std::int32_t tradeMode, bool isDirectFirmBreed) {
  return TradeKit_closeLayout(tradeMode, isDirectFirmBreed);
}
inline std::vector<Timebargain_HoldingRow> Timebargain_holdingRowsOf(
    std::vector<Timebargain_HoldingQueryRepRecVO> records,
    const std::function<const Timebargain_CommodityQueryRepRecVO*(const std::string&)>& commodity,
    const std::function<bool(const std::string&)>& isDirect) {
  return TradeKit_holdingRowsOf<Timebargain_HoldingQueryRepRecVO, Timebargain_CommodityQueryRepRecVO>(
      std::move(records), commodity, isDirect);
}
// The rows of a "holdpositionbyprice" reply, sorted by CO_I as text (ties keep their order).
inline std::vector<Timebargain_HoldingDetailRow> Timebargain_holdingDetailRowsOf(
    std::vector<Timebargain_HoldPositionByPriceRepRecVO> records, const TradeKit_RowTexts& texts) {
  TradeKit_sortByCommodity(records);
  std::vector<Timebargain_HoldingDetailRow> rows;
  rows.reserve(records.size());
  for (const auto& record : records) rows.push_back(TradeKit_holdingDetailRowOf(record, texts));
  return rows;
}
inline Timebargain_ConditionRow Timebargain_conditionRowOf(const Timebargain_ConditionOrderQueryRepRecVO& order,
                                                           const TradeKit_RowTexts& texts) {
  return TradeKit_conditionRowOf(order, texts);
}
