// The turn-date module's screens on the screen tour, with the demo user and
// trader 100100001 of market 1001 logged on in a day under way (orders
// resting and withdrawn, declarations resting), at the three phone sizes:
// the module entries' screens (the trade and delivery containers, the quick
// order window), every screen of the module's storyboards with their lists'
// rows, the condition card and the forms with a keypad up pass the layout
// check, and at 375 x 667 the interaction check uses each of them too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class TurnDateTourTest : public e2e::E2eFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TurnDateTourTest, EveryTurnDateScreenPassesTheChecks) {
  const std::string size = GetParam();
  const bool interact = size == "375x667";
  startOperator({"--day-under-way"});
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedQuotationUser(d, demo.pinsCode, demo.userID); });
  const std::string gallery = artifact("gallery").string();
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  for (const char* stops : {"TurnDate/", "QV_TurnDate"})
    steps.push_back(
        {{"layoutTour", gallery}, {"settleMs", 400}, {"size", size}, {"interaction", interact}, {"stops", stops}});
  steps.push_back({{"quit", 0}});
  auto& client = startClient({{"deadlineMs", 900000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(15)), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  const auto findings = e2e::tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << e2e::listed(findings);
  const std::string seen = e2e::listed(e2e::tourVisits(report));
  // The entries' three stops and the module's storyboard screens: buy, sell,
  // cancel, condition orders, the three delivery tabs, search, the quick
  // order window, the query menu and its screens.
  for (const char* screen : {"QV_TurnDateBuyOrderVC", "QV_TurnDateSellOrderVC", "QV_TurnDateOrderCancelVC",
                             "QV_TurnDateConditionOrderVC", "QV_TurnDateMainListsVC",
                             "QV_TurnDateCommodityInfoQueryVC", "QV_TurnDateFirmInfoQueryVC", "QV_TurnDateTradeQueryVC",
                             "QV_TurnDateOrderQueryVC", "QV_TurnDateHoldingCollectQueryVC",
                             "QV_TurnDateHoldingDetailVC", "QV_TurnDateConditionOrderQueryVC",
                             "QV_TurnDateDelayVC", "QV_TurnDateDelayCancelVC", "QV_TurnDateDelayQueryVC",
                             "QV_TurnDateSearchVC", "QV_TurnDateBuyAndSellInterfaceForQuotationVC"})
    EXPECT_NE(seen.find(screen), std::string::npos) << screen << " not visited:\n" << seen;
  EXPECT_NE(seen.find("TurnDate/forms/conditionCard UtilTradeOrderAlertViewController"), std::string::npos)
      << "the condition card shows:\n" << seen;
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, TurnDateTourTest, testing::Values("320x480", "375x667", "414x736"),
                         [](const testing::TestParamInfo<const char*>& sizeParam) {
                           return std::string("size") + std::string(sizeParam.param).replace(3, 1, "_");
                         });

}  // namespace
