/*
 * Turns a value and a numeric format type into display text. getFormatResult settles absent values
 * and texts first, then widens either kind of number to double and chooses by type. The currency
 * types go on to stringFormatWithNumber, which puts prefix, digits and sign together itself.
 */
#include "QV_TradeManager/Utils/TradeManager_FormatTools.h"

#include <cmath>

#include "platform/foundation/NumberText.h"

namespace {

std::string groupedDigits(const std::string& digits) {
  if (digits.size() < 4) return digits;
  std::string out;
  const std::size_t head = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i - head) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The number's own text: integers as they are, doubles in their shortest form.
std::string ownText(const TradeManager_FormatTools::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return platform::numtext::integerText(*integer);
  return platform::numtext::shortestText(std::get<double>(value));
}

}  // namespace

std::string TradeManager_FormatTools::stringFormatWithNumber(double value, const std::string& prefix) {
  if (!std::isfinite(value)) return kMissing;
  if (value == 0) return prefix + "0.00";
  // The absolute value keeps the sign out of the digit handling; it is inserted at the end.
  const std::string fixed = platform::numtext::formatC("%.2f", std::fabs(value));
  const std::size_t point = fixed.find('.');
  std::string out = prefix + groupedDigits(fixed.substr(0, point)) + "." + fixed.substr(point + 1);
  if (value < 0) {
    // After the prefix's first character (a currency sign), or in front.
    std::size_t at = 0;
    if (!prefix.empty()) {
      // The offset counts bytes: "￥" takes three in UTF-8, so -12.5 becomes "￥-12.50". A fixed
      // offset of 1 would split the character.
      at = platform::numtext::utf8CharLength(prefix, 0);
      if (at == 0) at = 1;
    }
    out.insert(at, "-");
  }
  return out;
}

std::string TradeManager_FormatTools::getFormatResult(const Value& value, std::int64_t formatType) {
  if (std::holds_alternative<std::monostate>(value)) return kMissing;
  if (const auto* text = std::get_if<std::string>(&value)) {
    if (formatType == 1 && text->empty()) return kMissing;
    return *text;
  }
  // An integer beyond 2^53 can lose its low digits here; types 10 and 11 hand the value itself to
  // ownText and keep it exact.
  const double number = std::holds_alternative<double>(value)
                            ? std::get<double>(value)
                            : static_cast<double>(std::get<std::int64_t>(value));
  const bool isZero = number == 0;
  switch (formatType) {
    case 2: return stringFormatWithNumber(number, "￥");
    // Zero is tested before rounding, so 0.001 gives "￥0.00" and not "--".
    case 3: return isZero ? kMissing : stringFormatWithNumber(number, "￥");
    case 4: return stringFormatWithNumber(number, "$");
    case 5: return isZero ? kMissing : stringFormatWithNumber(number, "$");
    case 6: return stringFormatWithNumber(number, "");
    case 7: return platform::numtext::formatC("%.2f", number);
    case 8: return platform::numtext::formatC("%.0f", number);
    case 9: return platform::numtext::formatC("%f", number);
    case 10: return ownText(value);
    case 11: return isZero ? kMissing : ownText(value);
    default: return kMissing;  // 1 and unknown types
  }
}
