/*
 * Checks the detail screen's decisions as plain functions, without building a screen: market
 * lookup, heights, price text, page addresses and the user's commodity lists. The list tests use a
 * store fixture because each list exists twice, as a saved copy and as an array in the store.
 * Additions and removals have to change both, and they answer with a MyCommodityChange value that
 * tells why nothing changed.
 */
#include <gtest/gtest.h>

#include "../StoreFixture.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "QV_Quotation/screens/Detail/Quotation_DetailRules.h"

namespace rules = Quotation_DetailRules;

namespace {

Quotation_MarketInformation detailRulesMarket(const std::string& id, const std::string& backupsHqi) {
  Quotation_MarketInformation market;
  market.marketID = id;
  market.backupsHqi = backupsHqi;
  return market;
}

}  // namespace

TEST(DetailRulesTest, LaterMarketRecordWinsAndOnlyTwoPartEntriesMatch) {
  // A mapping is split at the bar: the second part is compared with the wanted id and the first
  // part becomes the trade mode. Both "1|5" and "3|5" match 5, and B wins because it comes later
  // in the list.
  const auto found = rules::getFrameworkIDFromHQMarketID(
      {detailRulesMarket("A", "1|5"), detailRulesMarket("B", "3|5"), detailRulesMarket("C", "4|7")}, "5");
  EXPECT_EQ(found.marketID, "B");
  EXPECT_EQ(found.tradeModeID, "3");

  // In turn: one part, three parts, nothing, an id that only starts with 5, and the id on the
  // wrong side of the bar.
  for (const char* mapping : {"5", "1|5|9", "", "1|55", "5|1"}) {
    SCOPED_TRACE(mapping);
    EXPECT_FALSE(rules::getFrameworkIDFromHQMarketID({detailRulesMarket("A", mapping)}, "5").found());
  }
}

TEST(DetailRulesTest, QuickOrderHeightsAndUpDownMode) {
  // Model "7" gives 290 whatever the mode is. Otherwise mode "1" gives 246, and the other modes
  // here, including no mode at all, give 230.
  struct Case {
    std::optional<std::string> mode;
    std::string model;
    int height;
  } cases[] = {{"1", "", 246}, {"3", "", 230}, {"4", "2", 230}, {std::nullopt, "", 230}, {"1", "7", 290}, {"4", "7", 290}};
  for (const auto& c : cases) EXPECT_EQ(rules::quickOrderHeight(c.mode, c.model), c.height) << c.mode.value_or("-");

  EXPECT_TRUE(rules::isUpDownMode("12", "7"));
  EXPECT_FALSE(rules::isUpDownMode("-1", "7"));  // both conditions are needed
  EXPECT_FALSE(rules::isUpDownMode("12", "3"));
}

TEST(DetailRulesTest, RowTapPostsTheLevelPriceAsTextAtThePrecision) {
  Quotation_Quote quote;
  // Bids fall and asks rise by one per level, so a mixed-up side or level shows in the text. Tags
  // 1000 to 1004 address the asks and 2000 to 2004 the bids; 1002 is ask level 2, 1234.57 + 2.
  for (int level = 0; level < 5; ++level) {
    Quotation_BSPriceAmount row;
    row.buyPrice = 1234.50f - static_cast<float>(level);
    row.sellPrice = 1234.57f + static_cast<float>(level);
    quote.bsArray.push_back(row);
  }
  EXPECT_EQ(rules::rowPriceText(&quote, 1002, 2), "1236.57");  // third ask, not 1236.5699...
  EXPECT_EQ(rules::rowPriceText(&quote, 2000, 2), "1234.50");  // first bid
  // 1234.5 is exact in a float, so this is a true tie, and it must come out as 1234, not 1235.
  EXPECT_EQ(rules::rowPriceText(&quote, 2000, 0), "1234");
  // 1005 and 2005 are one past the five levels; the other tags lie below, between or beyond the
  // two blocks.
  for (const int tag : {1005, 2005, 999, 3000, -1})
    EXPECT_FALSE(rules::rowPriceText(&quote, tag, 2).has_value()) << tag;
  EXPECT_FALSE(rules::rowPriceText(nullptr, 1000, 2).has_value());
}

TEST(DetailRulesTest, F10AddressEncodesItsSegments) {
  EXPECT_EQ(rules::f10Address("http://fs:8080/", "01", "0101").toString(),
            "http://fs:8080/commodity/F10/01/0101/detial.html");
  // The slash inside the segment becomes %2F, so "../x" stays one path segment and cannot climb
  // out of the F10 folder.
  const QUrl odd = rules::f10Address("http://fs/", "../x", "a&b");
  EXPECT_EQ(odd.toString(QUrl::FullyEncoded), "http://fs/commodity/F10/..%2Fx/a%26b/detial.html");
  EXPECT_EQ(odd.host(), "fs");
}

TEST(DetailRulesTest, F10RowHeightIsClampedAndLoadsStayOnTheOrigin) {
  // The lower limit is the screen height less 147: 667 - 147 = 520 and 480 - 147 = 333. NaN
  // compares false with everything, so it needs to land on that limit explicitly.
  EXPECT_EQ(rules::f10RowHeight(200, 667), 520);
  EXPECT_EQ(rules::f10RowHeight(900, 667), 900);
  EXPECT_EQ(rules::f10RowHeight(1e9, 667), rules::kMaxF10Height);
  EXPECT_EQ(rules::f10RowHeight(std::nan(""), 480), 333);

  const QUrl page("http://127.0.0.1:9000/commodity/F10/01/0101/detial.html");
  // Scheme, host and port must all equal the page's, while the path is free. With the flag off
  // even the page's own address is refused.
  struct Case {
    const char* url;
    bool allowed;
    bool expected;
  } cases[] = {{"http://127.0.0.1:9000/commodity/F10/01/0101/detial.html", true, true},
               {"http://127.0.0.1:9000/other.css", true, true},
               {"http://127.0.0.1:9000/commodity/F10/01/0101/detial.html", false, false},  // after a finished load
               {"http://127.0.0.1:9001/x", true, false},
               {"https://127.0.0.1:9000/x", true, false},
               {"http://evil.example/x", true, false},
               {"javascript:alert(1)", true, false}};
  for (const auto& c : cases) EXPECT_EQ(rules::f10MayLoad(QUrl(c.url), page, c.allowed), c.expected) << c.url;
}

TEST(DetailRulesTest, MoreMenuHeight) {
  // The Quotation_MoreActionVC test expects the same 111.5 and 240 from the live table, so a
  // change to this rule has to be carried over there.
  EXPECT_DOUBLE_EQ(rules::moreMenuHeight(2, 667), 111.5);
  EXPECT_DOUBLE_EQ(rules::moreMenuHeight(8, 480), 240);
}

class DetailMyCommodityTest : public QuotationStoreTest {
 protected:
  // Ids run from C0 upwards within one market, so entries of one call are distinct.
  static std::vector<Quotation_MyCommodityQuote> entries(const std::string& market, int count) {
    std::vector<Quotation_MyCommodityQuote> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      list[static_cast<std::size_t>(i)].marketID = market;
      list[static_cast<std::size_t>(i)].commodityID = "C" + std::to_string(i);
    }
    return list;
  }
  static std::vector<std::string> names(const std::vector<Quotation_MyCommodityQuote>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.marketID.value_or("") + "_" + e.commodityID.value_or(""));
    return out;
  }
};

TEST_F(DetailMyCommodityTest, TheThreeListsHoldAtMostOneHundred) {
  Quotation_NSUserDefaultsTools::setMyIssueCommodity(entries("01", 60));
  // The limit is on the sum of the lists: 60 + 40 = 100 refuses an entry for list "4" although
  // that list is empty. With 39 the sum is 99 and one place is left.
  Quotation_NSUserDefaultsTools::setMyQuoteCommodity(entries("02", 40));
  EXPECT_EQ(rules::addMyCommodity(*store, "4", Quotation_CommodityInfo("03", "X")), rules::MyCommodityChange::Full);
  EXPECT_TRUE(Quotation_StoreSettings::myCommodity("4").empty());

  Quotation_NSUserDefaultsTools::setMyQuoteCommodity(entries("02", 39));
  EXPECT_EQ(rules::addMyCommodity(*store, "4", Quotation_CommodityInfo("03", "X")), rules::MyCommodityChange::Added);
  EXPECT_EQ(Quotation_StoreSettings::myCommodity("4").size(), 1u);
}

TEST_F(DetailMyCommodityTest, AdditionAppendsRemovalTakesTheFirstMatchAndBothCopiesStayEqual) {
  auto start = entries("01", 2);
  start.push_back(start[0]);  // 01_C0 twice
  Quotation_NSUserDefaultsTools::setMyIssueCommodity(start);
  // Both copies start out equal, because the test later compares them after an addition and a
  // removal.
  store->setMyIssueCommodityArray(start);

  EXPECT_EQ(rules::addMyCommodity(*store, "1", Quotation_CommodityInfo("01", "N")), rules::MyCommodityChange::Added);
  EXPECT_EQ(names(store->myIssueCommodityArray()),
            (std::vector<std::string>{"01_C0", "01_C1", "01_C0", "01_N"}));
  EXPECT_EQ(rules::addMyCommodity(*store, "1", Quotation_CommodityInfo("01", "N")),
            rules::MyCommodityChange::AlreadyThere);

  // Only the first 01_C0 goes; its duplicate stays, and the order of the rest is kept.
  EXPECT_EQ(rules::deleteMyCommodity(*store, "1", Quotation_CommodityInfo("01", "C0")), rules::MyCommodityChange::Removed);
  EXPECT_EQ(names(store->myIssueCommodityArray()), (std::vector<std::string>{"01_C1", "01_C0", "01_N"}));
  EXPECT_EQ(names(Quotation_StoreSettings::myCommodity("1")), names(store->myIssueCommodityArray()));
}

TEST_F(DetailMyCommodityTest, SameIDInAnotherMarketAndOtherTradeModesDoNotCount) {
  Quotation_NSUserDefaultsTools::setMyQuoteCommodity(entries("01", 1));
  store->setMyQuoteCommodityArray(entries("01", 1));
  // Shares the id C0 with the stored entry but not the market, so matching on the id alone would
  // wrongly find it.
  const Quotation_CommodityInfo other("02", "C0");
  EXPECT_FALSE(rules::isMyCommodity(*store, "3", other));
  EXPECT_TRUE(rules::isMyCommodity(*store, "3", Quotation_CommodityInfo("01", "C0")));
  EXPECT_EQ(rules::deleteMyCommodity(*store, "3", other), rules::MyCommodityChange::NotInList);
  EXPECT_EQ(Quotation_StoreSettings::myCommodity("3").size(), 1u);

  EXPECT_EQ(rules::addMyCommodity(*store, "2", other), rules::MyCommodityChange::UnknownTradeMode);
  EXPECT_EQ(rules::addMyCommodity(*store, std::nullopt, other), rules::MyCommodityChange::UnknownTradeMode);
  // Mode "3" is valid here, so the answer can only come from the absent commodity.
  EXPECT_EQ(rules::addMyCommodity(*store, "3", std::nullopt), rules::MyCommodityChange::NoCommodity);
}
