/*
 * Judges the texts of an order form and the edits typed into it, reading numbers out of strings
 * with numtext. TradeKit_orderFormRefusal runs its checks in a fixed order and returns the first
 * failing key, calling TradeKit_isOffStep once the price is known to be numeric and within the
 * limits. The stepping and insertion functions work on a field's current text alone and keep no
 * state.
 */
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"

#include <QStringList>
#include <charconv>
#include <string_view>

#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "platform/foundation/NumberText.h"

bool TradeKit_isOffStep(double price, double step) {
  if (step == 0) return false;
  char text[64];
  // Six fixed decimals absorb binary rounding: 0.3 / 0.1 is slightly under 3 as a double but
  // prints "3.000000" and passes, while 10.15 / 0.1 prints "101.500000" and is off the step.
  const auto written = std::to_chars(text, text + sizeof text, price / step, std::chars_format::fixed, 6);
  // A quotient too long for the buffer counts as off the step.
  if (written.ec != std::errc()) return true;
  const std::string_view quotient(text, static_cast<std::size_t>(written.ptr - text));
  const auto point = quotient.find('.');
  if (point == std::string_view::npos) return false;
  return platform::numtext::longLongValue(quotient.substr(point + 1)) >= 1;
}

std::optional<std::string> TradeKit_orderFormRefusal(const TradeKit_OrderFormFields& fields,
                                                     const TradeKit_TicketCommodity* commodity, bool isSell,
                                                     const TradeKit_OrderCheckKeys& keys) {
  if (fields.commodityID.empty()) return keys.noCommodity;
  // A code the module does not list has no limits: every price is outside them.
  if (!commodity || !TradeKit_ValidatorRulesTool::isDoubleValue(std::string_view(fields.price))) return keys.priceWrong;
  const double price = platform::numtext::doubleValue(fields.price);
  if (price < commodity->lowerLimit || price > commodity->upperLimit) return keys.priceWrong;
  if (TradeKit_isOffStep(price, commodity->step)) return keys.offStep;
  if (fields.quantity.empty() || platform::numtext::intValue(fields.quantity) < 1) return keys.noQuantity;
  // The text itself is tested, not its parsed value, because a number can hide leading zeros.
  // front() needs the non-empty check above.
  if (keys.wholeQuantity && (fields.quantity.front() == '0' ||
                             fields.quantity.find_first_not_of("0123456789") != std::string::npos))
    return keys.noQuantity;
  // Nine digits, at most 999999999, still fit a 32-bit integer.
  if (fields.quantity.size() >= 10) return keys.quantityTooLong;
  if (isSell && platform::numtext::longLongValue(fields.quantity) > platform::numtext::longLongValue(fields.available))
    return keys.notEnough;
  return std::nullopt;
}

QString TradeKit_steppedQuantity(const QString& quantity, bool up, const std::optional<QString>& available) {
  const long n = platform::numtext::intValue(quantity.toStdString());
  if (!up) return QString::number(n > 1 ? n - 1 : n);
  if (!available) return QString::number(n + 1);
  const long most = platform::numtext::intValue(available->toStdString());
  // With 5 available, 4 becomes 5 and 5 stays; a quantity already above the limit, such as 8, is
  // left as it is, not lowered.
  return QString::number(n < most ? n + 1 : n);
}

bool TradeKit_priceTakesInsertion(const QString& current, const QString& replacement) {
  if (replacement.isEmpty()) return true;
  const QStringList parts = current.split(QLatin1Char('.'));
  // "12.3" takes more text, "12.34" does not, wherever in the text the insertion would go.
  return !(parts.size() == 2 && parts[1].size() >= 2);
}

bool TradeKit_quantityTakesInsertion(const QString& current, const QString& replacement, bool leadingZero) {
  if (replacement.isEmpty()) return true;
  if (replacement.size() != 1 || replacement.front() < QLatin1Char('0') || replacement.front() > QLatin1Char('9'))
    return false;
  return leadingZero || !current.isEmpty() || replacement.front() != QLatin1Char('0');
}
