// The buy and sell screens against the loopback issue server: checks shown
// before sending, one order per confirmation, the book and the hand-overs.
#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"
#include "support/Artifacts.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

class IssueOrderForm : public IssueFixture {
 protected:
  std::shared_ptr<Issue_BuyOrderVC> open(TradeKit_OrderHandOver::Side side) {
    live = loaded();
    auto screen = std::make_shared<Issue_BuyOrderVC>(side);
    window.setRootViewController(screen);
    ui::settle();
    return screen;
  }
  static std::shared_ptr<Issue_CommodityDataQueryResponseVO> quote(const std::string& code, int levels) {
    auto reply = std::make_shared<Issue_CommodityDataQueryResponseVO>();
    Issue_CommodityDataInfo row;
    row.commodityID = code;
    row.LAST = "5800";
    Issue_BSLInfoList book;
    book.bslInfoArray.emplace();
    for (int k = 1; k <= levels; ++k) {
      Issue_BSLInfo level;
      level.BP = std::to_string(5800 - k);
      level.BQ = std::to_string(10 * k);
      level.SP = std::to_string(5800 + k);
      level.SQ = std::to_string(k);
      book.bslInfoArray->push_back(level);
    }
    row.bslInfoList = book;
    reply->resultList.emplace();
    reply->resultList->commodityDataArray.emplace();
    reply->resultList->commodityDataArray->push_back(row);
    return reply;
  }
  std::shared_ptr<Issue_MemoryData> live;
};

TEST_F(IssueOrderForm, ChecksRunBeforeAnythingIsSent) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  screen->orderSubmitClicked();
  EXPECT_EQ(ui::alertMessage(window), "请输入商品代码");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  screen->setCommondityID("0101");
  screen->priceTF()->setText("6381");  // above the upper limit 6380
  screen->quantityTF()->setText("1");
  screen->orderSubmitClicked();
  EXPECT_EQ(ui::alertMessage(window), "价格输入有误，请输入涨跌停板范围内的价格");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // A code the market does not list has no limits: the price check refuses it.
  screen->setCommondityID("Z99");
  screen->priceTF()->setText("5790");
  screen->orderSubmitClicked();
  EXPECT_EQ(ui::alertMessage(window), "价格输入有误，请输入涨跌停板范围内的价格");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());
}

TEST_F(IssueOrderForm, AConfirmationSendsOnceAndTheButtonWaitsForTheOutcome) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  server.servlet(kServlet).reply("order_submit",
                                 sim::Envelope::ok("order_submit").reply().after(std::chrono::milliseconds(200)));
  screen->setCommondityID("0101");
  screen->priceTF()->setText("5790");
  screen->quantityTF()->setText("2");
  screen->orderSubmitClicked();
  auto card = screen->confirmationCard();
  ASSERT_TRUE(card);
  ui::settle();
  testsupport::saveScreenshot(ui::topSurface(window), "buy_confirmation");
  EXPECT_FALSE(screen->orderButton()->isEnabled());
  screen->orderSubmitClicked();  // a second tap on the order button while the card shows
  card->okbuttonCilck();
  card->okbuttonCilck();
  screen->orderSubmitClicked();
  EXPECT_FALSE(screen->orderButton()->isEnabled()) << "inert until the outcome";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u);
  EXPECT_TRUE(screen->orderButton()->isEnabled());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(screen->priceTF()->text(), "");
  EXPECT_EQ(screen->quantityTF()->text(), "");
}

TEST_F(IssueOrderForm, ALostReplyKeepsTheFieldsAndSaysTheOutcomeIsUnknown) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  issue->dropNextOrderReply();
  screen->setCommondityID("0101");
  screen->priceTF()->setText("5790");
  screen->quantityTF()->setText("2");
  screen->orderSubmitClicked();
  ASSERT_TRUE(screen->confirmationCard());
  screen->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)));
  EXPECT_TRUE(ui::alertMessage(window).contains("结果未知")) << ui::alertMessage(window).toStdString();
  EXPECT_EQ(screen->priceTF()->text(), "5790");
  EXPECT_EQ(screen->quantityTF()->text(), "2");
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u) << "an order is never sent twice";
}

TEST_F(IssueOrderForm, BookGrowsToFiveLevelsAndShowsNoMore) {
  auto screen = open(TradeKit_OrderHandOver::Side::Sell);
  screen->setCommondityID("0101");
  EXPECT_EQ(screen->formRowHeight(), 218);
  screen->updataCommodityData(*quote("0101", 3));
  EXPECT_EQ(screen->formRowHeight(), 218);
  screen->updataCommodityData(*quote("0101", 5));
  EXPECT_EQ(screen->formRowHeight(), 298);
  screen->updataCommodityData(*quote("0101", 7));
  EXPECT_EQ(screen->rowsPerSide(), 5);
  const auto sells = screen->bookRows(true);
  ASSERT_EQ(sells.size(), 5u);
  EXPECT_EQ(sells[0][0], "卖一");
  EXPECT_EQ(sells[0][1], "5801.00");
  EXPECT_EQ(sells[4][0], "卖五");
  screen->updataCommodityData(*quote("0101", 3));
  EXPECT_EQ(screen->rowsPerSide(), 5) << "the book never shrinks";
  EXPECT_EQ(screen->bookRows(false)[3][1], "--");
  screen->bookRowTapped(false, 3);  // a "--" row changes nothing
  EXPECT_EQ(screen->priceTF()->text(), "");
  screen->bookRowTapped(false, 0);
  EXPECT_EQ(screen->priceTF()->text(), "5799.00");
  screen->takeQuotationPrice(0.5);
  EXPECT_EQ(screen->priceTF()->text(), "0.50") << "a price below 1 is taken";
  screen->takeQuotationPrice(0);
  EXPECT_EQ(screen->priceTF()->text(), "0.50");
  screen->updataCommodityData(*quote("0101", 5));
  testsupport::saveScreenshot(screen->view(), "sell_form");
}

}  // namespace

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

class IssueOrderCancelScreen : public IssueFixture {};

TEST_F(IssueOrderCancelScreen, ListsOnlyOpenOrdersAndCancelsTheTappedOne) {
  auto live = loaded();
  Issue_OrderInfo row;
  std::vector<Issue_OrderInfo> rows;
  for (const auto& [number, state] : std::vector<std::pair<const char*, const char*>>{
           {"9000001", "1"}, {"9000002", "2"}, {"9000003", "3"}, {"9000005", "5"}, {"9000006", "6"}}) {
    row.orderNO = number;
    row.STA = state;
    row.commodityID = "0101";
    row.TYPE = "1";
    row.PRI = "5790";
    row.QTY = "2";
    row.BAL = "2";
    row.orderTime = "2024-01-02 10:00:00";
    rows.push_back(row);
  }
  live->cacheOrderArray(rows);
  live->setOrderLastUpdateTime(1000000);  // the server has nothing newer
  server.servlet(kServlet).reply("order_cancel", sim::Envelope::ok("order_cancel").reply());
  auto screen = std::make_shared<Issue_OrderCancelVC>();
  window.setRootViewController(screen);
  ui::settle();
  std::vector<std::string> listed;
  for (const auto& o : screen->dataArray()) listed.push_back(*o.orderNO);
  EXPECT_EQ(listed, (std::vector<std::string>{"9000002", "9000001"})) << "states 3, 5 and 6 never listed";
  testsupport::saveScreenshot(screen->view(), "cancel_list");
  screen->btnClickHandle(1);
  EXPECT_TRUE(ui::alertMessage(window).contains("9000001")) << ui::alertMessage(window).toStdString();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  const auto sent = server.requestsNamed("order_cancel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("ORDER_NO"), "9000001");
}

}  // namespace
