// The notices tab against the loopback operator: its first selection builds
// the news module from the start record, the module's controller loads the
// notice types from the news server and shows the notice home.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;

using NewsNoticeTest = e2e::E2eFixture;

TEST_F(NewsNoticeTest, TabFourLoadsTheNoticeTypesAndShowsTheNoticeHome) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string shot = artifact("notice-tab.png").string();
  auto& client = startClient({{"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"tapTab", 4}},
                                waitFor("Notice_MainViewController"),
                                {{"reportScreen", true}},
                                {{"screenshot", shot}},
                                {{"quit", 0}}}}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  EXPECT_NE(e2e::lineAfter(report, "screen ").find("News_Notice_WelcomeNVC"), std::string::npos)
      << e2e::lineAfter(report, "screen ");
  e2e::expectPicture(shot);

  const auto log = requestLog();
  const auto gettype = std::find(log.begin(), log.end(), "/news/newsServlet gettype");
  ASSERT_NE(gettype, log.end()) << "the notice types are asked of the news server";
  EXPECT_EQ(std::count(log.begin(), log.end(), "/news/newsServlet gettype"), 1);
}

}  // namespace
