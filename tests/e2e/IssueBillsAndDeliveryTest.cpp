// The issue module's subscriptions, bills and delivery end to end against
// operator-sim, as the demo user: trader 100100001 of market 1001 subscribes
// to an open issue and finds the order in the subscription order query;
// registers a bill, finds it first in the bill query, unfolds it with its
// controls and orders its online delivery; trader 100200001 of market 1002
// (trade mode 8, whose server names a delivery page) opens bill management
// and sees the market's https page.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class IssueBillsAndDeliveryTest : public e2e::E2eFixture {
 protected:
  void SetUp() override {
    E2eFixture::SetUp();
    startOperator();
    seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  }
  // Runs `steps`, then `more` and a final report, with `meanwhile` on the
  // test's side while the client runs; the client must end well.
  std::vector<std::string> run(json steps, const std::vector<json>& more,
                               const std::function<void()>& meanwhile = {}) {
    for (const json& step : more) steps.push_back(step);
    steps.push_back({{"reportScreen", true}});
    steps.push_back({{"quit", 0}});
    auto& client = startClient({{"steps", steps}});
    if (meanwhile) meanwhile();
    EXPECT_EQ(waitForClient(client), 0) << "see " << client.log;
    const auto report = reportLines(client);
    EXPECT_TRUE(std::none_of(report.begin(), report.end(), [](const std::string& l) { return l.rfind("failed", 0) == 0; }))
        << e2e::lineAfter(report, "failed ");
    return report;
  }
  std::size_t requestsAt(const std::string& servlet, const std::string& name) const {
    const auto log = requestLog();
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line == servlet + " " + name;
    }));
  }
  std::string shot(const std::string& name) { return artifact(name + ".png").string(); }
};

TEST_F(IssueBillsAndDeliveryTest, SubscribedOrderShowsInTheSubscriptionOrderQuery) {
  const std::vector<std::string> shots = {shot("issue-list"), shot("subscription-order"), shot("subscribed"),
                                          shot("subscription-order-query")};
  run(e2e::toTradingHomeOf("华东", "华东商品现货市场", "100100001"),
      {{{"tap", "issueSubscribeButton5"}},
       waitFor("Issue_QueryMainViewController"),
       waitForVisible("actionButton"),
       {{"screenshot", shots[0]}},
       {{"tap", "actionButton"}},
       waitFor("Issue_IssueOrderVC"),
       waitForText("commodityLabel", "^015[12]$"),
       {{"fill", "issueQuantityTF"}, {"text", "100"}},
       {{"screenshot", shots[1]}},
       {{"tap", "submitBtn"}},
       waitForText("alertMessage", "确定提交申购"),
       {{"tap", "alertAction0"}},
       waitForText("alertMessage", "申购成功"),
       {{"screenshot", shots[2]}},
       {{"tap", "alertAction0"}},
       waitFor("Issue_IssueOrderVC", true),
       {{"tapSegment", "mainSegment"}, {"index", 2}},
       {{"tapRow", "申购委托查询"}},
       waitFor("Issue_IssueOrderQueryVC"),
       waitForText("quantity", "：100$"),
       waitForText("commodityID", "015[12]"),
       {{"screenshot", shots[3]}}});
  EXPECT_EQ(requestsAt("/trade/1001/1", "issue_order"), 1u) << "one confirmation, one order";
  EXPECT_GE(requestsAt("/trade/1001/1", "issue_order_query"), 1u);
  for (const auto& file : shots) e2e::expectPicture(file);
}

TEST_F(IssueBillsAndDeliveryTest, RegisteredBillUnfoldsWithItsControlsAndItsDeliveryIsOrdered) {
  // The warehouse picker has entries once the commodity's warehouses came in.
  const auto warehouses = artifact("warehouses.flag");
  const std::vector<std::string> shots = {shot("bill-register"), shot("bill-registered"), shot("bill-unfolded"),
                                          shot("delivery-form"), shot("delivery-ordered"), shot("delivery-details")};
  run(e2e::toTradingHomeOf("华东", "华东商品现货市场", "100100001"),
      {{{"tap", "issueBillButton10"}},
       waitFor("Issue_BillRegisterViewController"),
       // The pickers choose their first entry when the field is first tapped.
       {{"focus", "tx_commdityID"}},
       waitForText("tx_commdityName", "白银"),
       {{"waitForFile", warehouses.string()}, {"timeoutMs", 60000}},
       {{"focus", "tx_warehouse"}},
       waitForText("tx_warehouse", "上海一号库"),
       {{"fill", "tx_deliveryRate"}, {"text", "2"}},
       {{"focus", "tx_deliveryDate"}},
       waitForText("tx_deliveryDate", "^[0-9]{4}-[0-9]{2}-[0-9]{2}$"),
       {{"screenshot", shots[0]}},
       {{"tap", "submitButton"}},
       waitForText("alertMessage", "注册数量：40"),
       {{"tap", "alertAction0"}},
       waitForText("alertMessage", "提货单注册成功"),
       {{"screenshot", shots[1]}},
       {{"tap", "alertAction0"}},
       {{"tapSegment", "mainSegment"}, {"index", 2}},
       waitFor("Issue_BillQueryViewController"),
       // Registered today: the first of the list, in force with its five controls.
       waitForText("billLoadingID", "10000003"),
       {{"tap", "replaceBtn"}, {"inRow", "单号：10000003"}},
       waitForVisible("billControl7"),
       waitForVisible("billControl4"),
       {{"screenshot", shots[2]}},
       {{"tap", "billControl4"}},
       waitFor("Issue_DeliverOnlineViewController"),
       waitForText("label_billID", "^10000003$"),
       {{"fill", "tx_deliveryName"}, {"text", "王五"}},
       {{"fill", "tx_phone"}, {"text", "13912345678"}},
       {{"fill", "tx_postcode"}, {"text", "200120"}},
       {{"fill", "tx_address"}, {"text", "上海市浦东新区世纪大道100号"}},
       {{"screenshot", shots[3]}},
       {{"tap", "submitButton"}},
       waitForText("alertMessage", "确定申请在线配送"),
       {{"tap", "alertAction0"}},
       waitForText("alertMessage", "在线配送申请成功"),
       {{"screenshot", shots[4]}},
       {{"tap", "alertAction0"}},
       waitFor("Issue_DeliverOnlineViewController", true),
       // Out for delivery now (the bill stays unfolded): its details show the
       // order, no freight yet.
       waitForVisible("billControl9"),
       {{"tap", "billControl9"}},
       waitFor("Issue_DeliverDetailViewController"),
       waitForText("receiverNameLabel", "王五"),
       waitForText("deliverFeeLabel", "^--$"),
       {{"screenshot", shots[5]}}},
      [&] {
        ASSERT_TRUE(waitForRequest("firm_holding_warehouse_query"));
        testsupport::pumpFor(std::chrono::milliseconds(1000));
        std::ofstream(warehouses) << "go";
      });
  EXPECT_EQ(requestsAt("/trade/1001/1", "bill_loading_register"), 1u);
  EXPECT_EQ(requestsAt("/trade/1001/1", "submit_online_distribution"), 1u);
  for (const auto& file : shots) e2e::expectPicture(file);
}

TEST_F(IssueBillsAndDeliveryTest, BillManagementAtMarket1002OpensTheMarketsWebPage) {
  const std::string panelShot = shot("bill-management-entry");
  const std::string pageShot = shot("delivery-web-page");
  const auto loaded = artifact("page-loaded.flag");
  run(e2e::toTradingHomeOf("南方", "南方农产品交易中心", "100200001"),
      {waitForVisible("onlyZhuCeButton"),
       {{"screenshot", panelShot}},
       {{"tap", "onlyZhuCeButton"}},
       waitFor("Issue_DeliveryWebViewController"),
       {{"waitForFile", loaded.string()}, {"timeoutMs", 90000}},
       {{"screenshot", pageShot}}},
      [&] {
        // The page is asked over TLS from the operator; then it has a moment to draw.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
              const auto log = requestLog();
              return std::find(log.begin(), log.end(), "GET /delivery/1002/bills.html") != log.end();
            },
            std::chrono::seconds(120)));
        testsupport::pumpFor(std::chrono::milliseconds(3000));
        std::ofstream(loaded) << "go";
      });
  EXPECT_GE(requestsAt("/trade/1002/8", "get_delivery_type"), 1u);
  EXPECT_EQ(requestsAt("/trade/1002/8", "bill_loading_query"), 0u) << "no bill hub of the app's own";
  e2e::expectPicture(panelShot);
  e2e::expectPicture(pageShot);
}

}  // namespace
