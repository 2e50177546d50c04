#include "QV_TimeBargain/Controller/Query/Timebargain_QueryRows.h"

#include <algorithm>

#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "platform/foundation/NumberText.h"

namespace {

const std::string& tbOption(const TradeKit_SelectItems& items, const velk::Text& code) {
  static const std::string kNone;
  const std::int64_t key = TradeKit_int64Of(code);
  for (const auto& item : items)
    if (const auto* number = std::get_if<std::int64_t>(&item.key); number && *number == key) return item.displayText;
  return kNone;
}

std::string_view tbView(const velk::Text& text) { return text ? std::string_view(*text) : std::string_view(); }

// The time of day of a "date time" text of exactly two words, viewed.
std::optional<std::string_view> tbTimeOfDay(const velk::Text& text) {
  if (!text) return std::nullopt;
  const std::string_view whole(*text);
  const std::size_t blank = whole.find(' ');
  if (blank == std::string_view::npos || whole.find(' ', blank + 1) != std::string_view::npos) return std::nullopt;
  return whole.substr(blank + 1);
}

std::string tbShortest(const velk::Text& text) { return TradeKit_shortestOf(text); }

}  // namespace

Timebargain_RowTexts Timebargain_RowTexts::current() {
  Timebargain_RowTexts texts;
  const auto state = Timebargain_MemoryData::current();
  const auto commodities = state ? state->commodities() : nullptr;
  texts.commodityName = [commodities](std::string_view commodityID) -> std::string_view {
    const auto* commodity = commodities ? commodities->find(std::string(commodityID)) : nullptr;
    if (!commodity || !commodity->commodityName || commodity->commodityName->empty()) return commodityID;
    return *commodity->commodityName;
  };
  auto& lists = QV_TimebargainSelectItemsUtil::lists();
  texts.orderTypes = lists.getOrderTypeSelectItems().value_or(TradeKit_SelectItems{});
  texts.orderStates = lists.getOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  texts.sides = lists.getBSFlagSelectItems().value_or(TradeKit_SelectItems{});
  texts.conditionStates = lists.getConditionOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  return texts;
}

Timebargain_OrderRow Timebargain_orderRowOf(const Timebargain_OrderQueryRepRecVO& order,
                                            const Timebargain_RowTexts& texts) {
  Timebargain_OrderRow row;
  row.side = TradeKit_int64Of(order.bsFlag);
  row.bsFlag = tbView(order.bsFlag);
  row.commodityID = tbView(order.commodityID);
  row.commodityName = texts.commodityName ? texts.commodityName(row.commodityID) : row.commodityID;
  row.price = TradeKit_twoDecimals(order.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = tbShortest(order.quantity);
  row.orderType = tbOption(texts.orderTypes, order.orderType);
  row.balance = tbShortest(order.balance);
  row.orderStatus = tbOption(texts.orderStates, order.orderStatus);
  row.orderTime = tbTimeOfDay(order.orderTime);
  row.traderID = tbView(order.traderID);
  row.orderNumber = tbView(order.orderNumber);
  row.withdrawTime = tbTimeOfDay(order.withdrawTime);
  return row;
}

Timebargain_TradeRow Timebargain_tradeRowOf(const Timebargain_QueryTradeResponseRecVO& trade,
                                            const Timebargain_RowTexts& texts) {
  Timebargain_TradeRow row;
  row.side = TradeKit_int64Of(trade.bsFlag);
  row.bsFlag = trade.bsFlag.value_or("");
  row.commodityID = trade.commodityID.value_or("");
  row.commodityName = texts.nameOf(row.commodityID);
  row.price = TradeKit_twoDecimals(trade.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = tbShortest(trade.quantity);
  row.orderType = tbOption(texts.orderTypes, trade.orderType);
  row.transferProfit = TradeKit_twoDecimals(trade.transferProfit.value_or(""), TradeKit_MinusZero::Kept);
  row.transferPrice = TradeKit_twoDecimals(trade.transferPrice.value_or(""), TradeKit_MinusZero::Kept);
  row.tradeFee = TradeKit_twoDecimals(trade.tradeFee.value_or(""), TradeKit_MinusZero::Kept);
  row.tradeTime = TradeKit_timeOfDayOf(trade.tradeTime, false);
  row.traderID = trade.traderID.value_or("");
  row.orderNumber = trade.orderNumber.value_or("");
  row.tradeNumber = trade.tradeNumber.value_or("");
  return row;
}

int Timebargain_closeLayout(std::int32_t tradeMode, bool isDirectFirmBreed) {
  switch (tradeMode) {
    case 0: return 0;
    case 1: return isDirectFirmBreed ? 0 : 1;
    case 2: return isDirectFirmBreed ? 0 : 2;
    default: return 3;  // 3 and 4 close nothing here; unknown modes neither
  }
}

std::vector<Timebargain_HoldingRow> Timebargain_holdingRowsOf(
    std::vector<Timebargain_HoldingQueryRepRecVO> records,
    const std::function<const Timebargain_CommodityQueryRepRecVO*(const std::string&)>& commodity,
    const std::function<bool(const std::string&)>& isDirect) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
  std::vector<Timebargain_HoldingRow> rows;
  for (const auto& record : records) {
    const std::int64_t bought = TradeKit_int64Of(record.buyHolding);
    const std::int64_t sold = TradeKit_int64Of(record.sellHolding);
    if (bought + sold == 0) continue;
    Timebargain_HoldingRow row;
    row.commodityID = record.commodityID.value_or("");
    const Timebargain_CommodityQueryRepRecVO* listed = commodity ? commodity(row.commodityID) : nullptr;
    const double unit = listed ? TradeKit_int32Of(listed->tradeUnit) : 0;
    row.tradeMode = listed ? TradeKit_int32Of(listed->tradeMode) : 0;
    row.isDirectFirmBreed = listed && isDirect && isDirect(listed->breedID.value_or(""));
    row.commodityName = listed && listed->commodityName && !listed->commodityName->empty() ? *listed->commodityName
                                                                                            : row.commodityID;
    const double divisor = unit * TradeKit_doubleOf(record.sellEvenPrice) * static_cast<double>(sold) +
                           unit * TradeKit_doubleOf(record.buyEvenPrice) * static_cast<double>(bought);
    row.profitLossRatio =
        divisor == 0 ? "--"
                     : platform::numtext::formatC("%.2f%%", TradeKit_doubleOf(record.floatProfit) / divisor * 100);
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
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Timebargain_HoldingDetailRow> Timebargain_holdingDetailRowsOf(
    std::vector<Timebargain_HoldPositionByPriceRepRecVO> records, const Timebargain_RowTexts& texts) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
  std::vector<Timebargain_HoldingDetailRow> rows;
  rows.reserve(records.size());
  for (const auto& record : records) {
    Timebargain_HoldingDetailRow row;
    row.commodityID = record.commodityID.value_or("");
    row.commodityName = texts.nameOf(row.commodityID);
    row.price = TradeKit_twoDecimals(record.price.value_or(""), TradeKit_MinusZero::Kept);
    row.quantity = tbShortest(record.quantity);
    row.side = TradeKit_int64Of(record.bsFlag);
    row.margin = TradeKit_moneyText(TradeKit_doubleOf(record.margin), TradeKit_MinusZero::Kept);
    row.holdDate = record.holdDate.value_or("");
    row.overTopQuantity = tbShortest(record.overTopQuantity);
    row.remainDay = TradeKit_orDashes(record.remainDay);
    row.deadLine = TradeKit_orDashes(record.deadLine);
    rows.push_back(std::move(row));
  }
  return rows;
}

Timebargain_ConditionRow Timebargain_conditionRowOf(const Timebargain_ConditionOrderQueryRepRecVO& order,
                                                    const Timebargain_RowTexts& texts) {
  Timebargain_ConditionRow row;
  row.side = TradeKit_int64Of(order.bsFlag);
  row.orderKind = TradeKit_int64Of(order.orderType);
  row.commodityID = order.commodityID.value_or("");
  row.commodityName = texts.nameOf(row.commodityID);
  row.orderStatus = tbOption(texts.conditionStates, order.orderStatus);
  row.bsFlag = tbOption(texts.sides, order.bsFlag);
  row.orderType = tbOption(texts.orderTypes, order.orderType);
  row.price = TradeKit_twoDecimals(order.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = order.quantity.value_or("");
  row.conditionID = order.conditionID.value_or("");
  row.emDate = order.emDate.value_or("");
  row.expireDate = order.expireDate.value_or("");
  row.orderTime = TradeKit_orDashes(order.orderTime);
  row.orderNumber = order.orderNumber.value_or("");
  row.conditionPriceInfo =
      TradeKit_conditionPriceInfo(order.conditionType, order.conditionOperator, order.conditionPrice);
  return row;
}
