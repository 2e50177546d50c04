// The quotation tab end to end: the demo user's displayed markets show real,
// moving rows; a title sorts; a row opens the commodity; the quotation server
// stopped shows the notice, and restarted on its port brings moving prices back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForChange;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class QuotationTabTest : public e2e::E2eFixture {};

TEST_F(QuotationTabTest, RowsMoveSortOpenAndSurviveAServerRestart) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
  });
  const std::string rows = artifact("quote-tab.png").string();
  const std::string notice = artifact("quote-tab-interrupted.png").string();
  const std::string back = artifact("quote-tab-restarted.png").string();
  const std::string detail = artifact("quote-tab-detail.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      {{"tapTab", 1}},
      waitFor("Quotation_MultiQuoteVC"),
      waitForText("commodityNameLabel", "^白银$"),
      waitForChange("curPriceLabel"),
      {{"screenshot", rows}},
      {{"tap", "curPriceButton"}},
      waitForText("curPriceButton", "↑$"),
      waitForText("commodityNameLabel", "^[^加]"),
      {{"report", "rows shown"}},
      waitForSignal("stopped"),
      waitForVisible("quotationFeedNotice"),
      {{"screenshot", notice}},
      {{"report", "notice shown"}},
      waitForSignal("restarted"),
      waitForVisible("quotationFeedNotice", true),
      waitForChange("curPriceLabel"),
      {{"screenshot", back}},
      {{"tap", "curPriceButton"}},
      waitForText("curPriceButton", "↓$"),
      {{"tapRow", "铜"}, {"timeoutMs", 60000}},
      waitFor("Quotation_CommodityDetailVC"),
      {{"screenshot", detail}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  ASSERT_TRUE(restartQuotationUnder(client, "rows shown"));
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  ASSERT_TRUE(e2e::noStepFailed(report));
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& l) {
    return l.find("screen Quotation_CommodityDetailVC") != std::string::npos;
  })) << "a row opened the commodity";
  for (const auto& shot : {rows, notice, back, detail}) e2e::expectPicture(shot);
}

// A fresh user's first visit: the tab asks for a market with the whole
// screen; once one is chosen, the list has its tab bar and every row in sight
// is filled within two polls (three seconds each), however the list was laid
// out while the chooser lay over it.
TEST_F(QuotationTabTest, AFreshUsersFirstVisitChoosesAMarketAndFillsEveryRow) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedReturningUser(d, demo.pinsCode); });
  const std::string chooser = artifact("first-visit-chooser.png").string();
  const std::string rows = artifact("first-visit-rows.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      {{"tapTab", 1}},
      waitFor("Quotation_SelectDisplayMarketVC"),
      waitForVisible("marketNameLabel"),
      {{"screenshot", chooser}},
      {{"tapRow", "华东商品现货市场"}},
      {{"tap", "leftBarButton0"}},
      waitFor("Quotation_SelectDisplayMarketVC", true),
      waitForVisible("tab1"),
      waitForText("commodityNameLabel", "^白银$"),
      {{"waitForText", "commodityNameLabel"}, {"pattern", "加载中"}, {"absent", true}, {"timeoutMs", 7000}},
      {{"screenshot", rows}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  for (const auto& shot : {chooser, rows}) e2e::expectPicture(shot);
}

}  // namespace
