// The two logons a user types: the user's own (user ID, password and the
// drawn verify code) from the logon screen, and a trader's on the trade tab's
// market logon screen, each through to the screen it leads to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class LogonFlowTest : public e2e::E2eFixture {
 protected:
  static long long position(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
  }

  // Runs `steps`, then holds the client until the operator has seen the
  // session's logon check, and ends it normally.
  void runUntilLogonCheck(json steps, const std::string& lastReport) {
    steps.push_back(waitForSignal("done"));
    steps.push_back({{"quit", 0}});
    auto& client = startClient({{"steps", steps}});
    ASSERT_TRUE(waitForReport(client, lastReport, e2e::kProcessTimeout)) << "see " << client.log;
    EXPECT_TRUE(waitForRequest("islogon"));
    signal("done");
    ASSERT_EQ(waitForClient(client), 0);
    stopOperator();
    const auto report = reportLines(client);
    ASSERT_TRUE(e2e::noStepFailed(report));
    report_ = report;
  }

  std::vector<std::string> report_;
};

TEST_F(LogonFlowTest, PasswordLogonWithTheDrawnCodeReachesTheTabRoot) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, std::nullopt); });
  const sim::UserMarketDemo demo;
  runUntilLogonCheck({waitFor("Framework_LogonVC"),
                      {{"fill", "userNameTF"}, {"text", demo.userID}},
                      {{"fill", "passwordTF"}, {"text", demo.password}},
                      {{"fill", "verifyCodeTF"}, {"textOf", "logonVerifyCode"}},
                      {{"tap", "logonBtn"}},
                      waitFor("Framework_MainTabBarVC"),
                      {{"reportScreen", true}}},
                     "ok 6 reportScreen");
  EXPECT_EQ(e2e::lineAfter(report_, "screen ").rfind("Framework_MainTabBarVC", 0), 0u);

  // The welcome flow without a remembered logon, the password logon, then the
  // welcome flow again with the pins code the logon answered.
  const auto names = requestNames();
  const auto logon = position(names, "logon");
  const auto checkpins = position(names, "checkpins");
  ASSERT_GE(logon, 0) << "no \"logon\"";
  ASSERT_GE(checkpins, 0) << "no \"checkpins\"";
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + logon),
            (std::vector<std::string>{"getsa", "versionno", "startdeviceinfo"}));
  EXPECT_LT(logon, checkpins);
  EXPECT_EQ(std::count(names.begin(), names.end(), "logon"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "checkpins"), 1);
}

// After the trader's logon, the same run switches the trader's market, logs
// the user out and on again under the stall probe (src/app/StallProbe.h).
TEST_F(LogonFlowTest, TraderLogonOnTheTradeTabShowsTheHomePageWithFunds) {
  // No welcome advertisement: the re-logon would show the one the first
  // logon fetched for its three seconds.
  startOperator({"--no-advert"});
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedReturningUser(d, demo.pinsCode); });
  const std::string shot = artifact("trade-home.png").string();
  json steps = {waitFor("Framework_MainTabBarVC"),
                {{"tapTab", 3}},
                // The first-logon synchronisation put the user's two known
                // accounts into the history: the tab opens on the account
                // list, which offers another account.
                waitFor("TradeManager_LogonListVC"),
                {{"tap", "addTrader"}},
                waitFor("TradeManager_SelectMarketLogonVC"),
                {{"fill", "selectMarketTF"}, {"text", "华东"}},
                {{"tapRow", "华东商品现货市场"}, {"timeoutMs", 30000}},
                {{"fill", "traderIDTF"}, {"text", "100100001"}},
                {{"fill", "traderPWTF"}, {"text", "111111"}},
                {{"tap", "logonBtn"}},
                waitFor("TradeManager_TradeMainPageVC"),
                {{"waitForText", "currentCapital"}, {"pattern", "[0-9]"}, {"timeoutMs", 30000}},
                {{"waitForText", "traderIDLabel"}, {"pattern", "100100001"}},
                {{"screenshot", shot}},
                {{"reportScreen", true}},
                // The market switched to 1002 with a new trader, and back to
                // the trader of 1001, who is logged on still.
                {{"measureStalls", true}},
                {{"tap", "moreTradersBtn"}},
                waitFor("TradeManager_ChangeTraderVC"),
                {{"tap", "addNewTrader"}}};
  e2e::addSteps(steps, e2e::logTraderOnAt("南方", "南方农产品交易中心", "100200001"));
  e2e::addSteps(steps, json::array({{{"tap", "moreTradersBtn"}},
                                    waitFor("TradeManager_ChangeTraderVC"),
                                    {{"tapRow", "100100001"}},
                                    e2e::waitForText("traderIDLabel", "^100100001$"),
                                    {{"reportStall", "market switch"}},
                                    // The log-out from the user centre.
                                    {{"tapTab", 0}},
                                    waitFor("Framework_MainPageVC"),
                                    {{"tap", "personalCenterBtn"}},
                                    waitFor("Framework_UserCenterVC"),
                                    {{"tap", "exitUserButton"}},
                                    waitFor("Framework_LogonVC"),
                                    {{"reportStall", "log-out"}},
                                    // The logon again, until the main page's rankings show.
                                    {{"fill", "userNameTF"}, {"text", demo.userID}},
                                    {{"fill", "passwordTF"}, {"text", demo.password}},
                                    {{"fill", "verifyCodeTF"}, {"textOf", "logonVerifyCode"}},
                                    {{"tap", "logonBtn"}},
                                    waitFor("Framework_MainTabBarVC"),
                                    e2e::waitForText("marketName", "."),
                                    {{"reportStall", "re-logon"}}}));
  runUntilLogonCheck(steps, "stall re-logon");
  EXPECT_NE(e2e::lineAfter(report_, "screen ").find("TradeManager_TradeMainPageVC"), std::string::npos);
  e2e::expectPicture(shot);

  // The longest wait of the main thread in each step; the loopback servers
  // answer at once, so a second means the main thread waited for a thread or
  // a socket.
  for (const std::string step : {"market switch", "log-out", "re-logon"}) {
    const std::string figure = e2e::lineAfter(report_, "stall " + step + " ");
    ASSERT_NE(figure, "(missing)") << step;
    std::printf("longest main-thread stall at the %s: %s\n", step.c_str(), figure.c_str());
    EXPECT_LT(std::stoll(figure), 1000) << step;
  }
  EXPECT_EQ(requestsTo("/orvane/communicateServlet", "logout"), 1u);

  // The trader's logon goes to a trading server of market 1001; the funds
  // summary then asks the asset list and the funds of every trade mode the
  // list names (the market's four) from that mode's server.
  const auto log = requestLog();
  const auto at = [&](const std::string& line) {
    const auto found = std::find(log.begin(), log.end(), line);
    return found == log.end() ? -1 : found - log.begin();
  };
  long long userLogin = -1;
  for (std::size_t i = 0; i < log.size() && userLogin < 0; ++i)
    if (log[i].rfind("/trade/1001/", 0) == 0 && log[i].size() > 11 &&
        log[i].compare(log[i].size() - 11, 11, " user_login") == 0)
      userLogin = static_cast<long long>(i);
  ASSERT_GE(userLogin, 0) << "no \"user_login\" to /trade/1001/<mode>";
  EXPECT_GT(at("/orvane/communicateServlet wdzc"), userLogin);
  for (const char* mode : {"1", "3", "4", "9"})
    EXPECT_GT(at(std::string("/trade/1001/") + mode + " firm_info"), userLogin) << "funds of trade mode " << mode;
}

}  // namespace
