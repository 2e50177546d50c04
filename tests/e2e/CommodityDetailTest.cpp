// The commodity detail screen end to end against the demo operator, opened
// from a row of the quotation tab with a demo trader logged on: the chart
// pages and the F10 section load, flash buy embeds the trading side's quick
// order view, the my-commodity button adds the commodity (the my-commodity
// tab lists it) and removes it, comments open the board, the more menu's
// share says the client is not installed, a search pick switches the
// commodity, and a stopped quotation server shows the notice until it is back.

#include <gtest/gtest.h>

#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class CommodityDetailTest : public e2e::E2eFixture {};

TEST_F(CommodityDetailTest, FromATabOneRowThroughEverySideService) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedQuotationUser(d, demo.pinsCode, demo.userID); });
  const std::string pages = artifact("detail-pages.png").string();
  const std::string quick = artifact("detail-quick-order.png").string();
  const std::string share = artifact("detail-share-not-installed.png").string();
  const std::string picked = artifact("detail-search-pick.png").string();
  const std::string notice = artifact("detail-interrupted.png").string();
  const json confirm = {{"tap", "alertAction0"}};
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  for (json step : json::array({
      {{"tapTab", 1}},
      waitFor("Quotation_MultiQuoteVC"),
      waitForText("commodityNameLabel", "^白银$"),
      {{"tapRow", "白银"}, {"timeoutMs", 60000}},
      waitFor("Quotation_CommodityDetailVC"),
      waitForVisible("minLineMainView"),
      waitForText("headerItem0", "F10"),
      {{"screenshot", pages}},
      // Flash buy: the trading side's quick order view above the bottom bar.
      {{"tap", "flashBuyButton"}},
      waitForVisible("oneprderView"),
      {{"screenshot", quick}},
      // My commodity: added, listed by the my-commodity tab, removed.
      {{"tap", "addDeleteMyCommodityButton"}},
      waitForText("alertMessage", "0101"),
      confirm,
      waitForText("addDeleteMyCommodityButtonLabel", "删自选"),
      // Comments open the board.
      {{"tap", "HBButton"}},
      waitFor("Quotation_HBVC"),
      {{"tap", "backButton"}},
      waitFor("Quotation_CommodityDetailVC"),
      // More, then share: no WeChat on the desktop.
      {{"tap", "rightBarButton0"}},
      waitForVisible("moreRow1"),
      {{"tap", "moreRow1"}},
      waitForVisible("shareChannel0"),
      {{"tap", "shareChannel0"}},
      waitForText("alertMessage", "微信"),
      {{"screenshot", share}},
      confirm,
      // A search pick switches the commodity.
      {{"tap", "rightBarButton1"}},
      waitFor("Quotation_SearchVC"),
      {{"fill", "searchTextField"}, {"text", "T"}},
      {{"tapRow", "铜"}, {"timeoutMs", 60000}},
      waitFor("Quotation_SearchVC", true),
      waitForText("addDeleteMyCommodityButtonLabel", "加自选"),
      {{"screenshot", picked}},
      // The quotation server stopped and started again.
      {{"report", "detail shown"}},
      waitForSignal("stopped"),
      waitForVisible("quotationFeedNotice"),
      {{"screenshot", notice}},
      {{"report", "notice shown"}},
      waitForSignal("restarted"),
      waitForVisible("quotationFeedNotice", true),
      // The my-commodity tab lists 白银; its detail removes it again.
      {{"tap", "backButton"}},
      waitFor("Quotation_CommodityDetailVC", true),
      {{"tapTab", 2}},
      waitFor("Quotation_MyCommodityVC"),
      waitForText("commodityNameLabel", "^白银$"),
      {{"tapRow", "白银"}, {"timeoutMs", 60000}},
      waitFor("Quotation_CommodityDetailVC"),
      waitForText("addDeleteMyCommodityButtonLabel", "删自选"),
      {{"tap", "addDeleteMyCommodityButton"}},
      waitForText("alertMessage", "0101"),
      confirm,
      waitForText("addDeleteMyCommodityButtonLabel", "加自选"),
      {{"quit", 0}},
  }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"steps", steps}});
  ASSERT_TRUE(restartQuotationUnder(client, "detail shown"));
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  stopOperator();
  for (const auto& shot : {pages, quick, share, picked, notice}) e2e::expectPicture(shot);
}

}  // namespace
