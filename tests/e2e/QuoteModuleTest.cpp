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
using e2e::waitForVisible;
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
  EXPECT_TRUE(testsupport::pumpUntil([&] { return quoteRequests("binary 17") >= 2; }, std::chrono::seconds(5)))
      << "the load's own and the poll's at once";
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
  const json steps = e2e::refusedSetUpSteps("quoteButton0", "报价系统维护中", alertShot);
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

// Quitting while the trading screen shows, its tabs but the first never
// shown: the client ends cleanly, every tab's view freed with the screen
// (under a sanitizer a leak fails the run).
TEST_F(QuoteModuleTest, QuitWithTheTradingScreenOpenEndsCleanly) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("issueSJJCTappedInCommodityInfo", true);
  });
  json steps = e2e::toTradingHome();
  for (json step : json::array({{{"tap", "quoteButton0"}},
                                waitFor("Quote_MainViewController"),
                                {{"waitForText", "labBuyPrice"}, {"pattern", "^[0-9]+\\.[0-9]$"}, {"timeoutMs", 30000}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
}

// The demo trader through every trading screen, a picture of each: on key 0
// two lots of 0201 bought at market (confirmed once) and its holding shown,
// its quick close card asked and left; a limit buy on 指价建仓, withdrawn on 撤单; on 指定平仓 a take-profit set and
// one lot of 0201 closed with one opened the other way; the sell holding of
// 0202 closed at once. Quotes are held still.
TEST_F(QuoteModuleTest, TheDemoTraderTradesThroughEveryScreen) {
  startOperator();
  ASSERT_TRUE(simControl("quote/holdQuotes"));
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    d.setBool("issueSJJCTappedInCommodityInfo", true);  // the market tab's guide seen
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  const auto alertSays = [](const char* text) {
    return json{{"waitForText", "alertMessage"}, {"pattern", text}, {"timeoutMs", 30000}};
  };
  const json confirmCard = {{"tap", "orderAlertConfirm"}};
  const json closeAlert = {{"tap", "alertAction0"}};
  json steps = e2e::toTradingHome();
  for (json step : json::array({
           {{"tap", "quoteButton0"}},
           waitFor("Quote_MainViewController"),
           {{"waitForText", "labBuyPrice"}, {"pattern", "^[0-9]+\\.[0-9]$"}, {"timeoutMs", 30000}},
           {{"waitForText", "commodityName"}, {"pattern", "大豆"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-market-tab.png")}},
           // Two lots at market.
           {{"fill", "txHands"}, {"text", "2"}},
           {{"tap", "btnBuy"}},
           waitForVisible("orderAlertCard"),
           {{"screenshot", shot("quote-market-card.png")}},
           confirmCard,
           alertSays("委托成功"),
           closeAlert,
           {{"waitForText", "quantity"}, {"pattern", "^4$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-market-holding.png")}},
           // The buy holding's quick close, asked and left.
           {{"tap", "quickPingCang"}, {"inRow", "原油"}},
           waitForVisible("orderAlertCard"),
           {{"screenshot", shot("quote-quick-close-sell-card.png")}},
           {{"tap", "orderAlertCancel"}},
           waitForVisible("orderAlertCard", true),
           // A limit buy, then withdrawn.
           {{"tapSegment", "mainSegment"}, {"index", 1}},
           {{"fill", "tf_price"}, {"text", "500.0"}},
           {{"fill", "tf_quantity"}, {"text", "1"}},
           {{"screenshot", shot("quote-limit-form.png")}},
           {{"tap", "btn_submitOrder"}},
           waitForVisible("orderAlertCard"),
           {{"screenshot", shot("quote-limit-card.png")}},
           confirmCard,
           alertSays("委托成功"),
           closeAlert,
           {{"waitForText", "price"}, {"pattern", "^500\\.0$"}, {"timeoutMs", 30000}},
           {{"tapSegment", "mainSegment"}, {"index", 3}},
           {{"waitForText", "price"}, {"pattern", "^500\\.0$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-cancel-tab.png")}},
           {{"tap", "withdrawOrder"}, {"inRow", "500.0"}},
           alertSays("确定撤销委托"),
           closeAlert,
           alertSays("撤单成功"),
           closeAlert,
           // Stops, then a close with a reverse opening.
           {{"tapSegment", "mainSegment"}, {"index", 2}},
           {{"waitForText", "commodityID"}, {"pattern", "^0201$"}, {"timeoutMs", 30000}},
           {{"tap", "stopLossbtn"}, {"inRow", "0201"}},
           waitForVisible("Quote_ZDPC_OrderView"),
           {{"tap", "btn_stopprofit"}},
           {{"fill", "tf_stopprofit"}, {"text", "600.0"}},
           {{"screenshot", shot("quote-stops-panel.png")}},
           {{"tap", "btn_yiSubmitOrder"}},
           waitForVisible("orderAlertCard"),
           {{"screenshot", shot("quote-stops-card.png")}},
           confirmCard,
           alertSays("止损止盈设置成功"),
           closeAlert,
           // The positions asked again show it (a later reply would fold the panel opened next).
           {{"waitForText", "stopup"}, {"pattern", "^600\\.0$"}, {"timeoutMs", 30000}},
           {{"tap", "Marketposition"}, {"inRow", "0201"}},
           waitForVisible("Quote_SJPC_OrderView"),
           {{"fill", "txHands"}, {"text", "1"}},
           {{"tap", "btnDirect"}},
           {{"screenshot", shot("quote-close-panel.png")}},
           {{"tap", "btnPingCang"}},
           confirmCard,
           alertSays("反手建仓成功"),
           closeAlert,
           // The sell holding closed at once.
           {{"tapSegment", "mainSegment"}, {"index", 0}},
           {{"tap", "quickPingCang"}, {"inRow", "大豆"}},
           waitForVisible("orderAlertCard"),
           {{"screenshot", shot("quote-quick-close-card.png")}},
           confirmCard,
           alertSays("平仓委托成功"),
           closeAlert,
           // Back on the trading home page: the module's screen ends with its session.
           {{"tap", "backButton"}},
           waitFor("Quote_MainViewController", true),
           {{"quit", 0}},
       }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(5)), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  EXPECT_EQ(quoteRequests("order_s"), 4u) << "buy, close, reverse, quick close: each once";
  EXPECT_EQ(quoteRequests("order_x"), 1u);
  EXPECT_EQ(quoteRequests("order_wd"), 1u);
  EXPECT_EQ(quoteRequests("set_loss_profit"), 1u);
  stopOperator();
  for (const char* name : {"quote-market-tab.png", "quote-market-card.png", "quote-market-holding.png",
                           "quote-limit-form.png", "quote-limit-card.png", "quote-cancel-tab.png",
                           "quote-stops-panel.png", "quote-stops-card.png", "quote-close-panel.png",
                           "quote-quick-close-sell-card.png", "quote-quick-close-card.png"})
    e2e::expectPicture(shot(name));
}

// The query tab with the demo trader after a market buy of one lot of 0201:
// the firm funds; the commodity information of 0202 found by the search; the
// holding details with the seeded 0201 position (2 lots, a stop loss) long,
// its stop panel open, and its stop loss withdrawn. A picture of each.
TEST_F(QuoteModuleTest, TheQueryTabShowsFundsACommodityFoundBySearchAndHoldingDetails) {
  startOperator();
  ASSERT_TRUE(simControl("quote/holdQuotes"));
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    d.setBool("issueSJJCTappedInCommodityInfo", true);       // the market tab's guide seen
    d.setBool("issueGuidePageTappedInCommodityInfo", true);  // the commodity information's guide seen
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  const auto alertSays = [](const char* text) {
    return json{{"waitForText", "alertMessage"}, {"pattern", text}, {"timeoutMs", 30000}};
  };
  const json closeAlert = {{"tap", "alertAction0"}};
  json steps = e2e::toTradingHome();
  for (json step : json::array({
           {{"tap", "quoteButton0"}},
           waitFor("Quote_MainViewController"),
           {{"waitForText", "labBuyPrice"}, {"pattern", "^[0-9]+\\.[0-9]$"}, {"timeoutMs", 30000}},
           {{"fill", "txHands"}, {"text", "1"}},
           {{"tap", "btnBuy"}},
           waitForVisible("orderAlertCard"),
           {{"tap", "orderAlertConfirm"}},
           alertSays("委托成功"),
           closeAlert,
           // The query tab.
           {{"tapSegment", "mainSegment"}, {"index", 4}},
           waitForVisible("enquiryTable"),
           {{"screenshot", shot("quote-query-tab.png")}},
           // Firm funds after the buy.
           {{"tapRow", "资金信息"}, {"timeoutMs", 30000}},
           waitFor("Quote_FirmInfoVC"),
           {{"waitForText", "firmID"}, {"pattern", "100100001"}, {"timeoutMs", 30000}},
           {{"waitForText", "currentBail"}, {"pattern", "^[1-9][0-9,]*\\.[0-9]{2}$"}, {"timeoutMs", 30000}},
           {{"waitForText", "fee"}, {"pattern", "^-[0-9,]+\\.[0-9]{2}$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-firm-info.png")}},
           {{"tap", "backButton"}},
           waitFor("Quote_FirmInfoVC", true),
           // A commodity found by the search.
           {{"tapRow", "商品信息"}, {"timeoutMs", 30000}},
           waitFor("Quote_QueryCommodityVC"),
           {{"waitForText", "commodityID"}, {"pattern", "^0201$"}, {"timeoutMs", 30000}},
           {{"tap", "rightBarButton0"}},
           waitForVisible("searchField"),
           {{"fill", "searchField"}, {"text", "dd"}},
           {{"tapRow", "大豆"}, {"timeoutMs", 30000}},
           {{"waitForText", "commodityID"}, {"pattern", "^0202$"}, {"timeoutMs", 30000}},
           {{"waitForText", "commodityName"}, {"pattern", "^大豆$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-commodity-found.png")}},
           {{"tap", "backButton"}},
           waitFor("Quote_QueryCommodityVC", true),
           // Holding details: the seeded position long, its stop panel, its stop loss withdrawn.
           {{"tapRow", "持仓明细"}, {"timeoutMs", 30000}},
           waitFor("Quote_HoldingDetailsQueryVC"),
           {{"tap", "changeLongBtn"}, {"inRow", "2"}, {"timeoutMs", 30000}},
           waitForVisible("changeShortBtn"),
           {{"screenshot", shot("quote-details-long.png")}},
           {{"tap", "zhiSunZhiYingBtn"}},
           waitForVisible("Quote_ZDPC_OrderView"),
           {{"screenshot", shot("quote-details-stops.png")}},
           {{"tap", "cheXiaoZhiSunBtn"}},
           alertSays("确定撤销持仓"),
           closeAlert,
           alertSays("撤销成功"),
           closeAlert,
           {{"waitForText", "stopLoss"}, {"pattern", "^--$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-details-withdrawn.png")}},
           {{"tap", "backButton"}},
           waitFor("Quote_HoldingDetailsQueryVC", true),
           {{"quit", 0}},
       }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(5)), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  EXPECT_EQ(quoteRequests("withdraw_loss_profit"), 1u);
  EXPECT_GE(quoteRequests("firm_info"), 2u) << "the home page's funds and the screen's poll";
  stopOperator();
  for (const char* name : {"quote-query-tab.png", "quote-firm-info.png", "quote-commodity-found.png",
                           "quote-details-long.png", "quote-details-stops.png", "quote-details-withdrawn.png"})
    e2e::expectPicture(shot(name));
}


// The quote module's screens in the layout tour at the three phone sizes (one
// client run per size): its entries' screens (the trading screen, the quick
// order) and each screen of its storyboards, with the demo trader; at
// 375 x 667 the interaction check uses each of them too (its clicks open the
// panels and cards). Nothing is found.
class QuoteScreensTour : public e2e::E2eFixture, public testing::WithParamInterface<const char*> {};

TEST_P(QuoteScreensTour, EveryQuoteScreenPassesTheChecks) {
  const std::string size = GetParam();
  const bool interact = size == "375x667";
  startOperator();
  ASSERT_TRUE(simControl("quote/holdQuotes"));
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("issueSJJCTappedInCommodityInfo", true);
  });
  const std::string gallery = artifact("gallery").string();
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  steps.push_back({{"layoutTour", gallery}, {"settleMs", 400}, {"size", size}, {"interaction", interact}, {"stops", "Quote"}});
  steps.push_back({{"quit", 0}});
  auto& client = startClient({{"deadlineMs", 600000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(10)), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  const auto findings = e2e::tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << e2e::listed(findings);
  const auto visits = e2e::tourVisits(report);
  EXPECT_GE(visits.size(), 7u) << "the two entries' screens and the storyboards' screens";
  for (const char* screen : {"Query_EnquiryViewController", "Quote_FirmInfoVC", "Quote_QueryCommodityVC",
                             "Quote_HoldingDetailsQueryVC/panel1", "Quote_HoldingDetailsQueryVC/panel2",
                             "Quote_SearchViewController"})
    EXPECT_TRUE(std::any_of(visits.begin(), visits.end(),
                            [&](const std::string& l) { return l.find(screen) != std::string::npos; }))
        << screen << " toured";
  EXPECT_FALSE(std::any_of(report.begin(), report.end(), [](const std::string& l) {
    return l.find("Quote_LogoTableViewController") != std::string::npos;
  })) << "no developer launcher by default";
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, QuoteScreensTour, testing::Values("320x480", "375x667", "414x736"),
                         [](const testing::TestParamInfo<const char*>& sizeParam) {
                           return std::string("size") + std::string(sizeParam.param).replace(3, 1, "_");
                         });

}  // namespace
