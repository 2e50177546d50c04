// The launch against the loopback operator, as a user starts the client: the
// start-up documents, the welcome flow's requests in their order, and the
// screen it ends on.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "central/UserMarketDefaults.h"

namespace {

using nlohmann::json;

// Under ThreadSanitizer a client with a session reports a race when it ends:
// tasks of the global queue (the logo prefetch) still run while the
// process's static objects are destroyed. Those runs are skipped there until
// the client waits for its background work before it ends.
#if defined(__SANITIZE_THREAD__)
#define SKIP_SESSION_UNDER_TSAN() \
  GTEST_SKIP() << "ThreadSanitizer: background tasks outlive the client's exit"
#else
#define SKIP_SESSION_UNDER_TSAN() static_cast<void>(0)
#endif

class LaunchTest : public e2e::E2eFixture {
 protected:
  // Past the introduction pages, optionally with a remembered logon.
  void seedReturningUser(const std::optional<std::string>& pinsCode) {
    seedClientDefaults([&](platform::UserDefaults& defaults) {
      defaults.setBool(Framework_NSUserDefaultsTools::kFirstLoadKey, false);
      if (pinsCode) defaults.setString(Framework_NSUserDefaultsTools::kActiveCodeKey, *pinsCode);
    });
  }

  static json waitFor(const std::string& screen, bool absent = false) {
    return {{"waitForScreen", screen},
            {"absent", absent},
            {"timeoutMs", std::chrono::milliseconds(e2e::kScreenTimeout).count()}};
  }

  static std::string lineAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& line : lines)
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "(missing)";
  }

  // A written image that is not one flat colour.
  static void expectPicture(const std::string& file) {
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_GT(image.width(), 100);
    EXPECT_GT(image.height(), 100);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3u) << file;
  }
};

TEST_F(LaunchTest, RememberedPinsCodeReachesTheTabRootWithTheLaunchRequestsInOrder) {
  SKIP_SESSION_UNDER_TSAN();
  startOperator();
  seedReturningUser(sim::UserMarketDemo().pinsCode);
  const std::string shot = artifact("tab-root.png").string();
  auto& client = startClient({{"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"reportScreen", true}},
                                {{"screenshot", shot}},
                                waitForSignal("done"),
                                {{"quit", 0}}}}});
  ASSERT_TRUE(waitForReport(client, "ok 2 screenshot"));
  // The logon check asks "islogon" from its own thread once the tab root is made.
  EXPECT_TRUE(waitForRequest("islogon"));
  signal("done");
  ASSERT_EQ(waitForClient(client), 0);
  stopOperator();

  EXPECT_EQ(lineAfter(reportLines(client), "screen ").rfind("Framework_MainTabBarVC", 0), 0u)
      << "the tab root is the window's root";
  expectPicture(shot);

  const auto log = requestLog();
  const auto names = requestNames();
  // The start-up documents, then the welcome flow up to the remembered logon,
  // each once: the store's "getsa", the version record, the device report
  // (accepted at once) and "checkpins".
  const std::vector<std::string> start = {"GET /qrvd_filestore/update/index.html", "GET /filestore/update/index.html",
                                          "/orvane/communicateServlet getsa",
                                          "/orvane/communicateServlet versionno",
                                          "/orvane/communicateServlet startdeviceinfo",
                                          "/orvane/communicateServlet checkpins"};
  ASSERT_GE(log.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(start.size())), start);

  // After the logon every request of the session's preparation arrives once.
  // The list updates and the trade modes run on background queues, so only
  // the main thread's own order is fixed: the first-logon synchronisation,
  // the welcome advertisements, the quotation server, then the logon check.
  auto at = [&](const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    EXPECT_NE(found, names.end()) << name << " was not asked";
    // The logon check repeats, at a long interval.
    if (name != "islogon") {
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
    return found - names.begin();
  };
  const auto checkpins = at("checkpins");
  for (const char* name : {"cxsyhyxx", "zallmarket", "ztrademodelinfo"}) EXPECT_GT(at(name), checkpins) << name;
  const auto sync = at("hqgxhxx");
  const auto ads = at("getad");
  const auto quotation = at("zquotationserverinfo");
  const auto check = at("islogon");
  EXPECT_LT(checkpins, sync);
  EXPECT_LT(sync, ads);
  EXPECT_LT(ads, quotation);
  EXPECT_LT(quotation, check);
  EXPECT_EQ(std::count(names.begin(), names.end(), "getsa"), 1);
}

TEST_F(LaunchTest, WithoutPinsCodeTheLaunchShowsTheLogonScreen) {
  startOperator();
  seedReturningUser(std::nullopt);
  const std::string shot = artifact("logon.png").string();
  auto& client = startClient({{"steps",
                               {waitFor("Framework_WelcomeVC", true),
                                {{"reportScreen", true}},
                                {{"screenshot", shot}},
                                {{"quit", 0}}}}});
  ASSERT_EQ(waitForClient(client), 0);
  stopOperator();

  // What the welcome screen's goLogonPage shows: the initial screen of the
  // logon storyboard, or its stand-in while that storyboard is not registered.
  const auto report = reportLines(client);
  const std::string screens = lineAfter(report, "screen ");
  const std::string root = screens.substr(0, screens.find(" > "));
  const std::string storyboard = lineAfter(report, "storyboard ");
  EXPECT_NE(root, "Framework_WelcomeVC");
  EXPECT_TRUE(storyboard.rfind("Framework_LogonStoryboard/", 0) == 0 ||
              (storyboard == "(none)" && root.find("Framework_LogonPlaceholderVC") != std::string::npos))
      << "root " << root << ", storyboard " << storyboard;
  expectPicture(shot);

  const auto names = requestNames();
  EXPECT_EQ(names, (std::vector<std::string>{"getsa", "versionno", "startdeviceinfo"}))
      << "no remembered logon: no \"checkpins\" and nothing of a session";
}

}  // namespace

// ---- URLs opened into the application ----

// The home-screen widget's link to the my-commodities tab, routed once the
// tab root is shown.
constexpr const char* kWidgetLink = "com.sarvolen.velk://optional_4";

using UrlLaunchTest = LaunchTest;

TEST_F(UrlLaunchTest, SecondLaunchHandsItsURLToTheRunningClient) {
  SKIP_SESSION_UNDER_TSAN();
  startOperator();
  seedReturningUser(sim::UserMarketDemo().pinsCode);
  auto& running = startClient({{"steps",
                                {waitFor("Framework_MainTabBarVC"),
                                 {{"report", "ready"}},
                                 {{"waitForSelectedTab", 2}, {"timeoutMs", 60000}},
                                 {{"reportScreen", true}},
                                 waitForSignal("done"),
                                 {{"quit", 0}}}}});
  ASSERT_TRUE(waitForReport(running, "ready"));

  auto& refused = startClient({{"steps", {{{"quit", 9}}}}}, {"https://example.com/"});
  EXPECT_EQ(waitForClient(refused), 2) << "a URL of another scheme is not handed over";
  auto& second = startClient({{"steps", {{{"quit", 9}}}}}, {kWidgetLink});
  EXPECT_EQ(waitForClient(second), 0) << "handed over, then ended";
  EXPECT_TRUE(reportLines(second).empty()) << "the second launch ran no screen at all";

  EXPECT_TRUE(waitForReport(running, "ok 3 reportScreen"));
  EXPECT_TRUE(waitForRequest("islogon"));
  signal("done");
  EXPECT_EQ(waitForClient(running), 0);
  const auto names = requestNames();
  EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size())
      << "one launch only: no request twice";
}

TEST_F(UrlLaunchTest, URLOfTheFirstLaunchIsRoutedAfterTheLaunch) {
  SKIP_SESSION_UNDER_TSAN();
  startOperator();
  seedReturningUser(sim::UserMarketDemo().pinsCode);
  auto& client = startClient({{"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"waitForSelectedTab", 2}, {"timeoutMs", 60000}},
                                {{"report", "routed"}},
                                waitForSignal("done"),
                                {{"quit", 0}}}}},
                             {kWidgetLink});
  EXPECT_TRUE(waitForReport(client, "routed"));
  EXPECT_TRUE(waitForRequest("islogon"));
  signal("done");
  EXPECT_EQ(waitForClient(client), 0);
}
