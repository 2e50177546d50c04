/*
 * Turns one order, trade, summed holding or open position into the texts and colours a list row
 * shows. The four builders read the record, lean on the small row helpers for prices, stops, words
 * and signs, and return a filled struct without keeping any state. Orders and trades are plain
 * formatting. Holdings and open positions first work out money figures from the commodity's
 * ctrtSize and the quotation, starting from 0 so that a row without a commodity still fills, and
 * format them last.
 */
#include "QV_Quote/Tools/Quote_QueryRows.h"

#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "QV_Quote/Tools/Quote_FormatColItemInfo_Tools.h"
#include "QV_Quote/Tools/Quote_OrderForms.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "platform/foundation/NumberText.h"

namespace {

QString rowText(const std::string& text) { return QString::fromStdString(text); }
QString rowTwo(double value) { return QString::asprintf("%.2f", value); }
QString rowWhole(std::int64_t value) { return QString::number(value); }
QString rowFormatted(const Quote_CellValue& value, std::int64_t type) {
  return rowText(Quote_FormatColItemInfo_Tools::getFormatResult(value, type));
}
// The code is wrapped as a 64-bit integer key, the form in which Quote_SelectItemsTool builds its
// numbered lists, so that 2 finds the entry made for key 2.
QString rowWord(const Quote_SelectItems& items, std::int64_t code) {
  return rowText(Quote_SelectItemsTool::getSelectItemsValue(items, Quote_SelectKey(code)));
}
// An unknown commodity and one that carries no name both give an empty text, so callers can pass a
// null pointer.
QString rowNameOf(const Quote_CommodityQueryInfo* commodity) {
  return commodity ? rowText(commodity->commodityName.value_or("")) : QString();
}
// A price at its commodity's decimals (two when the commodity is unknown).
QString rowPrice(double value, const Quote_CommodityQueryInfo* commodity) {
  return Quote_shownPrice(value, commodity ? commodity->spread() : 0);
}
// A stop price; "--" for none.
QString rowStop(double value, const Quote_CommodityQueryInfo* commodity) {
  // Only an exact 0 counts as no stop; other values keep the commodity's decimals.
  return value == 0 ? QStringLiteral("--") : rowPrice(value, commodity);
}
// A figure coloured by the sign of the number its text reads as ("-0.00" is 0).
Quote_ColouredText rowSignedText(const QString& text) {
  return {text, Quote_resultSignColour(platform::numtext::doubleValue(text.toStdString()))};
}

}  // namespace

// Zero, negative zero and NaN fail both comparisons and fall through to the grey.
QColor Quote_resultSignColour(double value) {
  if (value < 0) return QColor(0, 153, 0);
  if (value > 0) return QColor(233, 48, 56);
  return QColor(51, 51, 51);
}

Quote_OrderTexts Quote_orderTexts(const Quote_OrderInfo& order, const Quote_CommodityQueryInfo* commodity) {
  Quote_OrderTexts t;
  t.buy = order.isBuySell();
  t.commodityName = rowNameOf(commodity);
  t.settleBasis = rowWord(Quote_SelectItemsTool::getSettleBasisSelectItems(), order.settleBasis());
  t.price = rowPrice(order.price(), commodity);
  t.quantity = rowWhole(order.quantity());
  t.stopLoss = rowStop(order.stopLoss(), commodity);
  t.stopProfit = rowStop(order.stopProfit(), commodity);
  t.frozenMargin = rowTwo(order.frozenMargin());
  t.frozenFee = rowTwo(order.frozenFee());
  t.orderState = rowWord(Quote_SelectItemsTool::getOrderStateSelectItems(), order.orderState());
  t.orderType = rowWord(Quote_SelectItemsTool::getOrderTypeSelectItems(), order.orderType());
  t.number = order.holdingNO() == 0 ? QStringLiteral("--") : rowWhole(order.holdingNO());
  // A fixed text meaning valid for the current day; it is not read from the order.
  t.deadTime = QStringLiteral("当日有效");
  // An empty agent is "--"; an agent the reply does not carry stays empty.
  if (order.agentID) t.phoneNumID = order.agentID->empty() ? QStringLiteral("--") : rowText(*order.agentID);
  t.orderNO = rowText(order.orderNO.value_or(""));
  return t;
}

Quote_TradeTexts Quote_tradeTexts(const QuoteTradeInfo& trade, const Quote_CommodityQueryInfo* commodity) {
  Quote_TradeTexts t;
  t.buy = trade.isBuySell();
  t.commodityName = rowNameOf(commodity);
  t.price = rowPrice(trade.price(), commodity);
  t.quantity = rowWhole(trade.quantity());
  t.transferPL = {rowTwo(trade.transferPL()), Quote_resultSignColour(trade.transferPL())};
  // The minus sign is part of the format, showing the amount as a deduction: 3.5 becomes "-3.50".
  t.comm = QString::asprintf("-%.2f", trade.comm());
  t.settleBasis = rowWord(Quote_SelectItemsTool::getSettleBasisSelectItems(), trade.settleBasis());
  t.otherID = rowText(trade.otherID.value_or(""));
  t.tradeType = rowWord(Quote_SelectItemsTool::getTradeTypeSelectItems(), trade.tradeType());
  t.orderNO = rowText(trade.orderNO.value_or(""));
  t.holdingNO = rowText(trade.holdingNO.value_or(""));
  t.tradeNO = rowText(trade.tradeNO.value_or(""));
  t.tradeTime = rowText(trade.tradeTime.value_or(""));
  return t;
}

Quote_HoldingTexts Quote_holdingTexts(const Quote_HoldingInfo& holding, const Quote_CommodityQueryInfo* commodity,
                                      const std::optional<BinaryCommodtityQuotaion>& quote) {
  Quote_HoldingTexts t;
  t.buy = holding.isBuySell();
  t.commodityName = rowNameOf(commodity);
  t.quantity = rowFormatted(holding.quantity(), 11);
  // From the double itself: a single-precision round trip showed 1234567.89 as 1234567.88.
  t.openAverage = rowPrice(holding.openAveragePrice(), commodity);
  t.holdingAverage = rowPrice(holding.averagePrice(), commodity);
  t.currentBail = rowFormatted(holding.bail(), 8);
  double floating = 0;
  double ctrtSize = 0;
  double current = 0;
  // Without a commodity the block is skipped and the three figures stay 0, which also keeps the
  // null pointer from being read.
  if (commodity) {
    ctrtSize = commodity->ctrtSize();
    const double lots = double(holding.quantity());
    if (t.buy) {
      // With no quotation a price of 0 goes into the profit helper and into the shown price.
      current = quote ? quote->sellPrice : 0;
      floating = Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(current, holding.averagePrice(), ctrtSize, lots);
    } else {
      current = quote ? quote->buyPrice : 0;
      // The two helpers take their prices in opposite order: the buying one wants the current
      // price first, the selling one the average first.
      floating = Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(holding.averagePrice(), current, ctrtSize, lots);
    }
  }
  // A holding of no value (commodity unknown, no price or quantity) has a rate of 0.
  const double base = ctrtSize * holding.averagePrice() * double(holding.quantity());
  // The test keeps a zero base from being divided by. With size 10, average 3850 and 2 lots the
  // base is 77000, so a floating profit of 220 is 0.2857 percent and shows as "0.29%".
  t.profitLossRatio = rowSignedText(QString::asprintf("%.2f%%", base != 0 ? floating / base * 100 : 0.0));
  t.floatingLP = rowSignedText(rowFormatted(floating, 8));
  t.price = rowPrice(current, commodity);
  return t;
}

Quote_DetailsTexts Quote_detailsTexts(const Quote_HoldingDetailsInfo& position,
                                      const Quote_CommodityQueryInfo* commodity,
                                      const std::optional<BinaryCommodtityQuotaion>& quote) {
  Quote_DetailsTexts t;
  t.buy = position.isBuySell();
  t.commodityName = rowNameOf(commodity);
  t.holdingQuantity = rowWhole(position.holdingQuantity());
  t.jiancangNO = rowWhole(position.openQuantity());
  t.jiancangPrice = rowPrice(position.price(), commodity);
  t.holdingPrice = rowPrice(position.holdingPrice(), commodity);
  t.bail = rowTwo(position.bail());
  t.stopLoss = rowStop(position.stopLoss(), commodity);
  t.stopProfit = rowStop(position.stopProfit(), commodity);
  t.stopLossButtonWidth = position.stopLoss() == 0 ? 0 : 50;
  t.stopProfitButtonWidth = position.stopProfit() == 0 ? 0 : 50;
  t.holdingID = rowText(position.holdingID.value_or(""));
  t.orderTime = rowText(position.orderTime.value_or(""));
  double floating = 0, closing = 0, held = 0;
  if (commodity) {
    const double size = commodity->ctrtSize();
    const double lots = double(position.holdingQuantity());
    if (t.buy) {
      closing = quote ? quote->sellPrice : 0;
      // For a purchase opened at 3800 with a holding price of 3850, size 10 and 2 lots, this is 50
      // * 10 * 2 = 1000; the sale branch swaps the prices, so the same rise gives -1000.
      held = (position.holdingPrice() - position.price()) * size * lots;
      floating = Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(closing, position.holdingPrice(), size, lots);
    } else {
      closing = quote ? quote->buyPrice : 0;
      held = (position.price() - position.holdingPrice()) * size * lots;
      floating = Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(position.holdingPrice(), closing, size, lots);
    }
  }
  t.floatProfit = {rowTwo(floating), Quote_resultSignColour(floating)};
  t.pingcangPrice = rowPrice(closing, commodity);
  t.holdingProfit = {rowTwo(held), Quote_resultSignColour(held)};
  // The sum is taken before rounding, so it can differ in the last digit from the parts shown:
  // 0.004 and 0.004 each read "0.00" while their sum 0.008 reads "0.01".
  t.allProfit = {rowTwo(floating + held), Quote_resultSignColour(floating + held)};
  return t;
}
