// The issue page: its banner of place "4", the three lists (sections, row
// kinds, texts), the subscribe button's hand-over to the trade tab, and one
// request per list per visit.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "MainPageFixture.h"
#include "QV_FrameWork/Controller/Issue/Framework_IssueLists.h"
#include "QV_FrameWork/Controller/Issue/Framework_IssueMainVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "support/Artifacts.h"

namespace {

using mainpagetest::FakeModuleScreen;
using mainpagetest::MainPageFixture;
namespace ui = testsupport::ui;
using namespace std::chrono_literals;

// A "zzsgsp" reply with one commodity per market ID, in the given order.
sim::Reply issueSubscribingReply(const std::vector<std::string>& marketIDs) {
  // The reply is written by the record type itself. The result, the list and its rows are
  // optional, so each is created with emplace() before it is filled.
  Framework_SubscribingCommodityResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = "0";
  result.MESSAGE = "";
  auto& rows = reply.resultList.emplace().recs.emplace();
  // The codes run on across markets, so no two rows share one: {"2001", "1001"} gives 900001 to
  // 2001 and 900002 to 1001. A market named twice gets two separate rows.
  int code = 900001;
  for (const std::string& market : marketIDs) {
    auto& row = rows.emplace_back();
    row.marketID = market;
    row.commodityID = std::to_string(code++);
    row.commodityName = "品" + market;
    row.price = "0";
  }
  return sim::Reply::xml(reply.getXmlString("zzsgsp"));
}

TEST(IssueListTexts, PricesRisesAndCountsShowAsTheListsWriteThem) {
  struct Case {
    std::optional<std::string> value;
    const char* amount;
    const char* settlement;
    const char* limit;
    const char* rise;
  };
  // The four texts treat odd values differently. An empty or absent value is 0.00元 as an amount
  // but "--" as a settlement, while "abc" is 0.00元 in both. The limit keeps the text as it came
  // and turns only "0" into "--". The rise has two decimals without a thousands comma, and shows
  // "--" for zero and for text that is no number.
  const Case cases[] = {
      {"1234.5", "1,234.50元", "1,234.50元", "1234.5天", "1234.50%"},
      {"2500", "2,500.00元", "2,500.00元", "2500天", "2500.00%"},
      {"12.3", "12.30元", "12.30元", "12.3天", "12.30%"},
      {"-3", "-3.00元", "-3.00元", "-3天", "-3.00%"},
      {"0", "0.00元", "0.00元", "--", "--"},
      {"", "0.00元", "--", "天", "--"},
      {"abc", "0.00元", "0.00元", "abc天", "--"},
      {std::nullopt, "0.00元", "--", "天", "--"},
  };
  for (const Case& c : cases) {
    // "(absent)" tells a missing value from an empty one in a failure message.
    const std::string label = c.value.value_or("(absent)");
    EXPECT_EQ(issueAmountText(c.value), QString::fromUtf8(c.amount)) << label;
    EXPECT_EQ(issueSettlementText(c.value), QString::fromUtf8(c.settlement)) << label;
    EXPECT_EQ(issueLimitCountText(c.value), QString::fromUtf8(c.limit)) << label;
    EXPECT_EQ(issueRiseText(c.value), QString::fromUtf8(c.rise)) << label;
  }
}

class IssuePageTest : public MainPageFixture {
 protected:
  // Checks with EXPECT_NE, because a googletest ASSERT cannot stand in a function that returns a
  // value. The controller is kept so that a test can leave the page.
  std::shared_ptr<Framework_IssueMainVC> showIssuePage() {
    auto page = std::dynamic_pointer_cast<Framework_IssueMainVC>(
        platform::ui::Storyboard(mainpage::kIssueStoryboard).instantiateViewControllerWithIdentifier(mainpage::kIssueMainVC));
    EXPECT_NE(page, nullptr);
    navigation = show(page);
    return page;
  }
  // The control's index and the list on show are set by two separate calls, which must get the
  // same index to agree.
  void selectSegment(Framework_IssueMainVC& page, int index) {
    page.segmentedControl()->setSelectedSegmentIndex(index);
    page.initSegmentShowView(index);
    ui::settle();
  }
  // Returns the list at the index as the expected type, or null if it is of another type, so
  // callers assert on the result. It waits until the table has a section, which suits only lists
  // that are expected to have rows. A timeout is reported, but the list is still returned.
  template <class List>
  List* waitForList(Framework_IssueMainVC& page, int index) {
    auto* list = dynamic_cast<List*>(page.listOf(index));
    EXPECT_NE(list, nullptr);
    if (list) {
      EXPECT_TRUE(testsupport::pumpUntil([&] { return list->tableView()->numberOfSections() > 0; }));
    }
    return list;
  }

  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(IssuePageTest, UpcomingRowsGroupByDateAndShowTheMarketAtEachNewRun) {
  auto page = showIssuePage();
  auto* upcoming = waitForList<Framework_IssueUpcomingSubscribeVC>(*page, 0);
  ASSERT_NE(upcoming, nullptr);
  EXPECT_EQ(upcoming->sections().keys, (std::vector<std::string>{"2024-04-02", "2024-04-08"})) << "earliest first";
  platform::ui::TableView& table = *upcoming->tableView();
  // Four rows are a condition for the loop below, which asks for the height of rows 0 to 3.
  ASSERT_EQ(table.numberOfRowsInSection(1), 4);
  // Markets 1001, 1001, 2001, 1001 on one date.
  std::vector<double> heights;
  for (int row = 0; row < 4; ++row) heights.push_back(upcoming->heightForRowAtIndexPath(table, {1, row}));
  // A row is 90 high when its market differs from the row above and 60 when it repeats it. The
  // last 1001 follows 2001, so it is 90 again although that market came earlier on the same date.
  EXPECT_EQ(heights, (std::vector<double>{90, 60, 90, 90}));
  const auto& rows = upcoming->sections().rowsOf(1);
  EXPECT_EQ(rows[1].commodityName, "西湖龙井") << "reply order inside a date";
  EXPECT_EQ(server.requestsNamed("jjsgsp")[0].element("SESSIONID"), "880001");
  testsupport::saveScreenshot(window->widget(), "issue-upcoming.png");
}

TEST_F(IssuePageTest, EachListAsksOncePerVisitAndCurrentSectionsFollowTheReply) {
  // The reply must be in place before the list asks. Its markets are out of numerical order and
  // 2001 comes twice, so sections in order of first appearance (2001, 1001, 1002) differ from
  // sorted ones, and both 2001 rows must land in section 0.
  userMarket().script("zzsgsp", {issueSubscribingReply({"2001", "1001", "2001", "1002"})});
  auto page = showIssuePage();
  ASSERT_NE(waitForList<Framework_IssueUpcomingSubscribeVC>(*page, 0), nullptr);
  selectSegment(*page, 1);
  auto* current = waitForList<Framework_IssueNowSubscribeVC>(*page, 1);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->sections().keys, (std::vector<std::string>{"2001", "1001", "1002"}));
  EXPECT_EQ(current->sections().rowsOf(0).size(), 2u);
  selectSegment(*page, 2);
  auto* performance = waitForList<Framework_IssuePerformanceVC>(*page, 2);
  ASSERT_NE(performance, nullptr);
  EXPECT_EQ(performance->sections().keys, (std::vector<std::string>{"1001", "2001"}));
  testsupport::saveScreenshot(window->widget(), "issue-performance.png");
  // Going back to segments already visited must use the lists made before. A list asking on each
  // selection would raise the counts below to 2.
  selectSegment(*page, 0);
  selectSegment(*page, 1);
  ui::settle();
  EXPECT_EQ(asked("jjsgsp"), 1u);
  EXPECT_EQ(asked("zzsgsp"), 1u);
  EXPECT_EQ(asked("sssp"), 1u);
  EXPECT_EQ(asked("getad"), 1u);
  EXPECT_EQ(server.requestsNamed("getad")[0].element("TYPE"), "4");

  // A new visit makes every list again and asks again.
  navigation->popToRootViewController(false);
  // Lets go of the test's own reference. showIssuePage() then replaces the old navigation
  // controller both in the window and in the member.
  page.reset();
  auto again = showIssuePage();
  ASSERT_NE(waitForList<Framework_IssueUpcomingSubscribeVC>(*again, 0), nullptr);
  // The counts run over both visits, so 2 means one request for each visit.
  EXPECT_EQ(asked("jjsgsp"), 2u);
  EXPECT_EQ(asked("getad"), 2u);
}

TEST_F(IssuePageTest, TheEleventhRowsButtonSubscribesToItsOwnCommodityInTheTradeTab) {
  // The fake keeps each subscription it is given, and it goes into the store before the tabs are
  // built.
  auto manager = std::make_shared<mainpagetest::FakeMainPageTradeManager>();
  store->setTradeManagerCommunicate(manager);
  auto tabs = showTabRoot();
  ASSERT_NE(tabs, nullptr);
  auto page = std::dynamic_pointer_cast<Framework_IssueMainVC>(
      platform::ui::Storyboard(mainpage::kIssueStoryboard).instantiateViewControllerWithIdentifier(mainpage::kIssueMainVC));
  auto* mainNavigation = dynamic_cast<platform::ui::NavigationController*>(tabs->viewControllers()[0].get());
  ASSERT_NE(mainNavigation, nullptr);
  // The page is pushed inside the first tab, so that the hand-over has a trade tab to switch to.
  mainNavigation->pushViewController(page, false);
  ui::settle();
  selectSegment(*page, 1);
  auto* current = waitForList<Framework_IssueNowSubscribeVC>(*page, 1);
  ASSERT_NE(current, nullptr);
  ASSERT_EQ(current->sections().rowsOf(0).size(), 12u) << "twelve commodities of one market";

  // Row 11 of section 0 (section x 10 + row would name row 1 of section 1).
  platform::ui::TableView& table = *current->tableView();
  // The row is brought into view first, since the test needs a visible button to tap.
  table.scrollToRow({0, 11}, platform::ui::ScrollPosition::Middle);
  ui::settle();
  auto* cell = dynamic_cast<Framework_IssueCell*>(table.cellForRowAtIndexPath({0, 11}));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->subscribeBtn()->isVisible());
  ui::tap(cell->subscribeBtn());
  ui::settle();
  ASSERT_EQ(manager->subscriptions.size(), 1u);
  // The expected commodity is read from the list's own data at row 11, so a button wired to
  // another row would show here.
  EXPECT_EQ(manager->subscriptions[0].commodityID, current->sections().rowsOf(0)[11].commodityID);
  EXPECT_EQ(manager->subscriptions[0].marketID, "1001");
  EXPECT_FALSE(manager->subscriptions[0].tradeModeID.has_value());

  EXPECT_EQ(tabs->selectedIndex(), Framework_MainTabBarVC::kTradeIndex);
  const auto& trade = tabs->viewControllers()[Framework_MainTabBarVC::kTradeIndex];
  // The fake returns a bare navigation controller with no tab item of its own, so the title, tag
  // and picture checked here were put on it during the hand-over.
  EXPECT_EQ(trade->tabBarItem().title, mainpage::text("tradeTitle_bottom"));
  EXPECT_EQ(trade->tabBarItem().tag, 3);
  EXPECT_EQ(trade->tabBarItem().image.toImage(),
            Framework_MainTabBarVC::makeTabItem(Framework_MainTabBarVC::kTradeIndex).image.toImage());
  auto* shown = dynamic_cast<platform::ui::NavigationController*>(trade.get());
  ASSERT_NE(shown, nullptr);
  // The cast holds because the fake's gotoIssueView() puts a FakeModuleScreen at the root. The
  // name "subscribe" tells it from the "tradeHome" of the ordinary trade screen.
  EXPECT_EQ(static_cast<FakeModuleScreen*>(shown->topViewController())->name, "subscribe");
  EXPECT_EQ(mainNavigation->topViewController(), page.get()) << "the issue page stays on the main tab";
}

TEST_F(IssuePageTest, WithoutAdvertisementsTheBannerTakesNoRoom) {
  // Only one empty reply is scripted. The first visit uses it up, and the second gets the demo's
  // advertisements.
  news().script("getad", {sim::Envelope::ok("getad").field("JSON", "[]").reply()});
  auto page = showIssuePage();
  EXPECT_EQ(page->adViewHeight(), 0);
  EXPECT_EQ(page->adVC()->scroller(), nullptr);

  navigation->popToRootViewController(false);
  page.reset();
  auto withAds = showIssuePage();
  // The banner's height is 0.3 of the width: 112.5 at 375 points.
  EXPECT_DOUBLE_EQ(withAds->adViewHeight(), 0.3 * 375);
  ASSERT_NE(withAds->adVC()->scroller(), nullptr);
  testsupport::pumpFor(1500ms);
  testsupport::saveScreenshot(window->widget(), "issue-banner.png");
  const auto& ads = withAds->adVC()->adArray();
  // Two advertisements are needed because ads[1] is read below.
  ASSERT_GE(ads.size(), 2u);
  withAds->adVC()->EScrollerViewDidClicked(0);
  EXPECT_TRUE(openedOutside.empty()) << "the leading copy opens nothing";
  // The scroller counts the leading copy as 0, so its index is one ahead of the array and picture
  // 2 is ads[1]. The count of 1 also shows that the click on the copy reported nothing.
  withAds->adVC()->EScrollerViewDidClicked(2);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("adstat") == 1; }));
  EXPECT_EQ(server.requestsNamed("adstat")[0].element("ADID"), ads[1].adID.value_or(""));
}

}  // namespace
