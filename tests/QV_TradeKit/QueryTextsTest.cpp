// The order-book query screens' texts: money, terms under their algorithm,
// the funds risk ratio, condition texts, times of day, and the commodity
// information query's remembered commodity per trader.
#include <gtest/gtest.h>

#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Checks the functions that turn raw query values into screen texts, mostly through tables that
// pair an input with the exact text expected. These functions take their whole input as arguments,
// so their cases are independent of each other. The remembered commodity is the exception: it
// lives in the standard user defaults, so its test clears the key before and after and depends on
// the order of its steps. Where a sign matters, the tests pass MinusZero::Kept, the query screens'
// way.
TEST(QueryTexts, MoneyGroupsAfterRoundingAndKeepsTheSignOfTinyLosses) {
  struct Case {
    double value;
    const char* text;
  };
  // Negative zero prints without a sign, while -0.001 keeps its minus although it rounds to zero.
  // 999.999 must be rounded before it is grouped, or the comma of 1,000.00 would be missing.
  for (const Case& c : {Case{0, "0.00"}, Case{-0.0, "0.00"}, Case{123, "123.00"}, Case{1234.5, "1,234.50"},
                        Case{1234567.891, "1,234,567.89"}, Case{-1234.5, "-1,234.50"}, Case{-0.001, "-0.00"},
                        Case{999.999, "1,000.00"}})
    EXPECT_EQ(TradeKit_moneyText(c.value, TradeKit_MinusZero::Kept), c.text) << c.value;
}

TEST(QueryTexts, TermsFollowTheirAlgorithm) {
  struct Case {
    const char* value;
    velk::Text algorithm;
    const char* text;
  };
  // Without an algorithm the value prints as money; "1" prints two decimals and a per cent sign
  // without multiplying by 100, and "2" groups the shortest form. An exact 0 under "1" loses the
  // sign, but 0.0003 only rounds to zero and keeps it.
  for (const Case& c : {Case{"1234567.891", std::nullopt, "1,234,567.89"}, Case{"-1234.5", std::nullopt, "-1,234.50"},
                        Case{"5", "1", "5.00%"}, Case{"12000.5", "2", "12,000.5"}, Case{"0", "1", "0.00"},
                        Case{"-12000", "2", "-12,000"}, Case{"0.0003", "1", "0.00%"},
                        // A fee of 0.0003 of the amount, given in per cent as the terms give it.
                        Case{"0.03", "1", "0.03%"}, Case{"3e-02", "1", "0.03%"}, Case{"1E+1", "1", "10.00%"}})
    EXPECT_EQ(TradeKit_algorithmText(c.value, c.algorithm), c.text) << c.value;
}

TEST(QueryTexts, FundsRiskRatioCapsAndPrintsItsTwoExactCasesInFull) {
  struct Case {
    velk::Text margin;
    velk::Text usable;
    const char* text;
  };
  // The ratio is (margin + usable) / margin: 10000 and 5000 give 150%. With 1 and 20 it would be
  // 2100%, so it is capped at 999.99%, which also stands for a margin that is zero, negative or
  // absent. 100000 and -10 give exactly 99.99%, and that one prints with six decimals.
  for (const Case& c : {Case{"10000", "5000", "150.00%"}, Case{"0", "5000", "999.99%"}, Case{"-3", "5", "999.99%"},
                        Case{"1", "20", "999.99%"}, Case{"100000", "-10", "99.990000%"}, Case{"100", "0", "100.00%"},
                        Case{std::nullopt, std::nullopt, "999.99%"}})
    EXPECT_EQ(TradeKit_fundsRiskText(c.margin, c.usable), c.text) << c.margin.value_or("-") << "/" << c.usable.value_or("-");
}

TEST(QueryTexts, TwoDecimalsRoundAndShortestFormsKeepTheTextsOwnDigits) {
  struct Case {
    velk::Text value;
    const char* text;
  };
  // An absent value is passed on as an empty text and reads as zero. The tie 0.125 goes up to
  // 0.13, where rounding halves to even would give 0.12.
  for (const Case& c : {Case{"0.125", "0.13"}, Case{"3500.005", "3500.01"}, Case{"-0.001", "-0.00"}, Case{"99.995", "100.00"},
                        Case{"5", "5.00"}, Case{"007.1", "7.10"}, Case{".5", "0.50"}, Case{"1e3", "1000.00"},
                        Case{std::nullopt, "0.00"}})
    EXPECT_EQ(TradeKit_twoDecimals(c.value.value_or(""), TradeKit_MinusZero::Kept), c.text) << c.value.value_or("-");
  // Zeros are trimmed at the end only behind a decimal point, so 100000 stays whole while 5.00
  // becomes 5. Reading stops at the first character that is no part of a number, and "-0" keeps
  // its sign.
  for (const Case& c : {Case{"5.00", "5"}, Case{"2.50", "2.5"}, Case{"100000", "100000"}, Case{"007", "7"},
                        Case{".25", "0.25"}, Case{"-0", "-0"}, Case{"0.0", "0"}, Case{"-1.10", "-1.1"},
                        Case{"3x", "3"}, Case{std::nullopt, "0"}})
    EXPECT_EQ(TradeKit_shortestOf(c.value), c.text) << c.value.value_or("-");
}

TEST(QueryTexts, ConditionTimesAndDashes) {
  // The first code picks the price's name and the second the comparison. A code without a text
  // adds nothing: "9" leaves out the name and "7" the sign.
  EXPECT_EQ(TradeKit_conditionPriceInfo("2", "-2", "3500"), "买一<=3500.00");
  EXPECT_EQ(TradeKit_conditionPriceInfo("9", "1", "3500"), ">3500.00");
  EXPECT_EQ(TradeKit_conditionPriceInfo("1", "7", "0.125"), "现价0.13");  // the text's digits, rounded
  // With true, a third word makes the whole text invalid; with false it is ignored. A text without
  // a space has no time in either reading tried here.
  EXPECT_EQ(TradeKit_timeOfDayOf("2024-01-02 10:11:12", true), "10:11:12");
  EXPECT_EQ(TradeKit_timeOfDayOf("2024-01-02 10:11:12 x", true), std::nullopt);
  EXPECT_EQ(TradeKit_timeOfDayOf("2024-01-02 10:11:12 x", false), "10:11:12");
  EXPECT_EQ(TradeKit_timeOfDayOf("20240102", false), std::nullopt);
  EXPECT_EQ(TradeKit_orDashes(std::string()), "--");
  EXPECT_EQ(TradeKit_orDashes(velk::Text{}), "--");
  EXPECT_EQ(TradeKit_orDashes(std::string("3")), "3");
}

TEST(QueryTexts, TheRememberedCommodityIsTheTradersFirstEntryWhileListedInForce) {
  const auto defaults = platform::UserDefaults::standard();
  // The standard defaults outlive a test, and an entry left there would replace the fallback
  // expected first.
  defaults->remove(TradeKit_OrderBookDefaults::kCommodityInfoKey);
  const std::vector<std::string> listed = {"0301", "0302", "0306"};
  // 0306 is listed but not in force, which lets the test tell the two conditions apart.
  const auto inForce = [](const std::string& id) { return id == "0301" || id == "0302"; };
  EXPECT_EQ(TradeKit_infoQueryCommodity("A", listed, inForce), "0301");
  EXPECT_EQ(TradeKit_infoQueryCommodity("A", {}, inForce), "");  // nothing listed: an empty C_I
  TradeKit_InfoQueryMemory::remember("A", "0302");
  TradeKit_InfoQueryMemory::remember("B", "0306");
  EXPECT_EQ(TradeKit_infoQueryCommodity("A", listed, inForce), "0302");
  EXPECT_EQ(TradeKit_infoQueryCommodity("B", listed, inForce), "0301");  // remembered but not in force
  // A second entry of the same trader is never read.
  defaults->setStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey,
                             {{{TradeKit_InfoQueryMemory::kTraderKey, "A"}, {TradeKit_InfoQueryMemory::kCommodityKey, "0999"}},
                              {{TradeKit_InfoQueryMemory::kTraderKey, "A"}, {TradeKit_InfoQueryMemory::kCommodityKey, "0302"}}});
  // A's first entry, 0999, is not listed, so the answer falls back to 0301; had the second been
  // read, it would be 0302.
  EXPECT_EQ(TradeKit_infoQueryCommodity("A", listed, inForce), "0301");
  // Remembering replaces the trader's entry and puts it last.
  TradeKit_InfoQueryMemory::remember("B", "0301");
  TradeKit_InfoQueryMemory::remember("A", "0302");
  // Two entries for A plus the new one for B make three. Remembering A again takes out one entry
  // and appends one, so the count stays 3 and B ends up in the middle.
  const auto entries = defaults->getStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey).value();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.back().at(TradeKit_InfoQueryMemory::kCommodityKey), "0302");
  EXPECT_EQ(entries[1].at(TradeKit_InfoQueryMemory::kTraderKey), "B");
  defaults->remove(TradeKit_OrderBookDefaults::kCommodityInfoKey);
}

TEST(QueryTexts, FilterListHeightIsThirtyPerOptionAndTwentyAtMostHalfTheScreen) {
  // 3 × 30 + 20 = 110 fits below half of 667. Twenty options would need 620, so half of 568, 284,
  // applies.
  EXPECT_EQ(TradeKit_DropDownView::listHeight(3, 667), 110);
  EXPECT_EQ(TradeKit_DropDownView::listHeight(20, 568), 284);
}

}  // namespace
