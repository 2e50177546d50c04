#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The money and number formatter of the trade account manager's screens.
// Pure; callable from any thread. Numbers are written in the C locale.
class TradeManager_FormatTools {
 public:
  // A value to show: absent, a text, or a number (a double or an integer).
  using Value = std::variant<std::monostate, std::string, double, std::int64_t>;

  // The text shown for a missing value.
  static constexpr const char* kMissing = "--";

  // A text value is shown as it is (type 1: "--" when empty); an absent
  // value gives "--". A number by type: 1 "--"; 2 the amount with "￥";
  // 3 as 2 but "--" for 0; 4 the amount with "$"; 5 as 4 but "--" for 0;
  // 6 the amount without sign; 7 "%.2f"; 8 "%.0f"; 9 "%f"; 10 the number's
  // own text; 11 as 10 but "--" for 0; any other type "--".
  static std::string getFormatResult(const Value& value, std::int64_t formatType);

  // The amount with two decimals and "," between groups of three integer
  // digits, after `prefix`; a negative amount has "-" after the prefix's
  // first character (in front when there is no prefix). 0 gives prefix + "0.00";
  // a value that is not finite gives "--".
  static std::string stringFormatWithNumber(double value, const std::string& prefix);
};
