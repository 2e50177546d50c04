/*
 * Drives the start, screen, settings and sync calls of QuotationCommunicate and checks what they
 * leave in the store. The store is reached through Quotation_MemoryData::current(), which a start
 * fills and a logout or dispose clears, so the tests that end it also drop the fixture's handle.
 * Opening a detail screen waits for the store's connection flag; FakeWait replaces the sleep in
 * that wait, so the tests need not spend the time. Settings go through static functions and belong
 * to the current user id, while the screens come from a bridge object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/Communicate/QuotationCommunicate.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteVC.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityVC.h"
#include "StoreFixture.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/NavigationController.h"

using namespace std::chrono_literals;

namespace {

// Counts the 0.1 s waits of the detail-screen operations; at `upAfter` waits
// the connection comes up.
struct FakeWait {
  // The sleeper captures this, so the object must stay where it is and outlive the calls it
  // serves. A step is added up instead of slept, and when the count reaches upAfterSteps the
  // store's flag is set from inside the wait.
  explicit FakeWait(std::shared_ptr<Quotation_MemoryData> s, int upAfterSteps) : store(std::move(s)), upAfter(upAfterSteps) {
    QuotationCommunicate::setConnectionWaitSleeper([this](std::chrono::milliseconds step) {
      waited += step;
      if (++steps == upAfter) store->setConnectSuccessful(true);
    });
  }
  // Takes the sleeper out again, as it would otherwise point to a destroyed object.
  ~FakeWait() { QuotationCommunicate::setConnectionWaitSleeper(nullptr); }
  std::shared_ptr<Quotation_MemoryData> store;
  int upAfter;
  int steps = 0;
  std::chrono::milliseconds waited{0};
};

// The market ids are optional because a missing id and an empty one are separate cases of the
// market lookup.
CommodityVO commodity(std::optional<std::string> marketId, std::optional<std::string> hqMarketID,
                      std::optional<std::string> tradeModeID) {
  CommodityVO c;
  c.marketId = std::move(marketId);
  c.hqMarketID = std::move(hqMarketID);
  c.commodityID = "C1";
  c.tradeModeID = std::move(tradeModeID);
  return c;
}

}  // namespace

class QuotationBridgeTest : public QuotationStoreTest {
 protected:
  QuotationCommunicate bridge;
};

// hqi is a list of "mode|market" entries split at ";". 1|A goes to the issue list and 3|B to the
// quotation list. x has one part and 4|C|D has three, so both are dropped and the time bargain
// list stays empty. 7|E is well formed but its mode has no list, so E appears in the id set alone.
TEST_F(QuotationBridgeTest, StartMapsEachMarketsHqiToTheTradeModeLists) {
  QuotationStartVO start;
  start.userID = user;
  start.commentUrl = "";
  QuotationMarketInfo market;
  market.marketID = "T1";
  market.hqi = "1|A;3|B;x;4|C|D;7|E";
  start.allMarketInfoArray = {market};
  start.tradeModuleArray = {TradeModel{"1", "issue"}};
  // No address: the start goes on without a connection.
  const auto made = QuotationCommunicate::QuotationCommunicateInitByQuotationStartVO(&start, nullptr);
  ASSERT_TRUE(made);

  store = Quotation_MemoryData::current();
  ASSERT_TRUE(store);
  const auto lists = store->marketLists();
  EXPECT_EQ(lists->issueMarket, (std::vector<std::string>{"A"}));
  EXPECT_EQ(lists->quoteMarket, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(lists->timebargainMarket.empty());
  EXPECT_EQ(lists->hqMarketIDSet, (std::set<std::string>{"A", "B", "E"}));
  EXPECT_EQ(store->startData()->commentUrl, "");
  EXPECT_EQ(store->startData()->signalMarketID, "");
  EXPECT_FALSE(store->socketIP());
  EXPECT_TRUE(store->feed());

  // Without a record nothing starts, and a bridge comes back all the same.
  store->dispose();
  EXPECT_TRUE(QuotationCommunicate::QuotationCommunicateInitByQuotationStartVO(nullptr, nullptr));
  EXPECT_EQ(Quotation_MemoryData::current(), nullptr);
  store = nullptr;
}

// The screen calls check the flag in steps of 100 ms and give up after 20 of them. With the
// connection up at step 15 the wait is 15 * 100 = 1500 ms and a screen comes back; without it the
// result is null.
TEST_F(QuotationBridgeTest, DetailScreenWaitsUpToTwoSecondsForTheConnection) {
  Quotation_MarketLists lists;
  lists.quoteMarket = {"H"};
  store->setMarketLists(lists);
  {
    FakeWait wait(store, 15);  // up after 1.5 s
    const auto screen = bridge.getTime_KLineView(commodity("T", "H", "3"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(wait.waited, 1500ms);
  }
  // The first wait left the flag set, and with it the next call would have nothing to wait for.
  store->setConnectSuccessful(false);
  {
    FakeWait wait(store, 1000);  // never up
    EXPECT_EQ(bridge.getTimeLineView(commodity("T", "H", "3")), nullptr);
    EXPECT_EQ(wait.steps, 20);
    EXPECT_EQ(wait.waited, 2000ms);
  }
}

// An hqMarketID found in the market lists is used as it is, even for T9, which has no market
// record. Otherwise the record of marketId is looked up and its backupsHqi gives the market for
// the trade mode: T1 with mode 3 leads to H3. T2 has no record and T1 has no entry for mode 4, so
// both end without a screen.
TEST_F(QuotationBridgeTest, DetailScreenFindsTheQuotationMarket) {
  Quotation_MarketLists lists;
  lists.issueMarket = {"H1"};
  lists.timebargainMarket = {"H4"};
  Quotation_MarketInformation known;
  known.marketID = "T1";
  known.backupsHqi = "1|H1;3|H3";
  lists.allLegalMarketArray = {known};
  store->setMarketLists(lists);
  store->setConnectSuccessful(true);

  struct Case {
    CommodityVO request;
    std::optional<std::string> market;  // none: the "not open" alert, no screen
  };
  const Case cases[] = {
      {commodity("T9", "H4", "4"), "H4"},          // fast path
      {commodity("T1", "", "3"), "H3"},            // empty hqMarketID: mapping path
      {commodity("T1", std::nullopt, "1"), "H1"},  // from the trade account manager
      {commodity("T1", "H9", "3"), "H3"},          // unknown quotation market: mapping
      {commodity("T2", std::nullopt, "3"), std::nullopt},
      {commodity("T1", std::nullopt, "4"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Clears what the row before left, so that the checks below can pass only through this call.
    store->setCurCommodityInfo(std::nullopt);
    auto request = c.request;
    request.kLine = true;
    const auto screen = bridge.getTime_KLineView(request);
    EXPECT_EQ(screen != nullptr, c.market.has_value()) << request.marketId.value_or("-");
    if (!c.market) continue;
    EXPECT_EQ(store->curMarketID(), *c.market);
    EXPECT_EQ(store->curCommodityInfo(), Quotation_CommodityInfo(*c.market, "C1"));
    EXPECT_EQ(store->curTradeModeID(), request.tradeModeID);
    EXPECT_TRUE(store->kLine());
  }
}

// The fraction is kept in the settings but cut off in use, not rounded: 2.9 is stored and 2 is
// used.
TEST_F(QuotationBridgeTest, RefreshTimeIsStoredAsGivenAndUsedWhole) {
  QuotationCommunicate::setRefreshDataTime(2.9f);
  EXPECT_FLOAT_EQ(static_cast<float>(Quotation_StoreSettings::askforDataTimeSpace()), 2.9f);
  EXPECT_EQ(store->askforDataTimeSpace(), 2);
  EXPECT_EQ(QuotationCommunicate::getCurrentRefreshTime(), 2);

  // This user id has stored nothing yet, so the defaults come back: 3 for the refresh time and 0
  // for the style.
  QuotationCommunicate::setUserID("other-" + user);
  EXPECT_EQ(QuotationCommunicate::getCurrentRefreshTime(), 3);
  EXPECT_EQ(QuotationCommunicate::getCurrentStyle(), 0);
  QuotationCommunicate::setPageStyle(4);
  EXPECT_EQ(QuotationCommunicate::getCurrentStyle(), 4);
  EXPECT_EQ(store->rhColor()->curStyle(), 4);
}

TEST_F(QuotationBridgeTest, TabScreensAndTradeModeSelection) {
  // The quotation tab: a navigation stack holding the quote-list container.
  const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(bridge.gotoQuoteView());
  ASSERT_TRUE(navigation);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  // A plain pointer into the stack, which owns the screen, so navigation has to live as long as
  // quote is used.
  auto* quote = dynamic_cast<Quotation_MultiQuoteVC*>(navigation->viewControllers().front().get());
  ASSERT_TRUE(quote);
  EXPECT_NE(navigation, bridge.gotoQuoteView());  // a new screen each time
  // The my-commodity tab: a navigation stack holding its container.
  const auto mineStack = std::dynamic_pointer_cast<Quotation_MyCommodityNavigationVC>(bridge.gotoMyCommodityView());
  ASSERT_TRUE(mineStack);
  ASSERT_EQ(mineStack->viewControllers().size(), 1u);
  auto* mine = dynamic_cast<Quotation_MyCommodityVC*>(mineStack->viewControllers().front().get());
  ASSERT_TRUE(mine);
  EXPECT_TRUE(bridge.gotoMarketSortView());

  Quotation_StartData data;
  // Mode 3 stands at indexes 1 and 2, and the search ends on the later one. Mode 4 is at index 3.
  data.tradeModeIDArray = {TradeModel{"1", {}}, TradeModel{"3", {}}, TradeModel{"3", {}}, TradeModel{"4", {}}};
  store->setStartData(data);
  QuotationCommunicate::setTradeMode(quote, "3", false, true);
  EXPECT_EQ(quote->index(), 2);  // the last match
  QuotationCommunicate::setTradeMode(quote, "9", false, false);
  EXPECT_EQ(quote->index(), 0);  // not loaded yet: the mode it opens at
  QuotationCommunicate::setTradeMode(mine, "4", false, true);
  EXPECT_EQ(mine->index(), 3);
}

// The fixture's handle keeps the store object alive after the logout, so it can still be asked
// whether it was disposed.
TEST_F(QuotationBridgeTest, LogoutDisposesAndHistoryFilesAreRemoved) {
  bridge.logout();
  EXPECT_TRUE(store->isDisposed());
  EXPECT_EQ(Quotation_MemoryData::current(), nullptr);
  store = nullptr;

  const auto folder = platform::paths::documents() / "KlineHistory";
  std::filesystem::create_directories(folder / "01");
  std::ofstream(folder / "01" / "0101.day") << "bars";
  EXPECT_TRUE(QuotationCommunicate::cleanHistoryKLineData());
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The folder is already gone, and having nothing to remove counts as success.
  EXPECT_TRUE(QuotationCommunicate::cleanHistoryKLineData());
}

// refreshTime travels as a code and not as seconds: "4" becomes 10 seconds in the store, and the
// record built for the server carries "4" again, not "10".
TEST_F(QuotationBridgeTest, ReceivedSyncRecordReachesTheStore) {
  QuotationSyncWithServerVO record;
  record.style = "5";
  record.refreshTime = "4";  // 10 seconds
  record.selectMarket = R"([{"tradeType":"3","selectedMarketList":["B"]}])";
  record.myCommodity = R"([{"tradeType":"3","marketList":[{"marketId":"B","commodityIdList":["C1"]}]}])";
  QuotationCommunicate::parseSyncFromServerWithVO(record);
  EXPECT_EQ(store->rhColor()->curStyle(), 5);
  EXPECT_EQ(store->askforDataTimeSpace(), 10);
  ASSERT_EQ(store->myQuoteCommodityArray().size(), 1u);
  EXPECT_EQ(store->myQuoteCommodityArray()[0].commodityID, "C1");

  const auto back = QuotationCommunicate::getSyncToServerVO();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->style, "5");
  EXPECT_EQ(back->refreshTime, "4");
}
