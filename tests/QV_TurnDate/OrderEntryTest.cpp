// The turn-date order forms: the checks and the trade right, the holding
// rows and the cancel cards, then the buy and sell screens and the cancel
// screen against the loopback turn-date server.
#include <atomic>

#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"
#include "QV_TurnDate/Controller/Delay/QV_TurnDateDelayVC.h"
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/Controller/interface/QV_TurnDateBuyAndSellInterfaceForQuotationVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderCancelVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "TurnDateTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

// The checks run in a fixed order, and the first that fails gives the text key shown to the user:
// commodity, then price, then quantity. A row here has one fault at most, so its key shows which
// check found it.
TEST(TurnDateOrderChecks, FirstFailingCheckNamesItsText) {
  // The check the order forms run (an open buy, trade mode 0).
  const struct {
    const char* code;
    const char* price;
    // Judged as text: nine digits pass and ten are too long, zeros alone count as no quantity, and
    // a leading zero is an error of its own.
    const char* quantity;
    // With a tick of 0.05, 12.35 is 247 ticks and passes, while 12.33 is 246.6 ticks and fails.
    // Neither 12.35 nor 0.05 is exact in binary, so the passing row also guards against a plain
    // remainder test.
    double step;
    const char* refusal;  // nullptr: passes
  } cases[] = {
      {"", "12.35", "1", 0.05, "tfCommodityIDIsNil"},
      {"0301", "", "1", 0.05, "tfPriceIsError"},  // an empty price with a commodity: the price's
      {"0301", "12.35", "1", 0.05, nullptr},
      {"0301", "12.33", "1", 0.05, "tfPriceIsErrorWithSpread"},
      {"0301", "10.00", "1", 0.05, nullptr},  // the limits themselves pass
      {"0301", "20.00", "1", 0.05, nullptr},
      {"0301", "20.05", "1", 0.05, "tfPriceIsError"},  // a tick out
      {"0301", "9.95", "1", 0.05, "tfPriceIsError"},
      {"0301", "12.33", "1", 0, nullptr},  // tick 0: any price
      {"0301", "0", "1", 0, "tfPriceIsError"},
      {"0301", "05", "1", 0, "tfPriceIsError"},
      {"0301", "12.", "1", 0, nullptr},
      {"0301", "0.5", "1", 0, "tfPriceIsError"},  // below the lower limit, but a number
      {"0301", "12", "123456789", 0, nullptr},
      {"0301", "12", "1234567890", 0, "tfQuantityIsLong"},
      {"0301", "12", "000", 0, "tfQuantityIsNil"},
      {"0301", "12", "0", 0, "tfQuantityIsNil"},
      {"0301", "12", "007", 0, "tfQuantityIsError"},  // sent as checked: no leading zero
      {"0301", "12", "", 0, "tfQuantityIsNil"},
  };
  for (const auto& c : cases) {
    // The limits are 10 and 20, both included. The trade mode is 0, which permits every order
    // type, so no row is refused for its trade right.
    const TradeKit_OrderBookCommodity commodity{"0301", "白银", 10.0, 20.0, c.step, 0, 0, false, 15.0};
    TradeKit_OrderBookEntry entry;
    entry.commodityID = c.code;
    entry.price = c.price;
    entry.quantity = c.quantity;
    entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), "1");
    const auto refusal = TradeKit_orderBookRefusal(entry, &commodity);
    const std::string label = std::string(c.code) + " " + c.price + " x " + c.quantity;
    // The two cases are compared apart because building a std::string from the null pointer would
    // be undefined.
    if (c.refusal)
      EXPECT_EQ(refusal, std::string(c.refusal)) << label;
    else
      EXPECT_EQ(refusal, std::nullopt) << label;
  }
  // "5." and "0.5" are numbers to the price rule.
  const TradeKit_OrderBookCommodity low{"0301", "白银", 0.1, 20.0, 0, 0, 0, false, 1.0};
  // Here the lower limit is 0.1, so 0.5 lies inside the limits. In the table above it was refused
  // for its size and not for the way it is written.
  for (const char* price : {"5.", "0.5"}) {
    TradeKit_OrderBookEntry entry;
    entry.commodityID = "0301";
    entry.price = price;
    entry.quantity = "1";
    EXPECT_EQ(TradeKit_orderBookRefusal(entry, &low), std::nullopt) << price;
  }
  // A sell held to its available quantity (the quick window's sell).
  TradeKit_OrderBookEntry sell;
  sell.commodityID = "0301";
  sell.price = "12";
  sell.quantity = "5";
  sell.buy = false;
  // With an available quantity set, a sell is held to it: 5 is more than 3, and for a close the
  // missing amount is stock.
  sell.available = "3";
  sell.setOrderType(TradeKit_orderBookOpenCloseTurn(), "2");
  EXPECT_EQ(TradeKit_orderBookRefusal(sell, &low), "stockNotEnough");
}

// Mode 0 permits everything. In mode 1 other firms' buys may just close and their sells just open;
// mode 2 is the reverse, and in both a direct firm's buy is free. Mode 3 lets direct firms open
// buys and others open sells, mode 4 the other way round. Modes 5 and -1 permit nothing in the
// rows tried.
TEST(TurnDateOrderChecks, TradeRightByModeSideAndBreed) {
  // {mode, direct, sell, open, close, turn}
  const struct {
    const char* mode;
    // Whether the commodity's breed is one of the firm's direct breeds. It turns the answer round
    // in modes 3 and 4 and lifts the limits in mode 1.
    bool direct;
    bool sell;
    bool open, close, turn;
  } cases[] = {
      {"0", false, false, true, true, true},    {"0", true, true, true, true, true},
      {"1", false, false, false, true, false},  {"1", false, true, true, false, false},
      {"1", true, false, true, true, true},     {"1", true, true, true, true, true},
      {"2", false, false, true, false, false},  {"2", false, true, false, true, false},
      {"2", true, false, true, true, true},     {"3", true, false, true, false, false},
      {"3", false, false, false, false, false}, {"3", true, true, false, false, false},
      {"3", false, true, true, false, false},   {"4", true, false, false, false, false},
      {"4", false, false, true, false, false},  {"4", true, true, true, false, false},
      {"4", false, true, false, false, false},  {"5", true, false, false, false, false},
      {"-1", false, true, false, false, false}, {"", false, true, true, true, true},  // empty reads 0
  };
  for (const auto& c : cases) {
    QV_TurnDateCommodityQueryRepRecVO record;
    record.tradeMode = c.mode;
    // The mode takes the same way as in the application, from the record's text to a number, which
    // is how an empty text comes to count as mode 0.
    TradeKit_OrderBookCommodity commodity{"0301", "白银", 10, 20, 0, 0, TradeKit_int32Of(record.tradeMode), c.direct, 15};
    const std::string label = std::string("mode ") + c.mode + (c.direct ? " direct" : " other") +
                              (c.sell ? " sell" : " buy");
    // The whole form check of the order screens with turn-date's order types.
    auto allows = [&](const char* type) {
      TradeKit_OrderBookEntry entry;
      entry.commodityID = "0301";
      // Price and quantity are within the limits and there is no tick, so a refusal can come from
      // the trade right alone.
      entry.price = "12";
      entry.quantity = "1";
      entry.buy = !c.sell;
      entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), type);
      return !TradeKit_orderBookRefusal(entry, &commodity).has_value();
    };
    EXPECT_EQ(allows("1"), c.open) << label;
    EXPECT_EQ(allows("2"), c.close) << label;
    EXPECT_EQ(allows("3"), c.turn) << label;
  }
}

// Starts from a loaded state with the module's screens registered, because the forms take their
// commodities and limits from that state.
class TurnDateOrderScreens : public TurnDateFixture {
 protected:
  void SetUp() override {
    TurnDateFixture::SetUp();
    live = loaded();
    QV_TurnDate_registerScreens();
    platform::UserDefaults::standard()->setBool(QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey, true);
  }
  void TearDown() override {
    // The flag lies in defaults shared by the process and is taken back, so that other tests meet
    // the first visit again.
    platform::UserDefaults::standard()->remove(QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey);
    window.setRootViewController(nullptr);
    ui::settle();
    TurnDateFixture::TearDown();
  }
  // Puts the screen alone into a new navigation controller. A second call in the same test
  // replaces the screen shown before, as when the user moves to another page.
  template <class Screen>
  std::shared_ptr<Screen> show() {
    auto screen = std::make_shared<Screen>();
    window.setRootViewController(std::make_shared<platform::ui::NavigationController>(screen));
    ui::settle();
    return screen;
  }
  // Allows ten seconds, since most of the conditions waited for here need an answer from the
  // server and a turn of the event loop.
  static bool pumpUntil(const std::function<bool()>& condition) {
    return testsupport::pumpUntil(condition, std::chrono::seconds(10));
  }
  std::shared_ptr<QV_TurnDate_MemoryData> live;
};

TEST_F(TurnDateOrderScreens, HoldingRowsSortSkipEmptyAndRatio) {
  // A holding with just the fields the list reads. The margin is negative with more than three
  // digits, to show both the sign and the grouping in the formatted text.
  auto row = [](const char* id, const char* buy, const char* sell, const char* buyPrice, const char* profit) {
    QV_TurnDateHoldingQueryRepRecVO r;
    r.commodityID = id;
    r.buyHolding = buy;
    r.sellHolding = sell;
    r.buyEvenPrice = buyPrice;
    r.sellEvenPrice = "0";
    r.floatProfit = profit;
    r.margin = "-1234.5";
    return r;
  };
  // The two functions supply the name and the trade unit. "9" and "10" are not in the commodity
  // list, so they get their own number as name and a unit of 0.
  const auto rows = TradeKit_orderBookHoldings(
      std::vector<QV_TurnDateHoldingQueryRepRecVO>{row("9", "1", "0", "100", "10"), row("10", "2", "0", "0", "5"),
                                                   row("0301", "0", "0", "1", "0"), row("0302", "1", "0", "100", "10")},
      [&](const std::string& id) { return live->getCommodityNameWithCommodityID(id); },
      [&](const std::string& id) {
        const auto* c = live->commodities()->find(id);
        return c ? static_cast<double>(TradeKit_int32Of(c->tradeUnit)) : 0.0;
      });
  ASSERT_EQ(rows.size(), 3u) << "nothing held: left out";
  EXPECT_EQ(rows[0].commodityID, "0302");
  // The codes are compared as text: "0302", "10", "9". The emptied 0301 would have been first.
  EXPECT_EQ(rows[1].commodityID, "10") << "text order: 10 before 9";
  EXPECT_EQ(rows[2].commodityName, "9") << "not listed: the ID";
  // The average buy price is 0, and the ratio would be divided by it. A dash pair is shown instead
  // of an infinite or undefined number.
  EXPECT_EQ(rows[1].ratio, "--") << "a zero divisor";
  EXPECT_EQ(rows[2].ratio, "--") << "unit 0 of an unlisted commodity";
  EXPECT_EQ(rows[0].margin, "-1,234.50");
}

TEST_F(TurnDateOrderScreens, BuyUnderTheAskRestsThenCancelsOnTheCard) {
  auto buy = show<QV_TurnDateBuyOrderVC>();
  ASSERT_TRUE(buy->info());
  ASSERT_TRUE(buy->isPolling()) << "one poll while shown";
  const std::string code = buy->info()->code;
  std::atomic<int> orders{0};
  const auto counting = count(QV_TurnDate_Module::kOrderNotification, orders);
  // Buy open under the ask: it rests.
  const TradeKit_OrderBookCommodity ticket = *buy->info();
  // The lower limit is a price the form accepts and lies under the ask, so the order cannot fill
  // and is still there to be cancelled.
  buy->priceTF()->setText(QString::number(ticket.lowerLimit, 'f', 2));
  buy->quantityTF()->setText("1");
  buy->submitOrderClicked();
  // The card is the sign that the checks passed. When they refuse, an alert appears instead, and
  // its text is printed here.
  ASSERT_TRUE(buy->confirmationCard()) << ui::alertMessage(window).toStdString();
  auto card = buy->confirmationCard();
  EXPECT_EQ(card->rowValues().at(3)->text(), QString::number(ticket.lowerLimit, 'f', 2)) << "the price as typed";
  card->okbuttonCilck();
  card->okbuttonCilck();  // a double confirmation sends once
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window) == "委托成功"; })) << ui::alertMessage(window).toStdString();
  // One notification and one request, although the card was confirmed twice. A second request
  // would have been a second order.
  EXPECT_EQ(orders.load(), 1);
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));

  auto cancel = show<QV_TurnDateOrderCancelVC>();
  ASSERT_TRUE(pumpUntil([&] { return cancel->dataArray().size() == 1; }));
  // The list comes from the server, so finding the form's commodity there shows that the order
  // reached the book.
  EXPECT_EQ(cancel->dataArray()[0].commodityID, code);
  EXPECT_EQ(cancel->dataArray()[0].bsFlag, "买入");
  // Cancelling takes two alerts: the question, whose confirmation sends the request, and then the
  // result, which has to be closed as well.
  cancel->btnClickHandle(0);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(pumpUntil([&] { return cancel->dataArray().empty(); }));
  // An empty list is not left blank: its header is shown in place of the rows.
  EXPECT_TRUE(cancel->headerView()->isVisible()) << "the no-data view";
  const auto cancels = server.requestsNamed("order_cancel");
  ASSERT_EQ(cancels.size(), 1u);
}

TEST_F(TurnDateOrderScreens, TheFormsSearchControlOpensTheSearchAndItsPickShowsOnTheForm) {
  auto buy = show<QV_TurnDateBuyOrderVC>();
  ASSERT_TRUE(buy->info());
  // If the form showed 0302 from the start, the check at the end would hold without a pick having
  // been made.
  ASSERT_NE(buy->info()->code, "0302");
  ASSERT_TRUE(ui::click(window, buy->searchButton()));
  ui::settle();
  auto* search = ui::topScreenAs<TradeKit_SearchViewController>(window);
  ASSERT_NE(search, nullptr) << "the search control presents the commodity search";
  // The index is built in the background. The search waits for it, because a text typed earlier
  // might find nothing.
  ASSERT_TRUE(pumpUntil([&] { return search->isIndexReady(); }));
  search->searchBar()->setText("0302");
  search->searchWithText("0302");
  ASSERT_TRUE(pumpUntil([&] { return !search->rowsShown().empty(); }));
  // The second part of a row is the commodity code, so the first hit is the exact one that was
  // typed.
  EXPECT_EQ(search->rowsShown().front().second, "0302");
  // Tapping the hit both chooses it and hands it back to the form that opened the search. The form
  // then loads the commodity, so the change is waited for.
  search->historyTableView()->tapRow({0, 0});
  ASSERT_TRUE(pumpUntil([&] { return buy->info() && buy->info()->code == "0302"; })) << "the pick shows on the form";
  EXPECT_TRUE(buy->commodityTF()->text().startsWith("0302(")) << buy->commodityTF()->text().toStdString();
}

TEST_F(TurnDateOrderScreens, ADeclarationIsWithdrawnOnItsCardAndStaysListedInTheQuery) {
  // Declared straight through the state and not through the panel, so this test depends on the
  // withdrawal alone.
  auto declare = live->newRequest<QV_TurnDateDelayOrderRequsetVO>();
  declare->bsFlag = "1";
  declare->commodityID = "0301";
  declare->quantity = "1";
  declare->orderType = "1";
  declare->price = "5800.5";
  ASSERT_TRUE(live->send<QV_TurnDateDelayOrderResponseVO>(declare).accepted());

  auto withdrawal = show<QV_TurnDateDelayCancelVC>();
  ASSERT_TRUE(pumpUntil([&] { return withdrawal->dataArray().size() == 1; }));
  EXPECT_EQ(withdrawal->dataArray()[0].bsFlag, "买入");
  EXPECT_EQ(withdrawal->dataArray()[0].quantity, "1");
  // Its card shows the price it was declared at.
  ui::settle();
  // The card is looked up by its object name in the built table, which is why events are settled
  // first. The price goes in as 5800.5 and is shown with two decimals.
  const auto* card = withdrawal->view()->findChild<platform::ui::TableViewCell*>(QStringLiteral("delayOrderRow0"));
  ASSERT_NE(card, nullptr);
  const auto* price = card->findChild<platform::ui::Label*>(QStringLiteral("priceLabel"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->text(), QV_TurnDate_text("delayPrice") + " 5800.50");
  std::atomic<int> declarations{0};
  const auto counting = count(QV_TurnDate_Module::kDelayOrderNotification, declarations);
  withdrawal->cancelBtnClicked(0);
  // The alert is answered both ways. The refusal comes first, so an empty request list proves that
  // opening the alert alone sends nothing.
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  EXPECT_TRUE(server.requestsNamed("delayorder_wd").empty()) << "the alert's cancel sends nothing";
  withdrawal->cancelBtnClicked(0);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window) == "撤单成功"; }));
  // The notification goes out as soon as the server has accepted, before the result alert is
  // closed. The list on this screen waits for the closing.
  EXPECT_EQ(declarations.load(), 1);
  EXPECT_EQ(withdrawal->dataArray().size(), 1u) << "the row stays until the alert is closed";
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(pumpUntil([&] { return withdrawal->dataArray().empty(); }));
  EXPECT_TRUE(withdrawal->headerView()->isVisible()) << "the no-data view";

  // The withdrawal screen lists what can still be withdrawn, the query what was declared. The same
  // declaration has therefore left the one and stays in the other with its new status.
  auto query = show<QV_TurnDateDelayQueryVC>();
  ASSERT_TRUE(pumpUntil([&] { return query->dataArray().size() == 1; }));
  EXPECT_EQ(query->dataArray()[0].orderStatus, "已撤单") << "every declaration, withdrawn too";
}

TEST_F(TurnDateOrderScreens, AHandedHoldingTakesTheTypeOfItsAgeAndAnUnknownAgeKeepsTheType) {
  auto buy = show<QV_TurnDateBuyOrderVC>();
  struct Case {
    std::optional<std::string> age;
    const char* type;
  };
  // Age "1", today's, leads to type "2", a close, and age "2", earlier, to type "3", a turn. An
  // age of "9" or none at all is no ground for a change, so the chosen "1" stays.
  for (const Case& c : {Case{"1", "2"}, Case{"2", "3"}, Case{"9", "1"}, Case{std::nullopt, "1"}}) {
    // Set back in each round. Otherwise the "3" from the second case would still be chosen in the
    // third, and keeping the type could not be told from it.
    buy->selectOrderType("1");
    // The age is set before the holding, as the two belong together: the type follows from the age
    // and the quantity field takes the holding's 1.
    buy->setHoldingAge(c.age);
    buy->setSellVHolding("1");  // the holding of the commodity shown, while the screen shows
    ui::settle();
    EXPECT_EQ(buy->orderType(), c.type) << c.age.value_or("no age");
    EXPECT_EQ(buy->quantityTF()->text(), "1");
  }
}

// The server books the order but its reply is lost. The form cannot know the outcome, so it must
// neither report success or failure nor make a second sending easy.
TEST_F(TurnDateOrderScreens, ADroppedOrderSaysUnknownEmptiesTheFieldsAndIsListed) {
  auto cancel = std::make_shared<QV_TurnDateOrderCancelVC>();
  cancel->loadViewIfNeeded();  // it hears of orders while another tab shows
  auto sell = show<QV_TurnDateSellOrderVC>();
  ASSERT_TRUE(sell->info());
  const TradeKit_OrderBookCommodity ticket = *sell->info();
  sell->priceTF()->setText(QString::number(ticket.upperLimit, 'f', 2));  // above the bid: it rests
  sell->quantityTF()->setText("1");
  // Set right before the submission, after the requests the screen makes on opening, so that it is
  // this order whose reply is lost.
  orderBook->dropNextChange();
  sell->submitOrderClicked();
  ASSERT_TRUE(sell->confirmationCard()) << ui::alertMessage(window).toStdString();
  sell->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window).contains("结果未知"); }))
      << ui::alertMessage(window).toStdString();
  // The fields are emptied although no success was reported: with the old values in place, one
  // more tap could place the order twice.
  EXPECT_TRUE(sell->quantityTF()->text().isEmpty() && sell->priceTF()->text().isEmpty())
      << "nothing left to send it again with";
  // The cancel screen is in no window here. It fetches its list because of the order notification,
  // which therefore goes out for an unknown result too.
  ASSERT_TRUE(pumpUntil([&] { return cancel->dataArray().size() == 1; })) << "the order stands and is listed";
  EXPECT_EQ(cancel->dataArray()[0].bsFlag, "卖出");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
}

TEST_F(TurnDateOrderScreens, DeclaringOpensThePanelTheTradeStatusChooses) {
  auto delay = show<QV_TurnDateDelayVC>();
  ASSERT_TRUE(pumpUntil([&] { return !delay->dataArray().empty(); }));
  ASSERT_TRUE(pumpUntil([&] { return delay->isPolling(); })) << "polled while shown";
  // A copy, since polling may replace the screen's own rows. The list is sorted by code, so an
  // index found in the copy still points at the same commodity later on.
  const auto rows = delay->dataArray();
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                             [](const auto& a, const auto& b) { return a.commodityID < b.commodityID; }));
  ASSERT_EQ(rows[0].commodityID, "0301");  // declared at once: STA "0"
  // Which panel opens depends on the trade status of the row: 0301 gives the declaration with
  // order type "1", and 0304 further down gives "2".
  delay->delayBtnClicked(0);
  ASSERT_TRUE(pumpUntil([&] { return delay->orderType() == "1"; }));
  EXPECT_EQ(delay->buySellType(), "1") << "the delivery panel opens on buy";

  // The price first: an empty one sends nothing.
  ASSERT_NE(delay->priceTF(), nullptr);
  EXPECT_EQ(delay->priceTF()->objectName(), "pSubmitPriceTextField");
  delay->quantityTF()->setText("1");
  delay->submitClicked();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), QV_TurnDate_text("tfPriceIsError"));
  // The refusal's alert is closed before the next attempt, so that later alert checks do not read
  // its text.
  ui::answerLeftAlerts(window);
  EXPECT_TRUE(server.requestsNamed("delayorder").empty());
  // The typed price goes as D_P; the card shows it with two decimals.
  delay->priceTF()->setText("5800.5");
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "turndate_declaration_panel");
  delay->submitClicked();
  ui::settle();
  ASSERT_TRUE(delay->confirmationCard());
  QStringList shown;
  for (auto* value : delay->confirmationCard()->rowValues()) shown << value->text();
  // The rows of the card in order: code, price, quantity and side.
  EXPECT_EQ(shown, (QStringList{"0301", "5800.50", "1", QV_TurnDate_text("buyFlag")}));
  ASSERT_GE(delay->confirmationCard()->rowLabels().size(), 2u);
  EXPECT_EQ(delay->confirmationCard()->rowLabels()[1]->text(), QV_TurnDate_text("delayPrice"))
      << "the price is named as declared, not as an order's";
  delay->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window) == QV_TurnDate_text("delaySuccess"); }))
      << ui::alertMessage(window).toStdString();
  ASSERT_EQ(server.requestsNamed("delayorder").size(), 1u);
  EXPECT_EQ(server.requestsNamed("delayorder")[0].element("D_P"), "5800.5");
  EXPECT_EQ(server.requestsNamed("delayorder")[0].element("S_B"), "1");
  ASSERT_TRUE(ui::tapAlertAction(window, QV_TurnDate_text("confirmButtonTitile")));
  ui::settle();
  // The panel is open until the success alert is confirmed; an empty order type is the sign that
  // it has closed.
  EXPECT_TRUE(delay->orderType().empty()) << "the confirmed success closes the panel";
  const auto other = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.commodityID == "0304"; });
  ASSERT_NE(other, rows.end());
  // The position of 0304 in the sorted copy serves as the row number on the screen.
  delay->delayBtnClicked(static_cast<int>(other - rows.begin()));
  ASSERT_TRUE(pumpUntil([&] { return delay->orderType() == "2"; })) << "another status: neutral";
}

TEST(TurnDateQuickOrder, ASellIsHeldToItsAvailableQuantityByType) {
  TradeKit_OrderBookCommodity c{"0301", "白银", 10, 20, 0.05, 0, 0, false, 15};
  // The quick window's check: the form's, with the available quantity.
  auto refusal = [&](bool sell, const char* type, const char* price, const char* quantity, const char* available) {
    TradeKit_OrderBookEntry entry;
    entry.commodityID = "0301";
    entry.price = price;
    entry.quantity = quantity;
    entry.buy = !sell;
    entry.available = available;
    entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), type);
    return TradeKit_orderBookRefusal(entry, &c);
  };
  // Wanting 5 with 3 available fails for all three types, but the text differs: an open sell lacks
  // money, a close or a turn lacks stock. An empty available quantity counts as nothing available.
  EXPECT_EQ(refusal(true, "1", "12.35", "5", "3"), "moneyNotEnough");
  EXPECT_EQ(refusal(true, "2", "12.35", "5", "3"), "stockNotEnough");
  EXPECT_EQ(refusal(true, "3", "12.35", "5", ""), "stockNotEnough");
  EXPECT_EQ(refusal(false, "1", "12.35", "5", "3"), std::nullopt) << "a buy is not";
  EXPECT_EQ(refusal(false, "1", "12.33", "5", "3"), "tfPriceIsErrorWithSpread");
  // In mode 1 a firm without the direct right may open with a sell and not with a buy, and this is
  // reported ahead of nothing else, as price, tick and quantity are in order.
  c.tradeMode = 1;
  EXPECT_EQ(refusal(true, "1", "12.35", "1", "3"), std::nullopt);
  EXPECT_EQ(refusal(false, "1", "12.35", "1", "3"), "unAbleTrade");
}

// Opens the quick window through the module's entry, as a quotation page would, and with the
// trader's data instead of a screen built by hand.
class TurnDateQuickWindow : public TurnDateOrderScreens {
 protected:
  std::shared_ptr<QV_TurnDateBuyAndSellInterfaceForQuotationVC> open(std::uint64_t side) {
    OneOrderVO order;
    // Assigns the trader part of the order through its base type; the fields for commodity and
    // side are filled separately.
    static_cast<TraderVO&>(order) = trader();
    order.commodityID = "0301";
    order.buyOrSell = side;
    auto screen = std::dynamic_pointer_cast<QV_TurnDateBuyAndSellInterfaceForQuotationVC>(
        QV_TurnDate_TradeInterface::entry()->getQuickTradeViewByTraderVO(order, url()));
    EXPECT_NE(screen, nullptr);
    // A function that returns a value cannot use the ASSERT macros, so a failure is handed on as
    // null for the tests to stop at.
    if (!screen) return screen;
    window.setRootViewController(screen);
    ui::settle();
    // The window loads its data after it is shown. Prices and available quantities can be relied
    // on from here.
    EXPECT_TRUE(pumpUntil([&] { return screen->isLoaded(); }));
    return screen;
  }
};

TEST_F(TurnDateQuickWindow, OpensAtTheAskTakesTappedPricesAndCloses) {
  auto quick = open(0);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(quick->rec());
  EXPECT_FALSE(quick->priceTF()->text().isEmpty()) << "the best ask";
  // A price tapped in the quotation arrives by notification as text. 5791 is taken over with two
  // decimals, and the 0 sent next is no price, so the field keeps its value.
  platform::NotificationCenter::defaultCenter().post("quotationSenderPrice", nullptr,
                                                     {{"price", std::string("5791")}});
  ui::settle();
  EXPECT_EQ(quick->priceTF()->text(), "5791.00");
  platform::NotificationCenter::defaultCenter().post("quotationSenderPrice", nullptr, {{"price", std::string("0")}});
  ui::settle();
  EXPECT_EQ(quick->priceTF()->text(), "5791.00");
  quick->quantityTF()->setText("1");
  // A lost reply: unknown, the window stays with price and quantity emptied,
  // the lists hear of it.
  std::atomic<int> orders{0};
  const auto counting = count(QV_TurnDate_Module::kOrderNotification, orders);
  orderBook->dropNextChange();
  quick->submitBtnClicked();
  ASSERT_TRUE(quick->confirmationCard());
  quick->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(pumpUntil([&] { return ui::alertMessage(window).contains("结果未知"); }))
      << ui::alertMessage(window).toStdString();
  // After a success the window could close, but here the outcome is open. It stays, so that the
  // user sees the message, with its fields emptied as on the full form.
  EXPECT_FALSE(quick->isClosed());
  EXPECT_TRUE(quick->quantityTF()->text().isEmpty() && quick->priceTF()->text().isEmpty())
      << "nothing left to send it again with";
  EXPECT_EQ(orders.load(), 1);
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
}

TEST_F(TurnDateQuickWindow, ALostLogonClosesItAndEndsThatTradersSession) {
  auto quick = open(1);
  ASSERT_TRUE(quick);
  quick->selectOrderType("3");
  // A sell is checked against this quantity, and while it is still empty the check would refuse
  // the 2 entered below and no card would appear.
  ASSERT_TRUE(pumpUntil([&] { return quick->canTradeLabel()->text() == "2"; })) << "the earlier buy holdings";
  // Answers the order with the code for a session that has ended. The load and the quantity query
  // before it were answered normally.
  server.servlet(kServlet).script("order_submit",
                                  {sim::Envelope("order_submit").retcode(-103).message("会话已失效").reply()});
  quick->quantityTF()->setText("2");
  quick->submitBtnClicked();
  ASSERT_TRUE(quick->confirmationCard()) << ui::alertMessage(window).toStdString();
  quick->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(pumpUntil([&] { return quick->isClosed(); }));
  // The window opened the session for its trader, so a refused session takes the shared state down
  // with it, and the server's message is handed over the bridge once.
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), nullptr) << "the window's trader's session ended";
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"});
}

}  // namespace
