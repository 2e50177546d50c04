/*
 * Turns a table cell's value into the text shown for it, by a numeric format type. Missing values
 * and texts are settled first, so the number formats below only meet an integer or a double.
 * Several formats come in pairs that differ just in how zero shows: as a formatted zero or as
 * "--".
 */
#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"

#include <cmath>

#include "platform/foundation/NumberText.h"

namespace {

constexpr const char* kTradeKitFormatNone = "--";

// The value must hold a number: std::get throws for a text or an empty cell.
double tradeKitFormatDouble(const TradeKit_CellValue& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  return std::get<double>(value);
}

std::string tradeKitFormatOwnText(const TradeKit_CellValue& value) {
  // Written from the integer itself, as a double would lose digits beyond 2^53.
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return platform::numtext::integerText(*whole);
  return platform::numtext::shortestText(std::get<double>(value));
}

}  // namespace

std::string TradeKit_FormatColItemInfoTool::stringFormatWithNumber(double number, const std::string& prefix) {
  if (number == 0) return prefix + "0.00";
  std::string grouped = platform::numtext::groupedText(std::fabs(number), 2);
  if (number > 0) return prefix + grouped;
  if (prefix.empty()) return "-" + grouped;
  // The minus goes behind the prefix's first character (a whole UTF-8 sequence).
  std::size_t first = 1;
  while (first < prefix.size() && (static_cast<unsigned char>(prefix[first]) & 0xC0) == 0x80) ++first;
  // For "￥", three bytes in UTF-8, first is 3 and the minus follows the whole sign; for "$" it is
  // 1, giving "$-" and then the digits.
  return prefix.substr(0, first) + "-" + prefix.substr(first) + grouped;
}

std::string TradeKit_FormatColItemInfoTool::getFormatResult(const TradeKit_CellValue& value, std::int64_t formatType) {
  if (std::holds_alternative<std::monostate>(value)) return kTradeKitFormatNone;
  // A text ignores the format type, save that type 1 shows an empty one as "--".
  if (const auto* text = std::get_if<std::string>(&value))
    return formatType == 1 && text->empty() ? kTradeKitFormatNone : *text;
  const double number = tradeKitFormatDouble(value);
  // Tests the exact value, not the rounded one: 0.001 with type 6 gives "0.00", not "--".
  const bool zero = number == 0;
  using platform::numtext::formatC;
  switch (formatType) {
    case 2: return stringFormatWithNumber(number, "￥");
    case 3: return zero ? kTradeKitFormatNone : stringFormatWithNumber(number, "￥");
    case 4: return stringFormatWithNumber(number, "$");
    case 5: return zero ? kTradeKitFormatNone : stringFormatWithNumber(number, "$");
    case 6: return zero ? kTradeKitFormatNone : formatC("%.2f", number);
    case 7: return stringFormatWithNumber(number, "");
    case 8: return formatC("%.2f", number);
    case 9: return formatC("%.0f", number);
    case 10: return formatC("%f", number);
    case 11: return tradeKitFormatOwnText(value);
    case 12: return zero ? kTradeKitFormatNone : tradeKitFormatOwnText(value);
    // Numbers with type 1 end here too.
    default: return kTradeKitFormatNone;
  }
}
