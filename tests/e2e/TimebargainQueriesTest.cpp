// The time-bargain query tab end to end against operator-sim: the demo user
// logs trader 100100001 on at market 1001 and taps the query key of the
// time-bargain panel. The trade container opens on "查询"; each of the seven
// query screens shows the demo trader's rows; the trade list pulls older trades at its end; the sell filter
// narrows the orders; a holding unfolds and its closing sell lands on
// "卖出" with the holding handed over. An order whose reply the server
// dropped shows in the order query and the funds. Then the layout tour visits the menu
// and the seven screens at the three phone sizes, using them at 375 x 667.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class TimebargainQueriesTest : public e2e::E2eFixture {
 protected:
  std::size_t requests(const std::string& name) const {
    const auto log = requestLog();
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.rfind("/trade/1001/4 ", 0) == 0 && line.find(" " + name) != std::string::npos;
    }));
  }
  // The query tab of the trade container, from the trading home page.
  static json toQueryTab() {
    json steps = e2e::toTradingHome();
    for (json step : json::array({{{"tap", "timeBargainButton4"}},
                                  waitFor("QV_TimeBargainMainTradeVC"),
                                  waitFor("QV_TimebargainMainListsVC"),
                                  waitForVisible("mainTableView")}))
      steps.push_back(step);
    return steps;
  }
  // Opens the menu's row `title` as screen `screen`.
  static json open(const char* title, const char* screen) {
    return json::array({{{"tapRow", title}}, waitFor(screen)});
  }
  static json back(const char* screen) {
    return json::array({{{"tap", "backButton"}}, waitFor(screen, true), waitForVisible("mainTableView")});
  }
};

TEST_F(TimebargainQueriesTest, TheDemoTradersQueriesWithRowsOlderTradesAFilterAndAClosingSell) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("isFirstGotoHolding", true);  // the guides were seen
    d.setBool("isFirstGotoCommodityInfoQuery", true);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  json steps = toQueryTab();
  const auto add = [&](const json& more) {
    for (const json& step : more) steps.push_back(step);
  };
  add({{{"screenshot", shot("menu.png")}}});
  // Commodity terms: the first commodity in force.
  add(open("商品信息", "QV_TimebargainCommodityInfoQueryVC"));
  add({waitForText("commodityName", "^白银$"),
       waitForText("buyMargin", "^2,000$"),
       {{"screenshot", shot("commodity-info.png")}}});
  add(back("QV_TimebargainCommodityInfoQueryVC"));
  // Funds.
  add(open("资金查询", "QV_TimebargainFirmInfoQueryVC"));
  add({waitForText("firmInfoLabel", "^1001\\(演示交易商\\)$"),
       // The equity: the demo account's money and its holdings at the demo world's prices.
       waitForText("rightLabel", "^[0-9]{2},[0-9]{3}\\.[0-9]{2}$"),
       waitForText("fundsRiskLabel", "%$"),
       {{"screenshot", shot("firm-info.png")}}});
  add(back("QV_TimebargainFirmInfoQueryVC"));
  // Trades: the newest twenty of 45, then older ones pulled at the end.
  add(open("成交查询", "QV_TimebargainTradeQueryVC"));
  add({waitForText("commodityIDLabel", "^030[12]$"),
       {{"screenshot", shot("trade-query.png")}},
       {{"report", "trades shown"}},
       {{"pullUp", "tradeQueryTable"}},
       {{"report", "older trades pulled"}},
       {{"waitForFile", artifact("older.flag").string()}, {"timeoutMs", 60000}}});
  add(back("QV_TimebargainTradeQueryVC"));
  // Orders (none yet) and the sell filter.
  add(open("委托查询", "QV_TimebargainOrderQueryVC"));
  add({waitForVisible("dataNullHeaderView"),
       {{"tap", "sideFilterButton"}},
       {{"tapRow", "卖出"}},
       waitForText("sideFilterButton", "^卖出$"),
       {{"screenshot", shot("order-query-sell.png")}}});
  add(back("QV_TimebargainOrderQueryVC"));
  // Holdings by price: three lots, one without its remaining days.
  add(open("持仓明细", "QV_TimebargainHoldingDetailVC"));
  add({waitForText("remainDayLabel", "^--$"), {{"screenshot", shot("holding-detail.png")}}});
  add(back("QV_TimebargainHoldingDetailVC"));
  // Condition orders in three states.
  add(open("条件单查询", "QV_TimebargainConditionOrderQueryVC"));
  add({waitForText("conditionPriceLabel", "^买一<=5780\\.00$"), {{"screenshot", shot("condition-query.png")}}});
  add(back("QV_TimebargainConditionOrderQueryVC"));
  // Holdings: a row unfolded, its closing sell.
  add(open("持仓汇总", "QV_TimebargainHoldingCollectQueryVC"));
  add({waitForText("commodityNameLabel", "^白银$"),
       {{"tap", "changToLongBtn"}, {"inRow", "白银"}},
       waitForVisible("rotSellBtn"),
       {{"screenshot", shot("holding-collect.png")}},
       {{"tap", "rotSellBtn"}},
       waitFor("QV_TimebargainHoldingCollectQueryVC", true),
       waitFor("QV_TimebargainSellOrderVC"),
       waitForText("commodityTF", "^0301"),
       waitForText("quantityTF", "^2$"),
       {{"screenshot", shot("closing-sell.png")}},
       {{"reportScreen", true}},
       {{"quit", 0}}});
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});

  ASSERT_TRUE(waitForReport(client, "trades shown", std::chrono::minutes(3))) << "see " << client.log;
  ASSERT_TRUE(waitForReport(client, "older trades pulled", std::chrono::minutes(1))) << "see " << client.log;
  ASSERT_TRUE(testsupport::pumpUntil([&] { return requests("query_trade") >= 2; }, std::chrono::seconds(30)));
  std::ofstream(artifact("older.flag")) << "go";
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(3)), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  EXPECT_NE(e2e::lineAfter(report, "screen ").find("QV_TimeBargainMainTradeVC"), std::string::npos);
  EXPECT_GE(requests("my_order_query"), 1u);
  EXPECT_GE(requests("query_commodity"), 2u) << "the set-up's and the terms' own";
  for (const char* name : {"menu.png", "commodity-info.png", "firm-info.png", "trade-query.png", "order-query-sell.png",
                           "holding-detail.png", "condition-query.png", "holding-collect.png", "closing-sell.png"})
    e2e::expectPicture(shot(name));
}

// An order whose reply the server dropped: the buy tab shows the outcome as
// unknown; the order query lists the order and the funds hold its margin
// once they are queried again.
TEST_F(TimebargainQueriesTest, AnOrderWhoseReplyWasDroppedShowsInTheQueriesAfterwards) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);  // the guides were seen
  });
  const std::string orders = artifact("order-query-after-drop.png").string();
  const std::string funds = artifact("funds-after-drop.png").string();
  json steps = e2e::toTradingHome();
  for (json step : json::array({{{"tap", "timeBargainButton0"}},
                                waitFor("QV_TimeBargainMainTradeVC"),
                                waitForText("commodityTF", "^0301\\("),
                                waitForText("sellLevel1", ".*"),
                                // Under the best ask: the order rests.
                                {{"fill", "priceTF"}, {"text", "5300"}},
                                {{"fill", "quantityTF"}, {"text", "1"}},
                                {{"tap", "submitBtn"}},
                                waitForVisible("orderAlertConfirm"),
                                {{"report", "order ready"}},
                                waitForSignal("reply dropped"),
                                {{"tap", "orderAlertConfirm"}},
                                waitForText("alertMessage", "委托结果未知"),
                                {{"tap", "alertAction0"}},
                                {{"tapSegment", "mainSegment"}, {"index", 4}},
                                waitFor("QV_TimebargainMainListsVC"),
                                {{"tapRow", "委托查询"}},
                                waitFor("QV_TimebargainOrderQueryVC"),
                                waitForText("priceLabel", "^5300\\.00$"),
                                {{"screenshot", orders}},
                                {{"tap", "backButton"}},
                                waitFor("QV_TimebargainOrderQueryVC", true),
                                {{"tapRow", "资金查询"}},
                                waitFor("QV_TimebargainFirmInfoQueryVC"),
                                waitForText("orderFrozenFundsLabel", "^[1-9]"),
                                {{"screenshot", funds}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  ASSERT_TRUE(waitForReport(client, "order ready", std::chrono::minutes(3))) << "see " << client.log;
  ASSERT_TRUE(simControl("timebargain/dropOrderReply"));
  signal("reply dropped");
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(3)), 0) << "see " << client.log;
  stopOperator();
  EXPECT_EQ(requests("order_submit"), 1u);
  e2e::expectPicture(orders);
  e2e::expectPicture(funds);
}

class TimebargainQueryTourTest : public e2e::E2eFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TimebargainQueryTourTest, TheMenuAndTheSevenScreensPassTheLayoutAndInteractionChecks) {
  const std::string size = GetParam();
  const bool interact = size == "375x667";
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("isFirstGotoHolding", true);  // the guides were seen
    d.setBool("isFirstGotoCommodityInfoQuery", true);
  });
  const std::string gallery = artifact("gallery").string();
  json steps = e2e::toTradingHome();
  // The container loads the module's session and registers its screens.
  steps.push_back({{"tap", "timeBargainButton4"}});
  steps.push_back(waitFor("QV_TimebargainMainListsVC"));
  for (const char* stop : {"Timebargain_mainVC/QV_TimebargainMainListsVC", "QV_TimebargainCommodityInfoQueryVC/",
                           "QV_TimebargainFirmInfoQueryVC/", "QV_TimebargainTradeQueryVC/", "QV_TimebargainOrderQueryVC/",
                           "QV_TimebargainHoldingCollectQueryVC/", "QV_TimebargainHoldingDetailVC/",
                           "QV_TimebargainConditionOrderQueryVC/"})
    steps.push_back(
        {{"layoutTour", gallery}, {"settleMs", 400}, {"size", size}, {"interaction", interact}, {"stops", stop}});
  steps.push_back({{"quit", 0}});
  auto& client = startClient({{"deadlineMs", 600000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(10)), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  const auto findings = e2e::tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << e2e::listed(findings);
  const std::vector<std::string> visited = e2e::tourVisits(report);
  for (const char* screen : {"QV_TimebargainMainListsVC", "QV_TimebargainCommodityInfoQueryVC",
                             "QV_TimebargainFirmInfoQueryVC", "QV_TimebargainTradeQueryVC", "QV_TimebargainOrderQueryVC",
                             "QV_TimebargainHoldingCollectQueryVC", "QV_TimebargainHoldingDetailVC",
                             "QV_TimebargainConditionOrderQueryVC"})
    EXPECT_TRUE(std::any_of(visited.begin(), visited.end(),
                            [&](const std::string& l) { return l.find(std::string("/") + screen) != std::string::npos; }))
        << screen << " visited";
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, TimebargainQueryTourTest, testing::Values("320x480", "375x667", "414x736"),
                         [](const testing::TestParamInfo<const char*>& sizeParam) {
                           return std::string("size") + std::string(sizeParam.param).replace(3, 1, "_");
                         });

}  // namespace
