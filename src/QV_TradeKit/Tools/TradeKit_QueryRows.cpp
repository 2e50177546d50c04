/*
 * Turns order and condition-order records into display rows, looking up commodity names and option
 * texts in the TradeKit_RowTexts passed in. An order row mostly holds views into the record and
 * those texts, so both must outlive it, and only its formatted numbers are its own strings. A
 * condition row copies its texts and can outlive its sources. Both use TradeKit_optionText to turn
 * a code into words.
 */
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"

#include "platform/foundation/NumberText.h"

namespace {

std::string_view tkView(const velk::Text& text) { return text ? std::string_view(*text) : std::string_view(); }

// The time of day of a "date time" text of exactly two words, viewed.
std::optional<std::string_view> tkTimeOfDay(const velk::Text& text) {
  if (!text) return std::nullopt;
  const std::string_view whole(*text);
  const std::size_t blank = whole.find(' ');
  // "D 09:30:00" gives "09:30:00"; one word, or a second blank anywhere, gives nothing. The result
  // points into the record's own text.
  if (blank == std::string_view::npos || whole.find(' ', blank + 1) != std::string_view::npos) return std::nullopt;
  return whole.substr(blank + 1);
}

}  // namespace

const std::string& TradeKit_optionText(const TradeKit_SelectItems& items, const velk::Text& code) {
  // Static because the function returns a reference, which must stay valid when no option matches.
  static const std::string kNone;
  const std::int64_t key = TradeKit_int64Of(code);
  // Options whose key is not an integer are skipped, and the first match wins. The reference
  // returned points into `items`, so it lasts only as long as that list is alive and unchanged.
  for (const auto& item : items)
    if (const auto* number = std::get_if<std::int64_t>(&item.key); number && *number == key) return item.displayText;
  return kNone;
}

TradeKit_OrderRow TradeKit_orderRowOf(const TradeKit_OrderQueryRepRecVO& order, const TradeKit_RowTexts& texts) {
  TradeKit_OrderRow row;
  row.side = TradeKit_int64Of(order.bsFlag);
  row.bsFlag = tkView(order.bsFlag);
  row.commodityID = tkView(order.commodityID);
  // Needs row.commodityID set first: the lookup may hand back the very view it was given when the
  // commodity is not listed.
  row.commodityName = texts.commodityName ? texts.commodityName(row.commodityID) : row.commodityID;
  row.price = TradeKit_twoDecimals(order.price.value_or(""), TradeKit_MinusZero::Kept);
  row.quantity = TradeKit_shortestOf(order.quantity);
  row.orderType = TradeKit_optionText(texts.orderTypes, order.orderType);
  row.balance = TradeKit_shortestOf(order.balance);
  row.orderStatus = TradeKit_optionText(texts.orderStates, order.orderStatus);
  row.orderTime = tkTimeOfDay(order.orderTime);
  row.traderID = tkView(order.traderID);
  row.orderNumber = tkView(order.orderNumber);
  row.withdrawTime = tkTimeOfDay(order.withdrawTime);
  return row;
}

// A direct-firm breed lifts the one-sided limit of modes 1 and 2 and gets both buttons; it changes
// nothing for the other modes.
int TradeKit_closeLayout(std::int32_t tradeMode, bool isDirectFirmBreed) {
  switch (tradeMode) {
    case 0: return 0;
    case 1: return isDirectFirmBreed ? 0 : 1;
    case 2: return isDirectFirmBreed ? 0 : 2;
    default: return 3;  // 3 and 4 close nothing here; unknown modes neither
  }
}

TradeKit_ConditionRow TradeKit_conditionRowOf(const TradeKit_ConditionOrderQueryRepRecVO& order,
                                              const TradeKit_RowTexts& texts) {
  TradeKit_ConditionRow row;
  row.side = TradeKit_int64Of(order.bsFlag);
  row.orderKind = TradeKit_int64Of(order.orderType);
  row.commodityID = order.commodityID.value_or("");
  // nameOf returns a string of its own, unlike the view an order row keeps, so this name does not
  // depend on the commodity list staying alive.
  row.commodityName = texts.nameOf(row.commodityID);
  row.orderStatus = TradeKit_optionText(texts.conditionStates, order.orderStatus);
  row.bsFlag = TradeKit_optionText(texts.sides, order.bsFlag);
  row.orderType = TradeKit_optionText(texts.orderTypes, order.orderType);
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
