// The quote module's order, trade and holding queries end to end: the demo
// user's trader 100100001 of market 1001 (with 25 sells of 0202 more than
// his seeded orders and trades) opens the trading screen, then each query
// from the query tab's menu: his orders
// filtered to buys, then to sells; his trades pulled up for the older page
// (and at the end once more, nothing older) and, after 25 more trades,
// pulled down for the newer page; his bought 0201 with its close panel.
// Quotes are held still. A picture of each.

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

class QuoteQueriesTest : public e2e::E2eFixture {
 protected:
  static void pause(std::chrono::milliseconds span) { testsupport::pumpUntil([] { return false; }, span); }
  std::size_t quoteRequests(const std::string& what) const {
    const auto log = requestLog();
    return std::size_t(std::count_if(log.begin(), log.end(),
                                     [&](const std::string& line) { return line == "/trade/1001/3 " + what; }));
  }
};

TEST_F(QuoteQueriesTest, OrdersTradesAndHoldingsOfTheDemoTrader) {
  startOperator();
  ASSERT_TRUE(simControl("quote/holdQuotes"));
  ASSERT_TRUE(simControl("quote/addTrades"));
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    d.setBool("issueSJJCTappedInCommodityInfo", true);
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  const std::filesystem::path olderAnswered = artifact("older-answered");
  const std::filesystem::path moreTrades = artifact("more-trades");
  const std::filesystem::path newerAnswered = artifact("newer-answered");
  const json back = {{"tap", "backButton"}};
  json steps = e2e::toTradingHome();
  for (json step : json::array({
           {{"tap", "quoteButton0"}},
           waitFor("Quote_MainViewController"),
           // Orders (his 25 sells of 0202 on top): buys only, then sells only.
           {{"tapSegment", "mainSegment"}, {"index", 4}},
           {{"tapRow", "委托查询"}, {"timeoutMs", 30000}},
           waitFor("Quote_OrderQueryVC"),
           {{"waitForText", "commodityName"}, {"pattern", "^大豆$"}, {"timeoutMs", 30000}},
           {{"tap", "sideFilterButton"}},
           waitForVisible("sideFilterList"),
           {{"screenshot", shot("quote-order-filter.png")}},
           {{"tapRow", "买入"}},
           {{"waitForText", "commodityName"}, {"pattern", "^原油$"}, {"timeoutMs", 30000}},
           {{"waitForText", "commodityName"}, {"pattern", "^大豆$"}, {"absent", true}, {"timeoutMs", 30000}},
           {{"tap", "sideFilterButton"}},
           {{"tapRow", "卖出"}},
           {{"waitForText", "commodityName"}, {"pattern", "^原油$"}, {"absent", true}, {"timeoutMs", 30000}},
           {{"waitForText", "commodityName"}, {"pattern", "^大豆$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-orders-sells.png")}},
           {{"tap", "changToLongBtn"}},
           {{"waitForText", "deadTime"}, {"pattern", "^当日有效$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-order-long.png")}},
           back,
           waitFor("Quote_OrderQueryVC", true),
           // Trades: the newest 20; pulled up, the older 7 (the oldest is
           // 0201's), at the end once more for nothing older; pulled down
           // after 25 more, the newer 20.
           {{"tapRow", "成交查询"}, {"timeoutMs", 30000}},
           waitFor("Quote_TradeQueryVC"),
           {{"waitForText", "commodityName"}, {"pattern", "^大豆$"}, {"timeoutMs", 30000}},
           {{"pullUp", "tableView"}},
           {{"report", "pulled up"}},
           {{"waitForFile", olderAnswered.string()}, {"timeoutMs", 60000}},
           {{"pullUp", "tableView"}},
           {{"waitForText", "commodityName"}, {"pattern", "^原油$"}, {"timeoutMs", 30000}},
           {{"screenshot", shot("quote-trades-older.png")}},
           {{"report", "older trades shown"}},
           {{"waitForFile", moreTrades.string()}, {"timeoutMs", 60000}},
           {{"pullDown", "tableView"}},
           {{"waitForFile", newerAnswered.string()}, {"timeoutMs", 60000}},
           {{"screenshot", shot("quote-trades-newer.png")}},
           back,
           waitFor("Quote_TradeQueryVC", true),
           // Holdings: the bought 0201's close panel.
           {{"tapRow", "持仓查询"}, {"timeoutMs", 30000}},
           waitFor("Quote_HoldingQueryVC"),
           {{"waitForText", "commodityID"}, {"pattern", "^0201$"}, {"timeoutMs", 30000}},
           {{"tap", "Marketposition"}, {"inRow", "0201"}},
           waitForVisible("Quote_SJPC_HoldingOrderView"),
           {{"screenshot", shot("quote-holding-close-panel.png")}},
           back,
           waitFor("Quote_HoldingQueryVC", true),
           {{"quit", 0}},
       }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  // Each pull's answer in before the list is looked at.
  const auto answered = [&](std::size_t count, const std::filesystem::path& file) {
    EXPECT_TRUE(testsupport::pumpUntil([&] { return quoteRequests("tradequery") >= count; }, std::chrono::minutes(1)));
    pause(std::chrono::milliseconds(1500));
    std::ofstream(file) << "go";
  };
  ASSERT_TRUE(waitForReport(client, "pulled up", std::chrono::minutes(3))) << "see " << client.log;
  answered(2, olderAnswered);
  ASSERT_TRUE(waitForReport(client, "older trades shown", std::chrono::minutes(3))) << "see " << client.log;
  ASSERT_TRUE(simControl("quote/addTrades"));
  std::ofstream(moreTrades) << "go";
  answered(4, newerAnswered);
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(5)), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  EXPECT_EQ(quoteRequests("tradequery"), 4u) << "first page, older, nothing older, newer";
  stopOperator();
  for (const char* name : {"quote-order-filter.png", "quote-orders-sells.png", "quote-order-long.png",
                           "quote-trades-older.png", "quote-trades-newer.png", "quote-holding-close-panel.png"})
    e2e::expectPicture(shot(name));
}

}  // namespace
