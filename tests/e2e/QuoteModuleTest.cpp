// The quote module end to end against operator-sim: the demo user logs
// trader 100100001 on at market 1001 and taps the market-price key of the
// trading home page's quote panel. The module's main screen opens for that
// trader once the session has
// loaded: the commodities once, the system time (type 17) at once and every
// 5 s, the quotations (type 16) every second, and none of them after the
// trader goes back to the home page. The home page's funds ask the quote
// servlet too. With "commodity_query" refused, the set-up alert shows the
// server's message and no screen opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class QuoteModuleTest : public e2e::E2eFixture {
 protected:
  // Requests on the quote servlet of market 1001 whose log line ends with `what`
  // ("commodity_query", "binary 16").
  std::size_t quoteRequests(const std::string& what) const {
    const auto log = requestLog();
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line == "/trade/1001/3 " + what;
    }));
  }
  static void touch(const std::filesystem::path& file) { std::ofstream(file) << "go"; }
  static void pause(std::chrono::milliseconds span) { testsupport::pumpUntil([] { return false; }, span); }
};

TEST_F(QuoteModuleTest, QuotePanelOpensTheMainScreenWhosePollsEndWithTheSession) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const auto polled = artifact("polled.flag");
  const auto done = artifact("done.flag");
  const std::string homeShot = artifact("trading-home.png").string();
  const std::string mainShot = artifact("quote-main.png").string();
  json steps = e2e::toTradingHome();
  for (json step : json::array({{{"screenshot", homeShot}},
                                {{"tap", "quoteButton0"}},
                                waitFor("Quote_MainViewController"),
                                {{"waitForText", "logoTraderID"}, {"pattern", "100100001"}, {"timeoutMs", 30000}},
                                {{"screenshot", mainShot}},
                                {{"waitForFile", polled.string()}, {"timeoutMs", 60000}},
                                {{"tap", "backButton"}},
                                waitFor("Quote_MainViewController", true),
                                {{"reportScreen", true}},
                                {{"waitForFile", done.string()}, {"timeoutMs", 60000}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});

  ASSERT_TRUE(waitForRequest("commodity_query", std::chrono::seconds(90))) << "see " << client.log;
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quoteRequests("binary 16") >= 1; }, std::chrono::seconds(30)));
  EXPECT_GE(quoteRequests("binary 17"), 2u) << "the load's own and the poll's at once";
  const std::size_t times = quoteRequests("binary 17");
  const std::size_t quotes = quoteRequests("binary 16");
  pause(std::chrono::milliseconds(11000));
  const std::size_t moreTimes = quoteRequests("binary 17") - times;
  const std::size_t moreQuotes = quoteRequests("binary 16") - quotes;
  EXPECT_GE(moreTimes, 1u) << "every 5 s";
  EXPECT_LE(moreTimes, 3u);
  EXPECT_GE(moreQuotes, 6u) << "every second";
  EXPECT_LE(moreQuotes, 12u);
  touch(polled);

  ASSERT_TRUE(waitForReport(client, "screen ")) << "see " << client.log;
  pause(std::chrono::milliseconds(1500));
  const std::size_t atLogout = quoteRequests("binary 16") + quoteRequests("binary 17");
  pause(std::chrono::milliseconds(6000));
  EXPECT_EQ(quoteRequests("binary 16") + quoteRequests("binary 17"), atLogout)
      << "no poll once the module's session ended";
  touch(done);
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  EXPECT_EQ(quoteRequests("commodity_query"), 1u);
  EXPECT_GE(quoteRequests("firm_info"), 1u) << "the home page's funds count the quote trader";
  EXPECT_GE(quoteRequests("holding_query"), 1u);
  e2e::expectPicture(homeShot);
  e2e::expectPicture(mainShot);
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
}

TEST_F(QuoteModuleTest, RefusedLoadShowsTheServersMessageAndOpensNothing) {
  startOperator({"--refuse", "commodity_query=报价系统维护中"});
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string alertShot = artifact("refused-alert.png").string();
  json steps = e2e::toTradingHome();
  for (json step : json::array({{{"tap", "quoteButton0"}},
                                {{"waitForText", "alertMessage"}, {"pattern", "报价系统维护中"}, {"timeoutMs", 30000}},
                                {{"screenshot", alertShot}},
                                {{"tap", "alertAction1"}},
                                {{"reportScreen", true}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  const std::string screens = e2e::lineAfter(report, "screen ");
  EXPECT_EQ(screens.find("Quote_MainViewController"), std::string::npos) << screens;
  EXPECT_NE(screens.find("TradeManager_TradeMainPageVC"), std::string::npos) << screens;
  EXPECT_EQ(quoteRequests("binary 16"), 0u);
  e2e::expectPicture(alertShot);
}

}  // namespace
