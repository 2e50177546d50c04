// The issue module end to end against operator-sim: the demo user logs
// trader 100100001 on at market 1001 and taps the buy key of the trading
// home page's issue panel. The trade hub opens on "买入" titled with the
// market and the trader; the session loads the commodities once and polls
// the system time every 3 s until the trader goes back to the home page.
// With "sys_time_query" refused, the set-up alert shows the server's message
// and no hub opens. On the buy tab the trader picks 0101, places a buy under
// the best ask, cancels it on the cancel tab's "撤单", buys at the ask, and
// finds the fill in the holdings and the bought amount in the firm's funds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::waitFor;
using e2e::waitForVisible;
using nlohmann::json;

// Drives a scripted client against the operator and judges the run by the operator's request log
// and by pictures. Each test starts the operator, seeds the client's stored defaults, builds a
// JSON array of steps, and only then starts the client, since the whole script is handed over at
// the start. Where a test has to count or change something in mid-run, the script halts at a flag
// file or a named signal until the test releases it. The fixture's log covers the whole run, so a
// count is either a total or the difference between two readings.
class IssueModuleTest : public e2e::E2eFixture {
 protected:
  // Counts the log lines that start with "/trade/1001/1 " and contain the name after a space, such
  // as "/trade/1001/1 order_submit". The space ending the prefix keeps out longer paths such as
  // "/trade/1001/12". The name is not anchored at its end, so a request whose name merely begins
  // with it counts too.
  std::size_t issueRequests(const std::string& name) const {
    const auto log = requestLog();
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.rfind("/trade/1001/1 ", 0) == 0 && line.find(" " + name) != std::string::npos;
    }));
  }
  // The temporary stream is closed at the end of the statement, so the file is complete when this
  // returns. A client halted at a "waitForFile" step for this path may then go on.
  static void touch(const std::filesystem::path& file) { std::ofstream(file) << "go"; }
  // The condition is never true, so the wait runs for the full span.
  static void pause(std::chrono::milliseconds span) {
    testsupport::pumpUntil([] { return false; }, span);
  }
};

TEST_F(IssueModuleTest, BuyKeyOpensTheTradeHubWhosePollEndsWithTheSession) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const auto polled = artifact("polled.flag");
  const auto done = artifact("done.flag");
  const std::string hubShot = artifact("trade-hub.png").string();
  json steps = e2e::toTradingHome();
  // The two "waitForFile" steps hold the client where the test counts: first with the hub open,
  // then back on the home page. The screen report between them comes after the hub is gone, which
  // tells the test when the second count may begin.
  for (json step : json::array({{{"tap", "issueTradeButton0"}},
                                waitFor("Issue_TradeMainViewController"),
                                {{"waitForText", "logoTraderID"}, {"pattern", "^100100001$"}, {"timeoutMs", 30000}},
                                {{"waitForText", "logoMarketName"}, {"pattern", "华东"}},
                                {{"screenshot", hubShot}},
                                {{"waitForFile", polled.string()}, {"timeoutMs", 60000}},
                                {{"tap", "backButton"}},
                                waitFor("Issue_TradeMainViewController", true),
                                {{"reportScreen", true}},
                                {{"waitForFile", done.string()}, {"timeoutMs", 60000}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});

  // The baseline is read only after a first query has arrived, so the time taken by launch and
  // logon does not eat into the measured window.
  ASSERT_TRUE(waitForRequest("sys_time_query", std::chrono::seconds(90))) << "see " << client.log;
  const std::size_t first = issueRequests("sys_time_query");
  // 7 s at one query every 3 s holds two or three queries. The bounds of 1 and 4 leave room for
  // one fewer or one more on a slow machine.
  pause(std::chrono::milliseconds(7000));
  const std::size_t later = issueRequests("sys_time_query");
  EXPECT_GE(later - first, 1u) << "the poll asks every 3 s";
  EXPECT_LE(later - first, 4u);
  // Released only after the second count, because the client's next step leaves the hub and would
  // cut the window short.
  touch(polled);

  ASSERT_TRUE(waitForReport(client, "screen ")) << "see " << client.log;
  // Gives a query sent just before the hub closed time to reach the log, so that it is not taken
  // for a later poll.
  pause(std::chrono::milliseconds(500));
  const std::size_t atLogout = issueRequests("sys_time_query");
  // Longer than the 3 s interval, so a poll still running would show up at least once.
  pause(std::chrono::milliseconds(4000));
  EXPECT_EQ(issueRequests("sys_time_query"), atLogout) << "no poll once the module's session ended";
  // The client must stay alive until the count above is done: silence from a client that had quit
  // would prove nothing.
  touch(done);
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  EXPECT_EQ(issueRequests("query_commodity"), 1u);
  e2e::expectPicture(hubShot);
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
}

TEST_F(IssueModuleTest, RefusedLoadShowsTheServersMessageAndOpensNothing) {
  // The text after "=" is the message the operator answers with. The steps below look for the same
  // text, so the two must be changed together.
  startOperator({"--refuse", "sys_time_query=交易系统结算中"});
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string alertShot = artifact("refused-alert.png").string();
  const json steps = e2e::refusedSetUpSteps("issueTradeButton0", "交易系统结算中", alertShot);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  const std::string screens = e2e::lineAfter(report, "screen ");
  EXPECT_EQ(screens.find("Issue_TradeMainViewController"), std::string::npos) << screens;
  // Also guards the check above, which a report without any screen line would pass.
  EXPECT_NE(screens.find("TradeManager_TradeMainPageVC"), std::string::npos) << screens;
  // The refused time query has to stop the set-up before the commodities are asked for.
  EXPECT_EQ(issueRequests("query_commodity"), 0u);
  e2e::expectPicture(alertShot);
}

TEST_F(IssueModuleTest, BuyUnderTheAskCancelItThenBuyAtTheAsk) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string formShot = artifact("buy-form.png").string();
  const std::string cancelShot = artifact("cancel-list.png").string();
  const std::string filledShot = artifact("bought-at-ask.png").string();
  const std::string holdingShot = artifact("holdings.png").string();
  const std::string fundsShot = artifact("firm-funds.png").string();
  json steps = e2e::toTradingHome();
  // The price pattern needs a whole number with two decimals, so an empty or placeholder label
  // does not match and the picture is taken with a quote on the form.
  e2e::addSteps(steps, json::array({{{"tap", "issueTradeButton0"}},
                                    waitFor("Issue_TradeMainViewController"),
                                    {{"fill", "commodityIDTF"}, {"text", "0101"}},
                                    {{"fill", "priceTF"}, {"text", "5300"}},
                                    {{"fill", "quantityTF"}, {"text", "2"}},
                                    e2e::waitForText("sellLevel1Price", "^[0-9]+\\.[0-9]{2}$"),
                                    {{"screenshot", formShot}},
                                    {{"tap", "orderSubmitButton"}}}));
  e2e::addSteps(steps, e2e::confirmOrder("委托成功"));
  e2e::addSteps(steps, json::array({{{"tapSegment", "mainSegment"}, {"index", 2}}}));
  // The picture is passed in as an extra step, so that it is taken within the cancel sequence,
  // before the order has left the list.
  e2e::addSteps(steps, e2e::cancelOrder("cancelButton", "撤销委托单", {{"screenshot", cancelShot}}));
  // These steps fill in only the quantity; the price has to come from the tap on the best ask,
  // hence the wait for a quote first. The holding checks both orders: 100 + 1 = 101, whereas the
  // cancelled order for 2 would have made it 103 had it been filled. The pattern for the bought
  // amount needs a digit other than zero, so "0.00" does not pass.
  for (json step : json::array({{{"tapSegment", "mainSegment"}, {"index", 0}},
                                e2e::waitForText("sellLevel1Price", "^[0-9]+\\.[0-9]{2}$"),
                                {{"tap", "sellLevel1"}},
                                {{"fill", "quantityTF"}, {"text", "1"}},
                                {{"tap", "orderSubmitButton"}},
                                {{"tap", "orderAlertConfirm"}},
                                e2e::waitForText("alertMessage", "委托成功"),
                                {{"screenshot", filledShot}},
                                {{"tap", "alertAction0"}},
                                // The fill shows in the holdings (the demo trader held 100 of
                                // 0101) and in the firm's bought amount.
                                {{"tapSegment", "mainSegment"}, {"index", 3}},
                                e2e::waitForText("sellHoldingLab", "^101$"),
                                {{"screenshot", holdingShot}},
                                {{"tapSegment", "mainSegment"}, {"index", 4}},
                                {{"tapRow", "资金查询"}},
                                e2e::waitForText("buyHK", "[1-9]"),
                                {{"screenshot", fundsShot}},
                                {{"reportScreen", true}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  // One for the cancelled order and one for the buy at the ask; a third would mean a confirmation
  // was sent twice.
  EXPECT_EQ(issueRequests("order_submit"), 2u) << "each confirmation sends once";
  EXPECT_EQ(issueRequests("order_cancel"), 1u);
  for (const auto& shot : {formShot, cancelShot, filledShot, holdingShot, fundsShot}) e2e::expectPicture(shot);
}

// Two signals fix the order of events: the operator is told to drop the reply before the buy key
// is tapped, and the check for a second alert waits until some time after the first was dismissed.
TEST_F(IssueModuleTest, FlashBuyFromTheDetailScreenWithItsKeypadAndALostReply) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedQuotationUser(d, demo.pinsCode, demo.userID); });
  const std::string keypad = artifact("flash-buy-keypad.png").string();
  const std::string unknown = artifact("flash-buy-unknown.png").string();
  json steps = e2e::toTradingHome();
  // The quantity is never filled in directly, so the order depends on the keypad's key having
  // reached the field.
  for (const json& step : json{
           {{"tapTab", 1}},
           waitFor("Quotation_MultiQuoteVC"),
           {{"tapRow", "白银"}, {"timeoutMs", 60000}},
           waitFor("Quotation_CommodityDetailVC"),
           {{"tap", "flashBuyButton"}},
           waitForVisible("oneprderView"),
           {{"waitForText", "commodityLabel"}, {"pattern", "0101"}},
           {{"focus", "quantityTF"}},
           waitForVisible("issueNumberKeypad"),
           {{"screenshot", keypad}},
           {{"tap", "issueKey202"}},
           {{"fill", "priceTF"}, {"text", "5790"}},
           {{"report", "order ready"}},
           waitForSignal("reply dropped"),
           {{"tap", "buttonBuy"}},
           {{"tap", "orderAlertConfirm"}},
           {{"waitForText", "alertMessage"}, {"pattern", "结果未知"}, {"timeoutMs", 30000}},
           {{"screenshot", unknown}},
           {{"tap", "alertAction0"}},
           {{"report", "unknown confirmed"}},
           waitForSignal("a while later"),
           // One failure, one alert: none followed it.
           {{"waitForVisible", "alertMessage"}, {"absent", true}, {"timeoutMs", 1000}},
           waitForVisible("oneprderView", true),
           {{"quit", 0}},
       })
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});
  // The form is complete and the client halted at this point, so the dropped reply can only be
  // that of the order confirmed next.
  ASSERT_TRUE(waitForReport(client, "order ready", std::chrono::seconds(120))) << "see " << client.log;
  ASSERT_TRUE(simControl("issue/dropOrderReply"));
  signal("reply dropped");
  ASSERT_TRUE(waitForReport(client, "unknown confirmed", std::chrono::seconds(60))) << "see " << client.log;
  // Leaves time for a late second alert to appear before the client is told to check that there is
  // none.
  pause(std::chrono::seconds(3));
  signal("a while later");
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  // The order reached the operator although its reply was lost. A second submit would mean the
  // client had resent an order whose result it did not know, which could buy twice.
  EXPECT_EQ(issueRequests("order_submit"), 1u);
  stopOperator();
  for (const auto& shot : {keypad, unknown}) e2e::expectPicture(shot);
}

}  // namespace

