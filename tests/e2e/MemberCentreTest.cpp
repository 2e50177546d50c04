// The member centre and the economic observer end to end: the account-opening
// entry's member list with stars, a member page with its markets and news,
// the online opening page over HTTPS (a certificate of the operator's CA),
// and the observer with two focus members, a news list and a detail page.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/MemberCentreDemo.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForVisible;
using nlohmann::json;

class MemberCentreTest : public e2e::E2eFixture {};

// Unlike the observer test below, this one has to take part while the script runs: it watches the
// operator's log and signals the client once the opening page has been requested.
TEST_F(MemberCentreTest, MemberListPageOpeningPageAndObserver) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, demo.pinsCode);
    d.setBool("isFirstLoadMainPage_3.0.0", false);
    // The key ends in the user's ID, so the choice belongs to the demo user. The list is stored
    // with 1002 ahead of 1001.
    d.setStringList("SelectedMemberID_" + demo.userID, {"1002", "1001"});
  });
  const std::string list = artifact("member-list.png").string();
  const std::string page = artifact("member-page.png").string();
  const std::string news = artifact("member-news.png").string();
  const std::string opening = artifact("member-opening-page.png").string();
  // The name openAccountBtn is tapped twice with different results: on the member list it leads to
  // the member page, and on the member page to the online opening page. The wait for the next
  // controller after each tap tells the two apart. The script returns to segment 0 and waits for a
  // market row before the second tap.
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      waitFor("Framework_MainPageVC"),
      {{"waitForText", "cellLabe"}, {"pattern", "."}, {"timeoutMs", 60000}},
      {{"tapRow", "开户"}, {"timeoutMs", 60000}},
      waitFor("Framework_MemberListVC"),
      e2e::waitForText("gradingLabel", "分"),
      {{"screenshot", list}},
      {{"report", "member list shown"}},
      {{"tap", "openAccountBtn"}, {"timeoutMs", 60000}},
      waitFor("Framework_MemberDetailVC"),
      waitForVisible("marketRow0"),
      e2e::waitForText("ratioLabel", "4.5"),
      {{"screenshot", page}},
      {{"tapSegment", "segmentedControl"}, {"index", 1}},
      waitForVisible("newsRow0"),
      {{"screenshot", news}},
      {{"tapSegment", "segmentedControl"}, {"index", 0}},
      waitForVisible("marketRow0"),
      {{"tap", "openAccountBtn"}, {"timeoutMs", 60000}},
      waitFor("Framework_OpenAccountOnlineVC"),
      waitForVisible("webView"),
      waitForSignal("opening page served"),
      {{"screenshot", opening}},
      {{"report", "opening page shown"}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  // The page came over TLS (the operator logs its GET): let the engine draw it.
  const auto served = [&] {
    // The log is fetched anew in each call, so a request that came in since the last look is seen.
    // The path may stand anywhere in the line, as the line also holds the method.
    const auto log = requestLog();
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& l) { return l.find(sim::kMemberOpeningPagePath) != std::string::npos; });
  };
  // 600 rounds of 100 ms give the page about 60 s, and the loop ends as soon as the request shows
  // up.
  for (int i = 0; i < 600 && !served(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A failure is noted without leaving the test, so the signal below still goes out and the client
  // does not stay at its wait.
  EXPECT_TRUE(served()) << "the opening page was not asked for";
  // The log shows that the page was asked for, not that it is on the screen. The fixed pause
  // covers the drawing, for which the test has no sign to wait on.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // The text must equal the one in the script's waitForSignal step; otherwise the client would not
  // go on to the screenshot.
  signal("opening page served");
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  // The report is checked before the pictures, so a failed step is shown as the cause and not as a
  // missing image.
  ASSERT_TRUE(e2e::noStepFailed(report));
  for (const std::string& file : {list, page, news, opening}) e2e::expectPicture(file);
  const auto names = requestNames();
  // These two request names must each occur at least once; how often they occur is left open.
  for (const char* name : {"hykhfw", "hyyw"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// The script runs from start to end with no signal from the test, since each page can be
// recognised by a controller or widget of its own.
TEST_F(MemberCentreTest, ObserverWithTwoFocusMembersNewsAndDetail) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, demo.pinsCode);
    d.setBool("isFirstLoadMainPage_3.0.0", false);
    // Both members are stored before the start, so the observer opens with its focus members
    // already chosen. The news row tapped later has 1002, one of the two, in its title.
    d.setStringList("SelectedMemberID_" + demo.userID, {"1002", "1001"});
  });
  const std::string observer = artifact("observer-home.png").string();
  const std::string detail = artifact("observer-detail.png").string();
  // The row is found by its full title, in which the quotation marks around 现货 are part of the
  // text. A change to the demo news title has to be made here too.
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      waitFor("Framework_MainPageVC"),
      {{"waitForText", "cellLabe"}, {"pattern", "."}, {"timeoutMs", 60000}},
      {{"tapRow", "经济观察"}, {"timeoutMs", 60000}},
      waitFor("Framework_EconomicObserverVC"),
      waitForVisible("newsRow0"),
      {{"screenshot", observer}},
      {{"tapRow", "会员1002要闻第24期：\"现货\"市场周评"}, {"timeoutMs", 60000}},
      waitFor("Framework_EconomicObserverDetilVC"),
      waitForVisible("webView"),
      {{"screenshot", detail}},
      {{"report", "observer detail shown"}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  // A failed step ends the test here, before the two pictures are looked at.
  ASSERT_TRUE(e2e::noStepFailed(report));
  for (const std::string& file : {observer, detail}) e2e::expectPicture(file);
}

}  // namespace
