#pragma once

// What the quote module's order forms compute from their texts before
// anything is sent: the checks of each form (the text key of the first one
// that fails, or nothing), the price band of a limit order, the stop bounds,
// the quantity steppers and typing filters, the holding's floating profit or
// loss, and a commodity's prices as shown. Pure functions; any thread.

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

// The commodity figures the forms use (from a Quote_CommodityQueryInfo).
struct Quote_FormCommodity {
  std::int64_t pMinOrder = 0;
  std::int64_t pMaxOrder = 0;
  double spread = 0;
  double dotDiffMin = 0;      // userQuoteDotDiffMIN
  double dotDiffMax = 0;      // userQuoteDotDiffMAX
  double limitBuyDotDiff = 0;   // limitOpenBuyDotDiff
  double limitSellDotDiff = 0;  // limitOpenSellDotDiff
  double stopLossPoint = 0;
  double stopProfitPoint = 0;
  double buyPriceDotDiff = 0;
};

// Whether `value` is a whole number of price steps (to six decimals). A step
// of 0 or below fails every value: such a commodity cannot be priced.
bool Quote_isOnStep(double value, double spread);

// ---- market-price opening (order cell of the market tab) ----
struct Quote_MarketOpenForm {
  QString quantity;
  bool slippageOn = true;
  QString slippage;
};
std::optional<std::string> Quote_marketOpenRefusal(const Quote_MarketOpenForm& form, const Quote_FormCommodity& c);
// DOT_DIFF of a market order: the slippage typed while the switch is on, else "0".
QString Quote_dotDiffOf(bool slippageOn, const QString& slippage);

// ---- limit-price opening ----
// The band a limit price must stay out of: above `lower` (the sell price
// less its distance) and below `upper` (the buy price plus its distance).
struct Quote_LimitBand {
  double upper = 0;
  double lower = 0;
};
Quote_LimitBand Quote_limitBand(const Quote_FormCommodity& c, double quoteBuyPrice, double quoteSellPrice);
// The stop-loss and take-profit bounds of a limit order at `price`, as the
// form shows them (Quote_shownPrice) and checks them.
struct Quote_StopBounds {
  double stopLoss = 0;
  double stopProfit = 0;
};
Quote_StopBounds Quote_limitStopBounds(const Quote_FormCommodity& c, bool buy, double price);
struct Quote_LimitForm {
  bool buy = true;
  QString price;
  QString quantity;
  bool stopLossOn = false;
  QString stopLoss;
  bool stopProfitOn = false;
  QString stopProfit;
};
std::optional<std::string> Quote_limitOrderRefusal(const Quote_LimitForm& form, const Quote_FormCommodity& c,
                                                   const Quote_LimitBand& band);

// ---- stop-loss and take-profit of a position ----
// The reference prices a position's stops must lie beyond, from the quote
// (shown with Quote_shownPrice and read back from what is shown).
Quote_StopBounds Quote_positionStopReferences(const Quote_FormCommodity& c, bool buyPosition, double quoteBuyPrice,
                                              double quoteSellPrice);
struct Quote_StopForm {
  bool buyPosition = true;
  bool stopLossOn = false;
  QString stopLoss;
  bool stopProfitOn = false;
  QString stopProfit;
};
// `references` as read back from their shown texts.
std::optional<std::string> Quote_stopRefusal(const Quote_StopForm& form, double spread,
                                             const Quote_StopBounds& references);

// ---- market close of a position or a summed holding ----
struct Quote_CloseForm {
  QString quantity;
  bool slippageOn = true;
  QString slippage;
  bool reverseOn = false;
  QString reverse;
};
std::optional<std::string> Quote_closeRefusal(const Quote_CloseForm& form, std::int64_t held,
                                              const Quote_FormCommodity& c);

// ---- quick order ----
struct Quote_QuickForm {
  QString quantity;
  bool closing = false;
  std::int64_t closable = 0;
  bool slippageOn = true;
  QString slippage;
};
std::optional<std::string> Quote_quickOrderRefusal(const Quote_QuickForm& form, const Quote_FormCommodity& c);
// The quick order's range: "(min-max)" opening, "(1-n)" or "(0-0)" closing.
QString Quote_quickRange(const Quote_QuickForm& form, const Quote_FormCommodity& c);

// ---- steppers ----
// An opening form's quantity: down stops at the minimum, up at the maximum
// and never below the minimum; an empty field counts as 0.
QString Quote_stepOpenQuantity(const QString& text, bool up, std::int64_t pMin, std::int64_t pMax);
// A close or quick order quantity: down stops at 1, up at `limit`.
QString Quote_stepCloseQuantity(const QString& text, bool up, std::int64_t limit);
// Whether a step down (above `low`) or up (below `high`) changes the
// quantity `text` (empty: 0): a stepper at its limit is disabled.
bool Quote_canStepQuantity(const QString& text, bool up, std::int64_t low, std::int64_t high);

// ---- typing filters ----
// A quantity field takes one digit at a time and no leading 0; deletions pass.
bool Quote_takesDigit(const QString& current, const QString& replacement);
// A price field keeps digits with one point and two decimals at most: the
// last character of a text that is not so goes.
QString Quote_filterPrice(const QString& text);
// A close form's quantity: a lone 0 or non-digit, or a longer text with
// anything but digits, is emptied.
QString Quote_filterQuantity(const QString& text);

// ---- live figures ----
struct Quote_FloatingText {
  double profit = 0;
  QString text;  // "%.2f   %.2f%%"
  QColor colour;
};
// A summed holding's floating profit or loss at `closePrice`, with its rate
// of the holding's value.
Quote_FloatingText Quote_holdingFloating(bool buy, double averagePrice, std::int64_t quantity, double ctrtSize,
                                         double closePrice);
// Loss green, gain red, nothing grey.
QColor Quote_profitColour(double value);
// ---- prices as shown ----
// Decimals of a commodity's prices: the digits of its price step after the
// point (1: 0, 0.1: 1, 0.05: 2); 2 for a step of 0 or below (no commodity).
int Quote_decimalsOfSpread(double spread);
// A price as the module's lists, header, forms and cards show it: with the
// decimals of its commodity's price step `spread`.
QString Quote_shownPrice(double value, double spread);
// `value` as Quote_shownPrice shows it, as a number: the market price a card
// shows is the one its order sends.
double Quote_roundedPrice(double value, double spread);
