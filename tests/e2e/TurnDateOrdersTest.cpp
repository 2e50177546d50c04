// The turn-date module's orders end to end against operator-sim: the demo
// user logs trader 100100001 on at market 1001, opens the trade container
// with the turn-date panel's buy key (the order screens' guide seen), buys
// under the ask (the order rests), cancels it on "撤单", buys at the ask
// (it fills), closes today's holding on "卖出" with a sell at the bid, then
// declares a delivery of an earlier holding and withdraws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class TurnDateOrdersTest : public e2e::E2eFixture {
 protected:
  std::size_t requests(const std::string& name) const { return requestsTo("/trade/1001/9", name); }
};

TEST_F(TurnDateOrdersTest, BuyUnderTheAskCancelBuyAtTheAskCloseOnTheSellTabDeclareAndWithdraw) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);  // the order screens' guide seen
  });
  const std::string formShot = artifact("buy-form.png").string();
  const std::string cardShot = artifact("buy-card.png").string();
  const std::string cancelShot = artifact("cancel-list.png").string();
  const std::string sellShot = artifact("sell-close.png").string();
  const std::string declareShot = artifact("declaration-panel.png").string();
  const std::string declareCardShot = artifact("declaration-card.png").string();
  const std::string queryShot = artifact("declaration-query.png").string();
  json steps = e2e::toTradingHome();
  using e2e::addSteps;
  addSteps(steps, json::array({{{"tap", "turnDateButton0"}},
                               waitFor("QV_TurnDateMainTradeVC"),
                               e2e::waitForText("commodityTF", "^[0-9]+\\("),
                               // Under the ask: the order rests.
                               {{"tap", "lowestPrice"}},
                               {{"fill", "quantityTF"}, {"text", "1"}},
                               {{"screenshot", formShot}},
                               {{"tap", "submitBtn"}},
                               e2e::waitForVisible("orderAlertConfirm"),
                               {{"screenshot", cardShot}}}));
  addSteps(steps, e2e::confirmOrder("委托成功"));
  addSteps(steps, json::array({{{"tapSegment", "mainSegment"}, {"index", 2}}}));
  addSteps(steps, e2e::cancelOrder("cancelBtn", "撤销", {{"screenshot", cancelShot}}));
  addSteps(steps, json::array({e2e::waitForVisible("cancelBtn", true),
                               // At the ask (the upper limit buys at the best ask): it fills.
                               {{"tapSegment", "mainSegment"}, {"index", 0}},
                               e2e::waitForText("commodityTF", "^[0-9]+\\("),
                               {{"tap", "highestPrice"}},
                               {{"fill", "quantityTF"}, {"text", "1"}},
                               {{"tap", "submitBtn"}}}));
  addSteps(steps, e2e::confirmOrder("委托成功"));
  addSteps(steps, json::array({// Close today's holding: a sell at the bid (the lower limit).
                               {{"tapSegment", "mainSegment"}, {"index", 1}},
                               e2e::waitForText("commodityTF", "^[0-9]+\\("),
                               {{"tap", "rotBtn"}},
                               e2e::waitForText("ableLabel", "^1$"),
                               {{"tap", "lowestPrice"}},
                               {{"fill", "quantityTF"}, {"text", "1"}},
                               {{"screenshot", sellShot}},
                               {{"tap", "submitBtn"}}}));
  addSteps(steps, e2e::confirmOrder("委托成功"));
  addSteps(steps, json::array({e2e::waitForText("ableLabel", "^0$"),
                               // A delivery declared and withdrawn.
                               {{"tap", "backButton"}},
                               waitFor("QV_TurnDateMainTradeVC", true),
                               {{"tap", "turnDateDeliveryButton5"}},
                               waitFor("QV_TurnDateMainQueryVC"),
                               e2e::waitForVisible("delayBtn"),
                               {{"tap", "delayBtn"}, {"inRow", "0301"}},
                               e2e::waitForVisible("pSubmitView_quantityTF"),
                               {{"fill", "pSubmitPriceTextField"}, {"text", "5800.5"}},
                               {{"fill", "pSubmitView_quantityTF"}, {"text", "1"}},
                               {{"screenshot", declareShot}},
                               {{"tap", "pSubmitBtn"}},
                               e2e::waitForVisible("orderAlertConfirm"),
                               {{"screenshot", declareCardShot}}}));
  addSteps(steps, e2e::confirmOrder("申报成功"));
  addSteps(steps, json::array({{{"tapSegment", "mainSegment"}, {"index", 1}}}));
  addSteps(steps, e2e::cancelOrder("cancelBtn", "撤销"));
  addSteps(steps, json::array({{{"tapSegment", "mainSegment"}, {"index", 2}},
                               e2e::waitForVisible("delayOrderRow0"),
                               {{"screenshot", queryShot}},
                               {{"reportScreen", true}},
                               {{"quit", 0}}}));
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  EXPECT_EQ(requests("order_submit"), 3u) << "each confirmation sends once";
  EXPECT_EQ(requests("order_cancel"), 1u);
  EXPECT_EQ(requests("delayorder"), 1u);
  EXPECT_EQ(requests("delayorder_wd"), 1u);
  for (const auto& shot : {formShot, cardShot, cancelShot, sellShot, declareShot, declareCardShot, queryShot})
    e2e::expectPicture(shot);
}

}  // namespace
