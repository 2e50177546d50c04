// The launch against the loopback operator, as a user starts the client: the
// start-up documents, the welcome flow's requests in their order, and the
// screen it ends on.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using nlohmann::json;

class LaunchTest : public e2e::E2eFixture {
 protected:
  void seedReturningUser(const std::optional<std::string>& pinsCode) {
    seedClientDefaults([&](platform::UserDefaults& defaults) { e2e::seedReturningUser(defaults, pinsCode); });
  }
};

using e2e::expectPicture;
using e2e::lineAfter;
using e2e::waitFor;
using e2e::waitForDrawn;

TEST_F(LaunchTest, RememberedPinsCodeReachesTheTabRootWithTheLaunchRequestsInOrder) {
  startOperator();
  seedReturningUser(sim::UserMarketDemo().pinsCode);
  const std::string shot = artifact("tab-root.png").string();
  auto& client = startClient({{"steps",
                               {waitForDrawn("Framework_MainTabBarVC"),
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
  // the welcome advertisements, then the quotation server. The logon check
  // runs on its own thread from the moment the tab root is made, so it may
  // overtake the quotation server, asked while the tabs are built.
  auto at = [&](const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    EXPECT_NE(found, names.end()) << name << " was not asked";
    // The logon check repeats, at a long interval; "getad" is asked by the
    // welcome page and again by the main page's banner.
    if (name != "islogon" && name != "getad") {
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
  EXPECT_LT(ads, check);
  EXPECT_EQ(std::count(names.begin(), names.end(), "getsa"), 1);
}

TEST_F(LaunchTest, WithoutPinsCodeTheLaunchShowsTheLogonScreen) {
  startOperator();
  seedReturningUser(std::nullopt);
  const std::string shot = artifact("logon.png").string();
  auto& client = startClient({{"steps",
                               {waitFor("Framework_WelcomeVC", true),
                                waitForDrawn("Framework_LogonVC"),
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

// SIGTERM and SIGINT end the client as a quit does: it ends normally and its
// instance socket and lock are gone, so the next launch starts cleanly.
TEST_F(LaunchTest, TerminationSignalsRemoveTheInstanceSocketAndLock) {
  startOperator();
  seedReturningUser(std::nullopt);
  const auto instanceFiles = [this] {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder(), error))
      if (entry.path().filename().string().rfind("velk_client-", 0) == 0) names.push_back(entry.path().filename());
    return names;
  };
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    auto& client = startClient({{"steps", {waitFor("Framework_LogonVC"), waitForSignal("never")}}});
    ASSERT_TRUE(waitForReport(client, "ok 0")) << "see " << client.log;
    EXPECT_FALSE(instanceFiles().empty()) << "no instance socket while the client runs";
    ASSERT_EQ(::kill(static_cast<pid_t>(client.process->processId()), signalNumber), 0);
    EXPECT_EQ(waitForClient(client), 0);
    EXPECT_EQ(instanceFiles(), std::vector<std::string>{});
  }
}

}  // namespace

// ---- URLs opened into the application ----

// The home-screen widget's link to the my-commodities tab, routed once the
// tab root is shown.
constexpr const char* kWidgetLink = "com.sarvolen.velk://optional_4";

using UrlLaunchTest = LaunchTest;

TEST_F(UrlLaunchTest, SecondLaunchHandsItsURLToTheRunningClient) {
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
  // One launch only: no request twice ("getad" serves the welcome page and
  // the main page's banner, one each).
  auto names = requestNames();
  const auto adverts = std::count(names.begin(), names.end(), std::string("getad"));
  EXPECT_LE(adverts, 2);
  names.erase(std::remove(names.begin(), names.end(), std::string("getad")), names.end());
  EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size())
      << "one launch only: no request twice";
}

TEST_F(UrlLaunchTest, URLOfTheFirstLaunchIsRoutedAfterTheLaunch) {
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
