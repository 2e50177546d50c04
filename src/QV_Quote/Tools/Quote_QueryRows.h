#pragma once

// What the quote module's query lists show of one record: the texts of an
// order, a trade, a summed holding and an open position, with the live
// figures of the last two at a quotation. Pure: the commodity and the
// quotation are handed in (none when the market does not list the commodity
// or has not quoted it yet). Option-list words come from
// Quote_SelectItemsTool; a code it does not list gives the empty text.

#include <QColor>
#include <QString>
#include <optional>

#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"

// Below 0 green, above 0 red, 0 dark grey.
QColor Quote_resultSignColour(double value);

struct Quote_ColouredText {
  QString text;
  QColor colour;
};

struct Quote_OrderTexts {
  bool buy = false;
  QString commodityName, settleBasis, price, quantity, stopLoss, stopProfit, frozenMargin, frozenFee, orderState,
      orderType;
  // The long form's further rows.
  QString number, deadTime, phoneNumID, orderNO;
};
Quote_OrderTexts Quote_orderTexts(const Quote_OrderInfo& order, const Quote_CommodityQueryInfo* commodity);

struct Quote_TradeTexts {
  bool buy = false;
  QString commodityName, price, quantity;
  Quote_ColouredText transferPL;
  QString comm, settleBasis, otherID, tradeType, orderNO, holdingNO;
  // The long form's further rows.
  QString tradeNO, tradeTime;
};
Quote_TradeTexts Quote_tradeTexts(const QuoteTradeInfo& trade, const Quote_CommodityQueryInfo* commodity);

// A summed holding: closes at the sell price when bought, at the buy price
// when sold; no commodity gives 0 for every live figure.
struct Quote_HoldingTexts {
  bool buy = false;
  QString commodityName, quantity, openAverage, holdingAverage, currentBail;
  Quote_ColouredText profitLossRatio, floatingLP;
  QString price;
};
Quote_HoldingTexts Quote_holdingTexts(const Quote_HoldingInfo& holding, const Quote_CommodityQueryInfo* commodity,
                                      const std::optional<BinaryCommodtityQuotaion>& quote);

// An open position: its figures and, at the quotation, the floating profit,
// the closing price, the profit between opening and holding price and their
// sum. A stop of 0 is none: "--" and its withdraw button 0 wide.
struct Quote_DetailsTexts {
  bool buy = false;
  QString commodityName, holdingQuantity, jiancangNO, jiancangPrice, holdingPrice, bail, stopLoss, stopProfit,
      holdingID, orderTime;
  int stopLossButtonWidth = 0;
  int stopProfitButtonWidth = 0;
  Quote_ColouredText floatProfit;
  QString pingcangPrice;
  Quote_ColouredText holdingProfit, allProfit;
};
Quote_DetailsTexts Quote_detailsTexts(const Quote_HoldingDetailsInfo& position,
                                      const Quote_CommodityQueryInfo* commodity,
                                      const std::optional<BinaryCommodtityQuotaion>& quote);
