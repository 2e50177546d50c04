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
using e2e::waitForVisible;

using NewsNoticeTest = e2e::E2eFixture;

// Checks the same visit from both sides: the client's report tells which screen came up, and the
// operator's log tells what was asked to build it.
TEST_F(NewsNoticeTest, TabFourLoadsTheNoticeTypesAndShowsTheNoticeHome) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string shot = artifact("notice-tab.png").string();
  // The screen is reported while the notice home is still showing, just before the picture and the
  // quit. The line that starts with "screen " is what the test reads back below.
  auto& client = startClient({{"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"tapTab", 4}},
                                waitFor("Notice_SettingsViewController"),  // the first visit
                                {{"reportScreen", true}},
                                {{"screenshot", shot}},
                                {{"quit", 0}}}}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  // A search inside the line, not a comparison, so the controller's name may stand among others.
  // The line itself is printed on failure.
  EXPECT_NE(e2e::lineAfter(report, "screen ").find("News_Notice_WelcomeNVC"), std::string::npos)
      << e2e::lineAfter(report, "screen ");
  e2e::expectPicture(shot);

  const auto log = requestLog();
  // The log is read after the client has ended and the operator has stopped, so no late request
  // can change the count.
  const auto gettype = std::find(log.begin(), log.end(), "/news/newsServlet gettype");
  ASSERT_NE(gettype, log.end()) << "the notice types are asked of the news server";
  // One visit must ask for the types exactly once; a second load of the same list would make this
  // 2 and fail.
  EXPECT_EQ(std::count(log.begin(), log.end(), "/news/newsServlet gettype"), 1);
}

}  // namespace

namespace {

using NewsNoticeScreensE2eTest = e2e::E2eFixture;

// Builds a step with a single key: the verb becomes the key and the name its value, so "tap" and
// "backButton" give {"tap": "backButton"}.
nlohmann::json newsE2eStep(const char* verb, const std::string& name) { return {{verb, name}}; }

// One client walks through both halves of the module, so later screens are reached with the state
// the earlier ones left behind. It first saves a notice picture at each stop, then changes to tab
// 0 for the news and ends on an article found by search.
TEST_F(NewsNoticeScreensE2eTest, NoticeSettingsNoticeListNewsHomeArticleAndSearch) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  // The same function names the files in the script and in the check at the end, so both use the
  // same paths.
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  // News_Notice_DetailViewController is opened three times: from a notice, from a news row and
  // from a search result. Before the search the script goes back and waits until it is gone, so
  // the last wait cannot be met by the earlier article. Waiting for busyIndicator to disappear
  // keeps each detail picture from being taken during loading. Leaving the settings takes two
  // taps, the left bar button and then an action of the alert it raises.
  auto& client = startClient({{"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"tapTab", 4}},
                                waitFor("Notice_SettingsViewController"),
                                waitForVisible("noticeMarket0"),
                                {{"tapRow", "华东商品现货市场"}},
                                {{"screenshot", shot("notice-settings.png")}},
                                newsE2eStep("tap", "leftBarButton0"),
                                newsE2eStep("tap", "alertAction1"),
                                waitFor("Notice_SettingsViewController", true),
                                waitFor("Notice_MainViewController"),
                                waitForVisible("noticeRow0"),
                                {{"screenshot", shot("notice-home.png")}},
                                {{"tapRow", "Marvolen市场动态 第40号"}},
                                waitFor("News_Notice_DetailViewController"),
                                waitForVisible("busyIndicator", true),
                                {{"screenshot", shot("notice-detail.png")}},
                                {{"tapTab", 0}},
                                {{"tapRow", "资讯"}},
                                waitFor("News_MainViewController"),
                                waitForVisible("newsRow0"),
                                {{"screenshot", shot("news-home.png")}},
                                {{"tapRow", "交易所发布节前风险提示 60"}},
                                waitFor("News_Notice_DetailViewController"),
                                waitForVisible("busyIndicator", true),
                                {{"screenshot", shot("news-detail.png")}},
                                newsE2eStep("tap", "backButton"),
                                waitFor("News_Notice_DetailViewController", true),
                                newsE2eStep("tap", "rightBarButton0"),
                                waitFor("News_SearchViewController"),
                                {{"fill", "newsSearchField"}, {"text", "风险"}},
                                newsE2eStep("pressReturn", "newsSearchField"),
                                waitFor("News_SearchResultViewController"),
                                {{"tapRow", "交易所发布节前风险提示 60"}},
                                waitFor("News_Notice_DetailViewController"),
                                waitForVisible("busyIndicator", true),
                                {{"screenshot", shot("news-search-result-detail.png")}},
                                {{"reportScreen", true}},
                                {{"quit", 0}}}}});
  // Any failed wait in this long script would leave later pictures missing, so the test stops here
  // and points to the client's log.
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();
  // Six names for the six screenshot steps above; a new step with a picture needs its name added
  // here too.
  for (const char* name : {"notice-settings.png", "notice-home.png", "notice-detail.png", "news-home.png", "news-detail.png",
                           "news-search-result-detail.png"})
    e2e::expectPicture(shot(name));
  const auto log = requestLog();
  // Whole lines are compared, so "getnoticeset" here does not also satisfy the check for
  // "getnotice" that follows.
  EXPECT_NE(std::find(log.begin(), log.end(), "/news/newsServlet getnoticeset"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "/news/newsServlet getnotice"), log.end());
  // This request comes from the second half of the script, after the change to tab 0.
  EXPECT_NE(std::find(log.begin(), log.end(), "/news/newsServlet getnews"), log.end());
}

}  // namespace
