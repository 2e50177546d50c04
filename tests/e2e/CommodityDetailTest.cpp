// The commodity detail screen end to end against the demo operator, opened
// from a row of the quotation tab with a demo trader logged on: the chart
// pages and the F10 section load, flash buy embeds the trading side's quick
// order view, the my-commodity button adds the commodity (the my-commodity
// tab lists it) and removes it, comments open the board, the more menu's
// share says the client is not installed, a search pick switches the
// commodity, and a stopped quotation server shows the notice until it is back.
// Flash buy reaches the trading module of the commodity's own trade mode.

#include <gtest/gtest.h>

#include <string>

#include "E2eFixture.h"
#include "platform/foundation/NumberText.h"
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

// Flash buy on a commodity picked from its trade mode's list in the quotation
// tab embeds the quick order of the module of the commodity's trade mode, for
// that commodity, at the trader of the market its quotation market maps to.
TEST_F(CommodityDetailTest, FlashBuyOpensTheQuickOrderOfTheCommoditysTradeMode) {
  struct Case {
    int segment;  // the quotation tab's trade-mode segment
    const char* name;
    const char* commodityID;
    const char* quickOrder;      // the module's quick order screen
    const char* commodityLabel;  // its label that shows the commodity ID
    const char* traderLabel;     // its label that shows the trader
    const char* search;          // the trader logged on: market search, market, trader
    const char* market;
    const char* trader;
    bool secondMarket = false;  // the segment's second market ("调期市场" beside "中远期市场", "05" beside "02")
  };
  const Case cases[] = {
      {2, "白银", "0301", "QV_TimebargainBuyAndSellInterfaceForQuotationVC", "commdityNameLabel", "tradeIDLabel",
       "华东", "华东商品现货市场", "100100001"},
      // Turn-date: quotation market "04" trades under trade mode "9" at 1001.
      {2, "锌", "0304", "QV_TurnDateBuyAndSellInterfaceForQuotationVC", "commdityNameLabel", "tradeIDLabel", "华东",
       "华东商品现货市场", "100100001", true},
      // Quote: "05" is market 1002's, beside 1001's "02" in the quote segment.
      {1, "绿豆", "0501", "Quote_OneOrderViewController", "labCommodityinfo", "UserCommondID", "南方",
       "南方农产品交易中心", "100200001", true},
  };
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    // The order-book segment shows the turn-date market beside time bargain's,
    // the quote segment market 1002's beside 1001's.
    d.setStringList("timebargainDisplayMarket_" + demo.userID, {"03", "04"});
    d.setStringList("quoteDisplayMarket_" + demo.userID, {"02", "05"});
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string quick = artifact(std::string("flash-buy-") + c.commodityID + ".png").string();
    json steps = json::array({waitFor("Framework_MainTabBarVC")});
    for (json& step : e2e::logTraderOn(c.search, c.market, c.trader)) steps.push_back(std::move(step));
    for (json step : json::array({
        {{"tapTab", 1}},
        waitFor("Quotation_MultiQuoteVC"),
        waitForText("commodityNameLabel", "^白银$"),
        {{"tapSegment", "tradeModeSegmentedControl"}, {"index", c.segment}},
        // The chosen market's button is inert: the one to tap is the other.
        c.secondMarket ? json{{"tap", "marketButton"}} : waitFor("Quotation_MultiQuoteVC"),
        // By its code: the issue list shows commodities of the same names.
        {{"tapRow", c.commodityID}, {"timeoutMs", 60000}},
        waitFor("Quotation_CommodityDetailVC"),
        {{"tap", "flashBuyButton"}},
        waitForVisible("oneprderView"),
        waitFor(c.quickOrder),
        // The ID alone until the window's commodity query answers, then "name(ID)".
        waitForText(c.commodityLabel, c.commodityID + std::string("\\)?$")),
        waitForText(c.traderLabel, c.trader + std::string("$")),
        {{"screenshot", quick}},
        {{"quit", 0}},
    }))
      steps.push_back(std::move(step));
    auto& client = startClient({{"steps", steps}});
    ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
    e2e::expectPicture(quick);
  }
  stopOperator();
}

// Flash buy of a time-bargain commodity from its chart, with the demo trader
// logged on: the quick order window opens on it with the book's ask (one
// price step above the latest price the chart shows), and its order fills
// there: the commodity's latest price in the feed becomes the fill's. The
// demo world's prices are held still, so that only the fill moves them.
TEST_F(CommodityDetailTest, FlashBuyOfATimeBargainCommodityFillsAtTheChartsAsk) {
  startOperator();
  ASSERT_TRUE(simControl("world/hold"));
  const json before = json::parse(simAsk("world/price/0301").value_or("{}"), nullptr, false);
  ASSERT_TRUE(before.contains("last")) << before.dump();
  const double last = before["last"].get<double>();
  const double ask = last + 1;  // 0301 moves in steps of 1
  const auto shown = [](double price) { return "^" + platform::numtext::formatC("%.0f", price) + "(\\.0+)?$"; };
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    d.setStringList("myTimebargainCommodity_" + demo.userID, {"03_0301"});
  });
  const std::string quick = artifact("flash-buy-fill-ticket.png").string();
  const std::string after = artifact("flash-buy-fill-after.png").string();
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  e2e::addSteps(steps, json::array({
      {{"tapTab", 2}},
      waitFor("Quotation_MyCommodityVC"),
      {{"tapSegment", "tradeModeSegmentedControl"}, {"index", 2}},
      waitForText("commodityNameLabel", "^白银$"),
      waitForText("curPriceLabel", shown(last)),
      {{"tapRow", "白银"}, {"timeoutMs", 60000}},
      waitFor("Quotation_CommodityDetailVC"),
      {{"tap", "flashBuyButton"}},
      waitForVisible("oneprderView"),
      waitFor("QV_TimebargainBuyAndSellInterfaceForQuotationVC"),
      waitForText("commdityNameLabel", "0301\\)$"),
      waitForText("tradeIDLabel", "100100001$"),
      waitForText("priceTF", "^" + platform::numtext::formatC("%.2f", ask) + "$"),
      {{"fill", "quantityTF"}, {"text", "1"}},
      {{"screenshot", quick}},
      {{"tap", "quickSubmitBtn"}},
  }));
  e2e::addSteps(steps, e2e::confirmOrder("委托成功"));
  e2e::addSteps(steps, json::array({
      waitForVisible("oneprderView", true),
      {{"tap", "backButton"}},
      waitFor("Quotation_CommodityDetailVC", true),
      waitForText("curPriceLabel", shown(ask)),
      {{"screenshot", after}},
      {{"quit", 0}},
  }));
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  const json filled = json::parse(simAsk("world/price/0301").value_or("{}"), nullptr, false);
  EXPECT_EQ(filled.value("last", 0.0), ask) << "the fill is the latest deal";
  EXPECT_GE(filled.value("high", 0.0), ask);
  stopOperator();
  for (const auto& shot : {quick, after}) e2e::expectPicture(shot);
}

}  // namespace
