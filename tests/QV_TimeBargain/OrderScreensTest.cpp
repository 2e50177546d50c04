// The time-bargain buy, sell and cancellation tabs against the loopback
// order-book server: the form's depth and quotations, the order's road
// (checks, one send per confirmation, refusals, lost replies), the holding
// hand-over, the holdings and the cancellation of the order tapped.
#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainDelayVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainOrderVC.h"
#include "TimebargainTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"
#include "support/Pump.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

class TimebargainOrderScreens : public TimebargainFixture {
 protected:
  void SetUp() override {
    TimebargainFixture::SetUp();
    // The standard defaults outlive a single test, so this flag is set before a form is made and
    // taken out again in TearDown.
    platform::UserDefaults::standard()->setBool(TradeKit_OrderBookDefaults::kFirstBuyOrSellOrderKey, true);
    live = loaded();
    Timebargain_registerScreens();
  }
  void TearDown() override {
    // The order matters: alerts and keypad go first, then the screens leave the window, and
    // settle() lets that finish before the fixture takes down what the screens work with.
    ui::answerLeftAlerts(window);
    platform::ui::Keyboard::instance().hide();
    window.setRootViewController(nullptr);
    ui::settle();
    platform::UserDefaults::standard()->remove(TradeKit_OrderBookDefaults::kFirstBuyOrSellOrderKey);
    platform::UserDefaults::standard()->remove(TradeKit_OrderBookDefaults::kLastOrderKey);
    TimebargainFixture::TearDown();
  }
  // Puts a new screen into its own navigation controller as the window's root. The screen shown
  // before leaves the window by this, which is how the tests switch tabs.
  template <class Screen>
  std::shared_ptr<Screen> show() {
    auto screen = std::make_shared<Screen>();
    window.setRootViewController(std::make_shared<platform::ui::NavigationController>(screen));
    ui::settle();
    return screen;
  }
  // Settles the interface before each look at the condition, since a reply from the server reaches
  // labels and alerts through queued work. The result tells whether the condition came true, so
  // callers assert it.
  bool settleUntil(const std::function<bool()>& condition) {
    return testsupport::pumpUntil([&] {
      ui::settle();
      return condition();
    });
  }
  // Fills price and quantity, presses the order button and confirms the card.
  void order(QV_TimebargainOrderVC& form, const QString& price, const QString& quantity, const QString& confirm) {
    // `confirm` is the title of the card's button, which depends on the order: 确认买入 for an opening
    // buy, 确认转让 for a close. The assertion at the end leaves this helper alone, and the calling
    // test goes on to its next wait.
    form.priceTF()->setText(price);
    form.quantityTF()->setText(quantity);
    form.submitOrderClicked();
    ui::settle();
    ASSERT_TRUE(ui::tap(window, confirm)) << ui::visibleTexts(window).join("|").toStdString();
  }

  std::shared_ptr<Timebargain_MemoryData> live;
};

// Builds a book around a last price of 5850. Level i has a buy price of 5840 - i and a sell price
// of 5860 + i with quantity 4 + i, so i = 1 gives 5839 and 5861 with 5. The best prices stand
// first.
TradeKit_DepthQuote quoteOf(const std::string& code, int levels) {
  TradeKit_DepthQuote quote{code, "5900", "5700", "5850", "50", {}};
  for (int i = 0; i < levels; ++i)
    quote.levels.push_back({std::to_string(5840 - i), "3", std::to_string(5860 + i), std::to_string(4 + i)});
  return quote;
}

TEST_F(TimebargainOrderScreens, TheDepthStartsWithThreeEmptyRowsAndFollowsTheShownCommodity) {
  // The view is loaded without being shown, so the depth is seen before a commodity or a quotation
  // has reached it. depthRows(true) is the sell side, listed from the farthest level down to the
  // nearest.
  auto form = std::make_shared<QV_TimebargainBuyOrderVC>();
  form->loadViewIfNeeded();
  const auto empty = form->depthRows(true);
  ASSERT_EQ(empty.size(), 3U);
  EXPECT_EQ(empty[0][0], "卖三");
  EXPECT_EQ(empty[2][0], "卖一");
  for (const auto& row : empty) EXPECT_EQ(row[1], "--");
  window.setRootViewController(std::make_shared<platform::ui::NavigationController>(form));
  ui::settle();
  // Showing the form is what gives it a commodity and starts its poll.
  ASSERT_TRUE(form->info());
  EXPECT_EQ(form->info()->code, "0301");
  EXPECT_TRUE(form->isPolling());

  form->takeQuote(quoteOf("0301", 3));
  // Five levels of "0302" must not reach a form that shows "0301"; three rows afterwards prove
  // that the quotation was dropped.
  form->takeQuote(quoteOf("0302", 5));  // another form's poll
  EXPECT_EQ(form->depthRows(true).size(), 3U);
  EXPECT_EQ(form->lastPriceLabel()->text(), "5850");

  form->takeQuote(quoteOf("0301", 2));
  // Two levels give the low panel, and the best prices of both sides meet in the middle: sell one
  // is the last row above, buy one the first row below.
  EXPECT_EQ(form->depthPanelHeight(), 205);
  EXPECT_EQ(form->depthRows(true).back()[1], "5860");  // sell1 at the bottom
  EXPECT_EQ(form->depthRows(false).front()[1], "5840");
  EXPECT_EQ(form->lastPriceLabel()->text(), "5850");
  // Seven levels are cut to five, so the farthest sell row is 卖五 and the panel reaches its larger
  // height.
  form->takeQuote(quoteOf("0301", 7));
  EXPECT_EQ(form->depthPanelHeight(), 255);
  EXPECT_EQ(form->depthRows(true).size(), 5U);
  EXPECT_EQ(form->depthRows(true).front()[0], "卖五");
  // The height with five rows a side. Going back to three must not leave the cell taller than
  // this; the margin of 1 lets it stay equal.
  const double before = form->cellHeight();
  form->takeQuote(quoteOf("0301", 3));
  EXPECT_EQ(form->depthRows(true).front()[0], "卖三");
  EXPECT_LT(form->cellHeight(), before + 1);

  // Only while the screen shows: leaving stops the poll.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  ui::settle();
  EXPECT_FALSE(form->isPolling());
  // The form still hears the notification while hidden, and its refresh must not start the poll
  // that leaving the screen has stopped.
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kChangeTradeDayNotification);
  ui::settle();
  EXPECT_FALSE(form->isPolling()) << "a new trade day refreshes a hidden form without polling";
}

TEST_F(TimebargainOrderScreens, AnOrderIsSentOncePerConfirmationAndARefusalKeepsTheFields) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  // Counts the posts of the notification that tells other screens that orders have changed. It
  // should rise for an accepted order and stay as it is for a refused one.
  std::atomic<int> orders{0};
  const auto token = count(Timebargain_Module::kOrderNotification, orders);

  // A check fails first: nothing is sent.
  form->priceTF()->setText("5300");
  // A leading zero fails the form's own check, so the alert comes up without a card and without a
  // request.
  form->quantityTF()->setText("007");
  form->submitOrderClicked();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "数量必须为不以0开头的整数");
  ui::answerLeftAlerts(window);

  order(*form, "5300", "1", "确认买入");
  // The confirmation just given has not been answered yet. This tap must neither show a second
  // card nor send again, which the count of one request below confirms.
  form->submitOrderClicked();  // a second tap while it is under way
  ui::settle();
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1U);
  const auto sent = server.requestsNamed("order_submit")[0];
  EXPECT_EQ(sent.element("S_B"), "1");
  // An opening order has no close mode to send, and these elements carry empty text.
  EXPECT_EQ(sent.element("C_M"), "");
  EXPECT_EQ(sent.element("T_F"), "");
  EXPECT_EQ(sent.element("L_P"), "");
  EXPECT_EQ(sent.element("SO"), "0");
  EXPECT_EQ(orders.load(), 1);
  // Acceptance empties the fields, so that another tap cannot repeat the order by mistake.
  EXPECT_TRUE(form->priceTF()->text().isEmpty());
  // The alert has to go before the next step, because the wait below accepts any alert that has a
  // text.
  ui::answerLeftAlerts(window);

  // Closing without a holding: the server refuses, the fields stay.
  form->rotClicked();
  order(*form, "5300", "50", "确认转让");
  ASSERT_TRUE(settleUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
  // The wording of a refusal is the server's, so the test just rules out the message of success.
  EXPECT_NE(ui::alertMessage(window), "委托成功");
  EXPECT_EQ(form->priceTF()->text(), "5300");
  EXPECT_EQ(form->quantityTF()->text(), "50");
  // Still the one post of the accepted order: a refusal changes no list and announces nothing.
  EXPECT_EQ(orders.load(), 1);
}

TEST_F(TimebargainOrderScreens, ALostReplySaysUnknownEmptiesTheFieldsAndTheListsFindTheOrder) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  std::atomic<int> orders{0};
  const auto token = count(Timebargain_Module::kOrderNotification, orders);
  // The server will book the next order and drop the reply, so the form cannot know how the order
  // ended.
  orderBook->dropNextChange();
  order(*form, "5300", "2", "确认买入");
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "网络中断，委托结果未知。请在委托查询中核对后再操作，不要重复下单。"; }));
  // The notification goes out although the result is unknown, because the order may well exist and
  // the lists have to look.
  EXPECT_EQ(orders.load(), 1);
  EXPECT_TRUE(form->priceTF()->text().isEmpty()) << "nothing left to send it again with";
  EXPECT_TRUE(form->quantityTF()->text().isEmpty());
  ui::answerLeftAlerts(window);

  auto cancel = show<QV_TimebargainOrderCancelVC>();
  // A newly shown cancellation tab asks the server itself. Its single row proves that the order
  // was booked once although no reply came.
  ASSERT_TRUE(settleUntil([&] { return cancel->dataArray().size() == 1; }));
  EXPECT_EQ(cancel->dataArray()[0].price, "5300.00");
  EXPECT_EQ(cancel->dataArray()[0].quantity, "2");
  EXPECT_EQ(cancel->dataArray()[0].bsFlag, "买入");
}

TEST_F(TimebargainOrderScreens, EscOnTheCardFreesTheFormAndTheCardSendsTheOrderItShowed) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  form->priceTF()->setText("5300");
  form->quantityTF()->setText("1");
  form->submitOrderClicked();
  ui::settle();
  ASSERT_TRUE(form->confirmationCard());
  // Escape must do what the card's cancel button does: remove the card and free the order button,
  // without which the form would stay blocked.
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(form->confirmationCard()) << "Esc took the card's cancel";
  EXPECT_TRUE(form->submitButton()->isEnabled());
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());

  // A new confirmation sends once, the order its card showed even when the
  // form changed under it.
  form->submitOrderClicked();
  ui::settle();
  ASSERT_TRUE(form->confirmationCard());
  // Changes the field under the open card. The trader confirmed what the card showed, so the
  // request must carry 5300 and not 5310.
  form->priceTF()->setText("5310");
  ASSERT_TRUE(ui::tap(window, "确认买入"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  ASSERT_EQ(server.requestsNamed("order_submit").size(), 1U);
  // The price goes out as typed, without added decimals.
  EXPECT_EQ(server.requestsNamed("order_submit")[0].element("P"), "5300");
  EXPECT_EQ(server.requestsNamed("order_submit")[0].element("C_I"), "0301");
}

// Return in the form's last field shows the card; a held Return confirms
// nothing; the next Return sends the order once.
TEST_F(TimebargainOrderScreens, ReturnShowsTheCardAndConfirmsItOnce) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  form->priceTF()->setText("5300");
  form->quantityTF()->setText("1");
  // The quantity is the form's last field, so Return there submits instead of moving on.
  ASSERT_TRUE(form->quantityTF()->becomeFirstResponder());
  ui::settle();
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(form->confirmationCard()) << ui::alertMessage(window).toStdString();
  EXPECT_EQ(platform::ui::firstResponder(), nullptr) << "no field is edited under the card";
  // Simulates the repeat of a key kept down. The Return that brought up the card may still be
  // held, and its repeats must not confirm an order the trader has not read.
  ui::pressHeldKey(window, Qt::Key_Return);
  EXPECT_TRUE(form->confirmationCard());
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());
  // A fresh press, unlike the repeat above, confirms the card.
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1U);
}

TEST_F(TimebargainOrderScreens, TheCloseModesShowTheirWholeTextsOnTheSmallestPhone) {
  // The size is set before the window is made, so that window and form are laid out for the small
  // phone from the start.
  platform::ui::Screen::setPortraitSize(QSize(320, 480));
  {
    // Lives in an inner block, so that this window is gone before the normal size is put back.
    platform::ui::Window small;
    small.makeKeyAndVisible();
    auto form = std::make_shared<QV_TimebargainSellOrderVC>();
    small.setRootViewController(std::make_shared<platform::ui::NavigationController>(form));
    ui::settle();
    form->rotClicked();
    ui::settle();
    QString cut;
    // Looks at cut texts of the controls named after the close modes and leaves other findings
    // aside. They are gathered into one string, so a failure names each control concerned.
    for (const auto& finding : platform::ui::layout::check(small.widget()))
      if (finding.rule == platform::ui::layout::Finding::Rule::TextCut && finding.control.contains("closeMode"))
        cut += finding.toString() + '\n';
    EXPECT_TRUE(cut.isEmpty()) << cut.toStdString();
    testsupport::saveScreenshot(small.widget(), "timebargain_close_modes_320");
    small.setRootViewController(nullptr);
    ui::settle();
  }
  // The portrait size is shared by the whole process; left at 320 x 480 it would change the layout
  // in later tests. The fixture's own window then becomes the key window again.
  platform::ui::Screen::setPortraitSize(QSize(platform::ui::Screen::kDefaultWidth, platform::ui::Screen::kDefaultHeight));
  window.makeKeyAndVisible();
}

TEST_F(TimebargainOrderScreens, ACancelWithdrawsTheOrderTappedEvenAfterARefresh) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  order(*form, "5300", "1", "确认买入");
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  // The next wait looks for the same text, so this alert must be gone, or the wait would end on
  // the old success.
  ui::answerLeftAlerts(window);
  order(*form, "5301", "1", "确认买入");
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  ui::answerLeftAlerts(window);

  auto cancel = show<QV_TimebargainOrderCancelVC>();
  ASSERT_TRUE(settleUntil([&] { return cancel->dataArray().size() == 2; }));
  // Kept before the refresh: the row index may mean another order afterwards, while the number
  // stays with the order.
  const std::string tapped = cancel->dataArray()[1].orderNumber;
  cancel->btnClickHandle(1);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "确定要撤销吗？");
  // A refresh between tap and confirmation.
  cancel->queryOrderData();
  // The first query came with the tab. A second one shows that the refresh really went out between
  // the tap and the confirmation.
  ASSERT_TRUE(settleUntil([&] { return server.requestsNamed("my_order_query").size() >= 2; }));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  ASSERT_EQ(server.requestsNamed("order_cancel").size(), 1U);
  // The withdrawal names the order that was tapped, not whatever stands in row 1 by now.
  EXPECT_EQ(server.requestsNamed("order_cancel")[0].element("O_N"), tapped);
  ui::answerLeftAlerts(window);
  // The tab refreshes after the withdrawal, and the other order is the one left.
  ASSERT_TRUE(settleUntil([&] { return cancel->dataArray().size() == 1; }));
  EXPECT_NE(cancel->dataArray()[0].orderNumber, tapped);
}

TEST_F(TimebargainOrderScreens, AHandedHoldingShowsTheCloseTypeWithItsQuantityAndTheHoldingsAreSorted) {
  auto form = show<QV_TimebargainSellOrderVC>();
  form->setCommondityID("0301");
  // Handing over a holding turns the form into a close (type "2") without a designated holding
  // (mode "1") and fills in the quantity. The commodity is set first and has to survive this.
  form->setSellVHolding(std::string("2"));
  ui::settle();
  EXPECT_EQ(form->delegateType(), "2");
  EXPECT_EQ(form->cmType(), "1");
  EXPECT_EQ(form->quantityTF()->text(), "2");
  EXPECT_EQ(form->info()->code, "0301");
  // The holdings come from the server, so they are waited for; the fields checked above are set by
  // the hand-over itself.
  ASSERT_TRUE(settleUntil([&] { return form->holdings().size() == 2; }));
  EXPECT_EQ(form->holdings()[0].commodityID, "0301");

  // By the commodity ID's text: "10" before "9"; nothing held, no row.
  std::vector<Timebargain_HoldingQueryRepRecVO> rows(3);
  rows[0].commodityID = "9", rows[0].buyHolding = "1", rows[0].sellHolding = "0";
  rows[1].commodityID = "10", rows[1].buyHolding = "0", rows[1].sellHolding = "3";
  rows[2].commodityID = "11", rows[2].buyHolding = "0", rows[2].sellHolding = "0";
  // Names are compared as text, and "10" comes before "9" since '1' sorts before '9'. Row "11" has
  // zero on both sides and is left out. The rows carry no prices and the second function gives
  // 0.0, for which the ratio reads "--".
  const auto holdings = TradeKit_orderBookHoldings(
      rows, [](const std::string& id) { return id; }, [](const std::string&) { return 0.0; });
  ASSERT_EQ(holdings.size(), 2U);
  EXPECT_EQ(holdings[0].commodityID, "10");
  EXPECT_EQ(holdings[1].commodityID, "9");
  EXPECT_EQ(holdings[0].ratio, "--");
}

TEST_F(TimebargainOrderScreens, AConditionOrderWatchesItsOwnCommodityListsWhileWaitingAndIsCancelled) {
  auto screen = show<QV_TimebargainConditionOrderVC>();
  ASSERT_TRUE(screen->info());
  EXPECT_TRUE(screen->isPolling());
  // The form starts with the last price as the watched price and "less than" as the operator,
  // which the card below writes as 现价<1000.00.
  EXPECT_EQ(screen->conType(), "1");
  EXPECT_EQ(screen->conOperator(), "-1");
  std::atomic<int> orders{0};
  const auto token = count(Timebargain_Module::kOrderNotification, orders);

  screen->priceTF()->setText("5300");
  screen->quantityTF()->setText("1");
  // Price and quantity are filled in and just the condition price is missing, so the alert has to
  // name that one.
  screen->submitBtnClicked();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "条件价格格式错误") << "the condition price first";
  ui::answerLeftAlerts(window);

  screen->conditionPriceTF()->setText("1000");  // the last price stays above it
  screen->submitBtnClicked();
  ui::settle();
  // The card: the order, its trigger and its expiry.
  ASSERT_TRUE(screen->confirmationCard());
  // The card rewrites prices with two decimals, 5300 as 5300.00. The expiry is read from the
  // form's field instead of being written here, so the check does not depend on the day it runs.
  QStringList shown;
  for (auto* value : screen->confirmationCard()->rowValues()) shown << value->text();
  const QString expiry = screen->dateTF()->text();
  EXPECT_EQ(shown, (QStringList{"白银", "0301", "1", "5300.00", "现价<1000.00", "", expiry}));
  testsupport::saveScreenshot(window.widget(), "timebargain_condition_card");
  ASSERT_TRUE(ui::tap(window, "确认买入"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "条件单提交成功"; }));
  ASSERT_EQ(server.requestsNamed("conditionorder").size(), 1U);
  // Acceptance empties these three fields. That is what makes the later second submit stop at the
  // check of the condition price.
  EXPECT_TRUE(screen->priceTF()->text().isEmpty() && screen->quantityTF()->text().isEmpty() &&
              screen->conditionPriceTF()->text().isEmpty())
      << "nothing of it stays to be sent twice";
  const auto sent = server.requestsNamed("conditionorder")[0];
  EXPECT_EQ(sent.element("CONCOMMODITYID"), sent.element("C_I"));
  EXPECT_EQ(sent.element("CONTYPE"), "1");
  EXPECT_EQ(sent.element("CONOPERATOR"), "-1");
  // Ten characters, as a date such as 2099-01-01 has.
  EXPECT_EQ(sent.element("CONEXPIRE")->size(), 10U);
  EXPECT_EQ(orders.load(), 1);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // The list under the form shows the new order because it is still waiting at the server; with
  // the last price far above 1000 it is not met.
  ASSERT_TRUE(settleUntil([&] { return screen->dataArray().size() == 1; }));
  EXPECT_EQ(screen->dataArray()[0].conditionPriceInfo, "现价<1000.00");
  EXPECT_EQ(screen->dataArray()[0].price, "5300.00");
  screen->submitBtnClicked();  // a second confirm without new input
  ui::settle();
  // The same check as at the start, since the condition price is empty again.
  EXPECT_EQ(ui::alertMessage(window), "条件价格格式错误");
  ui::answerLeftAlerts(window);
  EXPECT_EQ(server.requestsNamed("conditionorder").size(), 1U) << "sends nothing";

  // Read from the row before the withdrawal, after which the list no longer has it.
  const std::string number = screen->dataArray()[0].orderNumber;
  screen->cancelBtnClicked(0);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "确定要撤销吗？");
  // Escape answers the question with 取消, so no withdrawal is sent, and the same row can be tapped
  // again.
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(ui::topAlert(window), nullptr) << "Esc takes 取消";
  EXPECT_TRUE(server.requestsNamed("conditionorder_cancle").empty());
  screen->cancelBtnClicked(0);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  EXPECT_EQ(server.requestsNamed("conditionorder_cancle")[0].element("ORDER_NO"), number);
  // One post for the order and one for its withdrawal: both change what other lists show.
  EXPECT_EQ(orders.load(), 2);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return screen->dataArray().empty(); }));
  EXPECT_TRUE(ui::visibleTexts(window).contains("暂无数据")) << "the notice below the form";

  // A row's condition: type 2, operator -2, price 12.5.
  std::vector<Timebargain_ConditionOrderQueryRepRecVO> rows(2);
  rows[0].orderStatus = "1", rows[0].conditionType = "2", rows[0].conditionOperator = "-2";
  rows[0].conditionPrice = "12.5", rows[0].price = "12";
  rows[1].orderStatus = "2";
  const auto listed = TradeKit_conditionOrderRows(rows, [](const std::string& id) { return id; });
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_EQ(listed[0].conditionPriceInfo, "买一<=12.50");
  EXPECT_EQ(listed[0].price, "12.00");
}

TEST_F(TimebargainOrderScreens, TheConditionPickersTakeNoTypedKeysAndReturnPassesOverThem) {
  auto screen = show<QV_TimebargainConditionOrderVC>();
  auto* priceType = ui::find<platform::ui::TextField>(window, "priceTypeTF");
  auto* conditionOperator = ui::find<platform::ui::TextField>(window, "conditionTypeTF");
  ASSERT_TRUE(priceType && conditionOperator);
  // Both fields get their value from a picker, so digits and Backspace typed into them must leave
  // the chosen text as it was.
  for (auto* picked : {priceType, conditionOperator}) {
    const QString before = picked->text();
    ASSERT_TRUE(ui::click(window, picked));
    ui::typeKeys(window, QStringLiteral("5750"));
    ui::pressKey(window, Qt::Key_Backspace);
    EXPECT_EQ(picked->text(), before) << picked->objectName().toStdString();
  }
  // Typed as a trader types: Return from the quantity lands in the condition price.
  ASSERT_TRUE(ui::click(window, screen->priceTF()));
  // The keys go to whichever field is being edited. The first Return moves from price to quantity
  // and the second skips both pickers, which is why 1000 arrives in the condition price.
  ui::typeKeys(window, QStringLiteral("5300"));
  ui::pressKey(window, Qt::Key_Return);
  ui::typeKeys(window, QStringLiteral("1"));
  ui::pressKey(window, Qt::Key_Return);
  ui::typeKeys(window, QStringLiteral("1000"));
  EXPECT_EQ(screen->quantityTF()->text(), "1");
  EXPECT_EQ(screen->conditionPriceTF()->text(), "1000");
  // The pickers still choose.
  ASSERT_TRUE(ui::click(window, priceType));
  // The picker stands where a keypad would, as the field's input view. Its second row, index 1, is
  // 买一.
  auto* typePicker = qobject_cast<platform::ui::Picker*>(priceType->inputView());
  ASSERT_NE(typePicker, nullptr);
  typePicker->chooseRow(1);
  EXPECT_EQ(priceType->text(), "买一");
  screen->submitBtnClicked();
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard());
  QStringList shown;
  for (auto* value : screen->confirmationCard()->rowValues()) shown << value->text();
  // Compares the first five values; the two after them, the empty one and the expiry, are left
  // out.
  EXPECT_EQ(shown.mid(0, 5), (QStringList{"白银", "0301", "1", "5300.00", "买一<1000.00"}));
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(screen->confirmationCard());
  EXPECT_TRUE(server.requestsNamed("conditionorder").empty());
}

TEST_F(TimebargainOrderScreens, AConditionCloseAsksTheAvailableQuantityAgainAndALostOnePointsToTheConditionQuery) {
  auto screen = show<QV_TimebargainConditionOrderVC>();
  screen->chooseCommodity("0302");  // the demo trader sold 1 of it: a buy closes it
  // Buy side "1" and type "2", a close.
  screen->kindClicked("1", "2");
  // Used twice, because the form empties its fields after each sending. A condition price of 1
  // lies far under the market, so an order watching for a lower price stays waiting.
  const auto fill = [&] {
    screen->priceTF()->setText("61000");
    screen->quantityTF()->setText("1");
    screen->conditionPriceTF()->setText("1");
    screen->submitBtnClicked();
    ui::settle();
    ASSERT_TRUE(ui::tap(window, "确认转让"));
  };
  fill();
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "条件单提交成功"; }));
  // Counted before the alert is answered, so that the query which follows the answer is seen as
  // exactly one more.
  const std::size_t asked = server.requestsNamed("query_buy_or_sell_quantity").size();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return server.requestsNamed("query_buy_or_sell_quantity").size() == asked + 1; }))
      << "a close changed what may be closed";

  orderBook->dropNextChange();
  fill();
  // The result is unknown, so the message sends the trader to the condition order query. The
  // fields are emptied as for an order with a lost reply.
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window).contains("条件单查询"); }))
      << ui::alertMessage(window).toStdString();
  EXPECT_TRUE(screen->priceTF()->text().isEmpty() && screen->conditionPriceTF()->text().isEmpty());
  ui::answerLeftAlerts(window);
  // One request from each fill(): the lost reply was not followed by another sending.
  EXPECT_EQ(server.requestsNamed("conditionorder").size(), 2U);

  // Leaving without a commodity keeps the trader's entry, without one.
  TradeKit_OrderBookDefaults::setLastCommodity(TradeKit_OrderBookDefaults::kLastConditionOrderKey, kTrader, "0302");
  TradeKit_OrderBookDefaults::setLastCommodity(TradeKit_OrderBookDefaults::kLastConditionOrderKey, kTrader,
                                               std::nullopt);
  // Storing no commodity clears the earlier "0302" for this trader. The entry itself stays and
  // holds the trader's ID alone.
  EXPECT_EQ(TradeKit_OrderBookDefaults::lastConditionOrderCommodity(kTrader), std::nullopt);
  const auto entries =
      platform::UserDefaults::standard()->getStringMapList(TradeKit_OrderBookDefaults::kLastConditionOrderKey);
  ASSERT_TRUE(entries && entries->size() == 1u);
  EXPECT_EQ(entries->front(), (platform::UserDefaults::StringMap{{"lastTradeID", kTrader}}));
  // The tear-down of this class does not remove this key, so it is removed here and does not reach
  // the next test.
  platform::UserDefaults::standard()->remove(TradeKit_OrderBookDefaults::kLastConditionOrderKey);
}

TEST_F(TimebargainOrderScreens, ADeclarationIsTypedByTheTradeStatusAndWithdrawnByTheNumberTapped) {
  auto screen = show<QV_TimebargainDelayVC>();
  ASSERT_TRUE(settleUntil([&] { return !screen->dataArray().empty(); }));
  EXPECT_TRUE(screen->isPolling());
  const auto rows = screen->dataArray();
  // The pushes can replace the list, so the order is checked on a copy taken once.
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.commodityID < b.commodityID;
  }));
  // Searches the current list at each call, since an index kept from earlier could point to
  // another commodity after a push. The result is -1 for a commodity not listed.
  const auto rowOf = [&](const std::string& code) {
    for (std::size_t i = 0; i < screen->dataArray().size(); ++i)
      if (screen->dataArray()[i].commodityID == code) return static_cast<int>(i);
    return -1;
  };
  std::atomic<int> declared{0};
  const auto token = count(Timebargain_Module::kDelayOrderNotification, declared);

  // "0302" is not matched at once: the type-2 panel; its side is buy when
  // none was chosen, and this trader holds only a sell of it: refused.
  ASSERT_GE(rowOf("0302"), 0);
  screen->delayBtnClicked(rowOf("0302"));
  // The panel depends on the trade status of the commodity, so its type is waited for after the
  // tap.
  ASSERT_TRUE(settleUntil([&] { return screen->orderType() == "2"; }));
  screen->quantityTF()->setText("007");
  screen->submitClicked();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "数量必须为不以0开头的整数");
  ui::answerLeftAlerts(window);
  screen->quantityTF()->setText("1");
  screen->submitClicked();
  ui::settle();
  // The type-2 panel is confirmed with 确定, while the type-1 panel below uses 确认申报.
  ASSERT_TRUE(ui::tap(window, "确定")) << ui::visibleTexts(window).join("|").toStdString();
  ASSERT_TRUE(settleUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(server.requestsNamed("delayorder").back().element("B_S"), "1");
  EXPECT_EQ(server.requestsNamed("delayorder").back().element("S_B"), "2");
  EXPECT_EQ(screen->orderType(), "2") << "a refusal keeps the panel";
  EXPECT_EQ(screen->quantityTF()->text(), "1") << "and its input";
  ui::answerLeftAlerts(window);
  // The refused declaration left the panel open; it is closed before another row is tapped.
  screen->closePanel();

  // "0301" is: the type-1 panel, buy, with the buy holding of 2.
  screen->delayBtnClicked(rowOf("0301"));
  ASSERT_TRUE(settleUntil([&] { return screen->orderType() == "1"; }));
  EXPECT_EQ(screen->buySellType(), "1");
  // The side buttons choose a side; the submit button declares, whichever is chosen.
  const auto titleOf = [&](const char* name) {
    const auto* button = screen->submitView()->findChild<platform::ui::Button*>(QString::fromLatin1(name));
    return button ? button->title() : QString();
  };
  // Sell first and buy last, so the loop ends with buy chosen. The declaration below needs that,
  // as the trader holds a buy of "0301".
  for (const bool buy : {false, true}) {
    screen->sideClicked(buy);
    EXPECT_EQ(titleOf("pSubmitBtn"), "提交申报");
    EXPECT_NE(titleOf("buyBtn"), titleOf("pSubmitBtn"));
    EXPECT_NE(titleOf("sellBtn"), titleOf("pSubmitBtn"));
  }
  screen->quantityTF()->setText("1");
  screen->submitClicked();
  ui::settle();
  ASSERT_TRUE(ui::tap(window, "确认申报"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "申报成功"; }));
  EXPECT_EQ(server.requestsNamed("delayorder").back().element("S_B"), "1");
  // The first declaration was refused and posted nothing, so this is the first post.
  EXPECT_EQ(declared.load(), 1);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ui::settle();

  // Showing the next tab takes the declaration screen off the window, which should also end its
  // poll.
  auto cancel = show<QV_TimebargainDelayCancelVC>();
  ASSERT_TRUE(settleUntil([&] { return cancel->dataArray().size() == 1; }));
  EXPECT_FALSE(screen->isPolling()) << "pushes only while the declaration tab shows";
  const std::string number = cancel->dataArray()[0].orderNumber;
  cancel->cancelBtnClicked(0);
  ui::settle();
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(ui::topAlert(window), nullptr) << "Esc takes 取消";
  EXPECT_TRUE(server.requestsNamed("delayorder_wd").empty());
  cancel->cancelBtnClicked(0);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  EXPECT_EQ(server.requestsNamed("delayorder_wd")[0].element("O_N"), number);
  // The withdrawal posts the same notification as the declaration, so the count reaches two.
  EXPECT_EQ(declared.load(), 2);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(settleUntil([&] { return cancel->dataArray().empty(); }));

  auto query = show<QV_TimebargainDelayQueryVC>();
  // The cancellation tab lists what can still be withdrawn and is empty by now, while the query
  // tab still has the withdrawn row.
  ASSERT_TRUE(settleUntil([&] { return query->dataArray().size() == 1; })) << "the query lists withdrawn ones too";
}

TEST_F(TimebargainOrderScreens, TheDeclarationListQueriesAgainAfterTwentyOneSecondsAway) {
  // The screen is given the test's clock, so time away can be advanced without waiting for it.
  auto query = std::make_shared<QV_TimebargainDelayQueryVC>(clock);
  auto navigation = std::make_shared<platform::ui::NavigationController>(query);
  window.setRootViewController(navigation);
  const auto queries = [&] { return server.requestsNamed("delayorder_query").size(); };
  ASSERT_TRUE(settleUntil([&] { return queries() == 1; }));
  // Covers the screen with another one, moves the clock and uncovers it, then returns how many
  // queries the return caused. The count starts just before the pop, and the 200 ms of real time
  // leave room for a surplus query to arrive.
  const auto away = [&](std::chrono::seconds span) {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui::settle();
    clock->advance(span);
    const std::size_t before = queries();
    navigation->popViewController(false);
    ui::settle();
    testsupport::pumpFor(std::chrono::milliseconds(200));
    ui::settle();
    return queries() - before;
  };
  // A return makes one query in any case. After 20 seconds that is all, after 21 a second one is
  // added.
  EXPECT_EQ(away(std::chrono::seconds(20)), 1U);
  EXPECT_EQ(away(std::chrono::seconds(21)), 2U);
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  ui::settle();
  // Posted while the list is covered. The clock does not move here, so the second query on return
  // comes from the declaration and not from the time away.
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kDelayOrderNotification);
  const std::size_t before = queries();
  navigation->popViewController(false);
  testsupport::pumpFor(std::chrono::milliseconds(200));
  ui::settle();
  EXPECT_EQ(queries() - before, 2U) << "a declaration meanwhile";
}

TEST_F(TimebargainOrderScreens, TheSearchFindsByInitialsAndItsChoiceShowsOnBothFormsFirstInTheHistory) {
  using Search = TradeKit_RecordSearchViewController<Timebargain_CommodityQueryRepRecVO>;
  // Loaded but not shown: the other form has to take over the choice even when its tab is not in
  // front.
  auto sell = std::make_shared<QV_TimebargainSellOrderVC>();
  sell->loadViewIfNeeded();
  auto form = show<QV_TimebargainBuyOrderVC>();
  form->searchCommodity();
  ui::settle();
  auto* search = ui::topScreenAs<Search>(window);
  ASSERT_NE(search, nullptr);
  // The index of initials is not ready at once, so the search waits for it before a text is
  // entered.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return search->isIndexReady(); }));
  search->searchBar()->setText("T");
  search->searchWithText("T");
  // 铜 is read "tong", so the capital letter T finds it by its initial. The comparison is with the
  // complete list of rows, so no other commodity may show.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return search->rowsShown() == std::vector<std::pair<QString, QString>>{{"铜", "0302"}};
  })) << "the initials in either case";
  // Section 0, row 0: the one result. Choosing it closes the search and hands the commodity back
  // to the form that opened it.
  search->historyTableView()->tapRow({0, 0});
  ASSERT_TRUE(settleUntil([&] { return form->info() && form->info()->code == "0302"; }));
  EXPECT_EQ(sell->info() ? sell->info()->code : "", "0302") << "the other form follows";
  // The choice is remembered for this trader and also moves to the front of the search history.
  EXPECT_EQ(TradeKit_OrderBookDefaults::lastOrderCommodity(kTrader), "0302");
  ASSERT_FALSE(live->commodityHistoryArray().empty());
  EXPECT_EQ(live->commodityHistoryArray().front().commodityID, "0302");

  // Closed without a choice: nothing changes.
  form->searchCommodity();
  ui::settle();
  search = ui::topScreenAs<Search>(window);
  ASSERT_NE(search, nullptr);
  // Closing without a choice must not be taken for choosing nothing: the form keeps "0302".
  search->closeSearch();
  ui::settle();
  EXPECT_EQ(form->info()->code, "0302");
}

TEST_F(TimebargainOrderScreens, TheQuantityFieldStaysAboveItsKeypad) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  form->rotClicked();
  form->closeModeClicked(3);  // the close-price row pushes the quantity lower
  ui::settle();
  ASSERT_TRUE(form->quantityTF()->becomeFirstResponder());
  ui::settle();
  QWidget* root = window.widget();
  // The field's lower edge in window coordinates, so that it can be compared with the keypad's
  // frame.
  const int fieldBottom = form->quantityTF()->mapTo(root, QPoint(0, form->quantityTF()->height())).y();
  EXPECT_LE(fieldBottom, platform::ui::Keyboard::instance().frame().top());
  ASSERT_TRUE(form->quantityTF()->resignFirstResponder());
  ui::settle();
  // The form makes room by moving the root view up, so a y other than 0 here would leave the
  // screen shifted.
  EXPECT_EQ(window.rootViewController()->view()->y(), 0) << "put back when the editing ends";
}

TEST_F(TimebargainOrderScreens, TheKeypadSplitsTheAvailableQuantityAndItsDeleteHoldEndsOnACancelledTouch) {
  auto form = show<QV_TimebargainBuyOrderVC>();
  auto* keypad = form->priceNumberView();
  keypad->setStorehouseNumber(7);
  QStringList texts;
  // The four tags follow one another from the whole to the quarter. With 7 available the keys give
  // 7/1 = 7, 7/2 = 3, 7/3 = 2 and 7/4 = 1, the fraction being dropped.
  for (int tag = TradeKit_PriceNumberKeyboardView::kWholeTag; tag <= TradeKit_PriceNumberKeyboardView::kQuarterTag; ++tag) {
    keypad->clickButton(tag);
    texts << form->quantityTF()->text();
  }
  EXPECT_EQ(texts, QStringList({"7", "3", "2", "1"}));

  // Both times are shared by the buttons of this class. They are shortened to keep the test quick
  // and put back at its end.
  TradeKit_LongButton::kHoldDelay = std::chrono::milliseconds(30);
  TradeKit_LongButton::kRepeatInterval = std::chrono::milliseconds(5);
  form->quantityTF()->setText("123456789");
  auto* overlay = keypad->deleteOverlay();
  ASSERT_NE(overlay, nullptr);
  // The touch itself deletes one character at once; the repeats start after the hold delay.
  overlay->touchBegan();
  EXPECT_EQ(form->quantityTF()->text(), "12345678");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return form->quantityTF()->text().size() <= 5; })) << "held: it repeats";
  // Qt sends UngrabMouse when a widget loses the mouse, and no release may follow it. The button
  // has to take this as the end of the touch, or it would go on deleting.
  QEvent cancelled(QEvent::UngrabMouse);
  QCoreApplication::sendEvent(overlay, &cancelled);
  EXPECT_FALSE(overlay->isLonging());
  const QString left = form->quantityTF()->text();
  // 60 ms would be time for about twelve repeats of 5 ms, so an unchanged text shows that the
  // repeat has stopped.
  testsupport::pumpFor(std::chrono::milliseconds(60));
  EXPECT_EQ(form->quantityTF()->text(), left) << "a cancelled touch ends the hold";
  TradeKit_LongButton::kHoldDelay = std::chrono::milliseconds(500);
  TradeKit_LongButton::kRepeatInterval = std::chrono::milliseconds(50);
}

// A trader in a day under way (resting orders, declarations and a waiting
// condition order in the lists), each screen pushed in a tab of a window of
// a phone's size, as the client shows it.
class TimebargainDayUnderWay : public TimebargainOrderScreens {
 protected:
  // Set in the constructor because GoogleTest runs SetUp after it, so the fixture can already see
  // the flag when it prepares the trader.
  TimebargainDayUnderWay() { dayUnderWay = true; }
  void TearDown() override {
    if (phone) {
      // The phone window is emptied and destroyed before the size is put back and before the base
      // class cleans up the main window.
      ui::answerLeftAlerts(*phone);
      phone->setRootViewController(nullptr);
      ui::settle();
      phone.reset();
    }
    platform::ui::Screen::setPortraitSize(
        QSize(platform::ui::Screen::kDefaultWidth, platform::ui::Screen::kDefaultHeight));
    window.makeKeyAndVisible();
    TimebargainOrderScreens::TearDown();
  }
  // Shows `screen` at `size` until `ready` holds.
  void showAt(QSize size, const std::shared_ptr<platform::ui::ViewController>& screen,
              const std::function<bool()>& ready) {
    // The old phone lets go of its screen before the size changes, so that screen is not laid out
    // again for a size it was not made for. The new window then replaces the old one.
    if (phone) phone->setRootViewController(nullptr);
    ui::settle();
    platform::ui::Screen::setPortraitSize(size);
    phone = std::make_unique<platform::ui::Window>();
    ui::showPushedInTab(*phone, screen);
    EXPECT_TRUE(settleUntil(ready));
  }
  // What the window shows of texts cut, shortened or too small.
  QString textFaults() const {
    using Rule = platform::ui::layout::Finding::Rule;
    // One line for each finding, so an empty string means that no text is cut, clipped or too
    // small, and a failure prints the controls concerned.
    QString faults;
    for (const auto& f : platform::ui::layout::check(phone->widget()))
      if (f.rule == Rule::TextCut || f.rule == Rule::TextClipped || f.rule == Rule::SmallText)
        faults += f.toString() + '\n';
    return faults;
  }
  std::unique_ptr<platform::ui::Window> phone;
};

TEST_F(TimebargainDayUnderWay, ListsAndTheConditionCardShowEveryTextWholeOnBothPhones) {
  // The smallest phone and a larger one. The size is part of the screenshot names, so the second
  // pass does not overwrite the pictures of the first.
  for (const QSize size : {QSize(320, 480), QSize(375, 667)}) {
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    SCOPED_TRACE(at);
    auto cancel = std::make_shared<QV_TimebargainOrderCancelVC>();
    showAt(size, cancel, [&] { return cancel->dataArray().size() == 2; });
    // The side badge holds the side's one word.
    auto* badge = ui::find<platform::ui::Label>(*phone, QStringLiteral("isBuySellText"));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->text() == "买" || badge->text() == "卖") << badge->text().toStdString();
    EXPECT_EQ(textFaults(), QString());
    testsupport::saveScreenshot(phone->widget(), "timebargain_cancel_rows_" + at);

    auto declarations = std::make_shared<QV_TimebargainDelayCancelVC>();
    showAt(size, declarations, [&] { return declarations->dataArray().size() == 2; });
    EXPECT_EQ(textFaults(), QString());
    testsupport::saveScreenshot(phone->widget(), "timebargain_declaration_rows_" + at);

    auto condition = std::make_shared<QV_TimebargainConditionOrderVC>();
    showAt(size, condition, [&] { return condition->dataArray().size() == 1; });
    EXPECT_EQ(textFaults(), QString());
    // A buy at the previous settlement price once the last price is under it.
    const QString price = QString::number(condition->info()->reference, 'f', 2);
    // The commodity's own reference price serves as order price and as condition price, so no
    // fixed number has to fit the quotation.
    condition->priceTF()->setText(price);
    condition->quantityTF()->setText("1");
    condition->conditionPriceTF()->setText(price);
    condition->submitBtnClicked();
    ui::settle();
    ASSERT_TRUE(condition->confirmationCard()) << ui::alertMessage(*phone).toStdString();
    EXPECT_EQ(textFaults(), QString());
    testsupport::saveScreenshot(phone->widget(), "timebargain_condition_card_" + at);
    // Leaves the card without sending. A confirmed order would join the list, and the second pass
    // would then find two rows where it waits for one.
    ui::pressKey(*phone, Qt::Key_Escape);
    ui::settle();
  }
}

// The smallest phone with a keypad up: a click on each field of the
// condition form leaves that field in sight, neither under the tab bar nor
// under the keypad, with 提交条件单 wholly in sight whenever both fit; a
// click on another field in sight then moves nothing under the pointer.
TEST_F(TimebargainDayUnderWay, TheConditionFormKeepsTheEditedFieldAndItsButtonInSightAboveTheKeypad) {
  auto condition = std::make_shared<QV_TimebargainConditionOrderVC>();
  // The form needs its commodity first; its fields and button are looked up once that has arrived.
  showAt(QSize(320, 480), condition, [&] { return condition->info().has_value(); });
  QWidget* root = phone->widget();
  auto* submit = ui::find<platform::ui::Button>(*phone, QStringLiteral("conditionSubmitBtn"));
  auto* tabBar = root->findChild<QWidget*>(QStringLiteral("tabBar"));
  ASSERT_TRUE(submit && tabBar);
  auto* table = condition->tableView();
  // Puts widgets with different parents into the window's coordinates, so their frames can be
  // compared with one another and with the keypad.
  const auto inWindow = [root](QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); };
  // The point is taken before the click and returned, because the form may scroll once the keypad
  // comes up. The caller can then see what lies under the pointer afterwards.
  const auto clickField = [&](platform::ui::TextField* field) {
    const QPoint pointer = inWindow(field).center();
    EXPECT_TRUE(ui::clickAt(*phone, pointer));
    ui::settle();
    EXPECT_TRUE(field->isFirstResponder());
    return pointer;
  };
  // The price comes last on purpose: the step after the loop starts with the price being edited.
  for (auto* field : {condition->quantityTF(), condition->conditionPriceTF(), condition->priceTF()}) {
    SCOPED_TRACE(field->objectName().toStdString());
    // The field as the pointer finds it, scrolled into sight as a user would.
    table->setContentOffset(QPointF(0, 0), false);
    table->scrollRectToVisible(QRectF(field->mapTo(table->contentView(), QPoint(0, 0)), QSizeF(field->size())));
    ui::settle();
    clickField(field);
    // The dock is the keypad together with its bar, so the list has to end above both.
    const QRect dock = platform::ui::inputDockFrame(field);
    ASSERT_FALSE(dock.isEmpty()) << "a keypad or its bar is up";
    const QRect seen = inWindow(table);
    EXPECT_LE(seen.bottom(), std::min(inWindow(tabBar).top(), dock.top()))
        << "the list ends above the tab bar and the keypad";
    EXPECT_TRUE(seen.contains(inWindow(field))) << "the field in sight";
    // Field and button fit when the rectangle around both is no taller than the visible list. Then
    // the button has to be wholly in sight; otherwise it has to be wholly out of it, as half a
    // button invites a wrong tap.
    if (inWindow(field).united(inWindow(submit)).height() <= seen.height()) {
      EXPECT_TRUE(seen.contains(inWindow(submit))) << "提交条件单 in sight with the field";
    } else {
      EXPECT_FALSE(seen.intersects(inWindow(submit))) << "提交条件单 not half in sight";
    }
    testsupport::saveScreenshot(root, "timebargain_condition_keypad_320_" + field->objectName().toStdString());
  }
  // From the price to the condition price, both in sight with the button.
  auto* next = condition->conditionPriceTF();
  // The comparison below means something only if the next field is in sight before the click.
  ASSERT_TRUE(inWindow(table).contains(inWindow(next)));
  const QRect before = inWindow(next);
  const QPoint pointer = clickField(next);
  EXPECT_EQ(inWindow(next), before) << "nothing moved";
  // The same point still hits the clicked field, so a second click there would not land on
  // something else.
  EXPECT_EQ(root->childAt(pointer), next);
  next->resignFirstResponder();
  ui::settle();
}

class TimebargainQuickOrder : public TimebargainOrderScreens {
 protected:
  std::shared_ptr<QV_TimebargainBuyAndSellInterfaceForQuotationVC> open(bool sell, const std::string& traderID,
                                                                         std::int64_t sessionID) {
    // Each call makes a new host as the window's root, so a quick-order window opened earlier
    // leaves the screen with its host.
    host = std::make_shared<platform::ui::ViewController>();
    window.setRootViewController(host);
    OneOrderVO order;
    order.marketID = kMarket;
    order.marketName = "华东订单市场";
    order.traderID = traderID;
    order.sessionID = std::to_string(sessionID);
    order.commodityID = "0301";
    order.buyOrSell = sell ? 1 : 0;
    // The window is made through the module's entry, as another module would do it. The cast gives
    // null if the entry returned a different kind of screen, and callers assert the result.
    auto quick = std::dynamic_pointer_cast<QV_TimebargainBuyAndSellInterfaceForQuotationVC>(
        Timebargain_TradeInterface::entry()->getQuickTradeViewByTraderVO(order, url()));
    EXPECT_TRUE(quick) << "the entry makes the window, not a stand-in";
    if (!quick) return nullptr;
    const int width = platform::ui::Screen::width();
    // A strip 230 high whose lower edge lies 53 above the bottom of the screen; on a screen 667
    // high it starts at 667 - 230 - 53 = 384.
    host->addChildView(quick, host->view(), QRect(0, platform::ui::Screen::height() - 230 - 53, width, 230));
    ui::settle();
    return quick;
  }
  std::shared_ptr<platform::ui::ViewController> host;
};

TEST_F(TimebargainQuickOrder, TakesTheBestPriceAndPostedPricesAndClosesAfterAnAcceptedOrder) {
  auto quick = open(false, kTrader, session);
  ASSERT_TRUE(quick);
  // The state's query runs beside the window's: the window can show its
  // price before the server has seen the other one.
  ASSERT_TRUE(settleUntil([&] {
    return quick->rec() && !quick->priceTF()->text().isEmpty() &&
           server.requestsNamed("directfirmbreed_query").size() >= 2;
  }));
  EXPECT_EQ(server.requestsNamed("directfirmbreed_query").size(), 2U) << "the state's and the window's own";
  // Stands for a price tapped in the quotation. It arrives as "5300" and the field shows it with
  // two decimals.
  platform::NotificationCenter::defaultCenter().post("quotationSenderPrice", nullptr, {{"price", std::string("5300")}});
  ASSERT_TRUE(settleUntil([&] { return quick->priceTF()->text() == "5300.00"; }));
  quick->quantityTF()->setText("1");
  std::atomic<int> orders{0};
  const auto token = count(Timebargain_Module::kOrderNotification, orders);
  quick->submitBtnClicked();
  ui::settle();
  ASSERT_TRUE(ui::tap(window, "确认买入"));
  ASSERT_TRUE(settleUntil([&] { return ui::alertMessage(window) == "委托成功"; }));
  const auto sent = server.requestsNamed("order_submit").back();
  // This window sends the field's text with its decimals, where the buy tab sent "5300" as it was
  // typed.
  EXPECT_EQ(sent.element("P"), "5300.00");
  EXPECT_EQ(sent.element("C_M"), "");
  EXPECT_EQ(orders.load(), 1);
  // The window closes once the success message is answered, so the answer comes before the check.
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ui::settle();
  EXPECT_TRUE(quick->isClosed());
}

TEST_F(TimebargainQuickOrder, ASellAboveTheAvailableQuantityIsRefusedAndALostSessionClosesOnlyItsOwnTrader) {
  auto quick = open(true, kTrader, session);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(settleUntil([&] { return quick->rec() && !quick->priceTF()->text().isEmpty(); }));
  quick->rotBtnClicked();
  // The available quantity is asked from the server after the switch to a transfer; until then the
  // label is empty and would read as 0.
  ASSERT_TRUE(settleUntil([&] { return !quick->canTradeLabel()->text().isEmpty(); }));
  const long long available = quick->canTradeLabel()->text().toLongLong();
  // One more than the label says, so the check is met at its limit whatever the trader holds.
  quick->quantityTF()->setText(QString::number(available + 1));
  quick->submitBtnClicked();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "可转让数量不足");
  ui::answerLeftAlerts(window);

  // Another trader's lost session: the window says so and closes; the
  // module's state of this trader goes on.
  auto other = open(false, "100100002", 999);
  ASSERT_TRUE(other);
  ASSERT_TRUE(settleUntil([&] { return other->isClosed(); }));
  EXPECT_FALSE(ui::alertMessage(window).isEmpty());
  // The module still has the same state object, and it has not been disposed of: the other
  // trader's lost session must not log this one out.
  EXPECT_EQ(Timebargain_MemoryData::current(), live);
  EXPECT_FALSE(live->isDisposed());
}

}  // namespace
