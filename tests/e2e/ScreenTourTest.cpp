// The client's main screens with the demo markets' data, as a newcomer
// first meets them: the quote list, a commodity's K-line, the issue order
// ticket and the news. The pictures (375 x 667) are the ones the README shows
// from docs/; scripts/readme-pictures runs this test and copies them there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

class ScreenTourTest : public e2e::E2eFixture {};

TEST_F(ScreenTourTest, TheMainScreensWithTheDemoMarketsData) {
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);  // with its displayed markets
    d.setBool("isFirstLoadMainPage_3.0.0", false);
    d.setBool("firstGuidePageTap_" + demo.userID, true);  // the chart's guide seen
  });
  const auto shot = [&](const char* name) { return artifact(name).string(); };
  const std::filesystem::path drawn = artifact("kline-drawn");
  // A trader of market 1001 logged on, for the order ticket.
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  for (json step : json::array({
      // The quote list.
      {{"tapTab", 1}},
      waitFor("Quotation_MultiQuoteVC"),
      {{"waitForText", "commodityNameLabel"}, {"pattern", "^白银$"}, {"timeoutMs", 60000}},
      {{"screenshot", shot("quote-list.png")}},
      // The news of the main page's "资讯".
      {{"tapTab", 0}},
      waitFor("Framework_MainPageVC"),
      {{"tapRow", "资讯"}, {"timeoutMs", 60000}},
      waitFor("News_MainViewController"),
      waitForVisible("newsRow0"),
      {{"screenshot", shot("news.png")}},
      {{"tap", "backButton"}},
      waitFor("News_MainViewController", true),
      // A ranked market's commodity opens on its K-line.
      {{"tapRow", "华东商品现货市场"}, {"timeoutMs", 60000}},
      waitFor("Quotation_CommodityDetailVC"),
      waitForVisible("kLineMainView"),
      {{"report", "kline shown"}},
      {{"waitForFile", drawn.string()}, {"timeoutMs", 60000}},
      {{"screenshot", shot("kline.png")}},
      // The order ticket of the issue module, its book filled.
      {{"tapTab", 3}},
      waitFor("TradeManager_TradeMainPageVC"),
      {{"tap", "issueTradeButton0"}},
      waitFor("Issue_TradeMainViewController"),
      {{"fill", "commodityIDTF"}, {"text", "0101"}},
      {{"fill", "priceTF"}, {"text", "5800"}},
      {{"fill", "quantityTF"}, {"text", "2"}},
      e2e::waitForText("sellLevel1Price", "^[0-9]+\\.[0-9]{2}$"),
      {{"screenshot", shot("order-ticket.png")}},
      {{"quit", 0}},
  }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"deadlineMs", 300000}, {"steps", steps}});
  // The K-line page asks for its bars once shown: a moment for them to be drawn.
  ASSERT_TRUE(waitForReport(client, "kline shown", std::chrono::minutes(3))) << "see " << client.log;
  testsupport::pumpUntil([] { return false; }, std::chrono::milliseconds(1500));
  std::ofstream(drawn) << "go";
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(3)), 0) << "see " << client.log;
  stopOperator();
  for (const char* name : {"quote-list.png", "news.png", "kline.png", "order-ticket.png"}) e2e::expectPicture(shot(name));
}

}  // namespace
