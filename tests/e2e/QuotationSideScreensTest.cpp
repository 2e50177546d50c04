// The quotation tab's side screens end to end against the demo operator: a
// search by pinyin initials finds a commodity, its add button puts it on the
// my-commodity tab and choosing it opens its detail screen; a market
// deselected in the chooser leaves the tab's market bar.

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

json sideWaitForText(const std::string& name, const std::string& pattern) {
  return {{"waitForText", name}, {"pattern", pattern}, {"timeoutMs", 60000}};
}
json sideWaitForVisible(const std::string& name, bool absent = false) {
  return {{"waitForVisible", name}, {"absent", absent}, {"timeoutMs", 60000}};
}

class QuotationSideScreensTest : public e2e::E2eFixture {
 protected:
  // The demo user with one displayed market per trade mode.
  void seedDemoUser() {
    const sim::UserMarketDemo demo;
    seedClientDefaults([&](platform::UserDefaults& d) {
      e2e::seedReturningUser(d, demo.pinsCode);
      d.setStringList("issueDisplayMarket_" + demo.userID, {"01"});
      d.setStringList("quoteDisplayMarket_" + demo.userID, {"02"});
      d.setStringList("timebargainDisplayMarket_" + demo.userID, {"03"});
    });
  }

  // Runs `steps` in the client and checks that none failed.
  std::vector<std::string> runSteps(const json& steps) {
    auto& client = startClient({{"steps", steps}});
    EXPECT_EQ(waitForClient(client), 0) << "see " << client.log;
    stopOperator();
    auto report = reportLines(client);
    EXPECT_TRUE(e2e::noStepFailed(report));
    return report;
  }
};

TEST_F(QuotationSideScreensTest, SearchByInitialsAddsToMyCommoditiesAndOpensTheDetail) {
  startOperator();
  seedDemoUser();
  const std::string results = artifact("search-results.png").string();
  const std::string added = artifact("search-added.png").string();
  const std::string detail = artifact("search-detail.png").string();
  const std::string mine = artifact("search-my-commodity.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      {{"tapTab", 1}},
      waitFor("Quotation_MultiQuoteVC"),
      sideWaitForText("commodityNameLabel", "^白银$"),  // the feed's commodities are in
      {{"tap", "searchButton"}},
      waitFor("Quotation_SearchVC"),
      {{"fill", "searchTextField"}, {"text", "by"}},
      sideWaitForText("commodityNameLabel", "^白银$"),
      {{"screenshot", results}},
      {{"tap", "addBtn"}},
      sideWaitForVisible("removeBtn"),
      {{"screenshot", added}},
      {{"tapRow", "白银"}, {"timeoutMs", 60000}},
      waitFor("Quotation_SearchVC", true),
      waitFor("Quotation_CommodityDetailVC"),
      {{"screenshot", detail}},
      {{"tapTab", 2}},
      waitFor("Quotation_MyCommodityVC"),
      sideWaitForText("commodityNameLabel", "^白银$"),
      {{"screenshot", mine}},
      {{"quit", 0}},
  };
  const auto report = runSteps(steps);
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& l) {
    return l.find("screen Quotation_CommodityDetailVC") != std::string::npos;
  })) << "choosing the result opened the commodity";
  for (const auto& shot : {results, added, detail, mine}) e2e::expectPicture(shot);
}

TEST_F(QuotationSideScreensTest, AMarketDeselectedInTheChooserLeavesTheMarketBar) {
  startOperator();
  seedDemoUser();
  const std::string chooser = artifact("display-markets.png").string();
  const std::string bar = artifact("display-markets-bar.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      {{"tapTab", 1}},
      waitFor("Quotation_MultiQuoteVC"),
      sideWaitForText("marketButton", "挂牌市场"),
      {{"tap", "selectMarketButton"}},
      waitFor("Quotation_SelectDisplayMarketVC"),
      sideWaitForText("marketNameLabel", "^华东商品现货市场$"),  // the frame's market of quotation market 01
      {{"screenshot", chooser}},
      {{"tapRow", "华东商品现货市场"}, {"timeoutMs", 60000}},
      {{"tap", "leftBarButton0"}},
      waitFor("Quotation_SelectDisplayMarketVC", true),
      waitFor("Quotation_MultiQuoteVC"),
      sideWaitForVisible("marketButton", true),
      {{"screenshot", bar}},
      {{"quit", 0}},
  };
  runSteps(steps);
  for (const auto& shot : {chooser, bar}) e2e::expectPicture(shot);
}

}  // namespace
