/*
 * Checks and computes order form values straight from the typed texts. Each refusal function runs
 * its tests in a fixed order and returns the key of the first that fails, so reordering them
 * changes which message the user sees. Stop bounds pass through the same rounding as the prices on
 * screen, which ties the checks to Quote_decimalsOfSpread.
 */
#include "QV_Quote/Tools/Quote_OrderForms.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "QV_Quote/Tools/Quote_ValidatorRulesTool.h"

namespace {

constexpr const char* kHands = "sjorder_hands_error";
constexpr const char* kDiffer = "sjorder_differRange_error";

// Text that is no number reads as 0 rather than failing, which is why callers test for an empty
// field separately.
double valueOf(const QString& text) { return text.trimmed().toDouble(); }
// The integer value of a text as its leading digits read.
std::int64_t integerOf(const QString& text) {
  // Reads "12.7" as 12, "-3x" as -3 and "abc" as 0. Digits too many for 64 bits also give 0, as
  // toLongLong does on overflow.
  static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?\\d+)"));
  const auto match = lead.match(text);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}
bool isPositiveNumber(const QString& text) { return Quote_ValidatorRulesTool::isDoubleValue(text.toStdString()); }

}  // namespace

// Printing the quotient with six decimals absorbs binary rounding: 0.3 / 0.1 is slightly under 3
// but prints as "3.000000" and passes, while 0.25 / 0.1 prints "2.500000" and fails. The value 0
// is on every valid step, so callers must refuse an empty field by another test. The negated
// comparison also rejects a NaN spread.
bool Quote_isOnStep(double value, double spread) {
  if (!(spread > 0)) return false;
  const QString quotient = QString::asprintf("%f", value / spread);
  const qsizetype dot = quotient.indexOf(QLatin1Char('.'));
  return dot < 0 || quotient.mid(dot + 1).toLongLong() == 0;
}

std::optional<std::string> Quote_marketOpenRefusal(const Quote_MarketOpenForm& form, const Quote_FormCommodity& c) {
  if (form.quantity.isEmpty()) return kHands;
  const double quantity = valueOf(form.quantity);
  // Both ends are allowed: with a minimum of 1 and a maximum of 50, "50" passes and "51" is
  // refused.
  if (quantity < double(c.pMinOrder) || quantity > double(c.pMaxOrder)) return kHands;
  if (!form.slippageOn) return std::nullopt;
  if (form.slippage.isEmpty()) return kDiffer;
  const double slippage = valueOf(form.slippage);
  // The test against 0 stands by itself, so a negative slippage is refused even if dotDiffMin is
  // below 0.
  if (slippage < 0 || slippage > c.dotDiffMax || slippage < c.dotDiffMin) return kDiffer;
  return std::nullopt;
}

QString Quote_dotDiffOf(bool slippageOn, const QString& slippage) {
  return slippageOn && !slippage.isEmpty() ? slippage : QStringLiteral("0");
}

Quote_LimitBand Quote_limitBand(const Quote_FormCommodity& c, double quoteBuyPrice, double quoteSellPrice) {
  return {quoteBuyPrice + c.limitBuyDotDiff * c.spread, quoteSellPrice - c.limitSellDotDiff * c.spread};
}

Quote_StopBounds Quote_limitStopBounds(const Quote_FormCommodity& c, bool buy, double price) {
  const double s = c.spread;
  // This allowance moves both bounds the same way, down for a buy and up for a sell. At price 100
  // with spread 1, points 10 and 20 and an allowance of 2, a buy gets 88 and 118, a sell 112 and
  // 82.
  const double d = c.buyPriceDotDiff * s;
  // As a label shows them and the form reads them back.
  const auto shown = [s](double value) { return Quote_roundedPrice(value, s); };
  if (buy) return {shown(price - c.stopLossPoint * s - d), shown(price + c.stopProfitPoint * s - d)};
  return {shown(price + c.stopLossPoint * s + d), shown(price - c.stopProfitPoint * s + d)};
}

std::optional<std::string> Quote_limitOrderRefusal(const Quote_LimitForm& form, const Quote_FormCommodity& c,
                                                   const Quote_LimitBand& band) {
  const double price = valueOf(form.price);
  // An empty price skips the step test. It reads as 0 and is refused after the quantity checks,
  // with "zjorder_Price_error".
  if (!form.price.isEmpty() && !Quote_isOnStep(price, c.spread)) return "orderPriceIsErrorWithSpread";
  if (form.quantity.isEmpty()) return kHands;
  const double quantity = valueOf(form.quantity);
  if (quantity < double(c.pMinOrder) || quantity > double(c.pMaxOrder)) return kHands;
  // Only prices strictly inside the band are refused; one equal to either edge passes.
  if (price > band.lower && price < band.upper) return "zjorder_Price_error";
  if (price <= 0 || !isPositiveNumber(form.price)) return "zjorder_Price_error";
  const Quote_StopBounds bounds = Quote_limitStopBounds(c, form.buy, price);
  if (form.stopLossOn) {
    const double loss = valueOf(form.stopLoss);
    if (!Quote_isOnStep(loss, c.spread)) return "stoplossPriceIsErrorWithSpread";
    // The bound itself is refused too: with a buy bound of 88, a stop-loss of 87 passes and 88
    // does not.
    if (form.buy ? loss >= bounds.stopLoss : loss <= bounds.stopLoss) return "zjorder_stopLoss_error";
    // An empty buy stop-loss reads as 0, which is on step and below a positive bound, so the text
    // itself has to be tested as well.
    if (!isPositiveNumber(form.stopLoss)) return "zjorder_stopLoss_error";
  }
  if (form.stopProfitOn) {
    const double profit = valueOf(form.stopProfit);
    if (!Quote_isOnStep(profit, c.spread)) return "stopprofitPriceIsErrorWithSpread";
    // Mirrors the stop-loss: a buy's take-profit must lie strictly above its bound, a sell's
    // strictly below.
    if (form.buy ? profit <= bounds.stopProfit : profit >= bounds.stopProfit) return "zjorder_stopProfit_error";
    if (!isPositiveNumber(form.stopProfit)) return "zjorder_stopProfit_error";
  }
  return std::nullopt;
}

Quote_StopBounds Quote_positionStopReferences(const Quote_FormCommodity& c, bool buyPosition, double quoteBuyPrice,
                                              double quoteSellPrice) {
  // Distances start from the current quote, not from the position's opening price, and no
  // buyPriceDotDiff is applied. With quotes of 102 to buy and 100 to sell, spread 1 and points 10
  // and 20, a buy position gets 90 and 120, a sell position 112 and 80.
  const double d = c.spread;
  if (buyPosition) return {quoteSellPrice - c.stopLossPoint * d, quoteSellPrice + c.stopProfitPoint * d};
  // A sell position's take-profit reference starts from the sell price too.
  return {quoteBuyPrice + c.stopLossPoint * d, quoteSellPrice - c.stopProfitPoint * d};
}

std::optional<std::string> Quote_stopRefusal(const Quote_StopForm& form, double spread,
                                             const Quote_StopBounds& references) {
  if (form.stopLossOn) {
    const double loss = valueOf(form.stopLoss);
    if (!Quote_isOnStep(loss, spread)) return "stoplossPriceIsErrorWithSpread";
    // The text is tested before the reference here; an empty field has passed the step test as 0
    // and is stopped at this point.
    if (form.stopLoss.isEmpty() || !isPositiveNumber(form.stopLoss)) return "zjorder_stopLoss_error";
    if (form.buyPosition ? loss >= references.stopLoss : loss <= references.stopLoss) return "zjorder_stopLoss_error";
  }
  if (form.stopProfitOn) {
    const double profit = valueOf(form.stopProfit);
    if (!Quote_isOnStep(profit, spread)) return "stopprofitPriceIsErrorWithSpread";
    if (form.stopProfit.isEmpty() || !isPositiveNumber(form.stopProfit)) return "zjorder_stopProfit_error";
    if (form.buyPosition ? profit <= references.stopProfit : profit >= references.stopProfit)
      return "zjorder_stopProfit_error";
  }
  // Reached with both switches off when neither block ran, so there is no stop to set.
  if (!form.stopLossOn && !form.stopProfitOn) return "zjorder_stopLossProfit_error";
  return std::nullopt;
}

std::optional<std::string> Quote_closeRefusal(const Quote_CloseForm& form, std::int64_t held,
                                              const Quote_FormCommodity& c) {
  // The whole holding may be closed: with 5 held, "5" passes and "6" is refused.
  if (form.quantity.isEmpty() || valueOf(form.quantity) < 1 || integerOf(form.quantity) > held) return kHands;
  if (form.slippageOn) {
    const double slippage = valueOf(form.slippage);
    if (form.slippage.isEmpty() || slippage < 0 || slippage > c.dotDiffMax || slippage < c.dotDiffMin) return kDiffer;
  }
  if (form.reverseOn) {
    const double reverse = valueOf(form.reverse);
    // The reverse quantity is held to the commodity's opening limits, not to the quantity held.
    if (form.reverse.isEmpty() || reverse < double(c.pMinOrder) || reverse > double(c.pMaxOrder))
      return "sjclose_back_hands_error";
  }
  return std::nullopt;
}

std::optional<std::string> Quote_quickOrderRefusal(const Quote_QuickForm& form, const Quote_FormCommodity& c) {
  if (form.quantity.isEmpty() || valueOf(form.quantity) < 1) return kHands;
  // Closing is capped by what can be closed, opening by the commodity's maximum; with 3 closable,
  // "4" is refused however high pMaxOrder is.
  const std::int64_t limit = form.closing ? form.closable : c.pMaxOrder;
  if (integerOf(form.quantity) > limit) return kHands;
  if (form.slippageOn) {
    const double slippage = valueOf(form.slippage);
    if (form.slippage.isEmpty() || slippage < 0 || slippage > c.dotDiffMax) return kDiffer;
  }
  return std::nullopt;
}

QString Quote_quickRange(const Quote_QuickForm& form, const Quote_FormCommodity& c) {
  if (!form.closing) return QString::asprintf("(%lld-%lld)", (long long)c.pMinOrder, (long long)c.pMaxOrder);
  return form.closable > 0 ? QString::asprintf("(1-%lld)", (long long)form.closable) : QStringLiteral("(0-0)");
}

QString Quote_stepOpenQuantity(const QString& text, bool up, std::int64_t pMin, std::int64_t pMax) {
  std::int64_t q = integerOf(text);
  if (!up) {
    if (q > pMin) --q;
  } else {
    if (q < pMax) ++q;
    // Runs after the increment, so with a minimum of 5 an empty field steps up from 0 to 1 and is
    // then lifted to 5. A step down never lifts: "3" stays "3".
    if (q < pMin) q = pMin;
  }
  return QString::number(q);
}

QString Quote_stepCloseQuantity(const QString& text, bool up, std::int64_t limit) {
  std::int64_t q = integerOf(text);
  // A quantity already out of range is left as it is: with a limit of 4, "9" stays "9" on a step
  // up, and an empty field becomes "0" on a step down.
  if (!up && q > 1) --q;
  if (up && q < limit) ++q;
  return QString::number(q);
}

bool Quote_canStepQuantity(const QString& text, bool up, std::int64_t low, std::int64_t high) {
  // Agrees with the steppers only when given the same limits; for Quote_stepCloseQuantity `low`
  // has to be 1.
  const std::int64_t q = integerOf(text);
  return up ? q < high : q > low;
}

bool Quote_takesDigit(const QString& current, const QString& replacement) {
  if (replacement.isEmpty()) return true;
  // Applies to the first character only, so "0" is refused in an empty field but accepted after
  // "1" to make "10".
  if (current.isEmpty() && integerOf(replacement) == 0) return false;
  static const QRegularExpression digit(QStringLiteral("^\\d$"));
  return digit.match(replacement).hasMatch();
}

QString Quote_filterPrice(const QString& text) {
  // The decimals are optional after the point, so "12." passes while the user is still typing. One
  // call removes one character: "12.345" becomes "12.34".
  static const QRegularExpression price(QStringLiteral("^[0-9]+([.]?[0-9]{0,2}){0,1}$"));
  if (text.isEmpty() || price.match(text).hasMatch()) return text;
  return text.left(text.size() - 1);
}

QString Quote_filterQuantity(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // A single character that reads as 0 is either "0" or not a digit, so one test covers both.
  if (text.size() == 1 && integerOf(text) == 0) return {};
  if (text.size() >= 2 && !digits.match(text).hasMatch()) return {};
  return text;
}

QColor Quote_profitColour(double value) {
  if (value < 0) return QColor(9, 132, 6);
  if (value > 0) return QColor(233, 47, 48);
  return QColor(51, 51, 51);
}

Quote_FloatingText Quote_holdingFloating(bool buy, double averagePrice, std::int64_t quantity, double ctrtSize,
                                         double closePrice) {
  Quote_FloatingText out;
  const double lots = double(quantity);
  // The two calls take their prices in opposite order, so a falling price is a gain for a sell
  // holding.
  out.profit = buy ? Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(closePrice, averagePrice, ctrtSize, lots)
                   : Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(averagePrice, closePrice, ctrtSize, lots);
  const double base = ctrtSize * averagePrice * lots;
  // The guard avoids dividing by 0 when the price, size or quantity is 0. A buy of 2 lots of size
  // 10 at 100, closed at 105, has a profit of 100 on a base of 2000 and shows "100.00   5.00%".
  const double rate = base != 0 ? out.profit / base * 100 : 0;
  out.text = QString::asprintf("%.2f   %.2f%%", out.profit, rate);
  // Coloured by the unrounded profit, so 0.001 is red although its text reads "0.00".
  out.colour = Quote_profitColour(out.profit);
  return out;
}

int Quote_decimalsOfSpread(double spread) {
  if (!(spread > 0)) return 2;
  // The step's shortest decimal text without an exponent: 0.1 is "0.1", 1e-5 "0.00001".
  char buffer[400];
  // The buffer holds the longest fixed text a double can have, so the error code needs no check.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, spread, std::chars_format::fixed);
  const std::string_view text(buffer, std::size_t(written.ptr - buffer));
  const std::size_t dot = text.find('.');
  return dot == std::string_view::npos ? 0 : int(std::min<std::size_t>(text.size() - dot - 1, 17));
}

QString Quote_shownPrice(double value, double spread) {
  return QString::number(value, 'f', Quote_decimalsOfSpread(spread));
}

double Quote_roundedPrice(double value, double spread) { return Quote_shownPrice(value, spread).toDouble(); }
