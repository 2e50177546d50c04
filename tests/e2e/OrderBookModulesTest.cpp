// The order-book modules (time-bargain, trade mode "4"; turn-date, "9") end
// to end against operator-sim: the demo user logs trader 100100001 on at
// market 1001 and taps the buy key of the module's panel on the trading home
// page. The trade container opens on "买入" titled with the market and the
// trader; the session loads its commodities, breeds and trade day once per
// opening and polls the system time every 30 s until the trader goes back
// to the home page. The delivery key 6 opens the delivery container on
// "撤销申报". With "sys_time_query" refused, the set-up alert shows the
// server's message and no container opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

// One order-book module as the trading home page shows it.
struct OrderBookModuleCase {
  const char* name;
  const char* servlet;     // its trading servlet at market 1001
  const char* panel;       // the object-name stem of its panel's keys
  const char* tradeVC;     // its containers
  const char* queryVC;
  const char* buyChild;    // the buy tab's and the withdrawal tab's screens
  const char* cancelChild;
  bool built;              // the tabs are the module's screens (else their stand-ins)
  // A built buy tab's field and the text it shows once loaded; a built
  // withdrawal tab's list.
  const char* buyReadyName;
  const char* buyReadyPattern;
  const char* cancelReadyName;
};

void PrintTo(const OrderBookModuleCase& module, std::ostream* out) { *out << module.name; }

class OrderBookModuleTest : public e2e::E2eFixture, public testing::WithParamInterface<OrderBookModuleCase> {
 protected:
  std::size_t requests(const std::string& name) const {
    const auto log = requestLog();
    const std::string servlet = std::string(GetParam().servlet) + " ";
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.rfind(servlet, 0) == 0 && line.find(" " + name) != std::string::npos;
    }));
  }
  bool waitForCount(const std::string& name, std::size_t count, std::chrono::milliseconds timeout) const {
    return testsupport::pumpUntil([&] { return requests(name) >= count; }, timeout);
  }
  static void touch(const std::filesystem::path& file) { std::ofstream(file) << "go"; }
  static void pause(std::chrono::milliseconds span) {
    testsupport::pumpUntil([] { return false; }, span);
  }
};

TEST_P(OrderBookModuleTest, BuyAndDeliveryKeysOpenTheContainersOnASessionPolledEveryThirtySeconds) {
  const OrderBookModuleCase& module = GetParam();
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) {
    e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode);
    d.setBool("IsFirstGotoBuyOrSellOrder", true);  // the order screens' guide seen
  });
  const auto polled = artifact("polled.flag");
  const auto done = artifact("done.flag");
  const std::string tradeShot = artifact("trade-container.png").string();
  const std::string deliveryShot = artifact("delivery-container.png").string();
  json steps = e2e::toTradingHome();
  for (json step : json::array({{{"tap", std::string(module.panel) + "Button0"}},
                                waitFor(module.tradeVC),
                                {{"waitForText", "logoTraderID"}, {"pattern", "^100100001$"}, {"timeoutMs", 30000}},
                                {{"waitForText", "logoMarketName"}, {"pattern", "华东"}},
                                module.built
                                    ? e2e::waitForText(module.buyReadyName, module.buyReadyPattern)
                                    : e2e::waitForText("standInScreen", std::string(module.buyChild) + "$"),
                                {{"screenshot", tradeShot}},
                                {{"waitForFile", polled.string()}, {"timeoutMs", 90000}},
                                {{"tap", "backButton"}},
                                waitFor(module.tradeVC, true),
                                {{"tap", std::string(module.panel) + "DeliveryButton6"}},
                                waitFor(module.queryVC),
                                module.built
                                    ? e2e::waitForVisible(module.cancelReadyName)
                                    : e2e::waitForText("standInScreen", std::string(module.cancelChild) + "$"),
                                {{"screenshot", deliveryShot}},
                                {{"tap", "backButton"}},
                                waitFor(module.queryVC, true),
                                {{"reportScreen", true}},
                                {{"waitForFile", done.string()}, {"timeoutMs", 90000}},
                                {{"quit", 0}}}))
    steps.push_back(step);
  auto& client = startClient({{"steps", steps}});

  // The set-up's query and the poll's first, then the poll 30 s later.
  ASSERT_TRUE(waitForCount("sys_time_query", 2, std::chrono::seconds(120))) << "see " << client.log;
  const auto opened = std::chrono::steady_clock::now();
  pause(std::chrono::milliseconds(1000));
  EXPECT_EQ(requests("sys_time_query"), 2u);
  ASSERT_TRUE(waitForCount("sys_time_query", 3, std::chrono::seconds(45))) << "see " << client.log;
  EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::seconds(25)) << "every 30 s, not sooner";
  touch(polled);

  ASSERT_TRUE(waitForReport(client, "screen ")) << "see " << client.log;
  const std::size_t atLogout = requests("sys_time_query");
  pause(std::chrono::milliseconds(33000));
  EXPECT_EQ(requests("sys_time_query"), atLogout) << "no poll once the module's session ended";
  touch(done);
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  for (const char* name : {"query_commodity", "directfirmbreed_query"})
    EXPECT_EQ(requests(name), 2u) << name << ": once per opening";
  e2e::expectPicture(tradeShot);
  e2e::expectPicture(deliveryShot);
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
}

TEST_P(OrderBookModuleTest, RefusedLoadShowsTheServersMessageAndOpensNothing) {
  const OrderBookModuleCase& module = GetParam();
  startOperator({"--refuse", "sys_time_query=交易系统结算中"});
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string alertShot = artifact("refused-alert.png").string();
  const json steps = e2e::refusedSetUpSteps(std::string(module.panel) + "Button0", "交易系统结算中", alertShot);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  const auto report = reportLines(client);
  EXPECT_TRUE(e2e::noStepFailed(report));
  const std::string screens = e2e::lineAfter(report, "screen ");
  EXPECT_EQ(screens.find(module.tradeVC), std::string::npos) << screens;
  EXPECT_NE(screens.find("TradeManager_TradeMainPageVC"), std::string::npos) << screens;
  EXPECT_EQ(requests("query_commodity"), 1u);
  e2e::expectPicture(alertShot);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, OrderBookModuleTest,
    testing::Values(OrderBookModuleCase{"TimeBargain", "/trade/1001/4", "timeBargain", "QV_TimeBargainMainTradeVC",
                                        "QV_TimeBargainMainQueryVC", "QV_TimebargainBuyOrderVC",
                                        "QV_TimebargainDelayCancelVC", true, "commodityTF", "^0301\\(",
                                        "orderBookDelayCancel"},
                    OrderBookModuleCase{"TurnDate", "/trade/1001/9", "turnDate", "QV_TurnDateMainTradeVC",
                                        "QV_TurnDateMainQueryVC", "QV_TurnDateBuyOrderVC", "QV_TurnDateDelayCancelVC", true,
                                        "commodityTF", "^0301\\(", "dataNullHeaderView"}),
    [](const testing::TestParamInfo<OrderBookModuleCase>& param) { return std::string(param.param.name); });

}  // namespace
