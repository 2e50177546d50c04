// The quick order over a host screen, as the quotation detail screen shows it,
// against the loopback issue server: what it asks at start, prices posted by
// the quotation book, one order per confirmation, how each outcome ends, a
// commodity the server does not know, and the Escape key.
#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Controller/Issue_OneOrderViewController.h"
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "support/Artifacts.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

// Each test gets its panel from open(), which goes through the module's entry as a host screen
// would. The host is a member, so a test can add a second panel to it or let it go between cases.
class IssueQuickOrder : public IssueFixture {
 protected:
  // The quick order of the entry for `commodityID` (none: empty), laid over a host.
  std::shared_ptr<Issue_OneOrderViewController> open(const std::string& commodityID, bool sell) {
    host = std::make_shared<platform::ui::ViewController>();
    window.setRootViewController(host);
    OneOrderVO order;
    order.marketID = kMarket;
    order.marketName = "演示市场";
    order.traderID = kTrader;
    order.sessionID = std::to_string(session);
    // The field is left unset when there is no commodity, not set to an empty string.
    if (!commodityID.empty()) order.commodityID = commodityID;
    // The entry counts 1 as sell and 0 as buy. The server's DIRECTION and BUY_SELL use "2" and "1"
    // for the same sides, so the two codings must not be mixed.
    order.buyOrSell = sell ? 1 : 0;
    auto made = IssueTrade::entry()->getQuickTradeViewByTradeVO(order, server.url(kServlet));
    auto quick = std::dynamic_pointer_cast<Issue_OneOrderViewController>(made);
    EXPECT_TRUE(quick) << "the entry makes the quick order, not a stand-in";
    // Returning null lets the caller stop with its own ASSERT, which this function cannot use
    // because it returns a value.
    if (!quick) return nullptr;
    const int width = platform::ui::Screen::width();
    // The panel is 246 high and ends 49 above the bottom of the screen.
    host->addChildView(quick, host->view(), QRect(0, platform::ui::Screen::height() - 246 - 49, width, 246));
    ui::settle();
    return quick;
  }
  static void postPrice(const std::string& text) {
    platform::NotificationCenter::defaultCenter().post(kIssue_QuotationSenderPrice, nullptr,
                                                       {{kIssue_QuotationSenderPriceKey, text}});
    ui::settle();
  }
  std::shared_ptr<platform::ui::ViewController> host;
};

TEST_F(IssueQuickOrder, WithoutACommodityNothingIsSent) {
  auto quick = open("", false);
  ASSERT_TRUE(quick);
  // Nothing is expected to arrive, so there is no event to wait for. A short fixed time gives an
  // unwanted request the chance to show up.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(server.requestsNamed("query_commodity").empty());
  EXPECT_TRUE(server.requestsNamed("query_buy_or_sell_quantity").empty());
  EXPECT_EQ(quick->userLine()->text(), "演示市场  100100001");
  ASSERT_TRUE(ui::fill(quick->priceTF(), "0"));
  quick->quantityTF()->setText("1");
  quick->changeBuyOrSellButtonColor();
  EXPECT_FALSE(quick->buttonBuy()->isEnabled());
  // Calls the handler directly although the button is disabled, so the handler's own check is
  // tested and not just the button's state.
  quick->buttonBuyOrderClick();
  EXPECT_EQ(ui::alertMessage(window), "请输入商品代码");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_FALSE(quick->confirmationCard());
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());

  // Without an address the panel still opens, and refuses the same way.
  OneOrderVO order;
  // The commodity is given this time and only the address is empty, yet the same alert appears:
  // without a server the panel has no commodity to order.
  order.commodityID = "0101";
  auto bare = std::dynamic_pointer_cast<Issue_OneOrderViewController>(
      IssueTrade::entry()->getQuickTradeViewByTradeVO(order, std::string()));
  ASSERT_TRUE(bare);
  host->addChildView(bare, host->view(), QRect(0, 0, platform::ui::Screen::width(), 246));
  bare->buttonBuyOrderClick();
  EXPECT_EQ(ui::alertMessage(window), "请输入商品代码");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
}

TEST_F(IssueQuickOrder, StartTakesTheBestPriceAndTheAvailableQuantity) {
  struct Case {
    bool sell;
    const char* direction;
  };
  for (const Case& c : {Case{true, "2"}, Case{false, "1"}}) {
    auto quick = open("0101", c.sell);
    ASSERT_TRUE(quick);
    // The quantity comes with the server's answer, so a filled label means that the query has been
    // answered and its request can be examined.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !quick->bsQuantityLabel()->text().isEmpty(); }));
    const auto asked = server.requestsNamed("query_buy_or_sell_quantity");
    ASSERT_FALSE(asked.empty());
    // Requests of the earlier case stay in the record, so the latest one is the one that belongs
    // to this panel.
    EXPECT_EQ(asked.back().element("DIRECTION"), c.direction);
    EXPECT_EQ(asked.back().element("PRICE"), quick->priceTF()->text().toStdString())
        << "the default price is asked about";
    EXPECT_EQ(quick->commodityLabel()->text(), "白银  0101");
    if (c.sell) {
      EXPECT_EQ(quick->bsQuantityLabel()->text(), "80") << "the sellable holding";
      EXPECT_EQ(quick->priceNumberView()->storehouseNumber(), 80);
      // The first tap goes from 79 to 80, the second would give 81 and is held at the 80
      // available.
      quick->quantityTF()->setText("79");
      quick->addButtonClick();
      quick->addButtonClick();
      EXPECT_EQ(quick->quantityTF()->text(), "80") << "plus stops at the available quantity";
      ASSERT_TRUE(quick->quantityTF()->becomeFirstResponder());
      ui::settle();
      testsupport::saveScreenshot(window.widget(), "quick_order_sell_keypad");
      quick->quantityTF()->resignFirstResponder();
    } else {
      testsupport::saveScreenshot(ui::topSurface(window), "quick_order_buy");
    }
    // The old panel is let go before the next case opens its own, so that only one is on the
    // window.
    host.reset();
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    ui::settle();
  }
}

TEST_F(IssueQuickOrder, PricesArePositiveDecimalsOfTwoPlacesAtMost) {
  auto quick = open("0101", false);
  ASSERT_TRUE(quick);
  // The start fills in a default price by itself. Waiting for the commodity first keeps it from
  // replacing a posted price later on.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->info().has_value(); }));
  // The cases build on each other: 0, -3 and abc are refused and leave the 0.5 of the case before.
  // The last one, 12.5, shows that a refusal does not stop later prices from being taken.
  for (const auto& [posted, shown] : std::vector<std::pair<std::string, QString>>{
           {"5790.50", "5790.50"}, {"0.5", "0.5"}, {"0", "0.5"}, {"-3", "0.5"}, {"abc", "0.5"}, {"12.5", "12.5"}}) {
    postPrice(posted);
    EXPECT_EQ(quick->priceTF()->text(), shown) << posted;
  }
  // Typed prices keep two decimals at most; a deletion is always taken.
  ASSERT_TRUE(quick->priceTF()->becomeFirstResponder());
  // The 3 would be a third decimal and is refused. Deleting leaves 10.1, and the 5 then makes
  // 10.15.
  quick->priceTF()->setText("10.12");
  quick->priceTF()->typeText("3");
  EXPECT_EQ(quick->priceTF()->text(), "10.12");
  quick->priceTF()->deleteBackward();
  quick->priceTF()->typeText("5");
  EXPECT_EQ(quick->priceTF()->text(), "10.15");
  quick->priceTF()->resignFirstResponder();
  host.reset();
  postPrice("5800");  // the panel is gone: nothing to reach
}

TEST_F(IssueQuickOrder, AConfirmedOrderIsSentOnceAndClosesThePanel) {
  auto quick = open("0101", false);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->info().has_value(); }));
  // The delay keeps the order under way while the further taps below are made; an immediate answer
  // would leave no time in which a second order could slip through.
  server.servlet(kServlet).reply("order_submit",
                                 sim::Envelope::ok("order_submit").reply().after(std::chrono::milliseconds(200)));
  quick->priceTF()->setText("5790");
  quick->quantityTF()->setText("2");
  // The fields were set from code, so the button's state is brought up to date by hand before it
  // is checked.
  quick->changeBuyOrSellButtonColor();
  ASSERT_TRUE(quick->buttonBuy()->isEnabled());
  quick->buttonBuyOrderClick();
  auto card = quick->confirmationCard();
  ASSERT_TRUE(card);
  card->okbuttonCilck();
  // The second confirmation and the tap on the buy button after it must both be without effect,
  // which the single recorded request proves.
  card->okbuttonCilck();
  quick->buttonBuyOrderClick();
  EXPECT_FALSE(quick->buttonBuy()->isEnabled()) << "inert until the outcome";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u);
  const auto sent = server.requestsNamed("order_submit").front();
  EXPECT_EQ(sent.element("BUY_SELL"), "1");
  EXPECT_EQ(sent.element("COMMODITY_ID"), "0101");
  EXPECT_EQ(sent.element("PRICE"), "5790");
  // Success alone does not close the panel. It stays until the alert is acknowledged, then closes
  // and leaves its parent.
  EXPECT_FALSE(quick->isClosed());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(quick->isClosed());
  EXPECT_FALSE(quick->parentViewController());
}

// Return in the last field shows the card with the keypad gone; a held
// Return confirms nothing; the next Return sends the order once.
TEST_F(IssueQuickOrder, ReturnShowsTheCardWithTheKeypadGoneAndConfirmsItOnce) {
  auto quick = open("0101", false);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->info().has_value(); }));
  quick->priceTF()->setText("5790");
  ASSERT_TRUE(ui::click(window, quick->quantityTF()));
  ASSERT_TRUE(quick->priceNumberView()->isVisible());
  // Typing through the window enables the button without a call to changeBuyOrSellButtonColor(),
  // unlike setText() in the test before.
  ui::typeKeys(window, QStringLiteral("2"));
  ASSERT_TRUE(quick->buttonBuy()->isEnabled());
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(quick->confirmationCard());
  EXPECT_FALSE(quick->priceNumberView()->isVisible()) << "no keypad under the card";
  // A held key repeats, so the Return that opened the card could otherwise confirm the order
  // without a second decision.
  ui::pressHeldKey(window, Qt::Key_Return);
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u);
  EXPECT_EQ(server.requestsNamed("order_submit").front().element("PRICE"), "5790");
}

TEST_F(IssueQuickOrder, EachOutcomeEndsAsTheUserNeeds) {
  struct Case {
    const char* name;
    std::optional<sim::Reply> reply;  // none: the server applies the order and drops the reply
    const char* says;
    bool closes;
  };
  // A scripted reply stays for later orders: the lost reply comes first.
  const std::vector<Case> cases = {
      {"reply lost", std::nullopt, "结果未知", true},
      {"session ended", sim::Envelope("order_submit").retcode(-103).message("会话已结束").reply(), "会话已结束", true},
      {"refused", sim::Envelope("order_submit").retcode(-1).message("资金不足").reply(), "资金不足", false},
      {"no RETCODE", sim::Envelope("order_submit").message("成功").reply(), "交易服务器应答异常", false},
  };
  for (const Case& c : cases) {
    auto quick = open("0101", true);
    ASSERT_TRUE(quick);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !quick->bsQuantityLabel()->text().isEmpty(); }));
    std::atomic<int> posts{0};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kIssue_OrderStatusNotification, [&](const platform::Notification&) { ++posts; });
    // The server's record runs on through all cases, so each one is measured from its own starting
    // count.
    const std::size_t before = server.requestsNamed("order_submit").size();
    if (c.reply)
      server.servlet(kServlet).reply("order_submit", *c.reply);
    else
      issue->dropNextOrderReply();
    quick->priceTF()->setText("5790");
    quick->quantityTF()->setText("1");
    quick->buttonBuyOrderClick();
    ASSERT_TRUE(quick->confirmationCard()) << c.name;
    quick->confirmationCard()->okbuttonCilck();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)))
        << c.name;
    EXPECT_TRUE(ui::alertMessage(window).contains(QString::fromUtf8(c.says)))
        << c.name << ": " << ui::alertMessage(window).toStdString();
    // The server has applied this order although the client cannot know it. Fields left filled
    // would invite the same order again, so they are cleared and the panel is closed before the
    // alert is tapped. The notification makes the lists fetch the real state.
    if (!c.reply) {
      testsupport::saveScreenshot(ui::topSurface(window), "quick_order_unknown");
      EXPECT_EQ(posts.load(), 1) << "the lists query again";
      EXPECT_TRUE(quick->priceTF()->text().isEmpty()) << "nothing is left to send the order again with";
      EXPECT_TRUE(quick->quantityTF()->text().isEmpty());
      EXPECT_TRUE(quick->isClosed()) << "the panel closes with the alert";
    }
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
    EXPECT_EQ(quick->isClosed(), c.closes) << c.name;
    if (!c.closes) {
      EXPECT_EQ(quick->priceTF()->text(), "5790") << c.name << ": the fields stay";
      EXPECT_EQ(quick->quantityTF()->text(), "1") << c.name;
    }
    // Exactly one request in each case, so a lost reply does not lead to an automatic second
    // attempt.
    EXPECT_EQ(server.requestsNamed("order_submit").size(), before + 1) << c.name;
    host.reset();
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    ui::settle();
  }
}

TEST_F(IssueQuickOrder, ACommodityTheServerDoesNotKnowSaysWhyNothingCanBeOrdered) {
  auto quick = open("0999", false);
  ASSERT_TRUE(quick);
  // The notice is shown only after the server has answered, so visibility is awaited before the
  // text is read. The text joins a fixed beginning with the reason, which names the commodity.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->noticeLabel()->isVisible(); }));
  EXPECT_EQ(quick->noticeLabel()->text(), "暂不能下单：商品0999不存在");
  EXPECT_FALSE(quick->buttonBuy()->isEnabled());
  testsupport::saveScreenshot(ui::topSurface(window), "quick_order_unknown_commodity");
}

TEST_F(IssueQuickOrder, WithItsKeypadUpThePanelKeepsItsOrderRowsAndEscapePutsItAwayThenCloses) {
  auto quick = open("0101", false);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->info().has_value(); }));
  // Taken before the keypad opens, as the measure for both the compact form and the full return to
  // it.
  const QRect full = quick->view()->geometry();
  ASSERT_TRUE(ui::click(window, quick->quantityTF()));
  ui::settle();
  ASSERT_TRUE(quick->priceNumberView()->isVisible());
  EXPECT_TRUE(quick->isCompact());
  // The top edge moves down by kCompactLift while the bottom stays, so the panel gets shorter and
  // is not shifted.
  EXPECT_EQ(quick->view()->geometry().top(), full.top() + Issue_OneOrderViewController::kCompactLift)
      << "the rows above the price give their room to the chart behind";
  EXPECT_EQ(quick->view()->geometry().bottom(), full.bottom());
  EXPECT_FALSE(quick->commodityLabel()->isVisible());
  EXPECT_TRUE(quick->buttonBuy()->isVisible());
  testsupport::saveScreenshot(window.widget(), "quick_order_compact_keypad");
  ASSERT_TRUE(ui::click(window, quick->priceTF()));
  EXPECT_TRUE(quick->isCompact()) << "moving between the fields keeps it compact";
  // Escape works in two steps: the first press puts the keypad away and restores the full panel,
  // and only the next one closes it.
  ui::pressKey(window, Qt::Key_Escape);
  ui::settle();
  EXPECT_FALSE(quick->priceNumberView()->isVisible()) << "the keypad goes";
  EXPECT_FALSE(quick->isCompact());
  EXPECT_EQ(quick->view()->geometry(), full);
  EXPECT_TRUE(quick->commodityLabel()->isVisible());
  EXPECT_FALSE(quick->isClosed());
  ui::pressKey(window, Qt::Key_Escape);
  ui::settle();
  EXPECT_TRUE(quick->isClosed());
}

TEST_F(IssueQuickOrder, AnUnknownOutcomeGivesOneAlertThoughTheModulesListsFailToo) {
  // The trade hub's lists live in the module too; their queries fail as the order's reply did.
  auto live = loaded();
  auto cancels = std::make_shared<Issue_OrderCancelVC>();
  auto holdings = std::make_shared<Issue_HoldingQueryVC>();
  // Loading the views is enough to make these screens query, though neither is placed on the
  // window.
  cancels->loadViewIfNeeded();
  holdings->loadViewIfNeeded();
  // Lets the first queries of both lists be answered normally. The replies are set to be dropped
  // only afterwards, so that the failures fall together with the order's.
  testsupport::pumpFor(std::chrono::milliseconds(200));
  for (const char* name : {"my_order_query", "holding_query"}) server.servlet(kServlet).reply(name, sim::Reply::dropped());
  auto quick = open("0101", false);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return quick->info().has_value(); }));
  issue->dropNextOrderReply();
  quick->priceTF()->setText("5790");
  quick->quantityTF()->setText("1");
  quick->buttonBuyOrderClick();
  ASSERT_TRUE(quick->confirmationCard());
  quick->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window).contains("结果未知"); }, std::chrono::seconds(15)));
  // The lists' failed queries come in while the outcome is shown.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("holding_query").size() >= 2u; }));
  // The second holdings query has been recorded by now, but its failure may reach the client
  // later. The pauses before and after the tap give a further alert time to appear, so the empty
  // message at the end means that none came.
  testsupport::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  testsupport::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(ui::alertMessage(window), "") << "one failure, one alert";
}

}  // namespace

