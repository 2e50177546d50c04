// The welcome flow: version decision, remembered logon outcomes, advertisement
// choice and time, the device report's attempts, the skip button, and whole
// launches against the loopback user-and-market service.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/Thread/Framework_CheckLogonThread.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "StoreFixture.h"
#include "central/CommonRequestsDefaults.h"
#include "central/FrameListsDefaults.h"
#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ProcessExit.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "util/Views/NetWorkFile.h"

namespace {

using VD = Framework_VersionDecision;

// Parts are compared from the left as numbers, so 10 beats 9 in the second part. A missing part
// counts as 0, which makes "2.0" equal to "2.0.0", and "3.1" beats "3.0.9" already in the second
// part.
TEST(WelcomeVersion, ComparesVersionsAsNumbers) {
  EXPECT_GT(Framework_compareVersions("1.10.0", "1.9.3"), 0);  // text order would say less
  EXPECT_EQ(Framework_compareVersions("2.0", "2.0.0"), 0);
  EXPECT_LT(Framework_compareVersions("3.0.9", "3.1"), 0);
}

TEST(WelcomeVersion, DecisionTable) {
  // `last` is the newest version the server reports and `forced` its flag as text; `ignored` says
  // that the user postponed the update.
  struct Case {
    const char* current;
    const char* last;
    const char* forced;
    bool ignored;
    VD expected;
  };
  const Case cases[] = {
      {"1.0.0", "1.0.0", "Y", false, VD::Proceed},         // equal versions win over "Y"
      {"1.9.0", "1.10.0", "Y", false, VD::ForcedUpdate},
      {"1.9.0", "1.10.0", "Y", true, VD::ForcedUpdate},    // a required update cannot be postponed
      {"1.9.0", "1.10.0", "N", false, VD::OptionalUpdate},
      {"1.9.0", "1.10.0", "N", true, VD::Proceed},         // postponed in this store
      {"1.9.0", "1.10.0", "X", false, VD::Proceed},        // neither Y nor N
      {"2.0.0", "1.10.0", "Y", false, VD::Proceed},        // server older than the running version
  };
  for (const auto& c : cases) {
    Framework_VersionInfoVO record;
    record.currentVersion = c.current;
    record.lastVersion = c.last;
    record.forcedUpdate = c.forced;
    record.ingoreUpdate = c.ignored;
    // The label names the versions and the flag but not `ignored`, so two rows that differ only
    // there print alike.
    EXPECT_EQ(Framework_decideVersion(&record), c.expected) << c.current << " " << c.last << " " << c.forced;
  }
  // Without a version record, as after a failed request, the launch goes on.
  EXPECT_EQ(Framework_decideVersion(nullptr), VD::Proceed);
}

TEST(WelcomeAdvert, ChoiceIsAPureFunctionOfListIndexAndCache) {
  const std::vector<Framework_WelcomeAD> ads = {{{"imgurl", "a.png"}}, {{"imgurl", "b.png"}}, {{"imgurl", "c.png"}}};
  // The predicate stands in for the look into the picture cache. It holds its own copy of the
  // names, because it outlives the call that builds it.
  const auto cachedOnly = [](std::vector<std::string> names) {
    return [names](const std::string& url) { return std::find(names.begin(), names.end(), url) != names.end(); };
  };
  // Stored index at the last entry: starts again at 0, first cached one wins.
  auto choice = Framework_chooseWelcomeAD(ads, "2", cachedOnly({"b.png", "c.png"}));
  // The stored index 2 is the last entry, so the search begins at 0. "a.png" is not cached and is
  // passed over, which leaves index 1.
  EXPECT_EQ(choice.index, 1u);
  EXPECT_TRUE(choice.cached);
  // Starts after the stored index.
  choice = Framework_chooseWelcomeAD(ads, "0", cachedOnly({"a.png", "c.png"}));
  // The search begins at 1, behind the stored index. "a.png" is cached too, but it lies before the
  // start and is not reached, because "c.png" matches first.
  EXPECT_EQ(choice.index, 2u);
  // None cached: the second pass stops at the first entry with an address.
  choice = Framework_chooseWelcomeAD(ads, "0", cachedOnly({}));
  // Entries 1 and 2 are not cached, so the search returns to the beginning and accepts entry 0
  // although its picture is missing. `cached` tells the caller about that.
  EXPECT_EQ(choice.index, 0u);
  EXPECT_FALSE(choice.cached);
  // First pass finds nothing after the start; the second finds a cached earlier one.
  choice = Framework_chooseWelcomeAD(ads, "1", cachedOnly({"a.png"}));
  // The search begins at 2, finds "c.png" uncached, and then takes "a.png" from the beginning of
  // the list.
  EXPECT_EQ(choice.index, 0u);
  EXPECT_TRUE(choice.cached);
  // Unreadable index reads as none; empty addresses are skipped; empty list.
  const std::vector<Framework_WelcomeAD> holes = {{{"imgurl", ""}}, {{"id", "7"}}, {{"imgurl", "z.png"}}};
  choice = Framework_chooseWelcomeAD(holes, "x", cachedOnly({}));
  // "z.png" has an address but is not cached, and the result is still no choice. The acceptance of
  // an uncached entry seen above with stored index "0" does not happen when no index is readable.
  EXPECT_FALSE(choice.index);
  EXPECT_FALSE(Framework_chooseWelcomeAD({}, std::nullopt, cachedOnly({})).index);
}

TEST(WelcomeAdvert, TimeIsClampedToOneToThirtyElseThree) {
  // Both limits are included. A value outside them falls back to 3 and is not moved to the nearest
  // limit: "45" gives 3, not 30. "2.5" is rejected as a whole instead of being cut to 2.
  const std::pair<std::optional<std::string>, int> cases[] = {
      {"1", 1}, {"30", 30}, {"12", 12}, {"0", 3}, {"45", 3}, {"-5", 3}, {"abc", 3}, {"2.5", 3}, {std::nullopt, 3}};
  for (const auto& [time, seconds] : cases) EXPECT_EQ(Framework_welcomeADSeconds(time), seconds) << time.value_or("-");
}

// The tests put a welcome screen into a real window, let it talk to the loopback services, and
// read the outcome from two places: which controller is the window's root, and which requests the
// server recorded. Much of the flow is asynchronous, so a result is usually awaited by pumping the
// event loop with a time limit.
class WelcomeFlowTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    sim::installUserMarketDefaults(userMarket(), demo());
    sim::installFrameListsDefaults(central());
    sim::installAdvertisementDefaults(server.servlet("/news"));
    Framework_registerIntroScreens();
    Framework_registerMainTabScreens();
    Framework_registerWelcomeScreens();
    // An absent flag reads as true, so it is stored as false to make these launches count as later
    // starts.
    Framework_NSUserDefaultsTools::setFirstLoad(false);
    Framework_WelcomeVC::setReachability([] { return true; });
    // The state of the device report belongs to the class, not to a screen, and would otherwise
    // carry over from the previous test.
    Framework_WelcomeVC::resetDeviceReport();
  }
  void TearDown() override {
    Framework_CheckLogonThread::unregisterFromStore();
    // The root is released first and the event loop then runs briefly, so that work already queued
    // by the screen finishes while the services of the base fixture still exist.
    window.setRootViewController(nullptr);
    testsupport::pumpFor(std::chrono::milliseconds(50));
    Framework_WelcomeVC::setReachability(nullptr);
    // The code lives in the user defaults and would decide which way the next test's launch takes.
    Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
    StoreFixture::TearDown();
  }

  // The user-and-market service's settings for these launches.
  sim::UserMarketDemo demo() {
    sim::UserMarketDemo made;
    made.webBaseURL = "http://web.example";
    // The first address leads to the servlet on which SetUp() installs the advertisement replies.
    // The second is the prefix that is put before an advertisement's `imgurl`.
    made.addresses["IS"] = server.url("/news");
    made.addresses["DS"] = server.url("/detail/");
    return made;
  }
  std::shared_ptr<Framework_WelcomeVC> showWelcome() {
    auto welcome = std::make_shared<Framework_WelcomeVC>();
    // Setting the root replaces the screen of an earlier call, so a test can call this repeatedly
    // to begin again in the same window.
    window.setRootViewController(welcome);
    // The view is loaded at once, so a test may call the screen's methods directly without first
    // showing the window.
    welcome->loadViewIfNeeded();
    return welcome;
  }
  bool rootIsTabRoot() const {
    return dynamic_cast<Framework_MainTabBarVC*>(window.rootViewController().get()) != nullptr;
  }
  bool rootIsLogon() const {
    const auto& root = window.rootViewController();
    // The logon screen is recognised by exclusion: any root that is neither the tab root nor a
    // welcome screen counts, so this also returns true for an unrelated controller. An empty
    // window does not count.
    return root && !rootIsTabRoot() && !dynamic_cast<Framework_WelcomeVC*>(root.get());
  }
  std::vector<std::string> xmlRequestNames() const {
    // Only XML requests are kept, in the order of the server's record; requests of other kinds are
    // left out.
    std::vector<std::string> names;
    for (const auto& r : server.requests())
      if (r.kind == sim::RecordedRequest::Kind::Xml) names.push_back(r.name);
    return names;
  }

  platform::ui::Window window;
};

std::shared_ptr<Orvane_PinsResponseVO> pinsReply(std::int64_t code) {
  auto reply = std::make_shared<Orvane_PinsResponseVO>();
  // `result` is optional, and emplace() creates it before the fields are set. The code is passed
  // as text, as the reply carries it.
  auto& result = reply->result.emplace();
  result.RETCODE = std::to_string(code);
  result.userID = "demo";
  result.source = "1";
  return reply;
}

TEST_F(WelcomeFlowTest, CheckpinsOutcomes) {
  // The accepted reply below does not contain the pins. The `pinsCode` of the logged-on user has
  // to come from this stored value.
  Framework_NSUserDefaultsTools::setActiveCode(std::string("DEMOPINS0001"));
  {  // Code 0: a refusal, not a logon; the alert is shown and the screen stays.
    auto welcome = showWelcome();
    welcome->didReceiveResponseVO(pinsReply(0));
    EXPECT_FALSE(Framework_MemoryData::GetInstance()->logonUserInfo());
    EXPECT_EQ(window.rootViewController().get(), welcome.get());
  }
  // Each code needs a new screen, because the one before has been replaced by the logon screen.
  for (std::int64_t code : {-1040, -1041}) {  // pins no longer accepted: the logon screen
    auto welcome = showWelcome();
    welcome->didReceiveResponseVO(pinsReply(code));
    EXPECT_TRUE(rootIsLogon()) << code;
    EXPECT_FALSE(Framework_MemoryData::GetInstance()->logonUserInfo());
  }
  {  // Positive code: the user is logged on with the code as session ID.
    auto welcome = showWelcome();
    welcome->didReceiveResponseVO(pinsReply(123456));
    // The user is in the store as soon as the reply has been handled, whereas the change to the
    // tab root needs the event loop and is awaited below.
    auto user = Framework_MemoryData::GetInstance()->logonUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->sessionID, "123456");
    EXPECT_EQ(user->pinsCode, "DEMOPINS0001");
    EXPECT_EQ(Framework_NSUserDefaultsTools::getUserName(), "demo");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return rootIsTabRoot(); }, std::chrono::seconds(10)));
  }
}

TEST_F(WelcomeFlowTest, WithoutNetworkOnlyAnUnrestrictedApplicationTellsTheUser) {
  using platform::services::CellularDataRestriction;
  using platform::services::DeviceInfo;
  Framework_WelcomeVC::setReachability([] { return false; });
  std::vector<QUrl> opened;
  // The opener and the exit function below write into local vectors by reference, so both are put
  // back at the end of the test.
  platform::ui::UrlOpener::setOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  std::vector<int> exits;
  // Recording the exit code instead of ending the process is what lets the test observe the
  // closing of the application. The previous function is kept for restoring.
  const auto previousExit = platform::setExitFunction([&](int code) { exits.push_back(code); });
  // The result is null both when nothing is presented and when the presented controller is not an
  // alert.
  const auto alertOf = [](const Framework_WelcomeVC& welcome) {
    return dynamic_cast<platform::ui::AlertController*>(welcome.presentedViewController());
  };

  {  // Barred from cellular data: nothing is shown, nothing is asked, nothing ends.
    DeviceInfo::setCellularDataRestrictionOverride(CellularDataRestriction::Restricted);
    auto welcome = showWelcome();
    welcome->runLaunchFlow();
    // Nothing is expected to happen, so the event loop gets some time to deliver anything delayed
    // before the checks.
    testsupport::pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(alertOf(*welcome), nullptr);
    EXPECT_EQ(window.rootViewController().get(), welcome.get());
    EXPECT_TRUE(xmlRequestNames().empty());
  }
  const struct {
    CellularDataRestriction state;
    const char* settingsPage;  // VELK_NETWORK_SETTINGS_URL; none: the desktop has no such page
  } cases[] = {{CellularDataRestriction::NotRestricted, "settings://network"},
               {CellularDataRestriction::Unknown, "settings://network"},
               {CellularDataRestriction::NotRestricted, nullptr}};
  // An unknown restriction state is treated like an unrestricted one: the alert appears in both.
  // The third round repeats the first without a settings page, and the application must still
  // close.
  for (const auto& c : cases) {
    DeviceInfo::setCellularDataRestrictionOverride(c.state);
    if (c.settingsPage) ::setenv("VELK_NETWORK_SETTINGS_URL", c.settingsPage, 1);
    else ::unsetenv("VELK_NETWORK_SETTINGS_URL");
    opened.clear();
    exits.clear();
    auto welcome = showWelcome();
    welcome->runLaunchFlow();
    auto* alert = alertOf(*welcome);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), platform::ui::Bundle::main().text("have no network"));
    // There must be exactly one button, since the checks below use index 0.
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, platform::ui::Bundle::main().text("confirmButtonTitile"));
    // The server's record covers the whole test, so this also confirms that the earlier rounds
    // sent nothing.
    EXPECT_TRUE(xmlRequestNames().empty());
    // The button opens the settings page (when there is one), then the application closes 2 s later.
    ASSERT_TRUE(alert->triggerAction(std::size_t{0}));
    // Without a settings page the condition is true at once, and the next line then confirms that
    // nothing was opened.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !opened.empty() || !c.settingsPage; }));
    EXPECT_EQ(opened, c.settingsPage ? std::vector<QUrl>{QUrl(c.settingsPage)} : std::vector<QUrl>{});
    // After 1.5 s the two-second delay has not run out, so no exit may be recorded. The wait that
    // follows allows 3 s more, which leaves room for a slow machine.
    testsupport::pumpFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(exits.empty()) << "not before two seconds";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return exits.size() == 1; }, std::chrono::seconds(3)));
  }
  ::unsetenv("VELK_NETWORK_SETTINGS_URL");
  DeviceInfo::setCellularDataRestrictionOverride(std::nullopt);
  platform::ui::UrlOpener::setOpener({});
  platform::setExitFunction(previousExit);
}

TEST_F(WelcomeFlowTest, DeviceReportIsSentAtMostThreeTimes) {
  auto refusal = [] { return sim::Envelope::ok("startdeviceinfo").retcode(-1).reply(); };
  auto welcome = showWelcome();
  // Two refusals and one acceptance: the return value is the number of attempts, here 3 with
  // success on the last one.
  userMarket().script("startdeviceinfo", {refusal(), refusal(), sim::Envelope::ok("startdeviceinfo").retcode(0).reply()});
  EXPECT_EQ(welcome->sendDeviceInfo(), 3);
  EXPECT_EQ(server.requestsNamed("startdeviceinfo").size(), 3u);
  // Four refusals are prepared but only three may be fetched. The total rises from 3 to 6; a
  // seventh request would mean that the limit is gone.
  userMarket().script("startdeviceinfo", {refusal(), refusal(), refusal(), refusal()});
  EXPECT_EQ(welcome->sendDeviceInfo(), 3);
  EXPECT_EQ(server.requestsNamed("startdeviceinfo").size(), 6u);
  EXPECT_EQ(server.requestsNamed("startdeviceinfo")[0].element("MARKETID"), "-1");
  EXPECT_EQ(server.requestsNamed("startdeviceinfo")[0].element("DEVICETYPE"), "1");
}

TEST_F(WelcomeFlowTest, SkipCancelsThePendingEntryExactlyOnce) {
  logOn(*Framework_MemoryData::GetInstance());
  const std::string imgurl = "skip-test.png";
  // The cache path is derived from the full address, so it has to be put together just as the
  // screen does it, or the prepared picture is not found.
  const std::string full = server.url("/detail/") + imgurl;
  const auto path = NetWorkFile::imageCachePath(full, Framework_WelcomeVC::kADImageDirectory);
  ASSERT_TRUE(path);
  std::filesystem::create_directories(path->parent_path());
  // A real picture is placed in the cache, so the advertisement can be shown at once without a
  // download.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path->string()), "PNG"));
  // The time of 30 s is the longest one accepted. It keeps the automatic entry far enough away
  // that the skip button is what triggers it.
  Framework_MemoryData::GetInstance()->setWelcomeADArray({{{"imgurl", imgurl}, {"time", "30"}, {"id", "9"}}});
  Framework_NSUserDefaultsTools::setCurrentWelcomeADIndex(std::nullopt);

  auto welcome = showWelcome();
  // With no stored index and a single cached advertisement the choice is entry 0, and that index
  // is saved for the next start, as "0" below shows.
  welcome->changeToWelcomeADImage();
  ASSERT_TRUE(welcome->welcomeADDic());
  EXPECT_TRUE(welcome->isEntryScheduled());
  EXPECT_FALSE(welcome->cancelButton()->isHidden());
  EXPECT_EQ(Framework_NSUserDefaultsTools::getCurrentWelcomeADIndex(), "0");

  // The second click imitates a double tap. It must not lead to a second entry, which entryCount()
  // checks below.
  welcome->cancelButtonClicked();
  welcome->cancelButtonClicked();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return rootIsTabRoot(); }));
  // The extra time lets a second entry show itself before the count is read.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(welcome->entryCount(), 1);
  EXPECT_FALSE(welcome->isEntryScheduled());
  // The picture cache is on disk and is not emptied by this test's other steps.
  std::filesystem::remove(*path);
}

TEST_F(WelcomeFlowTest, TheLaunchPictureIsHeldOnlyWhileTheScreenShows) {
  using platform::services::DeviceInfo;
  // Offline and barred from cellular data: the launch flow leaves the screen as it is.
  Framework_WelcomeVC::setReachability([] { return false; });
  DeviceInfo::setCellularDataRestrictionOverride(platform::services::CellularDataRestriction::Restricted);
  auto welcome = showWelcome();
  // The picture belongs to the visible screen, so the window has to be shown before the image can
  // be expected.
  window.makeKeyAndVisible();
  EXPECT_FALSE(welcome->imageView()->image().isNull());
  // Another root takes the welcome screen off the window, and its picture must be released. The
  // test's own pointer keeps the controller alive, so it can be inspected and shown again.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  EXPECT_TRUE(welcome->imageView()->image().isNull());
  window.setRootViewController(welcome);
  EXPECT_FALSE(welcome->imageView()->image().isNull());
  DeviceInfo::setCellularDataRestrictionOverride(std::nullopt);
}

// The drawn launch picture is kept as pixels after the first start; later
// starts show the same picture from them, without alpha, so it is copied
// onto the window instead of blended.
TEST_F(WelcomeFlowTest, TheDrawnLaunchPictureIsKeptForTheNextStart) {
  using platform::services::DeviceInfo;
  Framework_WelcomeVC::setReachability([] { return false; });
  DeviceInfo::setCellularDataRestrictionOverride(platform::services::CellularDataRestriction::Restricted);
  std::error_code ignored;
  // Removing the kept drawings forces the first screen to draw afresh. The overload with an error
  // code does not throw when the removal fails.
  std::filesystem::remove_all(platform::paths::buffer() / "Drawings", ignored);
  const QImage drawn = showWelcome()->imageView()->image().qimage();
  ASSERT_FALSE(drawn.isNull());
  EXPECT_TRUE(drawn.hasAlphaChannel()) << "drawn afresh, as rendered";
  // The pixels are stored by a worker. Without this wait the second screen could find nothing kept
  // and draw again, with alpha.
  ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  const QImage kept = showWelcome()->imageView()->image().qimage();
  EXPECT_FALSE(kept.hasAlphaChannel());
  // The two images have different formats, so both are converted before the comparison. A format
  // without alpha converts to fully opaque pixels, so equality also proves that the drawn picture
  // had no transparent spot.
  EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
  DeviceInfo::setCellularDataRestrictionOverride(std::nullopt);
}

// The version request is sent once even when it fails: the device report
// and the launch flow share its reply instead of each asking again.
TEST_F(WelcomeFlowTest, AFailedVersionRequestIsSentOnce) {
  // An empty code leads the launch to the logon screen, which serves as the sign that the flow has
  // run through.
  Framework_NSUserDefaultsTools::setActiveCode(std::string());
  // Two failures are prepared so that a repeated request would fail as well and show up in the
  // count as 2.
  userMarket().script("versionno", {sim::Reply::withStatus(500), sim::Reply::withStatus(500)});
  auto welcome = showWelcome();
  welcome->runLaunchFlow();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rootIsLogon(); }));
  EXPECT_EQ(server.requestsNamed("versionno").size(), 1u);
  // The failed version request does not hold back the device report.
  EXPECT_EQ(server.requestsNamed("startdeviceinfo").size(), 1u);
  testsupport::ui::answerLeftAlerts(window);
}

// An alert of the launch whose every answer ends the application takes
// nothing on Esc; the offered update's 下次再说 does.
TEST_F(WelcomeFlowTest, EscTakesNoAnswerThatEndsTheApplication) {
  Framework_NSUserDefaultsTools::setActiveCode(std::string());
  const platform::ui::Bundle texts = platform::ui::Bundle::main();
  const auto launch = [](Framework_WelcomeVC& welcome) { welcome.runLaunchFlow(); };
  const struct {
    // `alert` is only the label for failure messages. `market` changes the service's settings for
    // the round, `start` brings up the alert, and an empty `escTakes` means that Esc must do
    // nothing.
    const char* alert;
    bool reachable;
    std::function<void(sim::UserMarketDemo&)> market;
    std::function<void(Framework_WelcomeVC&)> start;
    std::optional<QString> escTakes;
  } cases[] = {
      {"no network", false, [](auto&) {}, launch, std::nullopt},
      {"a required update", true,
       [](auto& market) {
         market.newestVersion = "99.0.0";
         market.forcedUpdate = true;
       },
       launch, std::nullopt},
      {"an offered update", true, [](auto& market) { market.newestVersion = "99.0.0"; }, launch,
       texts.text("nextCheckButtonTitile")},
      // Its button has the cancel look, yet it ends the application.
      {"a failed exchange", true, [](auto&) {},
       [](Framework_WelcomeVC& welcome) { welcome.didFailWithError(VelkError(-1001, "timeout")); }, std::nullopt},
  };
  for (const auto& c : cases) {
    // The flag is copied into the function, which is stored statically and may be called after
    // this round of the loop.
    Framework_WelcomeVC::setReachability([reachable = c.reachable] { return reachable; });
    Framework_VersionInfoVO::setRecordOfStore(*Framework_MemoryData::GetInstance(), nullptr);  // asked anew
    auto market = demo();
    // Each round begins with fresh settings, so the "99.0.0" of one case does not reach the next.
    c.market(market);
    sim::installUserMarketDefaults(userMarket(), market);
    auto welcome = showWelcome();
    c.start(*welcome);
    const auto alertOf = [&] { return dynamic_cast<platform::ui::AlertController*>(welcome->presentedViewController()); };
    // Some of the alerts appear only after a server reply, so the presented controller is looked
    // up again on each turn of the event loop.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alertOf() != nullptr; })) << c.alert;
    auto* alert = alertOf();
    const auto esc = alert->escapeAction();
    // escapeAction() gives an optional index into the actions. It is turned into the button's
    // title so that the comparison does not depend on the order of the buttons.
    EXPECT_EQ(esc ? std::optional<QString>(alert->actions()[*esc].title) : std::nullopt, c.escTakes) << c.alert;
    // Closed without an answer: none of them ends the test's process.
    alert->dismissViewController(false);
    // The dismissal has to be finished before the next round replaces the window's root.
    testsupport::ui::settle();
  }
  Framework_WelcomeVC::setReachability([] { return true; });
}

TEST_F(WelcomeFlowTest, RememberedPinsReachesTheTabRootInOrder) {
  // The logon check has to be registered before the launch, since this test also expects its
  // "islogon" request after the logon.
  Framework_CheckLogonThread::registerWithStore();
  Framework_NSUserDefaultsTools::setActiveCode(std::string("DEMOPINS0001"));
  auto welcome = showWelcome();
  welcome->runLaunchFlow();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rootIsTabRoot(); }, std::chrono::seconds(15)));
  // "islogon" may be sent after the tab root has appeared. It is awaited separately, because the
  // list of names below is a snapshot.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("islogon").empty(); }));

  const auto names = xmlRequestNames();
  const auto at = [&](const std::string& name) {
    // The position of the first request with that name is returned, or names.size() if there is
    // none.
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  // Only the first occurrences are compared, so other requests may lie in between and a name may
  // occur again later.
  const std::vector<std::string> order = {"getsa", "versionno", "startdeviceinfo", "checkpins", "getad", "islogon"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    // A name that was not sent has the position names.size() and would pass as the later one of a
    // pair. This check rules that out before the order is compared.
    ASSERT_LT(at(order[i]), static_cast<long>(names.size())) << order[i] << " was not sent";
    if (i > 0) {
      EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    }
  }
  EXPECT_EQ(server.requestsNamed("checkpins")[0].element("PINSCODE"), "DEMOPINS0001");
  // The session ID comes from the simulated reply to "checkpins", where a positive code is also
  // the session, as in CheckpinsOutcomes.
  EXPECT_EQ(Framework_MemoryData::GetInstance()->logonUserInfo()->sessionID, "880001");
}

TEST_F(WelcomeFlowTest, NoPinsReachesTheLogonScreenWithoutCheckpins) {
  // The code is stored as an empty text here, not removed, and must count as having none.
  Framework_NSUserDefaultsTools::setActiveCode(std::string());
  auto welcome = showWelcome();
  welcome->runLaunchFlow();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return rootIsLogon(); }));
  EXPECT_TRUE(server.requestsNamed("checkpins").empty());
  // The version request and the device report belong to the launch itself: both are sent once even
  // though nobody can be logged on.
  EXPECT_EQ(server.requestsNamed("versionno").size(), 1u);
  EXPECT_EQ(server.requestsNamed("startdeviceinfo").size(), 1u);
}

}  // namespace
