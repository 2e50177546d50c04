/*
 * Decides whether an order form may be sent, and turns its texts into display texts and wire
 * values. A form's entry first takes its order type through setOrderType(), which sets the close
 * and turn flags that both TradeKit_orderBookRefusal() and TradeKit_orderSubmitWire() branch on.
 * The refusal check returns the first failure as a bundle key; the wire step checks nothing
 * itself, so it belongs after a check that returned nothing. The only state held here is constant
 * tables.
 */
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"

#include <algorithm>
#include <cmath>

#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "platform/foundation/NumberText.h"

bool TradeKit_orderBookMayTrade(int tradeMode, bool direct, bool buy, bool close) {
  enum Allows { All, Open, Close, None };
  // The row is the trade mode; column 0 is a direct breed, column 1 another. In mode 1 a buy of
  // another breed finds Close, so it may close but not open.
  static constexpr Allows kBuy[5][2] = {{All, All}, {All, Close}, {All, Open}, {Open, None}, {None, Open}};
  static constexpr Allows kSell[5][2] = {{All, All}, {All, Open}, {All, Close}, {None, Open}, {Open, None}};
  // Keeps the index inside the five rows; an unknown mode allows nothing.
  if (tradeMode < 0 || tradeMode > 4) return false;
  const Allows allows = (buy ? kBuy : kSell)[tradeMode][direct ? 0 : 1];
  return allows == All || (allows == Open && !close) || (allows == Close && close);
}

bool TradeKit_orderBookMayTurn(int tradeMode, bool direct, bool buy) {
  return TradeKit_orderBookMayTrade(tradeMode, direct, buy, false) &&
         TradeKit_orderBookMayTrade(tradeMode, direct, buy, true);
}

const TradeKit_OrderBookOrderTypes& TradeKit_orderBookOpenClose() {
  // Built once and never changed, so references to the table and its entries stay valid. Both
  // types leave the close mode and time flag at their empty defaults.
  static const TradeKit_OrderBookOrderTypes types = {
      {"1", "ableSettleBasisOpen", "ableSettleBasisOpen", "ableSettleBasis1", "rbBuyTitle", "rbBuyOKAction",
       "rbSellTitle", "rbSellOKAction"},
      {"2", "ableSettleBasisClose", "ableSettleBasisClose", "ableSettleBasis2", "robBuyTitle", "robBuyOKAction",
       "robSellTitle", "robSellOKAction"},
  };
  return types;
}

const TradeKit_OrderBookOrderTypes& TradeKit_orderBookOpenCloseTurn() {
  static const TradeKit_OrderBookOrderTypes types = {
      {"1", "rbBuy", "rbSell", "ableSettleBasis1", "rbBuyTitle", "rbBuyOKAction", "rbSellTitle", "rbSellOKAction"},
      {"2", "rotBuy", "rotSell", "ableSettleBasis2", "robBuyTitle", "robBuyOKAction", "robSellTitle",
       "robSellOKAction", "2", "1"},
      {"3", "turnBuy", "turnSell", "ableSettleBasis3", "turnBuyTitle", "turnBuyOKAction", "turnSellTitle",
       "turnSellOKAction", "2", "2"},
  };
  return types;
}

const TradeKit_OrderBookOrderType& TradeKit_orderBookType(const TradeKit_OrderBookOrderTypes& types,
                                                          const std::string& type) {
  const auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return type == t.type; });
  // An unknown type falls back to the first entry, so `types` must not be empty.
  return it == types.end() ? types.front() : *it;
}

int TradeKit_orderBookTypeIndex(const TradeKit_OrderBookOrderTypes& types, const std::string& type) {
  const auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return type == t.type; });
  return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

void TradeKit_OrderBookEntry::setOrderType(const TradeKit_OrderBookOrderTypes& types, const std::string& type) {
  const TradeKit_OrderBookOrderType& chosen = TradeKit_orderBookType(types, type);
  // Taken from the entry found, not from the argument, so an unknown type sets the flags of the
  // first entry.
  const std::string sb = chosen.type;
  close = sb != "1";
  turn = sb == "3";
  // Only a close with a fixed mode overwrites these; otherwise the earlier close mode and time
  // flag stay. Type "3" of the turn table sets close and turn, mode "2" and time flag "2".
  if (close && *chosen.closeMode) closeMode = chosen.closeMode;
  if (close && *chosen.timeFlag) timeFlag = chosen.timeFlag;
}

bool TradeKit_isOrderQuantity(std::string_view text) {
  // Nine digits keep the value at 999999999 or below, which fits a 32-bit integer.
  if (text.empty() || text.size() > 9 || text.front() == '0') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> TradeKit_orderBookRefusal(const TradeKit_OrderBookEntry& entry,
                                                     const TradeKit_OrderBookCommodity* commodity) {
  using platform::numtext::doubleValue;
  if (entry.commodityID.empty()) return "tfCommodityIDIsNil";
  if (entry.conditionPrice && !TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(*entry.conditionPrice)))
    return "tfConditionPriceIsError";
  if (!TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(entry.price))) return "tfPriceIsError";
  // A commodity that isn't listed gets the defaults: both limits are 0, so only a price of 0
  // passes them, and trade mode 0 restricts nothing.
  const TradeKit_OrderBookCommodity none;
  const TradeKit_OrderBookCommodity& c = commodity ? *commodity : none;
  const double price = doubleValue(entry.price);
  if (price < c.lowerLimit || price > c.upperLimit) return "tfPriceIsError";
  if (TradeKit_isOffStep(price, c.step)) return "tfPriceIsErrorWithSpread";
  if (entry.checkQuantityStep && TradeKit_isOffStep(doubleValue(entry.quantity), c.quantityStep))
    return "tfQuantityIsErrorWithSpread";
  if (entry.close && entry.closeMode == "3" &&
      !TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(entry.closePrice)))
    return "tfAssignPriceIsError";
  // Comes before the digit check, so "000" is reported as no quantity, while "012" passes here and
  // fails below for its leading zero.
  if (entry.quantity.empty() || platform::numtext::longLongValue(entry.quantity) == 0) return "tfQuantityIsNil";
  // Length is tested before the digits, so a text of ten or more characters is reported as too
  // long whatever it holds.
  if (entry.quantity.size() >= 10) return "tfQuantityIsLong";
  if (!TradeKit_isOrderQuantity(entry.quantity)) return "tfQuantityIsError";
  // Only a sell with an available quantity given is compared. A turn has `close` set too, so it
  // reports "stockNotEnough".
  if (entry.available && !entry.buy &&
      platform::numtext::longLongValue(entry.quantity) > platform::numtext::longLongValue(*entry.available))
    return entry.close ? "stockNotEnough" : "moneyNotEnough";
  const bool allowed = entry.turn ? TradeKit_orderBookMayTurn(c.tradeMode, c.direct, entry.buy)
                                  : TradeKit_orderBookMayTrade(c.tradeMode, c.direct, entry.buy, entry.close);
  if (!allowed) return "unAbleTrade";
  return std::nullopt;
}

// Collects the digits before and after the point as text, rounds them as one digit string and puts
// the point back. The sign is kept apart, which is why rounding up the digits rounds away from
// zero.
std::string TradeKit_twoDecimals(std::string_view text, TradeKit_MinusZero minusZero) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string whole;
  std::string fraction;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fraction : whole).push_back(c);
    } else {
      break;
    }
  }
  const bool digits = !whole.empty() || !fraction.empty();
  // Stopping early means a character that doesn't fit, such as a letter or a second point. With
  // the minus zero dropped, "1.2.3" goes on with the digits read so far and gives "1.20".
  if (at < text.size() || !digits) {
    // Not a plain decimal.
    const bool exponent = at < text.size() && (text[at] == 'e' || text[at] == 'E');
    if (minusZero == TradeKit_MinusZero::Kept || (digits && exponent))
      return platform::numtext::formatC("%.2f", platform::numtext::doubleValue(text));
    if (!digits) return "0.00";
  }
  if (whole.empty()) whole = "0";
  // Read before the resize cuts it off. The third decimal alone decides: "0.125" becomes the
  // digits "012" with `up` set, then "013", shown as "0.13".
  const bool up = fraction.size() > 2 && fraction[2] >= '5';
  fraction.resize(2, '0');
  std::string rounded = whole + fraction;
  // Carries from the last digit leftwards. "9.995" starts as "999", turns to "000" and gains a
  // leading 1, giving "10.00".
  if (up) {
    std::size_t i = rounded.size();
    while (i > 0) {
      --i;
      if (rounded[i] == '9') {
        rounded[i] = '0';
        if (i == 0) rounded.insert(rounded.begin(), '1');
      } else {
        ++rounded[i];
        break;
      }
    }
  }
  // The last two digits are the decimals. Leading zeros before them go, but one is kept when
  // nothing else is left: "007.5" gives "7.50".
  std::string intPart = rounded.substr(0, rounded.size() - 2);
  const std::size_t first = intPart.find_first_not_of('0');
  intPart = first == std::string::npos ? "0" : intPart.substr(first);
  const std::string out = intPart + "." + rounded.substr(rounded.size() - 2);
  // "-0.004" gives "0.00" when the minus zero is dropped and "-0.00" when it is kept.
  return negative && (minusZero == TradeKit_MinusZero::Kept || out != "0.00") ? "-" + out : out;
}

std::string TradeKit_moneyText(double value, TradeKit_MinusZero minusZero) {
  // With no prefix the minus comes first, so a tiny loss reads exactly "-0.00", the text compared
  // below.
  const std::string text = TradeKit_FormatColItemInfoTool::stringFormatWithNumber(value, "");
  return minusZero == TradeKit_MinusZero::Dropped && text == "-0.00" ? "0.00" : text;
}

std::string TradeKit_profitRatioText(double floatProfit, double tradeUnit, double buyEvenPrice,
                                     std::int64_t buyHolding, double sellEvenPrice, std::int64_t sellHolding) {
  const double cost = tradeUnit * sellEvenPrice * static_cast<double>(sellHolding) +
                      tradeUnit * buyEvenPrice * static_cast<double>(buyHolding);
  // Also catches an infinite or NaN cost. Otherwise, with a unit of 10, two bought at 100 and none
  // sold, the cost is 2000 and a profit of 50 gives "2.50%".
  if (cost == 0 || !std::isfinite(cost)) return "--";
  return platform::numtext::formatC("%.2f%%", floatProfit / cost * 100);
}

// The minimum is taken before the cast, so a huge count can't overflow the int.
int TradeKit_depthLevelsShown(std::size_t levels) { return static_cast<int>(std::min<std::size_t>(levels, 5)); }

double TradeKit_depthRowHeight(int levelsShown) {
  if (levelsShown <= 2) return 30;
  if (levelsShown <= 4) return 20;
  return 17;
}

double TradeKit_depthPanelHeight(int levelsShown) {
  // The factor 2 covers both sides: five levels give 2 x 5 x 17 + 85 = 255, two levels 2 x 2 x 30
  // + 85 = 205.
  return 2 * levelsShown * TradeKit_depthRowHeight(levelsShown) + 1 + 81 + 3;
}

TradeKit_OrderSubmitWire TradeKit_orderSubmitWire(const TradeKit_OrderBookEntry& entry, int assignType) {
  TradeKit_OrderSubmitWire wire;
  wire.bsFlag = entry.buy ? "1" : "2";
  wire.commodityID = entry.commodityID;
  wire.price = entry.price;
  wire.quantity = entry.quantity;
  // Turn is asked first, because a turn has `close` set as well and would otherwise go out as "2".
  wire.orderType = entry.turn ? "3" : entry.close ? "2" : "1";
  if (!entry.close) return wire;
  // A turn's values are fixed here, whatever mode or time flag the entry holds.
  if (entry.turn) {
    wire.transferMethod = "2";
    wire.timeFlag = "2";
    return wire;
  }
  wire.transferMethod = entry.closeMode.empty() ? "1" : entry.closeMode;
  // The entry's own time flag wins over `assignType`. Without one, 1 gives "1" and any other value
  // "2". In other modes the field stays empty, even if the entry has a time flag.
  if (wire.transferMethod == "2") wire.timeFlag = !entry.timeFlag.empty() ? entry.timeFlag : assignType == 1 ? "1" : "2";
  if (wire.transferMethod == "3") wire.transferPrice = entry.closePrice;
  return wire;
}
