#pragma once

// The checks and small edits an order form of any trading module makes on
// its texts before anything is sent. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

// The texts of an order form as the user left them.
struct TradeKit_OrderFormFields {
  std::string commodityID;
  std::string price;
  std::string quantity;
  std::string available;  // the available-quantity label
  std::string orderType;  // an order-book form's order type ("1" open, "2" close, "3" turn); else empty
};

// What an order form knows of its commodity: limits inclusive, the price
// step (0: any price) and the reference price the colours compare with.
struct TradeKit_TicketCommodity {
  std::string code;
  std::string name;
  double lowerLimit = 0;
  double upperLimit = 0;
  double step = 0;
  double reference = 0;
};

// The text keys of the checks; a module names its own.
struct TradeKit_OrderCheckKeys {
  const char* noCommodity = "searchGuide";
  const char* priceWrong = "tfPriceIsError";
  const char* offStep = "tfPriceIsErrorWithSpread";
  const char* noQuantity = "tfQuantityIsNil";
  const char* quantityTooLong = "tfQuantityIsDaYu9";
  const char* notEnough = "stockNotEnough";
  // A quantity must be a whole number from 1 written without a leading zero
  // ("007" is refused with noQuantity): what the form checked is what is sent.
  bool wholeQuantity = false;
};


// Whether `price` is off the step: price / step written with six decimals
// has a non-zero digit after the point. A step of 0 passes.
bool TradeKit_isOffStep(double price, double step);

// The key of the first check the form fails, in this order: no code, a
// price that is not a positive number or outside the limits (no commodity:
// a code the module does not list, with no limits at all),
// off the step, no or a zero quantity, a quantity of 10 characters or more,
// and on a sell a quantity above the available one. Nothing when the order
// may be sent.
std::optional<std::string> TradeKit_orderFormRefusal(const TradeKit_OrderFormFields& fields,
                                                     const TradeKit_TicketCommodity* commodity, bool isSell,
                                                     const TradeKit_OrderCheckKeys& keys = {});

// The quantity after a minus (down) or plus tap: minus stops at 1, plus at
// `available` where the form holds the quantity to it (the order ticket) and
// goes on where it does not (the order-book forms); an empty field gives "0".
QString TradeKit_steppedQuantity(const QString& quantity, bool up,
                                 const std::optional<QString>& available = std::nullopt);

// Whether a price field takes `replacement` typed into `current`: a
// deletion always, an insertion only while the text has fewer than two
// decimals.
bool TradeKit_priceTakesInsertion(const QString& current, const QString& replacement);

// Whether a quantity field takes `replacement` typed into `current`: a
// deletion always, else one digit 0-9 at a time; without `leadingZero`
// never a 0 into an empty field (the keypad, the single-holding panel).
bool TradeKit_quantityTakesInsertion(const QString& current, const QString& replacement, bool leadingZero = true);
