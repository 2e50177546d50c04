#pragma once

// The rules the order forms of the order-book modules (time-bargain,
// turn-date) apply before anything is sent: the trading restriction of a
// commodity (B_T_M) by side and order type, the form's checks in their
// order, and the texts the forms and lists show (prices rounded from their
// text, money with thousands separators). Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an order-book form knows of its commodity.
struct TradeKit_OrderBookCommodity {
  std::string code;
  std::string name;
  double lowerLimit = 0;  // SP_D, inclusive
  double upperLimit = 0;  // SP_U, inclusive
  double step = 0;        // SPREAD; 0: any price
  double quantityStep = 0;  // MQ; 0: any quantity
  int tradeMode = 0;      // B_T_M
  bool direct = false;    // the firm trades its breed directly
  double reference = 0;   // PR_C, the colours' reference
};

// Whether the trading restriction `tradeMode` lets a buy (or a sell) open
// (or close) a commodity of a direct breed of the firm (or of another):
//   B_T_M  buy direct / other   sell direct / other
//   0      all / all            all / all
//   1      all / close          all / open
//   2      all / open           all / close
//   3      open / none          none / open
//   4      none / open          open / none
//   other  none                 none
bool TradeKit_orderBookMayTrade(int tradeMode, bool direct, bool buy, bool close);
// Whether it lets the side turn a holding (turn-date's order type "3"): where
// it lets the side both open and close (B_T_M 0, or 1 and 2 for a direct breed).
bool TradeKit_orderBookMayTurn(int tradeMode, bool direct, bool buy);

// Whether `text` is a quantity as sent: digits only, no sign, no leading
// zero, 1 to 9 digits.
bool TradeKit_isOrderQuantity(std::string_view text);

// One order type of an order-book form: `S_B` ("1" open, "2" close, "3"
// turn, which closes a holding and opens it again on a later date), the
// bundle keys of its button on the buy and the sell form, of the caption of
// its available quantity and of its confirmation card, and the close mode
// it fixes (`C_M`, with `T_F` "1" today's or "2" earlier holdings); a close
// with no fixed mode lets the form's close-mode buttons choose.
struct TradeKit_OrderBookOrderType {
  const char* type;
  const char* buyKey;
  const char* sellKey;
  const char* ableKey;
  const char* buyTitleKey;
  const char* buyOKKey;
  const char* sellTitleKey;
  const char* sellOKKey;
  const char* closeMode = "";
  const char* timeFlag = "";
};
using TradeKit_OrderBookOrderTypes = std::vector<TradeKit_OrderBookOrderType>;
// Time-bargain's types: open, and close in a mode the form chooses.
const TradeKit_OrderBookOrderTypes& TradeKit_orderBookOpenClose();
// Turn-date's: open, close of today's holdings, turn of earlier ones.
const TradeKit_OrderBookOrderTypes& TradeKit_orderBookOpenCloseTurn();
// The type `type` of `types`, or the first.
const TradeKit_OrderBookOrderType& TradeKit_orderBookType(const TradeKit_OrderBookOrderTypes& types,
                                                          const std::string& type);
// The place of type `type` in `types`, or -1.
int TradeKit_orderBookTypeIndex(const TradeKit_OrderBookOrderTypes& types, const std::string& type);

// The texts of an order-book form as the user left them.
struct TradeKit_OrderBookEntry {
  std::string commodityID;
  std::string price;
  std::string quantity;
  bool buy = true;
  bool close = false;  // a close or a turn
  bool turn = false;   // a turn: the side must both open and close
  std::string closeMode;   // "1" normal, "2" by time, "3" by price (a close)
  std::string closePrice;  // L_P of close mode "3"
  std::string timeFlag;    // T_F fixed by the order type (else the form's choice)
  // A condition order's condition price (checked first) and quantity step.
  std::optional<std::string> conditionPrice;
  bool checkQuantityStep = false;
  // A sell quick order checks the quantity against the available one.
  std::optional<std::string> available;
  // Takes the order type `type` of `types`: close and turn, and a fixed close mode.
  void setOrderType(const TradeKit_OrderBookOrderTypes& types, const std::string& type);
};

// The bundle key of the first check `entry` fails, or nothing: no
// commodity; the condition price (condition orders); a price that is no
// number, outside the limits or off the step; the quantity off MQ
// (condition orders); the close price of close mode "3"; no or a zero
// quantity; 10 characters or more; not a whole number from 1 without sign
// or leading zero; above the available quantity (sell quick order: open
// "moneyNotEnough", close or turn "stockNotEnough"); the trading
// restriction (a turn: open and close both allowed).
// Without `commodity` (not listed) every limit is 0.
std::optional<std::string> TradeKit_orderBookRefusal(const TradeKit_OrderBookEntry& entry,
                                                     const TradeKit_OrderBookCommodity* commodity);

// How a value below zero that rounds to nothing shows: "0.00" (the order
// screens), or "-0.00" as printf shows it (the query screens).
enum class TradeKit_MinusZero { Dropped, Kept };

// A price text with two decimals, rounded half away from zero on its own
// decimal digits (no binary float between): "12.3" "12.30", "1234567.885"
// "1234567.89", "0.125" "0.13"; blanks before it are passed over. A text
// that is not a plain decimal: with the minus zero dropped, the number its
// leading digits make ("12a" "12.00", no digits "0.00"; an exponent through
// the number); kept, "%.2f" of the number it starts with.
std::string TradeKit_twoDecimals(std::string_view text, TradeKit_MinusZero minusZero = TradeKit_MinusZero::Dropped);

// Money with thousands separators and two decimals: 1234.5 "1,234.50",
// -1234567.891 "-1,234,567.89", 0 and -0 "0.00", 999.999 "1,000.00".
std::string TradeKit_moneyText(double value, TradeKit_MinusZero minusZero = TradeKit_MinusZero::Dropped);

// A holding's profit ratio "%.2f%%" of floating profit over what the
// holdings cost; "--" when they cost nothing.
std::string TradeKit_profitRatioText(double floatProfit, double tradeUnit, double buyEvenPrice,
                                     std::int64_t buyHolding, double sellEvenPrice, std::int64_t sellHolding);

// The depth table of an order-book form: at most five levels a side shown;
// rows of 30 points up to 2 levels, 20 up to 4, 17 from 5; the panel is
// 2 x levels x row height + 85.
int TradeKit_depthLevelsShown(std::size_t levels);
double TradeKit_depthRowHeight(int levelsShown);
double TradeKit_depthPanelHeight(int levelsShown);

// The wire values of an "order_submit" made from a form: `S_B` "1" open,
// "2" close; an open leaves `C_M`, `T_F` and `L_P` empty; a close sends its
// mode as `C_M`, with mode "2" `T_F` "1" (today's holdings, `assignType` 1)
// or "2" (earlier ones), with mode "3" `L_P` the close price as typed; a
// turn sends `S_B` "3", `C_M` "2" and `T_F` "2". The
// price and quantity go as typed (the checks passed them).
struct TradeKit_OrderSubmitWire {
  std::string bsFlag;
  std::string commodityID;
  std::string price;
  std::string quantity;
  std::string orderType;
  std::string transferMethod;
  std::string timeFlag;
  std::string transferPrice;
};
TradeKit_OrderSubmitWire TradeKit_orderSubmitWire(const TradeKit_OrderBookEntry& entry, int assignType);

// Fills an order-book "order_submit" record from `wire`; `SO` is "0".
template <class Request>
void TradeKit_fillOrderSubmit(Request& request, const TradeKit_OrderSubmitWire& wire) {
  request.bsFlag = wire.bsFlag;
  request.commodityID = wire.commodityID;
  request.orderPrice = wire.price;
  request.orderQuantitiy = wire.quantity;
  request.orderType = wire.orderType;
  request.transferMethod = wire.transferMethod;
  request.timeFlag = wire.timeFlag;
  request.transferPrice = wire.transferPrice;
  request.specialOrder = "0";
}
