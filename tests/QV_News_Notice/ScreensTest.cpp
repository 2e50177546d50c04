// The module's screens: the base screen's bar, server-name zone and busy
// indicator, and the welcome controller's load into the side's home screen
// or its failure alert. Screenshots go to the artifacts folder.

#include <gtest/gtest.h>

#include <QLabel>

#include <chrono>
#include <memory>

#include "NewsFixture.h"
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MainViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MarketViewController.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"
#include "support/UiTest.h"

namespace {

using newstest::NewsFixture;
using namespace std::chrono_literals;
namespace ui = testsupport::ui;

// The smallest concrete screen over the base controller. Its title is the one thing that differs
// between instances, so a test can tell two screens of one bar apart or find a screen by its text.
class TitledScreen : public News_Notice_BaseViewController {
 public:
  explicit TitledScreen(QString title) : title_(std::move(title)) {}

 protected:
  void viewDidLoad() override {
    // The base set-up runs first, so the title is applied to a screen whose base part has loaded.
    News_Notice_BaseViewController::viewDidLoad();
    setLogoTitle(title_);
  }

 private:
  QString title_;
};

// The notice home's markets have arrived and its shown page has loaded, so
// no request of the test is left running when it ends.
bool noticeHomeSettled(const Notice_MainViewController& home) {
  // The order of the tests matters: shownPage() may still be null while the home is being built,
  // so it is checked before finishedLoads() is read through it. The available markets are read
  // from the shared memory data, not from the home.
  return !home.isFetchingMarkets() && News_NoticeMemoryData::GetInstance()->noticeAvailableMarketInfo() &&
         home.shownPage() && home.shownPage()->finishedLoads() >= 1;
}

class ScreensTest : public NewsFixture {
 protected:
  void TearDown() override {
    // The default clock is static state, so a manual clock left in place would reach later tests.
    // It goes before the fixture's own teardown, which therefore doesn't run on a clock that
    // nobody advances any more.
    platform::Clock::setDefaultClock(nullptr);
    NewsFixture::TearDown();
  }

  // `screen` at the root of a navigation controller in the window.
  std::shared_ptr<platform::ui::NavigationController> show(std::shared_ptr<platform::ui::ViewController> screen) {
    // The screen is moved into the navigation controller before the window gets it, so it loads
    // with a bar to put its zone in. Settling afterwards lets callers read the bar and the zone
    // straight away.
    auto navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
    window->setRootViewController(navigation);
    ui::settle();
    return navigation;
  }
};

TEST_F(ScreensTest, TheZoneRestsThreeSecondsAfterTheReplyOnTheClock) {
  auto clock = std::make_shared<platform::ManualClock>();
  // The manual clock must be in place before the tap, because the rest of the zone is timed on the
  // default clock.
  platform::Clock::setDefaultClock(clock);
  auto screen = std::make_shared<TitledScreen>("资讯");
  auto navigation = show(screen);
  auto* zone = screen->serverNameView();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->parentWidget(), navigation->navigationBar());
  EXPECT_EQ(zone->size(), News_Notice_ServerNameZone::kZoneSize);
  EXPECT_EQ(navigation->navigationBar()->barTintColor(), News_Notice_BaseViewController::kBarColour);

  // Asks the server anew at each call, so the same lambda counts the requests before and after the
  // second tap.
  const auto answered = [&] { return server.requestsNamed("getsname").size(); };
  // The baseline is taken before the tap. The server's name appears as additional child widgets of
  // the screen's view, so a higher count later means that it is shown.
  const int labelsBefore = static_cast<int>(screen->view()->findChildren<QWidget*>().size());
  ASSERT_TRUE(ui::tap(zone));
  EXPECT_FALSE(zone->isEnabled());
  // Advancing is useful once something sleeps on the clock. If time moved before the rest began,
  // that time would not count towards it and the zone would still be disabled at the end.
  ASSERT_TRUE(clock->waitForSleepers(1)) << "the probe answered and the rest began";
  EXPECT_EQ(answered(), 1u);
  EXPECT_EQ(server.requestsNamed("getsname")[0].element("PINSCODE"), "DEMOPINS0001");
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return static_cast<int>(screen->view()->findChildren<QWidget*>().size()) > labelsBefore; }))
      << "the server's name is shown over the screen";
  zone->tap();  // a tap while resting does nothing
  // 2900 ms is just short of the three seconds. The short pump in real time gives a zone that
  // wakes too early the chance to show it before the check.
  clock->advance(2900ms);
  testsupport::pumpFor(50ms);
  EXPECT_FALSE(zone->isEnabled());
  EXPECT_EQ(answered(), 1u);
  // 2900 + 200 = 3100 ms, which is past the three seconds. Enabling the zone needs the event loop
  // to turn, hence the pumping wait instead of a direct check.
  clock->advance(200ms);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return zone->isEnabled(); }));
  testsupport::saveScreenshot(window->widget(), "news-base-screen.png");
}

TEST_F(ScreensTest, AFailedProbeShowsNothingAndTheZoneComesBack) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Clock::setDefaultClock(clock);
  // The scripted refusal takes the place of the demo server's reply to the probe. It has a
  // message, so the test also shows that this text is not brought up on the screen.
  servlet().script("getsname", {sim::Envelope("getsname").retcode(-1).message("x").reply()});
  auto screen = std::make_shared<TitledScreen>("公告");
  show(screen);
  const auto before = screen->view()->findChildren<QWidget*>().size();
  screen->showServerName();
  // A sleeper on the clock means that the rest has begun after a refused probe too.
  ASSERT_TRUE(clock->waitForSleepers(1));
  // Without this pump the widget count would be compared before a toast had any chance to appear,
  // and the check would prove nothing.
  testsupport::pumpFor(50ms);
  EXPECT_EQ(screen->view()->findChildren<QWidget*>().size(), before) << "no toast";
  // Exactly three seconds are enough here: a sleeper whose time is reached wakes, it need not be
  // passed.
  clock->advance(3s);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->serverNameView()->isEnabled(); }));
}

TEST_F(ScreensTest, ScreensOfOneBarShareOneZone) {
  auto first = std::make_shared<TitledScreen>("一");
  auto navigation = show(first);
  auto second = std::make_shared<TitledScreen>("二");
  navigation->pushViewController(second, false);
  ui::settle();
  // The search goes by type through the whole bar, so a second zone added by the pushed screen
  // would be found wherever it sits.
  const auto zones = navigation->navigationBar()->findChildren<News_Notice_ServerNameZone*>();
  ASSERT_EQ(zones.size(), 1u) << "never stacked";
  EXPECT_EQ(second->serverNameView(), zones[0]);
  EXPECT_EQ(zones[0]->screenView(), second->view()) << "the shown screen owns it";
  EXPECT_EQ(second->title(), "二");

  // Without a navigation controller the screen has a bar of its own.
  auto alone = std::make_shared<TitledScreen>("独立");
  window->setRootViewController(alone);
  ui::settle();
  ASSERT_NE(alone->serverNameView(), nullptr);
  // Two steps up: the zone's parent is the screen's own bar, and that bar's parent is the screen's
  // view.
  EXPECT_EQ(alone->serverNameView()->parentWidget()->parentWidget(), alone->view());
  EXPECT_NE(ui::find(*window, "独立"), nullptr);
}

TEST_F(ScreensTest, TheIndicatorBlocksOnlyWhileShown) {
  auto screen = std::make_shared<TitledScreen>("资讯");
  show(screen);
  screen->hideActivityIndicatorView();  // never shown: nothing happens
  EXPECT_FALSE(screen->isActivityIndicatorShown());
  // The shown state is read directly after each call, with no event loop turn between, so show and
  // hide must change it at once.
  screen->showActivityIndicatorView();
  EXPECT_TRUE(screen->isActivityIndicatorShown());
  screen->hideActivityIndicatorView();
  EXPECT_FALSE(screen->isActivityIndicatorShown());
}

TEST_F(ScreensTest, TheNoticeTabLoadsIntoItsHomeScreen) {
  News_NoticeNSUserDefaultsTool::setFirstGotoNotice(true);  // not the first visit: no settings screen
  auto tab = bridge->gotNoticeViewByMemberArray({});
  // Putting the tab into the window brings up its view, and that starts the load. The first
  // screenshot is taken before waiting for the home.
  window->setRootViewController(tab);
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "news-notice-loading.png");
  auto* navigation = dynamic_cast<News_Notice_WelcomeNVC*>(tab.get());
  ASSERT_NE(navigation, nullptr);
  // The home becomes the top screen once the start-up load has succeeded, so the wait pumps events
  // until the type of the top controller changes. The pointer is fetched again afterwards.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return dynamic_cast<Notice_MainViewController*>(navigation->topViewController()) != nullptr; }));
  auto* home = dynamic_cast<Notice_MainViewController*>(navigation->topViewController());
  // The home goes on to fetch its markets and its first page by itself. Both must be in before the
  // market list is read and before the test may end.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return noticeHomeSettled(*home); }));
  ASSERT_FALSE(home->marketArray().empty());
  EXPECT_EQ(home->marketArray()[0].marketID, "-1");
  EXPECT_EQ(state()->notice_TypeArray()->size(), 3u);
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the home replaces the stack";
  ASSERT_FALSE(requestNames().empty());
  EXPECT_EQ(requestNames()[0], "gettype");
  ui::settle();
  const QImage shot = testsupport::saveScreenshot(window->widget(), "news-notice-home.png");
  EXPECT_FALSE(shot.isNull());
}

TEST_F(ScreensTest, TheFirstNoticeVisitOpensTheSettingsAndTheNextBuildsTheTabs) {
  // The flag is kept in the user defaults and outlives a test, so the first visit is set up
  // explicitly. False means that the notice side has not been visited.
  News_NoticeNSUserDefaultsTool::setFirstGotoNotice(false);
  auto tab = bridge->gotNoticeViewByMemberArray({});
  window->setRootViewController(tab);
  auto* navigation = dynamic_cast<News_Notice_WelcomeNVC*>(tab.get());
  ASSERT_NE(navigation, nullptr);
  // The top controller may be null while the load runs, so it is tested before its name is read.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return navigation->topViewController() &&
           navigation->topViewController()->objectName() == QStringLiteral("Notice_SettingsViewController");
  }));
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  // The settings screen lies above the home, which is therefore entry 0 of the stack. The stack
  // keeps it alive, so the raw pointer stays good after the pop below.
  auto* home = dynamic_cast<Notice_MainViewController*>(navigation->viewControllers()[0].get());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->tabBuilds(), 0) << "no tabs on the first visit";
  // Opening the settings has already written the flag, so a later visit doesn't count as the
  // first.
  EXPECT_TRUE(News_NoticeNSUserDefaultsTool::firstGotoNotice());
  // Popping the settings shows the home again, and this second appearance builds the tabs that
  // tabBuilds() reported as 0 above.
  navigation->popViewController(false);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return noticeHomeSettled(*home); }));
  EXPECT_EQ(home->marketArray().at(0).marketID, "-1");
}

TEST_F(ScreensTest, AFailedNoticeLoadShowsTheReasonAndStays) {
  // A refusal with a message of its own: the same text must reach the alert and, after a prefix,
  // the loading screen.
  servlet().script("gettype", {sim::Envelope("gettype").retcode(-3).message("公告服务维护中").reply()});
  auto tab = bridge->gotNoticeViewByMemberArray({});
  window->setRootViewController(tab);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; }));
  EXPECT_EQ(ui::alertMessage(*window), "公告服务维护中");
  testsupport::saveScreenshot(window->widget(), "news-notice-failed-alert.png");
  ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
  // Closing the alert leaves the loading screen on top, now with the reason as its text.
  EXPECT_NE(ui::topScreenAs<News_Notice_LoadingVC>(*window), nullptr) << "nothing is retried";
  EXPECT_NE(ui::find(*window, "加载失败：公告服务维护中"), nullptr);
  testsupport::saveScreenshot(window->widget(), "news-notice-failed.png");
}

}  // namespace
