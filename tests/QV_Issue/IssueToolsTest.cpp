// The issue module's input rules, cell formats and option lists.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"

namespace {

using IssueRules = Issue_ValidatorRulesTool;
using IssueRuleFn = bool (*)(IssueRules::Text);

// One row of the rule table. `text` without a value means no string at all, which is a different
// input from "".
struct IssueRuleCase {
  const char* rule;
  // A plain function pointer, so a rule fits the table only if it needs no object and takes a
  // single Text.
  IssueRuleFn check;
  std::optional<std::string> text;
  bool expected;
};

}  // namespace

TEST(IssueValidatorRules, EdgeCases) {
  // The rows pin down borders that are easy to move by accident. isDoubleValue takes a trailing
  // dot ("12.") but refuses zero in the forms "0" and "0.00", as well as a leading zero ("012").
  // checkNumeric takes one digit and not two. checkIfAlphabetical accepts the empty string, and
  // identity cards have 15 or 18 characters, the longer form ending in x or X here.
  const std::vector<IssueRuleCase> cases = {
      {"isDoubleValue", IssueRules::isDoubleValue, "12.", true},
      {"isDoubleValue", IssueRules::isDoubleValue, "0.5", true},
      {"isDoubleValue", IssueRules::isDoubleValue, "7", true},
      {"isDoubleValue", IssueRules::isDoubleValue, "0", false},
      {"isDoubleValue", IssueRules::isDoubleValue, "0.00", false},
      {"isDoubleValue", IssueRules::isDoubleValue, "-1", false},
      {"isDoubleValue", IssueRules::isDoubleValue, "012", false},
      {"isDoubleValue", IssueRules::isDoubleValue, "", false},
      {"isDoubleValue", IssueRules::isDoubleValue, std::nullopt, false},
      {"checkIfPositiveInteger", IssueRules::checkIfPositiveInteger, "10", true},
      {"checkIfPositiveInteger", IssueRules::checkIfPositiveInteger, "0", false},
      {"checkIfPositiveInteger", IssueRules::checkIfPositiveInteger, "007", false},
      {"checkIfPositiveInteger", IssueRules::checkIfPositiveInteger, "1.0", false},
      {"checkNumeric", IssueRules::checkNumeric, "5", true},
      {"checkNumeric", IssueRules::checkNumeric, "55", false},
      {"checkPostCode", IssueRules::checkPostCode, "100080", true},
      {"checkPostCode", IssueRules::checkPostCode, "010080", false},
      {"checkPostCode", IssueRules::checkPostCode, "1000801", false},
      {"validateIdentityCard", IssueRules::validateIdentityCard, "110101800101123", true},
      {"validateIdentityCard", IssueRules::validateIdentityCard, "11010119800101123x", true},
      {"validateIdentityCard", IssueRules::validateIdentityCard, "11010119800101123X", true},
      {"validateIdentityCard", IssueRules::validateIdentityCard, "1101011980010112", false},
      {"isValidatePhone", IssueRules::isValidatePhone, "01012345678", true},
      {"isValidatePhone", IssueRules::isValidatePhone, "020123456", false},
      {"isValidateMobile", IssueRules::isValidateMobile, "13800138000", true},
      {"isValidateMobile", IssueRules::isValidateMobile, "23800138000", false},
      {"checkIfAlphabetical", IssueRules::checkIfAlphabetical, "", true},
      {"checkIfAlphabetical", IssueRules::checkIfAlphabetical, "ab1", false},
      {"checkIfAlphaNumeric", IssueRules::checkIfAlphaNumeric, "ab1", true},
      {"checkIfAlphaNumeric", IssueRules::checkIfAlphaNumeric, std::nullopt, false},
      {"checkIfEmailId", IssueRules::checkIfEmailId, "A.b@Example.COM", true},
      {"checkIfEmailId", IssueRules::checkIfEmailId, "a@b", false},
      {"checkIfShorthandURL", IssueRules::checkIfShorthandURL, "www.example.com/x", true},
      {"checkIfShorthandURL", IssueRules::checkIfShorthandURL, "localhost", false},
      // Delivery address: one absolute https URL with a host, nothing around it.
      {"checkIfURL", IssueRules::checkIfURL, "https://bill.example.com/delivery?u=1", true},
      {"checkIfURL", IssueRules::checkIfURL, "HTTPS://Bill.Example.com:8443/d", true},
      {"checkIfURL", IssueRules::checkIfURL, "https://[::1]:8443/d", true},
      {"checkIfURL", IssueRules::checkIfURL, "http://bill.example.com/d", false},
      {"checkIfURL", IssueRules::checkIfURL, "mailto:bill@example.com", false},
      {"checkIfURL", IssueRules::checkIfURL, "see https://bill.example.com/d", false},
      {"checkIfURL", IssueRules::checkIfURL, "https:///nohost", false},
      {"checkIfURL", IssueRules::checkIfURL, "https://user:pw@bill.example.com/", false},
      {"checkIfURL", IssueRules::checkIfURL, std::nullopt, false},
  };
  for (const auto& c : cases) {
    // A missing text is passed on as nullopt and not turned into "", because rules may answer
    // differently: isDoubleValue refuses both, yet checkIfAlphabetical accepts "".
    const IssueRules::Text text = c.text ? IssueRules::Text(*c.text) : std::nullopt;
    EXPECT_EQ(c.check(text), c.expected) << c.rule << "(" << c.text.value_or("<none>") << ")";
  }
}

TEST(IssueValidatorRules, RangeAndComparisons) {
  // Both numbers are lengths, and the upper one is included: the four Chinese characters below
  // pass, while five letters fail. Counted as UTF-8 bytes those four would be 12 and fall outside.
  const IssueRules::Range twoToFour{2, 4};
  EXPECT_TRUE(IssueRules::checkIfInRange("abc", twoToFour));
  EXPECT_TRUE(IssueRules::checkIfInRange("货物编号", twoToFour));  // characters, not bytes
  EXPECT_FALSE(IssueRules::checkIfInRange("a", twoToFour));
  EXPECT_FALSE(IssueRules::checkIfInRange("abcde", twoToFour));
  // A range of {0, 0} means no limit, so even a missing text passes. With a real range the same
  // missing text fails.
  EXPECT_TRUE(IssueRules::checkIfInRange(std::nullopt, {0, 0}));
  EXPECT_TRUE(IssueRules::checkIfInRange("anything at all", {0, 0}));
  EXPECT_FALSE(IssueRules::checkIfInRange(std::nullopt, twoToFour));
  EXPECT_TRUE(IssueRules::isNotEqualToString("a", "b"));
  EXPECT_FALSE(IssueRules::isNotEqualToString("a", "a"));
  EXPECT_TRUE(IssueRules::containsString("abc", "bc"));
  EXPECT_FALSE(IssueRules::containsString("abc", "cb"));
}

TEST(IssueCellFormats, Table) {
  // `type` is the column's format number, and `value` may hold a number, a text or nothing.
  struct Case {
    Issue_CellValue value;
    std::int64_t type;
    std::string expected;
  };
  // Zero is the case to watch: types 2 and 7 print it as an amount, while 3, 5, 6 and 12 show
  // "--". A minus sign follows the currency sign, as in "￥-1,234.50". Integers get decimals under
  // type 7 (1000 becomes "1,000.00") but stay whole under 11 and 12. An empty text is "--" under
  // type 1 and stays empty under type 7, and a value that holds nothing is "--" even there.
  const std::vector<Case> cases = {
      {1234567.891, 7, "1,234,567.89"},
      {std::int64_t{1000}, 7, "1,000.00"},
      {999.0, 7, "999.00"},
      {0.0, 7, "0.00"},
      {-1234.5, 7, "-1,234.50"},
      {-1234.5, 2, "￥-1,234.50"},
      {0.0, 2, "￥0.00"},
      {0.0, 3, "--"},
      {-0.5, 4, "$-0.50"},
      {0.0, 5, "--"},
      {0.0, 6, "--"},
      {2.345, 6, "2.35"},  // printf rounding of the binary value
      {2.5, 8, "2.50"},
      {2.5, 9, "2"},
      {1.5, 10, "1.500000"},
      {std::int64_t{15}, 11, "15"},
      {0.25, 11, "0.25"},
      {0.0, 12, "--"},
      {std::int64_t{3}, 12, "3"},
      {std::string("A01"), 11, "A01"},
      {std::string(""), 1, "--"},
      {std::string(""), 7, ""},
      {12.0, 0, "--"},
      {12.0, 1, "--"},
      {Issue_CellValue{}, 7, "--"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Issue_FormatColItemInfoTool::getFormatResult(c.value, c.type), c.expected) << "type " << c.type;
}

// The "all" item is state shared by the whole class Issue_SelectItemsUtil, so each test sets it up
// afresh and clears it again, leaving nothing for the next one.
class IssueSelectItemsTest : public ::testing::Test {
 protected:
  void SetUp() override { Issue_SelectItemsUtil::initialize(); }
  void TearDown() override { Issue_SelectItemsUtil::dispose(); }
};

TEST_F(IssueSelectItemsTest, KeysCompareByValue) {
  const auto states = Issue_SelectItemsUtil::getOrderStateSelectItems();
  ASSERT_EQ(states.size(), 5u);
  // The list has five states, yet 4 leads to no text: a key without a match gives an empty string
  // and not an error.
  EXPECT_EQ(Issue_SelectItemsUtil::getSelectItemsValue(states, std::int64_t{4}), "");
  const std::int16_t narrow = 3;
  // The 16-bit 3 is widened to the 64-bit type the key holds, so it finds the same item as a 3
  // that was 64 bits wide from the start.
  EXPECT_EQ(Issue_SelectItemsUtil::getSelectItemsValue(states, std::int64_t{narrow}), "全部成交");
  // The kind of key differs by list: integers for order states, text for bill statuses and a bool
  // for the buy or sell flag.
  EXPECT_EQ(Issue_SelectItemsUtil::getSelectItemsValue(Issue_SelectItemsUtil::getBillStatusSelectItems(), "1"), "已注销");
  EXPECT_EQ(Issue_SelectItemsUtil::getSelectItemsValue(Issue_SelectItemsUtil::getBSFlagSelectItems(), false), "卖出");
  EXPECT_EQ(Issue_SelectItemsUtil::getSelectItemsValue({}, std::int64_t{1}), "");
  // `at` throws when the key is missing, so a lost entry fails the test instead of yielding an
  // empty image name.
  EXPECT_EQ(Issue_SelectItemsUtil::getBillControlsDictionary().at("8").image, "bill_control_info.png");
}

TEST_F(IssueSelectItemsTest, AllItemLivesFromInitializeToDispose) {
  // An empty list comes back with one entry, which must therefore be the added "all" item.
  const auto withAll = Issue_SelectItemsUtil::addAllItemWithSelctItems({});
  ASSERT_EQ(withAll.size(), 1u);
  EXPECT_EQ(withAll[0].displayText, "全部");
  // A key made afresh with the same value is the "all" choice too.
  EXPECT_TRUE(Issue_SelectItemsUtil::isAllItemKey(Issue_SelectKey{std::int64_t{-1000}}));
  EXPECT_FALSE(Issue_SelectItemsUtil::isAllItemKey(Issue_SelectKey{std::int64_t{1}}));

  // After dispose there is no key to compare with, so -1000 stops counting as "all", and adding
  // the item hands the list back unchanged.
  Issue_SelectItemsUtil::dispose();
  EXPECT_FALSE(Issue_SelectItemsUtil::getAllItemKey());
  EXPECT_FALSE(Issue_SelectItemsUtil::isAllItemKey(Issue_SelectKey{std::int64_t{-1000}}));
  const auto flags = Issue_SelectItemsUtil::getBSFlagSelectItems();
  EXPECT_EQ(Issue_SelectItemsUtil::addAllItemWithSelctItems(flags), flags);

  // A second initialize has to work after a dispose. It also restores the state that TearDown
  // expects to clear.
  Issue_SelectItemsUtil::initialize();
  EXPECT_EQ(Issue_SelectItemsUtil::addAllItemWithSelctItems(flags).size(), flags.size() + 1);
}

// This test uses no fixture, so the sort has to work without initialize.
TEST(IssueSelectItems, HoldingRowsSortByCommodityCode) {
  // A row type local to the test is enough, as the sort needs no more from it than `commodityID`.
  struct Row {
    std::string commodityID;
  };
  // An empty list gives no result at all, so callers must check before dereferencing, as the
  // ASSERT below does.
  EXPECT_FALSE(Issue_SelectItemsUtil::cachHoldingArray(std::vector<Row>{}));
  // Codes compare as text, character by character: "A02" comes before "A10" because '0' sorts
  // before '1', and "B01" goes last.
  const auto sorted = Issue_SelectItemsUtil::cachHoldingArray(std::vector<Row>{{"B01"}, {"A10"}, {"A02"}});
  ASSERT_TRUE(sorted);
  std::vector<std::string> codes;
  for (const auto& row : *sorted) codes.push_back(row.commodityID);
  EXPECT_EQ(codes, (std::vector<std::string>{"A02", "A10", "B01"}));
}
