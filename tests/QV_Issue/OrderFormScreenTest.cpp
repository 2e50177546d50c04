// The buy and sell screens against the loopback issue server: checks shown
// before sending, one order per confirmation and its outcomes, the book and
// the market panel, the holdings under the form, the remembered commodity,
// the guide, and the cancellation list.
#include <tuple>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "support/Artifacts.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

class IssueOrderForm : public IssueFixture {
 protected:
  // Loads the state and shows a ticket for the given side. When it returns, the poll has asked
  // once and the holdings have landed, so a test can script replies without racing the screen's
  // first requests.
  std::shared_ptr<Issue_BuyOrderVC> open(TradeKit_OrderHandOver::Side side) {
    live = loaded();
    auto screen = std::make_shared<Issue_BuyOrderVC>(side);
    window.setRootViewController(screen);
    // The commodity poll's first question is answered (the next waits for the test's clock).
    EXPECT_TRUE(clock->waitForSleepers(2));
    ui::settle();
    // The holdings load under the busy indicator, which takes the touches meanwhile.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    return screen;
  }
  // Builds a quote whose book is easy to recompute: level k buys at 5800 - k for 10 x k and sells
  // at 5800 + k for k. Level 3 is therefore 5797 for 30 and 5803 for 3.
  static std::shared_ptr<Issue_CommodityDataQueryResponseVO> quote(const std::string& code, int levels) {
    auto reply = std::make_shared<Issue_CommodityDataQueryResponseVO>();
    Issue_CommodityDataInfo row;
    row.commodityID = code;
    row.LAST = "5800";
    row.HIGH = "5810";
    row.LOW = "5790";
    row.CHA = "0";
    Issue_BSLInfoList book;
    // The arrays are optional and must exist before anything is added. With zero levels the book
    // is present but empty.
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
  // The form is still blank, so the missing code is reported before price and quantity are looked
  // at.
  screen->orderSubmitClicked();
  EXPECT_EQ(ui::alertMessage(window), "请输入商品代码");
  // Each alert is closed before the next try, so the following message cannot be the old one read
  // again.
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
  // Covers the three tries together: a refused form must not reach the server.
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());
}

TEST_F(IssueOrderForm, AConfirmationSendsOnceAfterAnEscAndTheButtonWaitsForTheOutcome) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  // The 200 ms reply leaves time for the extra taps below while the order is still open.
  server.servlet(kServlet).reply("order_submit",
                                 sim::Envelope::ok("order_submit").reply().after(std::chrono::milliseconds(200)));
  screen->setCommondityID("0101");
  screen->priceTF()->setText("5790");
  screen->quantityTF()->setText("2");
  // Esc leaves the card as its cancel does: the order button is free again.
  screen->orderSubmitClicked();
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard());
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(screen->confirmationCard());
  EXPECT_TRUE(screen->orderButton()->isEnabled());
  // Esc must not count as a confirmation, so the log is checked before the card is brought up
  // again.
  EXPECT_TRUE(server.requestsNamed("order_submit").empty());
  screen->orderSubmitClicked();
  auto card = screen->confirmationCard();
  ASSERT_TRUE(card);
  ui::settle();
  testsupport::saveScreenshot(ui::topSurface(window), "buy_confirmation");
  // The button is already inert while the card is up, not only once the order has been sent.
  EXPECT_FALSE(screen->orderButton()->isEnabled());
  screen->orderSubmitClicked();  // a second tap on the order button while the card shows
  // The card is confirmed twice and the order button tapped once more. One request in the log
  // proves that the three taps made one order.
  card->okbuttonCilck();
  card->okbuttonCilck();
  screen->orderSubmitClicked();
  EXPECT_FALSE(screen->orderButton()->isEnabled()) << "inert until the outcome";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; }))
      << ui::alertMessage(window).toStdString();
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u);
  // The outcome frees the button even before its alert is closed.
  EXPECT_TRUE(screen->orderButton()->isEnabled());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // An accepted order empties the form, so a stray tap cannot place the same order again.
  EXPECT_EQ(screen->priceTF()->text(), "");
  EXPECT_EQ(screen->quantityTF()->text(), "");
}

TEST_F(IssueOrderForm, ALostReplyEmptiesTheFormSaysUnknownAndTheListHoldsTheOrderOnce) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  auto cancels = std::make_shared<Issue_OrderCancelVC>();
  // The list is in no window, so its view is loaded by hand. It has to exist before the order is
  // sent to hear the status notification.
  cancels->loadViewIfNeeded();
  // The order is booked and its reply dropped, so the screen cannot know the outcome.
  issue->dropNextOrderReply();
  screen->setCommondityID("0101");
  screen->priceTF()->setText("5790");
  screen->quantityTF()->setText("2");
  screen->orderSubmitClicked();
  ASSERT_TRUE(screen->confirmationCard());
  screen->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)));
  EXPECT_TRUE(ui::alertMessage(window).contains("结果未知")) << ui::alertMessage(window).toStdString();
  EXPECT_EQ(screen->priceTF()->text(), "") << "nothing is left to send the order again with";
  EXPECT_EQ(screen->quantityTF()->text(), "");
  // The button comes back after an unknown outcome too, or the user could not place another order.
  EXPECT_TRUE(screen->orderButton()->isEnabled());
  // The order notification makes the cancellation list query again: the order stands there once.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !cancels->dataArray().empty(); }, std::chrono::seconds(15)));
  ASSERT_EQ(cancels->dataArray().size(), 1u);
  EXPECT_EQ(cancels->dataArray()[0].commodityID, "0101");
  // Quantity 2 in a single row shows that this is the order from the form and that it was booked
  // once.
  EXPECT_EQ(cancels->dataArray()[0].quantity(), 2);
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u) << "an order is never sent twice";
}

TEST_F(IssueOrderForm, BookGrowsToFiveLevelsAndShowsNoMore) {
  auto screen = open(TradeKit_OrderHandOver::Side::Sell);
  screen->setCommondityID("0101");
  auto* form = screen->tableView()->tableHeaderView();
  ASSERT_EQ(form, screen->formView());
  // The height is 40 for each level plus a fixed 98, so three levels give 218 and five give 298.
  EXPECT_EQ(form->height(), 218) << "three levels a side: 3 x 40 + 98";
  screen->updataCommodityData(*quote("0101", 3));
  EXPECT_EQ(form->height(), 218);
  screen->updataCommodityData(*quote("0101", 5));
  EXPECT_EQ(form->height(), 298);
  // Seven levels come in and two are cut off, since five a side is the limit.
  screen->updataCommodityData(*quote("0101", 7));
  EXPECT_EQ(screen->rowsPerSide(), 5);
  const auto sells = screen->bookRows(true);
  ASSERT_EQ(sells.size(), 5u);
  EXPECT_EQ(sells[0][0], "卖一");
  // The first sell row is the level nearest the last price, 5800 + 1, shown with two decimals.
  EXPECT_EQ(sells[0][1], "5801.00");
  EXPECT_EQ(sells[4][0], "卖五");
  // With a shorter quote the rows stay and the unused levels show "--". This keeps the list below
  // the form from jumping as quotes come and go.
  screen->updataCommodityData(*quote("0101", 3));
  EXPECT_EQ(screen->rowsPerSide(), 5) << "the book never shrinks";
  EXPECT_EQ(form->height(), 298);
  // Index 3 is the fourth buy level, the first one that a quote of three levels leaves empty.
  EXPECT_EQ(screen->bookRows(false)[3][1], "--");
  // Tapped through the window: a "--" row changes nothing, a price goes into the field.
  ASSERT_TRUE(ui::click(window, form->findChild<QWidget*>(QStringLiteral("buyLevel4"))));
  // The field was empty before the tap, so "--" must not have been written into it as a price.
  EXPECT_EQ(screen->priceTF()->text(), "");
  ASSERT_TRUE(ui::click(window, form->findChild<QWidget*>(QStringLiteral("buyLevel1"))));
  EXPECT_EQ(screen->priceTF()->text(), "5799.00");
  ASSERT_TRUE(ui::click(window, screen->upperLimitButton()));
  // The limit comes from the commodity, not from the quote, whose highest price here is 5810.
  EXPECT_EQ(screen->priceTF()->text(), "6380.00");
  screen->updataCommodityData(*quote("0101", 5));
  testsupport::saveScreenshot(screen->view(), "sell_form");
}

TEST_F(IssueOrderForm, MarketPanelShowsTheQuoteAgainstThePreviousClearingPrice) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  auto* panel = screen->marketPanel();
  EXPECT_EQ(panel->valueText("news"), "--") << "no quote yet";
  screen->setCommondityID("0101");  // previous clearing price 5800
  // Values above the previous clearing price take the rise colour, values below it the fall
  // colour, and equal or absent ones stay neutral.
  const QColor rise(233, 48, 56), fall(9, 132, 6), neutral(51, 51, 51);
  // Each price is coloured by its own distance from 5800: in the first row the latest price rises
  // while the low of 5790 falls. A zero means no value, so it is neutral, and as latest price it
  // reads "--" instead of 0.00.
  const struct {
    const char* last;
    const char* change;
    const char* high;
    const char* low;
    const char* news;
    const char* updown;
    QColor newsColour;
    QColor lowColour;
  } cases[] = {
      {"5810", "10", "5820", "5790", "5810.00", "10.00", rise, fall},
      {"5795.5", "-4.5", "5800", "0", "5795.50", "-4.50", fall, neutral},
      {"5800", "0", "5800", "5800", "5800.00", "0.00", neutral, neutral},
      {"0", "0", "0", "0", "--", "--", neutral, neutral},
  };
  for (const auto& c : cases) {
    // Only the first four figures of the quote change between cases; the commodity stays 0101, as
    // the panel shows quotes of the chosen code alone.
    auto reply = quote("0101", 3);
    auto& row = reply->resultList->commodityDataArray->front();
    row.LAST = c.last;
    row.CHA = c.change;
    row.HIGH = c.high;
    row.LOW = c.low;
    screen->updataCommodityData(*reply);
    EXPECT_EQ(panel->valueText("news"), c.news) << c.last;
    EXPECT_EQ(panel->valueText("updown"), c.updown) << c.last;
    EXPECT_EQ(panel->valueColour("news"), c.newsColour) << c.last;
    EXPECT_EQ(panel->valueColour("updown"), c.newsColour) << c.last << ": the change follows the latest price";
    EXPECT_EQ(panel->valueColour("down"), c.lowColour) << c.last;
  }
  // The last case left the panel at "--". This quote has 5800 as its latest price, so the text
  // would change if a quote for another code were taken.
  screen->updataCommodityData(*quote("0102", 3));
  EXPECT_EQ(panel->valueText("news"), "--") << "another commodity's quote is not shown";
  screen->setCommondityID("0102");
  EXPECT_EQ(panel->valueText("news"), "--") << "a new commodity starts empty";
}

TEST_F(IssueOrderForm, PriceTakesTwoDecimalsAtMost) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  screen->setCommondityID("0101");
  ASSERT_TRUE(ui::click(window, screen->priceTF()));
  // The keys arrive one at a time. The 5 would be a third decimal and is refused, while what was
  // typed before it stays.
  ui::typeKeys(window, QStringLiteral("12.345"));
  EXPECT_EQ(screen->priceTF()->text(), "12.34");
  ui::pressKey(window, Qt::Key_Backspace);
  // After the backspace the field holds 12.3 and has room again, so the limit goes by the present
  // text and a refused key does not block later ones.
  ui::typeKeys(window, QStringLiteral("5"));
  EXPECT_EQ(screen->priceTF()->text(), "12.35");
}

TEST_F(IssueOrderForm, HoldingsListUnderTheFormAndARowShowsItsCommodity) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  // The demo trader holds 0101 and 0102.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->holdingArray().size() == 2u; }));
  ui::settle();
  auto* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  // A label that is not found gives "(none)", so the comparison fails with a readable text instead
  // of a crash on a null pointer.
  const auto text = [&](const char* name) {
    auto* label = cell->findChild<platform::ui::Label*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(none)");
  };
  EXPECT_EQ(text("titleCommodityNameLab"), "白银");
  EXPECT_EQ(text("commodityIDLab"), "0101");
  // The whole holding is 100 and 80 of it can be sold. The two labels must not be swapped.
  EXPECT_EQ(text("sellHoldingLab"), "100");
  EXPECT_EQ(text("sellVHoldingLab"), "80");
  EXPECT_FALSE(text("BailProportion").isEmpty());
  testsupport::saveScreenshot(screen->view(), "buy_form_holdings");
  // The price is filled in first, so that the tap on the holding has something to empty.
  screen->priceTF()->setText("5790");
  ASSERT_TRUE(ui::click(window, cell->findChild<QWidget*>(QStringLiteral("holerButtonCommodity"))));
  EXPECT_EQ(screen->commodityIDTF()->text(), "0101");
  EXPECT_EQ(screen->priceTF()->text(), "") << "a chosen holding starts a new order";
  ASSERT_TRUE(ui::click(window, cell->findChild<QWidget*>(QStringLiteral("btnGoQuotation"))));
  // The quotation is opened with market and commodity together, written as "1001/0101".
  EXPECT_EQ(bridge->quotations(), (std::vector<std::string>{"1001/0101"}));

  // An order's notification loads the holdings again.
  const auto before = server.requestsNamed("holding_query").size();
  platform::NotificationCenter::defaultCenter().post(kIssue_OrderStatusNotification);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("holding_query").size() > before; }));
}

TEST_F(IssueOrderForm, TheTicketWithItsHoldingsPassesTheLayoutCheckAtEachPhoneSize) {
  live = loaded();
  for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
    // The size is set before the window and its screens are made, so they are laid out for it from
    // the start.
    platform::ui::Screen::setPortraitSize(size);
    platform::ui::Window sized;
    sized.makeKeyAndVisible();
    for (const auto side : {TradeKit_OrderHandOver::Side::Buy, TradeKit_OrderHandOver::Side::Sell}) {
      auto screen = std::make_shared<Issue_BuyOrderVC>(side);
      sized.setRootViewController(screen);
      // The check must see the filled screen: two holdings below and, through the quote that
      // follows, the full book of five levels.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->holdingArray().size() == 2u; }));
      screen->setCommondityID("0101");
      screen->updataCommodityData(*quote("0101", 5));
      ui::settle();
      // The findings are gathered into one text, so a failure lists the whole set for this size
      // and side at once.
      QString findings;
      for (const auto& finding : platform::ui::layout::check(sized.widget())) findings += finding.toString() + '\n';
      EXPECT_TRUE(findings.isEmpty()) << size.width() << "x" << size.height() << "\n" << findings.toStdString();
      testsupport::saveScreenshot(sized.widget(), QStringLiteral("ticket_%1_%2").arg(side == TradeKit_OrderHandOver::Side::Buy ? "buy" : "sell").arg(size.width()).toStdString());
    }
  }
  // The portrait size is shared by the whole process. Left at 414 x 736, it would change the
  // layout in the tests that follow.
  platform::ui::Screen::setPortraitSize(QSize(platform::ui::Screen::kDefaultWidth, platform::ui::Screen::kDefaultHeight));
  window.makeKeyAndVisible();
}

TEST_F(IssueOrderForm, WithoutHoldingsOneNoDataRowFillsTheScreen) {
  // The reply is set before the screen opens, because the holdings are queried during opening.
  server.servlet(kServlet).reply("holding_query", sim::Envelope::ok("holding_query").field("TTLREC", "0").reply());
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  ui::settle();
  // The table still has one row without holdings: a cell that says there is no data, told apart by
  // its object name.
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  auto* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->objectName(), "nodataCell");
  EXPECT_GE(screen->tableView()->rectForRowAtIndexPath({0, 0}).height(), 134);
}

TEST_F(IssueOrderForm, SellTabOpenedFirstListsTheHeldCommoditiesOnceTheReplyLands) {
  live = loaded();
  // The fixture's open is not used here, as the test depends on the holdings being empty before
  // the sell ticket appears. That way the list can only be filled by the reply to its own query.
  ASSERT_TRUE(live->holdingArray()->empty()) << "nothing loaded the holdings before";
  auto screen = std::make_shared<Issue_BuyOrderVC>(TradeKit_OrderHandOver::Side::Sell);
  window.setRootViewController(screen);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->commodityInputView()->tempHistoryArray().empty(); }));
  EXPECT_EQ(screen->commodityInputView()->tempHistoryArray().front().commodityID, "0101");
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  // The sell side offers just the two held commodities, not the market's whole list.
  EXPECT_EQ(screen->commodityInputView()->rowsShown(),
            (std::vector<std::pair<QString, QString>>{{"0101", "白银"}, {"0102", "铜"}}));
}

TEST_F(IssueOrderForm, TheLastCommodityIsShownAgainPerTraderAndMarket) {
  const auto defaults = platform::UserDefaults::standard();
  const std::string mine = Issue_BuyOrderVC::lastCommodityKey(kTrader, kMarket);
  const std::string otherMarket = Issue_BuyOrderVC::lastCommodityKey(kTrader, "1002");
  // The stored codes must be in place before the ticket opens, since it reads its key when it
  // appears.
  defaults->setString(mine, "0105");
  defaults->setString(otherMarket, "0106");
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  EXPECT_EQ(screen->commodityIDTF()->text(), "0105");
  screen->setCommondityID("0103");
  // Replacing the root makes the ticket disappear, and that is when the chosen code is saved.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());  // the screen disappears
  ui::settle();
  EXPECT_EQ(defaults->getString(mine), "0103");
  EXPECT_EQ(defaults->getString(otherMarket), "0106") << "another market keeps its own";
  // A new ticket for the other side has no code of its own, so 0103 can only come from the stored
  // key.
  auto sell = std::make_shared<Issue_BuyOrderVC>(TradeKit_OrderHandOver::Side::Sell);
  window.setRootViewController(sell);
  ui::settle();
  EXPECT_EQ(sell->commodityIDTF()->text(), "0103") << "buy and sell share the key";
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  // Written after the ticket has gone, because a disappearing ticket saves its own code and would
  // overwrite this one.
  defaults->setString(mine, "9999");
  window.setRootViewController(sell);
  ui::settle();
  // The same ticket comes back with the 0103 it already had, so the unlisted 9999 neither replaces
  // nor clears it.
  EXPECT_EQ(sell->commodityIDTF()->text(), "0103") << "a code the market no longer lists is ignored";
  // The defaults outlive the test, so its two entries are taken out again.
  defaults->remove(mine);
  defaults->remove(otherMarket);
}

TEST_F(IssueOrderForm, TheGuideShowsOnceAndGoesWithOneTapPerPage) {
  // Without a stored mark the guide counts as not yet seen and is laid over the ticket.
  platform::UserDefaults::standard()->remove(Issue_NSUserDefaultsTools::kGuideTradeKey);
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  auto* guide = dynamic_cast<TradeKit_GuideOverlay*>(
      window.rootViewController()->view()->findChild<QWidget*>(QStringLiteral("tradeGuideView")));
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->page(), 0);
  testsupport::saveScreenshot(window.widget(), "trade_guide");
  // The first tap turns to the second page. The next one, on the last page, closes the guide and
  // stores the mark.
  ASSERT_TRUE(ui::click(window, guide));
  EXPECT_EQ(guide->page(), 1);
  ASSERT_TRUE(ui::click(window, guide));
  ui::settle();
  EXPECT_TRUE(Issue_NSUserDefaultsTools::isGuidePageTappedTrade());
  auto sell = std::make_shared<Issue_BuyOrderVC>(TradeKit_OrderHandOver::Side::Sell);
  window.setRootViewController(sell);
  ui::settle();
  bool shown = false;
  // A closed guide may still be in the widget tree, so visibility is what counts, not whether one
  // is found.
  for (auto* w : window.rootViewController()->view()->findChildren<QWidget*>(QStringLiteral("tradeGuideView")))
    shown = shown || w->isVisible();
  EXPECT_FALSE(shown) << "once tapped through, never again";
}

TEST_F(IssueOrderForm, AFailedAvailableQuantityQuestionSaysSoAndEmptiesPriceAndQuantity) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  screen->setCommondityID("0101");
  // Set after the ticket has opened, so that it catches the question sent when the price's editing
  // ends.
  server.servlet(kServlet).reply("query_buy_or_sell_quantity", sim::Reply::dropped());
  // The quantity is filled in so that its emptying can be seen: the failure must clear both
  // fields, not just the price that was edited.
  screen->quantityTF()->setText("3");
  ASSERT_TRUE(ui::click(window, screen->priceTF()));
  ui::typeKeys(window, QStringLiteral("5790"));
  // Moving to another field is enough to send the question; no button is involved.
  ASSERT_TRUE(ui::click(window, screen->quantityTF()));  // the price's editing ends: the question goes out
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)));
  EXPECT_EQ(ui::alertMessage(window), "网络繁忙，请您稍后再试") << "the channel's text";
  EXPECT_EQ(screen->priceTF()->text(), "");
  EXPECT_EQ(screen->quantityTF()->text(), "");
}

// While a card is up, an available-quantity answer that fails empties the
// form under it: the card still sends the order it shows, once.
class IssueTicketCard : public IssueOrderForm {
 protected:
  // Expects a card that is already up and a quantity question that is about to be lost. It waits
  // for the failure, closes the alert, checks that form and card have parted, and confirms the
  // card.
  void expectTheCardSendsItsOrder(Issue_BuyOrderVC& screen, const std::string& side, const std::string& price,
                                  const std::string& quantity, const char* screenshot) {
    const auto card = screen.confirmationCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(ui::alertMessage(window), "网络繁忙，请您稍后再试");
    EXPECT_EQ(screen.priceTF()->text(), "") << "the form under the card is emptied";
    EXPECT_EQ(screen.quantityTF()->text(), "");
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
    // It must be the same card object. A card built again from the emptied form would have nothing
    // to send.
    ASSERT_EQ(screen.confirmationCard(), card) << "the card stays as it was";
    QStringList shown;
    for (auto* value : card->rowValues()) shown << value->text();
    // The first row is left out of the comparison; the rest are code, quantity and price. The card
    // shows the price with two decimals, so 5790 reads 5790.00.
    EXPECT_EQ(shown.mid(1), (QStringList{"0101", QString::fromStdString(quantity),
                                         QString::fromStdString(price) + ".00"}));
    testsupport::saveScreenshot(ui::topSurface(window), screenshot);
    ASSERT_TRUE(ui::tap(card->confirmButton()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; }, std::chrono::seconds(15)))
        << ui::alertMessage(window).toStdString();
    const auto sent = server.requestsNamed("order_submit");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].element("COMMODITY_ID"), "0101");
    EXPECT_EQ(sent[0].element("BUY_SELL"), side);
    // The order goes out with the price as it was typed, without the decimals that the card adds.
    // The form is empty by now, so the values must come from the card's own order.
    EXPECT_EQ(sent[0].element("PRICE"), price);
    EXPECT_EQ(sent[0].element("QTY"), quantity);
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  }
};

TEST_F(IssueTicketCard, ABuyOrderedWhileThePriceIsEditedSendsTheCardsOrderWhenTheQuestionIsLost) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  screen->setCommondityID("0101");
  // The reply is dropped from here on, before the price is touched, so the question that ends the
  // editing is the one that fails.
  server.servlet(kServlet).reply("query_buy_or_sell_quantity", sim::Reply::dropped());
  screen->quantityTF()->setText("2");
  ASSERT_TRUE(ui::click(window, screen->priceTF()));
  ui::typeKeys(window, QStringLiteral("5790"));
  // The order button while the price is edited: its editing ends and the
  // question goes out as the card comes up.
  ASSERT_TRUE(ui::click(window, screen->orderButton()));
  expectTheCardSendsItsOrder(*screen, "1", "5790", "2", "issue_buy_card_over_lost_question");
}

TEST_F(IssueTicketCard, ASellWhoseHoldingsReloadUnderItsCardSendsTheCardsOrderWhenTheQuestionIsLost) {
  auto screen = open(TradeKit_OrderHandOver::Side::Sell);
  screen->setCommondityID("0101");
  // The first question must be answered before the script changes, so that only the one asked
  // after the reload is lost.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->bsQuantityLabel()->text() == "80"; }));
  screen->priceTF()->setText("5800");
  screen->quantityTF()->setText("2");
  ASSERT_TRUE(ui::click(window, screen->orderButton()));
  ASSERT_TRUE(screen->confirmationCard());
  // A trade notice reloads the holdings, and the sell form asks its quantity again.
  server.servlet(kServlet).reply("query_buy_or_sell_quantity", sim::Reply::dropped());
  platform::NotificationCenter::defaultCenter().post(Issue_sysTimeThread::kTradeNotification);
  expectTheCardSendsItsOrder(*screen, "2", "5800", "2", "issue_sell_card_over_lost_question");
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
  // One row for each of five states. The row object is reused, but its fields are all set in each
  // pass, so nothing carries over from the row before.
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
  // States 1 and 2 can still be cancelled. They are listed newest first, so 9000002 comes before
  // 9000001 although it was added later.
  EXPECT_EQ(listed, (std::vector<std::string>{"9000002", "9000001"})) << "states 3, 5 and 6 never listed";
  testsupport::saveScreenshot(screen->view(), "cancel_list");
  // Index 1 is the second listed row, 9000001. The question names that number, so the user can see
  // which order will be withdrawn.
  screen->btnClickHandle(1);
  EXPECT_TRUE(ui::alertMessage(window).contains("9000001")) << ui::alertMessage(window).toStdString();
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  const auto sent = server.requestsNamed("order_cancel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("ORDER_NO"), "9000001");

  // Esc on the question takes 取消: nothing more is withdrawn.
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  screen->btnClickHandle(0);
  ASSERT_NE(ui::topAlert(window), nullptr);
  ui::settle();
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(ui::topAlert(window), nullptr);
  // Gives a cancel sent by mistake time to go out before the log is counted. The one request is
  // the cancel from before.
  ui::settle();
  EXPECT_EQ(server.requestsNamed("order_cancel").size(), 1u);
}

TEST_F(IssueOrderCancelScreen, RowsShowTheSideAndAQuotationButtonAndAPullQueriesOnce) {
  auto live = loaded();
  std::vector<Issue_OrderInfo> rows;
  // The two rows differ in side and price: type 1 must read as a buy and type 2 as a sell.
  for (const auto& [number, type, price] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"9000002", "1", "12345.6"}, {"9000001", "2", "6000"}}) {
    Issue_OrderInfo row;
    row.orderNO = number;
    row.STA = "1";
    row.commodityID = "0101";
    row.TYPE = type;
    row.PRI = price;
    row.QTY = "12";
    row.BAL = "12";
    row.orderTime = "2024-01-02 10:00:00";
    rows.push_back(row);
  }
  live->cacheOrderArray(rows);
  live->setOrderLastUpdateTime(1000000);
  auto screen = std::make_shared<Issue_OrderCancelVC>();
  window.setRootViewController(screen);
  ui::settle();
  // Opening the screen queries once by itself. Waiting for that query gives the pull below a known
  // count to start from.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("my_order_query").size() == 1u; }));
  ui::settle();
  // Every order has a section of its own with one row. Prices are grouped by thousands and get two
  // decimals, so 12345.6 becomes 12,345.60.
  const struct {
    int section;
    const char* side;
    const char* price;
  } expected[] = {{0, "买", "12,345.60"}, {1, "卖", "6,000.00"}};
  for (const auto& e : expected) {
    auto* cell = screen->tableView()->cellForRowAtIndexPath({e.section, 0});
    ASSERT_TRUE(cell) << e.section;
    auto* word = cell->findChild<platform::ui::Label*>(QStringLiteral("isBuySellText"));
    ASSERT_TRUE(word) << e.section;
    EXPECT_EQ(word->text(), e.side);
    EXPECT_EQ(cell->findChild<platform::ui::Label*>(QStringLiteral("priceLab"))->text(), e.price);
    EXPECT_EQ(cell->findChild<platform::ui::Label*>(QStringLiteral("balanceLab"))->text(), "12/12");
    ASSERT_TRUE(ui::click(window, cell->findChild<QWidget*>(QStringLiteral("quotationButton")))) << e.section;
  }
  // Both orders are in 0101, so one tap in each of the two rows gives the same entry twice.
  EXPECT_EQ(bridge->quotations(), (std::vector<std::string>{"1001/0101", "1001/0101"}));
  testsupport::saveScreenshot(screen->view(), "cancel_list_rows");
  screen->tableView()->simulateDrag(QPointF(0, 120));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("my_order_query").size() == 2u; }));
  // The wait leaves room for a second query from the same pull, which would raise the count to
  // three.
  testsupport::pumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(server.requestsNamed("my_order_query").size(), 2u) << "one pull, one query";
}

}  // namespace

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

// The trade hub as the module's entry makes it: its five tabs on the loopback server.
class IssueTradeHub : public IssueFixture {
 protected:
  std::shared_ptr<Issue_TradeMainViewController> openHub() {
    // Registered before the hub is made, so that its tabs can be created from the registered
    // screens.
    Issue_registerScreens();
    live = loaded();
    auto hub = std::make_shared<Issue_TradeMainViewController>();
    window.setRootViewController(hub);
    ui::settle();
    // The first two tabs are the buy and the sell ticket. Both load holdings under a busy
    // indicator that takes touches, so clicks must wait until it is gone.
    for (std::size_t i = 0; i < 2; ++i) {
      auto ticket = std::dynamic_pointer_cast<Issue_BuyOrderVC>(hub->VCArray()[i]);
      EXPECT_TRUE(ticket);
      // A failed EXPECT does not stop the helper, so the pointer is checked again before it is
      // used.
      if (ticket) {
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !ticket->isActivityIndicatorShown(); }));
      }
    }
    return hub;
  }
  std::shared_ptr<Issue_MemoryData> live;
};

TEST_F(IssueTradeHub, AHoldingHandedToTheSellTabServesOneVisit) {
  auto hub = openHub();
  hub->segmentDidChange(3);
  auto holdings = std::dynamic_pointer_cast<Issue_HoldingQueryVC>(hub->VCArray()[3]);
  ASSERT_TRUE(holdings);
  // The rows alone are not enough: the indicator must be gone too, or it would take the click on
  // the sell button.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return holdings->dataArray().size() == 2u && !holdings->isActivityIndicatorShown(); }));
  ui::settle();
  auto* cell = holdings->tableView()->cellForRowAtIndexPath({1, 0});
  ASSERT_TRUE(cell);
  ASSERT_TRUE(ui::click(window, cell->findChild<QWidget*>(QStringLiteral("sellbtn"))));
  // The button in the holdings tab switches the hub to the sell tab and takes the commodity and
  // its sellable quantity along.
  EXPECT_EQ(hub->selectVC(), 1);
  auto sell = std::dynamic_pointer_cast<Issue_BuyOrderVC>(hub->VCArray()[1]);
  EXPECT_EQ(sell->commodityIDTF()->text(), "0101");
  EXPECT_EQ(sell->quantityTF()->text(), "80") << "the sellable quantity of the holding";
  testsupport::saveScreenshot(window.widget(), "hub_sell_handed");
  // Leaving the tab and coming back is a second visit. The code stays in the form, but the
  // quantity of 80 must not be filled in again.
  hub->segmentDidChange(0);
  hub->segmentDidChange(1);
  EXPECT_EQ(sell->commodityIDTF()->text(), "0101") << "the commodity stays";
  EXPECT_EQ(sell->quantityTF()->text(), "") << "the hand-over served one visit";
}

TEST_F(IssueTradeHub, ClosingTheHubEndsTheCommodityPoll) {
  auto hub = openHub();
  auto buy = std::dynamic_pointer_cast<Issue_BuyOrderVC>(hub->VCArray()[0]);
  buy->setCommondityID("0101");
  const auto poll = live->issueTrade();
  ASSERT_TRUE(poll) << "the shown ticket runs the poll";
  // Both polls must be asleep before the clock moves, or a tick could pass while one of them is
  // still busy.
  ASSERT_TRUE(clock->waitForSleepers(2));
  // Three ticks of two seconds make six, enough for a poll with a three-second interval to ask
  // again.
  for (int i = 0; i < 3; ++i) tick(2);
  ASSERT_FALSE(server.requestsNamed("commodity_data_query").empty()) << "it asks every third second";
  // The test's own pointers keep the hub and its ticket alive. Both are let go before the root is
  // replaced, so the close can really end them.
  buy.reset();
  hub.reset();
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  ui::settle();
  EXPECT_FALSE(live->issueTrade()) << "the state holds no poll";
  const auto asked = server.requestsNamed("commodity_data_query").size();
  // Ten seconds cover three intervals, so a poll that lived on would be seen in the count.
  for (int i = 0; i < 10; ++i) tick(1);
  EXPECT_EQ(server.requestsNamed("commodity_data_query").size(), asked) << "nothing asked for 10 s after the close";
}

}  // namespace

