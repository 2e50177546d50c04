// Time-bargain orders and deliveries end to end against operator-sim, as the
// demo user with trader 100100001 of market 1001: a buy under the best ask
// is withdrawn on "撤单"; a buy at the ask fills; the sell tab closes one of
// the holding from its row; a condition order is placed and cancelled; a
// delivery of 0301 is declared and withdrawn. Every screen on the way is
// photographed.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class TimeBargainOrdersTest : public e2e::E2eFixture {
 protected:
  std::size_t requests(const std::string& name) const { return requestsTo("/trade/1001/4", name); }
};

TEST_F(TimeBargainOrdersTest, OrdersCancelsAConditionOrderAndADeclarationAsTheDemoUser) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);  // the order screens' guide seen
  });
  std::vector<std::string> shots;
  const auto shot = [&](const char* name) {
    shots.push_back(artifact(std::string(name) + ".png").string());
    return json{{"screenshot", shots.back()}};
  };
  json steps = e2e::toTradingHome();
  const auto add = [&](const json& more) {
    for (const json& step : more) steps.push_back(step);
  };
  add(json::array({{{"tap", "timeBargainButton0"}},
                   waitFor("QV_TimeBargainMainTradeVC"),
                   waitForText("commodityTF", "^0301\\("),
                   waitForText("sellLevel1", ".*"),
                   // A buy under the best ask rests, and is withdrawn.
                   {{"fill", "priceTF"}, {"text", "5300"}},
                   {{"fill", "quantityTF"}, {"text", "1"}},
                   shot("buy-form"),
                   {{"tap", "submitBtn"}},
                   waitForVisible("orderAlertConfirm"),
                   shot("buy-card")}));
  add(e2e::confirmOrder("委托成功"));
  add(json::array({{{"tapSegment", "mainSegment"}, {"index", 2}}}));
  add(e2e::cancelOrder("cancelBtn", "确定要撤销吗", shot("cancel-list")));
  add(json::array({// A buy at the best ask fills.
                   {{"tapSegment", "mainSegment"}, {"index", 0}},
                   waitForVisible("sellLevel1"),
                   {{"tap", "sellLevel1"}},
                   {{"fill", "quantityTF"}, {"text", "1"}},
                   {{"tap", "submitBtn"}}}));
  add(e2e::confirmOrder("委托成功"));
  // The sell tab closes one from the holding's row at the best bid.
  add(json::array({{{"tapSegment", "mainSegment"}, {"index", 1}},
                   {{"tapRow", "白银"}, {"timeoutMs", 60000}},
                   waitForText("commodityTF", "^0301\\("),
                   {{"tap", "rotBtn"}},
                   waitForVisible("buyLevel1"),
                   {{"tap", "buyLevel1"}},
                   {{"fill", "quantityTF"}, {"text", "1"}},
                   shot("sell-close-form"),
                   {{"tap", "submitBtn"}}}));
  add(e2e::confirmOrder("委托成功"));
  // A condition order placed and cancelled.
  add(json::array({{{"tapSegment", "mainSegment"}, {"index", 3}},
                   waitForVisible("conditionSubmitBtn"),
                   {{"fill", "priceTF"}, {"text", "5300"}},
                   {{"fill", "quantityTF"}, {"text", "1"}},
                   {{"fill", "conditionPriceTF"}, {"text", "1000"}},
                   {{"tap", "conditionSubmitBtn"}}}));
  add(e2e::confirmOrder("条件单提交成功"));
  add(e2e::cancelOrder("cancelBtn", "确定要撤销吗", shot("condition-orders")));
  add(json::array({waitForVisible("cancelBtn", true),
                   {{"tap", "backButton"}},
                   waitFor("QV_TimeBargainMainTradeVC", true),
                   // A delivery declared and withdrawn.
                   {{"tap", "timeBargainDeliveryButton5"}},
                   waitFor("QV_TimeBargainMainQueryVC"),
                   waitForVisible("delayBtn"),
                   shot("delivery-quotations"),
                   {{"tap", "delayBtn"}, {"inRow", "0301"}},
                   waitForVisible("pSubmitView_quantityTF"),
                   {{"fill", "pSubmitView_quantityTF"}, {"text", "1"}},
                   shot("declaration-panel"),
                   {{"tap", "pSubmitBtn"}}}));
  add(e2e::confirmOrder("申报成功"));
  add(json::array({{{"tapSegment", "mainSegment"}, {"index", 1}}}));
  add(e2e::cancelOrder("cancelBtn", "确定要撤销吗", shot("declaration-withdrawal")));
  add(json::array({{{"tapSegment", "mainSegment"}, {"index", 2}},
                   waitForVisible("delayOrderRow0"),
                   shot("declaration-query"),
                   {{"quit", 0}}}));
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  EXPECT_EQ(requests("order_submit"), 3u);
  EXPECT_EQ(requests("order_cancel"), 1u);
  EXPECT_EQ(requests("conditionorder"), 1u);
  EXPECT_EQ(requests("conditionorder_cancle"), 1u);
  EXPECT_EQ(requests("delayorder"), 1u);
  EXPECT_EQ(requests("delayorder_wd"), 1u);
  for (const auto& picture : shots) e2e::expectPicture(picture);
}

// The module's screens (the entries' containers, each tab, the quick order
// window and the registered screens), with the demo trader logged on in a
// day under way (orders resting and withdrawn, declarations resting), pass
// the layout check at the three phone sizes, and at 375 x 667 the
// interaction check too: the lists with their rows, the condition card, and
// the forms with a keypad up.
class TimeBargainTourTest : public e2e::E2eFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TimeBargainTourTest, TheModulesScreensPassTheLayoutAndInteractionChecks) {
  const std::string size = GetParam();
  const bool interact = size == "375x667";
  startOperator({"--day-under-way"});
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);
  });
  const std::string gallery = artifact("gallery").string();
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  steps.push_back({{"layoutTour", gallery}, {"settleMs", 400}, {"size", size}, {"interaction", interact},
                   {"stops", "Timebargain"}});
  steps.push_back({{"quit", 0}});
  auto& client = startClient({{"deadlineMs", 900000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(15)), 0) << "see " << client.log;
  stopOperator();
  const auto report = reportLines(client);
  const auto findings = e2e::tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << e2e::listed(findings);
  EXPECT_GE(e2e::tourVisits(report).size(), 3u) << "the trade and delivery containers and the quick order window";
  const std::string seen = e2e::listed(e2e::tourVisits(report));
  EXPECT_NE(seen.find("Timebargain/forms/conditionCard UtilTradeOrderAlertViewController"), std::string::npos)
      << "the condition card shows:\n" << seen;
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, TimeBargainTourTest, testing::Values("320x480", "375x667", "414x736"),
                         [](const testing::TestParamInfo<const char*>& sizeParam) {
                           return std::string("size") + std::string(sizeParam.param).replace(3, 1, "_");
                         });

}  // namespace
