/*
 * Checks how settings are kept for each user and how they travel to and from a server record.
 * Values are stored under keys that end in the current user ID, so a user must be chosen before
 * anything is read or written. Sync builds its record from those stored values; applying a
 * received record writes them for the current user and returns what changed. The stores outlive a
 * single test, so the fixture selects a user first and empties the settings of both users
 * afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "QV_Quotation/Settings/Quotation_SettingsSync.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using S = Quotation_UserSettings;
using Sync = Quotation_SettingsSync;
using nlohmann::json;

Quotation_MyCommodityQuote mc(std::string market, std::string commodity) {
  Quotation_MyCommodityQuote q;
  q.marketID = std::move(market);
  q.commodityID = std::move(commodity);
  return q;
}

// Writes each pair as "market/commodity" so that whole lists compare in one step; a missing ID
// shows up as "?" instead of being dropped.
std::vector<std::string> pairsOf(const std::vector<Quotation_MyCommodityQuote>& list) {
  std::vector<std::string> out;
  for (const auto& q : list) out.push_back(q.marketID.value_or("?") + "/" + q.commodityID.value_or("?"));
  return out;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { use("U1"); }
  // cleanUp works on the current user, so each one is selected in turn. It leaves the commodity
  // lists in the suite, which is why they are set to empty separately; that clears them in both
  // stores. The user is unset last, since the calls before depend on it.
  void TearDown() override {
    for (const char* user : {"U1", "U2"}) {
      use(user);
      S::cleanUp();
      Quotation_NSUserDefaultsTools::setMyIssueCommodity({});
      Quotation_NSUserDefaultsTools::setMyQuoteCommodity({});
      Quotation_NSUserDefaultsTools::setMyTimebargainCommodity({});
    }
    Quotation_NSUserDefaultsTools::setUserID(std::nullopt);
  }
  static void use(const char* user) { Quotation_NSUserDefaultsTools::setUserID(std::string(user)); }
  static std::shared_ptr<platform::UserDefaults> standard() { return platform::UserDefaults::standard(); }
  // The second store, which holds a copy of the commodity lists. Tests read it directly to see
  // what the setters left there.
  static std::shared_ptr<platform::UserDefaults> suite() {
    return platform::UserDefaults::suite(Quotation_NSUserDefaultsTools::kGroupSuite);
  }
};

TEST_F(SettingsTest, KeysArePerUser) {
  S::setStyle(2);
  EXPECT_EQ(standard()->getInt64("style_U1"), 2);
  // Nothing has been stored for U2, so the reads below give the defaults and not U1's style.
  use("U2");
  EXPECT_EQ(S::style(), 0);
  EXPECT_FLOAT_EQ(S::askforDataTimeSpace(), 3.0f);
  EXPECT_EQ(S::getKLineCycle(), 1u);
  EXPECT_EQ(S::getKLineIndicator(), 22u);
  EXPECT_EQ(S::getKLineType(), 0u);
  EXPECT_FALSE(S::firstGuidePageTapped());
  EXPECT_FALSE(S::getIndexFlag());
  use("U1");
  EXPECT_EQ(S::style(), 2);
  // Without a user nothing is written and defaults are read.
  Quotation_NSUserDefaultsTools::setUserID(std::nullopt);
  S::setStyle(4);
  EXPECT_EQ(S::style(), 0);
  // A key with an empty suffix would show that the write went through without a user.
  EXPECT_FALSE(standard()->contains("style_"));
}

TEST_F(SettingsTest, RefreshDataTimeKeepsTheFractionAndGivesWholeSeconds) {
  // The caller gets whole seconds, 2.9 cut to 2, while the store keeps 2.9. Both have to be
  // checked because they differ.
  EXPECT_EQ(Sync::setRefreshDataTime(2.9f), 2);
  EXPECT_FLOAT_EQ(S::askforDataTimeSpace(), 2.9f);
  EXPECT_EQ(Sync::setRefreshDataTime(-1.0f), -1);
}

TEST_F(SettingsTest, RefreshCodes) {
  // The fraction is dropped before the lookup: 5.9 becomes 5 and gives "3", -1.5 becomes -1 and
  // gives "1". Values without a code of their own, such as 7 and 0, fall back to "2", the code of
  // 3 seconds.
  const std::pair<float, const char*> cases[] = {{-1, "1"}, {3, "2"}, {7, "2"},   {5, "3"},     {5.9f, "3"},
                                                 {10, "4"}, {15, "5"}, {86400, "6"}, {-1.5f, "1"}, {0, "2"}};
  for (const auto& [seconds, code] : cases) {
    S::setAskforDataTimeSpace(seconds);
    EXPECT_EQ(Sync::getRefreshTimeFromSandbox(), code) << seconds;
  }
  S::cleanUp();
  EXPECT_EQ(Sync::getRefreshTimeFromSandbox(), "2") << "unset reads 3 seconds";
  // Goes from code to seconds and back for the whole valid range, 1 to 6. The neighbours 0 and 7
  // give no value, so a caller must check before using the result.
  for (std::int64_t code = 1; code <= 6; ++code)
    EXPECT_EQ(Sync::refreshCodeForSeconds(*Sync::secondsForRefreshCode(code)), std::to_string(code));
  EXPECT_FALSE(Sync::secondsForRefreshCode(0));
  EXPECT_FALSE(Sync::secondsForRefreshCode(7));
}

TEST_F(SettingsTest, MyCommodityListsInBothStores) {
  Quotation_NSUserDefaultsTools::setMyQuoteCommodity({mc("M1", "C1"), mc("M2", "C2")});
  const std::vector<std::string> texts{"M1_C1", "M2_C2"};
  // The setter writes the same texts, market and commodity joined by "_", to both stores.
  EXPECT_EQ(standard()->getStringList("myQuoteCommodity_U1"), texts);
  EXPECT_EQ(suite()->getStringList("myQuoteCommodity_U1"), texts);
  EXPECT_EQ(pairsOf(S::myQuoteCommodity()), (std::vector<std::string>{"M1/C1", "M2/C2"}));
  // Split at the first "_", so a commodity ID with "_" survives; a text
  // without "_" is skipped.
  standard()->setStringList("myQuoteCommodity_U1", {"M1_C1", "01_a_b", "nounderscore", "M3_C3"});
  // The changed texts were put into the standard store alone and are what comes back, so that is
  // the store the getter reads.
  EXPECT_EQ(pairsOf(S::myQuoteCommodity()), (std::vector<std::string>{"M1/C1", "01/a_b", "M3/C3"}));
  // cleanUp leaves the suite's copy.
  S::cleanUp();
  EXPECT_FALSE(standard()->contains("myQuoteCommodity_U1"));
  EXPECT_TRUE(suite()->contains("myQuoteCommodity_U1"));
}

TEST_F(SettingsTest, SearchHistoryAndOneShotKey) {
  Quotation_CommodityProperty p;
  p.marketID = "M1";
  p.commodityID = "C1";
  p.commodityName = "白银";
  p.marketName = "市场一";
  S::setHistorySearchCommodityArray(std::vector<Quotation_CommodityProperty>{p});
  S::setHistorySearchCommodityArray(std::nullopt);  // changes nothing
  // The list is still there after the call without a value; an absent argument is ignored and does
  // not clear the history.
  const auto history = S::historySearchCommodityArray();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].commodityName, "白银");
  EXPECT_EQ(history[0].marketName, "市场一");

  // Written directly under the user's key. The first read returns the text and removes it, so the
  // second finds nothing.
  standard()->setString("goQuotationWithCommodityID_U1", "M1_C1");
  EXPECT_EQ(S::getQuotationExtensionSkipDic(), "M1_C1");
  EXPECT_FALSE(S::getQuotationExtensionSkipDic());
}

TEST_F(SettingsTest, SyncTextsFromTheSettings) {
  Quotation_NSUserDefaultsTools::setIssueDisplayMarket({});
  Quotation_NSUserDefaultsTools::setMyIssueCommodity({mc("M1", "A")});
  // Having a commodity is not enough for an upload: without a list of shown markets there is no
  // record.
  EXPECT_FALSE(Sync::getSyncToServerVO()) << "no shown markets: nothing to upload";

  S::setStyle(3);
  S::setAskforDataTimeSpace(10);
  Quotation_NSUserDefaultsTools::setQuoteDisplayMarket({"M2", "M1"});
  // M1 appears twice with M2 between. The upload gathers commodities by market in order of first
  // appearance: M1 with A and C, then M2 with B.
  Quotation_NSUserDefaultsTools::setMyIssueCommodity({mc("M1", "A"), mc("M2", "B"), mc("M1", "C")});
  const auto record = Sync::getSyncToServerVO();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->style, "3");
  EXPECT_EQ(record->refreshTime, "4");
  // Parsed values are compared, so spacing and key order do not matter, but the order inside the
  // lists does. Trade types 1, 3 and 4 are the issue, quote and time bargain lists, and each gets
  // an entry even when it is empty.
  EXPECT_EQ(json::parse(*record->selectMarket), json::parse(R"([
      {"tradeType": "1", "selectedMarketList": []},
      {"tradeType": "3", "selectedMarketList": ["M2", "M1"]},
      {"tradeType": "4", "selectedMarketList": []}])"));
  EXPECT_EQ(json::parse(*record->myCommodity), json::parse(R"([
      {"tradeType": "1", "marketList": [{"marketId": "M1", "commodityIdList": ["A", "C"]},
                                        {"marketId": "M2", "commodityIdList": ["B"]}]},
      {"tradeType": "3", "marketList": []},
      {"tradeType": "4", "marketList": []}])"));
}

TEST_F(SettingsTest, SyncRoundTripAndNonAsciiText) {
  // Upload from U1, apply to U2.
  S::setStyle(5);
  S::setAskforDataTimeSpace(-1);
  Quotation_NSUserDefaultsTools::setIssueDisplayMarket({"市场A", "M2"});
  Quotation_NSUserDefaultsTools::setMyTimebargainCommodity({mc("M1", "白银"), mc("M1", "C2")});
  const auto record = Sync::getSyncToServerVO();
  ASSERT_TRUE(record);

  // The record is applied to whoever is current, so the switch has to come before parsing;
  // otherwise U1 would just get its own values back.
  use("U2");
  const auto changes = Sync::parseSyncFromServerWithVO(*record);
  EXPECT_EQ(changes.style, 5);
  // -1 went up as code "1" and comes back as -1.
  EXPECT_EQ(changes.askforDataTimeSpace, -1);
  EXPECT_EQ(S::style(), 5);
  EXPECT_EQ(Quotation_NSUserDefaultsTools::issueDisplayMarket(), (std::vector<std::string>{"市场A", "M2"}));
  EXPECT_EQ(pairsOf(S::myTimebargainCommodity()), (std::vector<std::string>{"M1/白银", "M1/C2"}));
  ASSERT_TRUE(changes.myTimebargainCommodityArray);
  EXPECT_EQ(pairsOf(*changes.myTimebargainCommodityArray), (std::vector<std::string>{"M1/白银", "M1/C2"}));
  // The issue list was empty when uploaded, yet its entry was in the record. It is therefore
  // reported as an empty list and not as unchanged.
  ASSERT_TRUE(changes.myIssueCommodityArray);
  EXPECT_TRUE(changes.myIssueCommodityArray->empty());
}

TEST_F(SettingsTest, ReceivedRecordEdgeCases) {
  // Sets values that differ from the defaults, so that a setting left alone can be told from one
  // that was reset.
  Quotation_NSUserDefaultsTools::setQuoteDisplayMarket({"M9"});
  Quotation_NSUserDefaultsTools::setMyQuoteCommodity({mc("M9", "C9")});
  S::setStyle(1);

  // Style 9 and refresh code 8 are not accepted and both texts are broken JSON. Each is ignored by
  // itself: the stored values stay and no change is reported.
  QuotationSyncWithServerVO bad;
  bad.style = "9";
  bad.refreshTime = "8";
  bad.selectMarket = "{not json";
  bad.myCommodity = "[1, 2";
  auto changes = Sync::parseSyncFromServerWithVO(bad);
  EXPECT_FALSE(changes.style);
  EXPECT_FALSE(changes.askforDataTimeSpace);
  EXPECT_EQ(S::style(), 1);
  EXPECT_EQ(Quotation_NSUserDefaultsTools::quoteDisplayMarket(), std::vector<std::string>{"M9"});
  EXPECT_EQ(pairsOf(S::myQuoteCommodity()), std::vector<std::string>{"M9/C9"});
  EXPECT_FALSE(changes.myQuoteCommodityArray);

  // The trade type as a number; a bare object counts as a list of one.
  QuotationSyncWithServerVO numeric;
  numeric.selectMarket = R"({"tradeType": "3", "selectedMarketList": ["M7"]})";
  // Type "9" belongs to none of the lists, so its entry is skipped while the one for type 3 is
  // still applied.
  numeric.myCommodity = R"([{"tradeType": 3, "marketList": [{"marketId": "M7", "commodityIdList": ["X", "Y"]}]},
                            {"tradeType": "9", "marketList": [{"marketId": "M8", "commodityIdList": ["Z"]}]}])";
  changes = Sync::parseSyncFromServerWithVO(numeric);
  EXPECT_EQ(Quotation_NSUserDefaultsTools::quoteDisplayMarket(), std::vector<std::string>{"M7"});
  EXPECT_EQ(pairsOf(S::myQuoteCommodity()), (std::vector<std::string>{"M7/X", "M7/Y"}));
  // A trade type the received text does not mention is not reported as changed.
  EXPECT_FALSE(changes.myIssueCommodityArray);

  // Absent texts clear the lists in both stores.
  QuotationSyncWithServerVO empty;
  changes = Sync::parseSyncFromServerWithVO(empty);
  // Either no stored value or an empty list is accepted as cleared.
  EXPECT_TRUE(Quotation_NSUserDefaultsTools::quoteDisplayMarket().value_or(std::vector<std::string>{}).empty());
  EXPECT_FALSE(standard()->contains("myQuoteCommodity_U1"));
  EXPECT_FALSE(suite()->contains("myQuoteCommodity_U1"));
  // An absent text is reported as a change to an empty list, whereas the unreadable text above
  // reported nothing.
  ASSERT_TRUE(changes.myQuoteCommodityArray);
  EXPECT_TRUE(changes.myQuoteCommodityArray->empty());
  EXPECT_EQ(S::style(), 1) << "an absent style keeps the current one";
}

}  // namespace
