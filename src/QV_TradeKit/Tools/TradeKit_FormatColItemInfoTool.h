#pragma once

#include <cstdint>
#include <string>
#include <variant>

// Display texts of the values list cells and detail screens show, by a
// numbered format type, in the C locale. A value is missing, a text, an
// integer or a floating number.
using TradeKit_CellValue = std::variant<std::monostate, std::string, std::int64_t, double>;

class TradeKit_FormatColItemInfoTool {
 public:
  // 1 texts (empty gives "--"); 2/3 money with "￥" (3: "--" for 0); 4/5 the
  // same with "$"; 6 "%.2f" or "--" for 0; 7 money without prefix; 8 "%.2f";
  // 9 "%.0f"; 10 "%f"; 11 the number's own text; 12 as 11 with "--" for 0.
  // A text value is shown as it is under every type; a number under any
  // other type, and a missing value, give "--".
  static std::string getFormatResult(const TradeKit_CellValue& value, std::int64_t formatType);
  // Money: the prefix, the absolute value grouped in thousands with two
  // decimals, and a minus behind the first prefix character (or first when
  // there is no prefix): ("￥", -1234.5) gives "￥-1,234.50".
  static std::string stringFormatWithNumber(double number, const std::string& prefix);
};
