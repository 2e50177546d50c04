// The turn-date query tab end to end against operator-sim: the demo user
// logs trader 100100001 on at market 1001, buys one 0301 at the ask on the
// turn-date buy tab (it fills), then opens "查询". The six screens show the
// trader's rows: a history holding of 0301 is turned in the holding detail
// through its own panel ("order_submit_no"), the trade query lists that
// turn with its turn fee and the funds show the fee; the holding summary
// unfolds today's 0301 and its close button lands on "卖出" with the
// holding's quantity, on a close.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class TurnDateQueriesTest : public e2e::E2eFixture {
 protected:
  std::size_t requests(const std::string& name) const { return requestsTo("/trade/1001/9", name); }
  static json open(const char* title, const char* screen) {
    return json::array({{{"tapRow", title}}, waitFor(screen)});
  }
  static json back(const char* screen) {
    return json::array({{{"tap", "backButton"}}, waitFor(screen, true), waitForVisible("mainTableView")});
  }
};

TEST_F(TurnDateQueriesTest, AfterAFillTheSixScreensTurnAHistoryHoldingAndCloseTodaysOnTheSellTab) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);  // the guides were seen
    d.setBool("isFirstGotoHolding", true);
    d.setBool("isFirstGotoCommodityInfoQuery", true);
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  json steps = e2e::toTradingHome();
  const auto add = [&](const json& more) { e2e::addSteps(steps, more); };
  // A fill: one 0301 bought at the ask (the upper limit buys at the best ask).
  add({{{"tap", "turnDateButton0"}},
       waitFor("QV_TurnDateMainTradeVC"),
       waitForText("commodityTF", "^[0-9]+\\("),
       {{"tap", "highestPrice"}},
       {{"fill", "quantityTF"}, {"text", "1"}},
       {{"tap", "submitBtn"}}});
  add(e2e::confirmOrder("委托成功"));
  add({{{"tapSegment", "mainSegment"}, {"index", 3}},
       waitFor("QV_TurnDateMainListsVC"),
       waitForVisible("mainTableView"),
       {{"screenshot", shot("menu.png")}}});
  // Commodity terms: the first commodity in force.
  add(open("商品信息", "QV_TurnDateCommodityInfoQueryVC"));
  add({waitForText("commodityName", "^白银$"), {{"screenshot", shot("commodity-info.png")}}});
  add(back("QV_TurnDateCommodityInfoQueryVC"));
  // Holding detail: the history holding of 0301 (opened a week before the
  // trade day, today) turned by one.
  const std::string weekAgo = [] {
    const std::time_t then = std::time(nullptr) - 7 * 24 * 3600;
    std::tm local{};
    localtime_r(&then, &local);
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
  }();
  add(open("持仓明细", "QV_TurnDateHoldingDetailVC"));
  add({waitForText("commodityIDLabel", "^0301$"),
       {{"tap", "sellButton"}, {"inRow", weekAgo}},
       waitForVisible("priceTextField"),
       waitForText("quotationTextField", "^2$"),
       {{"fill", "priceTextField"}, {"text", "5800"}},
       {{"fill", "quotationTextField"}, {"text", "1"}},
       {{"screenshot", shot("holding-detail-panel.png")}},
       {{"tap", "orderButton"}}});
  add(e2e::confirmOrder("委托成功"));
  add({waitForVisible("priceTextField", true),
       {{"screenshot", shot("holding-detail.png")}}});
  add(back("QV_TurnDateHoldingDetailVC"));
  // Trades: the turn, newest, with its turn fee.
  add(open("成交查询", "QV_TurnDateTradeQueryVC"));
  add({waitForText("turnTradeFeeLabel", "^[1-9][0-9]*\\.[0-9]{2}$"), {{"screenshot", shot("trade-query.png")}}});
  add(back("QV_TurnDateTradeQueryVC"));
  // Funds with the turn fee charged.
  add(open("资金查询", "QV_TurnDateFirmInfoQueryVC"));
  add({waitForText("firmInfoLabel", "\\)$"),
       waitForText("turnFuWuFeeLabel", "^[1-9]"),
       waitForText("turnFundsRiskLabel", "%$"),
       {{"screenshot", shot("firm-info.png")}}});
  add(back("QV_TurnDateFirmInfoQueryVC"));
  // Orders: the buy and the turn.
  add(open("委托查询", "QV_TurnDateOrderQueryVC"));
  add({waitForText("commodityIDLabel", "^0301$"), {{"screenshot", shot("order-query.png")}}});
  add(back("QV_TurnDateOrderQueryVC"));
  // Holdings: today's 0301 unfolded, its close by selling.
  add(open("持仓汇总", "QV_TurnDateHoldingCollectQueryVC"));
  add({waitForText("commodityNameLabel", "^白银$"),
       {{"tap", "changToLongBtn"}, {"inRow", "今日持仓"}},
       waitForVisible("rotSellBtn"),
       {{"screenshot", shot("holding-collect.png")}},
       {{"tap", "rotSellBtn"}},
       waitFor("QV_TurnDateHoldingCollectQueryVC", true),
       waitFor("QV_TurnDateSellOrderVC"),
       waitForText("quantityTF", "^1$"),
       {{"screenshot", shot("closing-sell.png")}},
       {{"reportScreen", true}},
       {{"quit", 0}}});
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(4)), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  EXPECT_EQ(requests("order_submit_no"), 1u) << "one confirmation, one order";
  EXPECT_GE(requests("holdpositionbyprice"), 2u) << "asked again after the turn";
  for (const char* name : {"menu.png", "commodity-info.png", "holding-detail-panel.png", "holding-detail.png",
                           "trade-query.png", "firm-info.png", "order-query.png", "holding-collect.png",
                           "closing-sell.png"})
    e2e::expectPicture(shot(name));
}

}  // namespace
