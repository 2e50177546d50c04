/*
 * Pins the text that numbers, strings and an empty value take under each format type, and the
 * thousands grouping of amounts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QV_TradeManager/Utils/TradeManager_FormatTools.h"

namespace {

using Format = TradeManager_FormatTools;

TEST(FormatTools, FormatTypesTable) {
  struct Case {
    Format::Value value;
    std::int64_t type;
    const char* expected;
  };
  // Zero depends on the type: 3, 5 and 11 show dashes, 2 and 6 show 0.00. Rounding precedes
  // grouping, so 999.999 becomes 1,000.00. The large integer is 2^53 + 1, which a double can't
  // hold, so it must stay an integer throughout. Strings pass unchanged, except that type 1 turns
  // an empty one into dashes.
  const std::vector<Case> cases = {
      {1234.5, 7, "1234.50"},
      {1234.5, 2, "￥1,234.50"},
      {-1234.5, 2, "￥-1,234.50"},
      {-0.5, 2, "￥-0.50"},
      {0.0, 2, "￥0.00"},
      {0.0, 3, "--"},
      {12.0, 3, "￥12.00"},
      {123.0, 4, "$123.00"},
      {0.0, 5, "--"},
      {-5.0, 5, "$-5.00"},
      {0.0, 6, "0.00"},
      {-1234.5, 6, "-1,234.50"},
      {1234567.891, 6, "1,234,567.89"},
      {999.999, 6, "1,000.00"},
      {123.0, 6, "123.00"},
      {2.4, 8, "2"},
      {1.5, 9, "1.500000"},
      {1.5, 10, "1.5"},
      {std::int64_t{9007199254740993}, 10, "9007199254740993"},
      {0.0, 11, "--"},
      {0.25, 11, "0.25"},
      {5.0, 1, "--"},
      {5.0, 99, "--"},
      {std::string(), 1, "--"},
      {std::string("abc"), 1, "abc"},
      {std::string(""), 2, ""},
      {std::string("1.5"), 2, "1.5"},
      {std::string("x"), 99, "x"},
      {std::monostate{}, 2, "--"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "--"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format::getFormatResult(c.value, c.type), c.expected) << "type " << c.type << " index " << c.value.index();
}

// Negative zero must not print a minus sign.
TEST(FormatTools, AmountGroupsFromTheRight) {
  EXPECT_EQ(Format::stringFormatWithNumber(1234, ""), "1,234.00");
  EXPECT_EQ(Format::stringFormatWithNumber(123456, ""), "123,456.00");
  EXPECT_EQ(Format::stringFormatWithNumber(0.004, "$"), "$0.00");
  EXPECT_EQ(Format::stringFormatWithNumber(-0.0, "￥"), "￥0.00");
}

}  // namespace
