#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The trading modules' input rules (one table for every module): each
// answers yes or no for a text; the forms choose the message. A missing text is std::nullopt. Lengths and
// single characters count UTF-16 units, as the phone's text does.
class TradeKit_ValidatorRulesTool {
 public:
  using Text = std::optional<std::string_view>;
  // Least and greatest number of characters; {0, 0} accepts everything.
  struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
  };

  static bool checkIfNotEmpty(Text text);
  static bool checkIfPositiveInteger(Text text);
  static bool checkIfAlphabetical(Text text);
  static bool checkIfAlphaNumeric(Text text);
  static bool checkIfEmailId(Text text);
  static bool checkNumeric(Text text);
  static bool checkPostCode(Text text);
  static bool checkIfInRange(Text text, Range range);
  // A delivery web address: the whole text is one absolute https URL with a
  // host (ports, capitals and IPv6 hosts fine). Words around a link, plain
  // http, mail and ftp addresses are refused: the module opens this address
  // with the trader's session in it.
  static bool checkIfURL(Text text);
  static bool checkIfShorthandURL(Text text);
  static bool isNotEqualToString(std::string_view first, std::string_view second) { return first != second; }
  static bool containsString(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
  }
  static bool isValidateMobile(Text text);
  static bool isValidatePhone(Text text);
  static bool validateIdentityCard(Text text);
  static bool isDoubleValue(Text text);
};
