// The main page end to end: the demo user's tab 0 with the function items,
// the banner, the fast-track strip and the top five; the issue page; the
// full rankings page behind "more".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

// The step carries its own 60 s limit, so each widget may arrive late without using up the time of
// the next one. "absent" false asks for the widget to be there, not gone.
json waitForMainPageWidget(const std::string& name) {
  return {{"waitForVisible", name}, {"absent", false}, {"timeoutMs", 60000}};
}

class MainPageTest : public e2e::E2eFixture {};

TEST_F(MainPageTest, TabZeroIssuePageAndFullRankings) {
  startOperator();
  const sim::UserMarketDemo demo;
  // The defaults are stored before startClient, so the client finds them when it starts.
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, demo.pinsCode);
    d.setBool("isFirstLoadMainPage_3.0.0", false);
  });
  const std::string home = artifact("main-page.png").string();
  const std::string issue = artifact("issue-page.png").string();
  const std::string rankings = artifact("full-rankings.png").string();
  // The whole script is built up front and handed over in one piece. A screenshot follows the
  // waits for what it should show, so that a half-loaded page is not pictured. The pattern "."
  // needs at least one character, so an empty label does not pass. The issue page must be gone
  // before "查看更多 ›" is tapped, because that row belongs to the main page.
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      waitFor("Framework_MainPageVC"),
      {{"waitForText", "cellLabe"}, {"pattern", "."}, {"timeoutMs", 60000}},
      waitForMainPageWidget("mainAdVC"),
      waitForMainPageWidget("quickView"),
      waitForMainPageWidget("top5More"),
      {{"screenshot", home}},
      {{"report", "home shown"}},
      {{"tap", "issueView"}},
      waitFor("Framework_IssueMainVC"),
      {{"waitForText", "commodityName"}, {"pattern", "^东北大米$"}, {"timeoutMs", 60000}},
      {{"screenshot", issue}},
      {{"report", "issue shown"}},
      {{"tap", "backButton"}},
      waitFor("Framework_IssueMainVC", true),
      {{"tapRow", "查看更多 ›"}, {"timeoutMs", 60000}},
      waitFor("Framework_MainPageChartsVC"),
      waitForMainPageWidget("chartsAdView"),
      waitForMainPageWidget("chartsLogo"),
      {{"screenshot", rankings}},
      {{"report", "rankings shown"}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  // "quit" with 0 is the script's last step, so any other status means that the script did not end
  // as planned, and the checks below would have nothing sound to look at.
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  ASSERT_TRUE(e2e::noStepFailed(report));
  for (const std::string& file : {home, issue, rankings}) e2e::expectPicture(file);
  const auto names = requestNames();
  // Names are compared whole, and neither their order nor their number matters. EXPECT lets the
  // loop go on, so one run reports each missing name.
  for (const char* name : {"hqmktpdz", "gethyperchannel", "getad", "tzprank", "ddrank", "jjsgsp"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
