// The main page: the areas laid out per width, the page built on its first appearance
// against the demo operator (screenshot), the one rankings loop across
// reappearances, the fast-track strip's slides on a manual clock, the
// server name, the introduction overlay and the pending mall link.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "MainPageFixture.h"
#include "QV_FrameWork/Controller/MainPage/FrameWork_KSTDView.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageFuncationAreaVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/CollectionView.h"
#include "support/Artifacts.h"

namespace {

using mainpagetest::FakeModuleScreen;
using mainpagetest::MainPageFixture;
using namespace std::chrono_literals;
namespace ui = testsupport::ui;

constexpr double kF = 0.23333333432674408;

class MainPageScreenTest : public MainPageFixture {
 protected:
  // The tab's navigation controller with the main page, shown; the page.
  std::shared_ptr<Framework_MainPageVC> showMainPage(std::shared_ptr<platform::Clock> rankingClock = nullptr) {
    auto root = platform::ui::Storyboard(mainpage::kMainPageStoryboard).instantiateInitialViewController();
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(root.get());
    EXPECT_NE(navigation, nullptr);
    auto page = std::dynamic_pointer_cast<Framework_MainPageVC>(navigation->viewControllers().front());
    if (rankingClock) page->setRankingClock(std::move(rankingClock));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    ui::settle();
    return page;
  }
};

TEST_F(MainPageScreenTest, TheFirstAppearanceBuildsEveryAreaFromTheOperator) {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(false);
  auto page = showMainPage();
  ASSERT_FALSE(page->isFirstUpload());
  EXPECT_FALSE(page->introduceView()->isVisible());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] {
        return page->funcationArea() && !page->funcationArea()->titleFor("NEWS").isEmpty() &&
               page->heights().mainAd > 0 && page->jumpQuick() && page->top5RankListVC()->dataArray_1().size() == 5 &&
               page->top5RankListVC()->dataArray_2().size() == 4;
      },
      15s));
  const double width = platform::ui::Screen::width();
  EXPECT_DOUBLE_EQ(page->heights().mainAd, Framework_MainPageVC::bannerHeight(width));
  // Eleven function items take a third row, in sight without a scroll inside the grid.
  EXPECT_EQ(page->funcationArea()->cellLabelArray().size(), 11u);
  EXPECT_DOUBLE_EQ(page->heights().funcationArea, 10 + 3 * 70 + 2 * 10 + 10);
  EXPECT_DOUBLE_EQ(page->contentHeight(),
                   Framework_MainPageVC::initialContentHeight(width) + page->heights().funcationArea - 170);
  EXPECT_EQ(page->contentScroll()->contentSize().height(), page->contentHeight());
  platform::ui::CollectionView* grid = page->funcationArea()->collectionView();
  EXPECT_LE(grid->maximumContentOffset().y(), grid->minimumContentOffset().y()) << "the grid holds every row";
  auto* last = grid->cellForItemAtIndexPath({0, 10});
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(grid->rect().contains(QRect(last->mapTo(grid, QPoint(0, 0)), last->size())));
  // The first pass asked both top-five lists once, five rows each.
  ASSERT_EQ(asked("tzprank"), 1u);
  EXPECT_EQ(server.requestsNamed("tzprank")[0].element("N"), "5");
  EXPECT_EQ(asked("ddrank"), 1u);
  EXPECT_EQ(server.requestsNamed("getad")[0].element("TYPE"), "3");
  EXPECT_EQ(page->top5RankListVC()->issueGrid()->numberOfItemsInSection(0), 6) << "five and \"more\"";
  // The demo's fourth order row names a market nobody knows: four, no "more".
  EXPECT_EQ(page->top5RankListVC()->ordersGrid()->numberOfItemsInSection(0), 4);
  // Let the pictures arrive, then look at the page.
  testsupport::pumpFor(1500ms);
  const QImage shot = testsupport::saveScreenshot(window->widget(), "main-page.png");
  EXPECT_FALSE(shot.isNull());
  page->contentScroll()->setContentOffset(QPointF(0, page->contentScroll()->maximumContentOffset().y()));
  testsupport::saveScreenshot(window->widget(), "main-page-bottom.png");
}

// The areas one under the other in the scroll content: the banner's height
// follows the width; the strip and the banner take no room without content.
TEST_F(MainPageScreenTest, TheAreasStackInTheirHeightsAtEachWidth) {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(false);
  struct Case {
    int width;
    bool content;  // the operator has a fast-track strip and banner advertisements
  } cases[] = {{375, true}, {320, true}, {375, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.content ? " with" : " without") + " strip and banner");
    if (!c.content) {
      userMarket().reply("gethyperchannel", sim::Envelope::ok("gethyperchannel").reply());
      news().reply("getad", sim::Envelope::ok("getad").field("JSON", "[]").reply());
    }
    platform::ui::Screen::setPortraitSize(QSize(c.width, 568));
    window = std::make_unique<platform::ui::Window>();  // a window of that size
    const std::size_t strips = asked("gethyperchannel");
    auto page = showMainPage();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("gethyperchannel") > strips; }));
    if (c.content) {
      ASSERT_TRUE(testsupport::pumpUntil([&] { return page->jumpQuick() && page->heights().mainAd > 0; }, 15s));
    }
    testsupport::pumpFor(300ms);  // the replies that change nothing have had their turn
    const double banner = (c.width - 16) * kF + 20;
    // The function area holds every row of its items (eleven take three rows).
    EXPECT_DOUBLE_EQ(page->heights().funcationArea, 10 + 3 * 70 + 2 * 10 + 10);
    const std::vector<std::pair<const char*, double>> areas = {{"funcationAreaView", page->heights().funcationArea},
                                                                {"issueView", 44},
                                                                {"fastTrackView", c.content ? 44 : 0},
                                                                {"mainAdView", c.content ? banner : 0},
                                                                {"top5RankListView", 232}};
    int y = 0;
    double total = 40;  // 40 points under the rankings
    for (const auto& [name, height] : areas) {
      total += height;
      SCOPED_TRACE(name);
      auto* area = page->contentScroll()->contentView()->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(area, nullptr);
      EXPECT_EQ(area->geometry(), QRect(0, y, c.width, static_cast<int>(height)));
      EXPECT_EQ(area->isVisible(), height > 0);
      y += static_cast<int>(height);
    }
    EXPECT_DOUBLE_EQ(page->contentScroll()->contentSize().height(), total);
    window->setRootViewController(nullptr);
    ui::settle();
  }
  platform::ui::Screen::setPortraitSize({});
}

TEST_F(MainPageScreenTest, AReappearanceWithinTheSleepKeepsOneRankingsLoop) {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(false);
  auto clock = std::make_shared<platform::ManualClock>();
  auto page = showMainPage(clock);
  ASSERT_TRUE(clock->waitForSleepers(1));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->top5RankListVC()->dataArray_2().size() == 4; }));
  EXPECT_EQ(asked("tzprank"), 1u);
  EXPECT_EQ(asked("ddrank"), 1u);

  // Another screen over the page, and back after 20 seconds.
  page->navigationController()->pushViewController(std::make_shared<FakeModuleScreen>("other"), false);
  ui::settle();
  EXPECT_FALSE(page->isRefreshingRankings());
  clock->advance(20s);
  page->navigationController()->popViewController(false);
  ui::settle();
  ASSERT_TRUE(page->isRefreshingRankings());
  // The new loop refreshes the page shown (issue) at once, and only that.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("tzprank") == 2; }));
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(40s);  // the first loop's sleep would end now
  testsupport::pumpFor(300ms);
  EXPECT_EQ(asked("tzprank"), 2u);
  clock->advance(20s);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("tzprank") == 3; }));
  testsupport::pumpFor(300ms);
  EXPECT_EQ(asked("tzprank"), 3u) << "one loop";
  EXPECT_EQ(asked("ddrank"), 1u);

  // The order page shown: the next pass asks the order list.
  page->top5RankListVC()->OrdersBtnClick();
  EXPECT_FALSE(page->top5RankListVC()->isIssue());
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(60s);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("ddrank") == 2; }));
  EXPECT_EQ(asked("tzprank"), 3u);
  page->dispose();
  EXPECT_FALSE(page->isRefreshingRankings());
}

TEST_F(MainPageScreenTest, APendingMallLinkOpensTheProductOnce) {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(false);
  store->setMoreActionDic({{"name", "other"}});
  auto page = showMainPage();
  EXPECT_TRUE(webShop->starts.empty());
  EXPECT_EQ(store->moreActionDic().value("name", ""), "other") << "another action stays";

  store->setMoreActionDic({{"name", "webShop"}, {"info", {{"ID", "77"}}}});
  page->navigationController()->pushViewController(std::make_shared<FakeModuleScreen>("other"), false);
  page->navigationController()->popViewController(false);
  ui::settle();
  ASSERT_EQ(webShop->starts.size(), 1u);
  const WebShop_StartVO& start = webShop->starts[0];
  EXPECT_EQ(start.webUrl, store->ombrixServerUrl().value_or("") + "/site/products/id/77/pinscode/PINS-demo/sessionid/880001/from/2");
  EXPECT_EQ(start.yinLianScheme, "unionmarvolen");
  EXPECT_EQ(start.aliPayScheme, "zfbmarvolen");
  EXPECT_TRUE(start.wexinShare && start.qqShare && start.sinaShare);
  auto* mall = dynamic_cast<FakeModuleScreen*>(page->navigationController()->topViewController());
  ASSERT_NE(mall, nullptr);
  EXPECT_TRUE(mall->hidesBottomBarWhenPushed());
  EXPECT_TRUE(store->moreActionDic().is_null());

  page->navigationController()->popViewController(false);
  ui::settle();
  EXPECT_EQ(webShop->starts.size(), 1u) << "consumed once";
}

TEST_F(MainPageScreenTest, TheIntroductionShowsUntilItIsTappedOnce) {
  Framework_NSUserDefaultsTools::setFirstLoadMainPage(true);
  auto first = showMainPage();
  ASSERT_TRUE(first->introduceView()->isVisible());
  testsupport::saveScreenshot(window->widget(), "main-page-introduction.png");
  ASSERT_TRUE(ui::tap(window->widget()->findChild<QWidget*>("introduceBtn")));
  EXPECT_FALSE(first->introduceView()->isVisible());
  EXPECT_FALSE(Framework_NSUserDefaultsTools::isFirstLoadMainPage());
  auto second = showMainPage();
  EXPECT_FALSE(second->introduceView()->isVisible());
}

TEST_F(MainPageScreenTest, TheServerNameShowsAndTheButtonRestsThreeSeconds) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Clock::setDefaultClock(clock);
  auto page = std::make_shared<Framework_MainPageVC>();
  auto navigation = show(page);  // appears; its own loops take this clock too
  page->serverButton()->tap();
  EXPECT_FALSE(page->serverButton()->isEnabled());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("hqqzjmc") == 1; }));
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    for (auto* label : page->view()->findChildren<QLabel*>())
      if (label->text().contains(QStringLiteral("华东前置01"))) return true;
    return false;
  }));
  page->serverButton()->tap();  // resting: nothing
  EXPECT_EQ(asked("getframeservername"), 1u);
  EXPECT_EQ(server.requestsNamed("getframeservername")[0].element("PINSCODE"), "PINS-demo");
  // The rest ends on the clock.
  for (int i = 0; i < 10 && !page->serverButton()->isEnabled(); ++i) {
    clock->advance(1s);
    testsupport::pumpFor(50ms);
  }
  EXPECT_TRUE(page->serverButton()->isEnabled());

  // A refused first query gives the button back at once.
  userMarket().script("getframeservername", {sim::Envelope("getframeservername").retcode(-1).message("x").reply()});
  page->serverButton()->tap();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->serverButton()->isEnabled(); }));
  EXPECT_EQ(asked("hqqzjmc"), 1u);
}

// ---- the fast-track strip ----

class FastTrackStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::motion::setAnimationsEnabled(false);
    clock = std::make_shared<platform::ManualClock>();
    platform::Clock::setDefaultClock(clock);
    strip = std::make_unique<FrameWork_KSTDView>();
    strip->resize(375, 44);
    strip->show();
    strip->setRandomSource([](std::size_t) { return std::size_t{0}; });  // keeps the server's order
  }
  void TearDown() override {
    strip.reset();
    platform::Clock::setDefaultClock(nullptr);
    platform::ui::motion::setAnimationsEnabled(true);
  }
  static std::vector<Orvane_GethyperchannelResultListRec> records(int count) {
    std::vector<Orvane_GethyperchannelResultListRec> list;
    for (int i = 0; i < count; ++i) {
      Orvane_GethyperchannelResultListRec row;
      row.imageURL = "strip/" + std::to_string(i) + ".png";
      row.jumpURL = std::string(1, static_cast<char>('A' + i));
      list.push_back(row);
    }
    return list;
  }
  std::string shown() const { return strip->imageInfo() ? strip->imageInfo()->jumpURL.value_or("") : "(none)"; }
  // Advances the clock by `seconds` one second at a time, as the strip counts.
  void wait(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ASSERT_TRUE(clock->waitForSleepers(1));
      clock->advance(1s);
      testsupport::pumpFor(20ms);
    }
  }

  std::shared_ptr<platform::ManualClock> clock;
  std::unique_ptr<FrameWork_KSTDView> strip;
};

TEST_F(FastTrackStripTest, OneRecordStaysStill) {
  strip->startAmimalWithArray(records(1));
  EXPECT_EQ(shown(), "A");
  EXPECT_EQ(strip->loopsStarted(), 0u);
  EXPECT_FALSE(clock->waitForSleepers(1, 200ms));
}

TEST_F(FastTrackStripTest, SlidesComeAfterTenThenEveryElevenSecondsInTheShuffledOrder) {
  for (int count : {2, 3}) {
    strip = std::make_unique<FrameWork_KSTDView>();
    strip->resize(375, 44);
    strip->show();
    strip->setRandomSource([](std::size_t) { return std::size_t{0}; });
    strip->startAmimalWithArray(records(count));
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(strip->allArray().size(), static_cast<std::size_t>(2 * count));
    wait(9);
    EXPECT_EQ(shown(), "A") << "nothing before 10 seconds";
    wait(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown() == "B"; }));
    std::string sequence = "AB";
    for (int slide = 0; slide < 2 * count; ++slide) {
      wait(10);
      const std::string before = shown();
      testsupport::pumpFor(30ms);
      EXPECT_EQ(shown(), before) << "nothing before 11 seconds";
      wait(1);
      ASSERT_TRUE(testsupport::pumpUntil([&] { return shown() != before; }));
      sequence += shown();
    }
    EXPECT_EQ(sequence, count == 2 ? "ABABAB" : "ABCABCAB") << count << " records";
    // The picture coming in last is the one imageInfo names.
    const std::int64_t inFront = strip->isrun() ? strip->entryOfImageTwo() : strip->entryOfImageOne();
    EXPECT_EQ(strip->allArray()[static_cast<std::size_t>(inFront)].jumpURL, strip->imageInfo()->jumpURL);
    strip->setIsAnimal(false);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !clock->waitForSleepers(1, 0ms); }, 2s)) << "the loop stopped at once";
  }
}

// Another tab in front hides the strip: it stands still (no slide, no log
// line per slide) and goes on once it shows again.
TEST_F(FastTrackStripTest, AHiddenStripStandsStillUntilShownAgain) {
  strip->startAmimalWithArray(records(2));
  strip->hide();
  wait(40);
  EXPECT_EQ(shown(), "A");
  strip->show();
  wait(11);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return shown() == "B"; }));
}

TEST_F(FastTrackStripTest, AStoppedStripNeverSlidesAgain) {
  strip->startAmimalWithArray(records(2));
  wait(5);
  strip->setIsAnimal(false);
  clock->advance(30s);
  testsupport::pumpFor(100ms);
  EXPECT_EQ(shown(), "A");
}

}  // namespace
