// The turn-date query menu and screens against the loopback order-book
// server: the menu's rows, the drop-down filter, the amount, term and risk
// texts, the remembered commodity, the reload rule, the holdings with their
// hand-over, the holding detail's order panel, orders, trades and condition
// orders.
#include <QRegularExpression>
#include <memory>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateMainListsVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "TurnDateTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"
#include "support/OrderBookWords.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "util/Views/UtilTradeOrderAlertViewController.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

// Shows one query screen at a time in a navigation controller, feeds it scripted server replies
// and reads back its rows, labels and requests. Requests are counted from the server's log, so a
// test takes the count before an action when it needs to know whether that action asked anything.
class TurnDateQueries : public TurnDateFixture {
 protected:
  void SetUp() override {
    TurnDateFixture::SetUp();
    for (const char* key : {"isFirstGotoHolding", "isFirstGotoCommodityInfoQuery"})
      platform::UserDefaults::standard()->setBool(key, true);  // no guide over the screens
    // User defaults are shared by the whole process, so a commodity remembered by one test would
    // otherwise choose the starting commodity of the next.
    platform::UserDefaults::standard()->remove("commodityInfoForCommodityInfoQuery");
    QV_TurnDate_registerScreens();
  }
  // The screens leave the window and their pending events run while the fixture's server and state
  // still stand; the base class is torn down last.
  void TearDown() override {
    window.setRootViewController(nullptr);
    ui::settle();
    TurnDateFixture::TearDown();
  }
  // Returns once the screen's activity indicator is gone, which means its first query is over. A
  // timeout is recorded as a failure but still returns the screen, so the caller's own checks run
  // as well.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    nav = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(nav);
    ui::settle();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    ui::settle();
    return screen;
  }
  // Waits until the log holds at least count requests of that name, then pumps 30 ms more so the
  // reply can reach the screen. Extra requests also satisfy it, so a test that forbids them
  // compares the exact size itself.
  bool asked(const char* name, std::size_t count) {
    const bool got = testsupport::pumpUntil([&] { return server.requestsNamed(name).size() >= count; });
    testsupport::pumpFor(std::chrono::milliseconds(30));
    ui::settle();
    return got;
  }
  sim::Servlet& servlet() { return server.servlet(kServlet); }
  static QString text(QWidget* root, const char* name) {
    auto* label = root->findChild<platform::ui::Label*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
  }
  // Scrolls first, because a table need not hold a cell for a row outside its visible part. The
  // lists here have one row in each section, hence row 0. If there is no cell, the failure is
  // recorded and the table itself is returned so that callers can still search for children.
  static QWidget* cellOf(platform::ui::TableView* table, int section) {
    table->scrollToRow({section, 0}, platform::ui::ScrollPosition::Top, false);
    ui::settle();
    QWidget* cell = table->cellForRowAtIndexPath({section, 0});
    EXPECT_NE(cell, nullptr) << "section " << section;
    return cell ? cell : table;
  }
  // Plays a full disappearance and reappearance with the clock moved in between, so the screen
  // finds exactly the given time gone by.
  void comeBack(platform::ui::ViewController& screen, std::chrono::milliseconds away) {
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
    screenClock->advance(away);
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    ui::settle();
  }
  // Builds a successful reply with the extra fields ahead of the rows. With no rows nothing would
  // start the list, so it is requested explicitly and the reply still counts as an empty list.
  static sim::Reply listReply(const char* name, const std::vector<sim::Fields>& rows,
                              std::vector<std::pair<std::string, std::string>> fields = {}) {
    auto reply = sim::Envelope::ok(name);
    for (const auto& [tag, value] : fields) reply.field(tag, value);
    for (const auto& row : rows) reply.row(row);
    if (rows.empty()) reply.list();
    return reply.reply();
  }
  // One holding row; the arguments are those in which the tests' holdings differ, and the other
  // values are fixed.
  static sim::Fields holding(const char* number, const char* id, const char* side, const char* today,
                             const char* quantity = "4") {
    return {{"CO_I", id},  {"H_N", number}, {"BS", side},      {"PRC", "5900"}, {"QTY", quantity}, {"GO_Q", "0"},
            {"MAR", "10"}, {"D_L", ""},     {"O_D", ""},       {"H_D", "2024-01-02"}, {"T_F", today}};
  }

  std::shared_ptr<platform::ui::NavigationController> nav;
  // Separate from the clock that drives the polls, so time spent away from a screen does not set
  // off poll requests.
  std::shared_ptr<platform::ManualClock> screenClock = std::make_shared<platform::ManualClock>();
};

// Three sections of two rows are numbered straight through: section 2, row 1 is 2 * 2 + 1 = 5, the
// entry that opens the holding detail.
TEST_F(TurnDateQueries, TheMenuHasSixRowsAndIndexFiveOpensTheDetail) {
  loaded();
  ASSERT_EQ(QV_TurnDateMainTradeVC::children()[3], QV_TurnDateMainListsVC::kIdentifier);
  auto menu = show(std::make_shared<QV_TurnDateMainListsVC>());
  auto* table = menu->tableView();
  ASSERT_EQ(table->numberOfSections(), 3);
  for (int section = 0; section < 3; ++section) EXPECT_EQ(table->numberOfRowsInSection(section), 2);
  testsupport::saveScreenshot(menu->view(), "turndate_query_menu");
  // The condition order screen has no menu entry, yet it must stay reachable through its
  // storyboard identifier.
  for (const auto& entry : QV_TurnDateMainListsVC::entries())
    EXPECT_NE(std::string(entry.storyboard), QV_TurnDateConditionOrderQueryVC::kIdentifier) << "no row for it";
  EXPECT_NE(platform::ui::Storyboard::storyboardWithName(QV_TurnDateConditionOrderQueryVC::kIdentifier)
                .instantiateViewControllerWithIdentifier(QV_TurnDateConditionOrderQueryVC::kIdentifier),
            nullptr)
      << "registered all the same";
  EXPECT_EQ(QV_TurnDateMainListsVC::entryIndex({2, 1}), 5);
  table->tapRow({2, 1});
  ui::settle();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<QV_TurnDateHoldingDetailVC>(nav->viewControllers().back()), nullptr);
}

// The height is 30 for each row plus 20: three rows give 110 and none gives 20. Thirty rows would
// need 920 but get 284, half of the 568 available.
TEST_F(TurnDateQueries, TheFilterListIsTheKitsDropDownWithRowsThirtyHigh) {
  EXPECT_EQ(TradeKit_DropDownView::listHeight(3, 568), 110);
  EXPECT_EQ(TradeKit_DropDownView::listHeight(30, 568), 284);
  EXPECT_EQ(TradeKit_DropDownView::listHeight(0, 568), 20);
  loaded();
  auto screen = show(std::make_shared<QV_TurnDateOrderQueryVC>(screenClock));
  auto* list = screen->sideFilter().setView();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tableView()->rowHeight(), 30);
  EXPECT_EQ(list->tableViewFrame().height(), 110) << "all, buy, sell";
  screen->sideFilter().toggle();
  ui::settle();
  ASSERT_TRUE(list->isVisible());
  // The choice is noted before the list is touched, so that closing it can be told apart from
  // choosing a row.
  const auto before = screen->sideFilter().selected().key;
  ASSERT_TRUE(ui::tap(list));  // its middle: outside the list at the top right
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(screen->sideFilter().selected().key, before) << "an outside touch chooses nothing";
}

// Without an algorithm a value is shown as grouped money with two decimals, and an empty or
// unreadable one as 0.00. Algorithm 1 appends a percent sign without multiplying, so 0.15 becomes
// 0.15%; algorithm 2 groups the number and drops the decimals. A small negative amount keeps its
// sign as -0.00.
TEST_F(TurnDateQueries, AmountsTermsAndRiskTexts) {
  struct Amount {
    velk::Text value;
    velk::Text algorithm;
    const char* shown;
  };
  for (const Amount& c : {Amount{"1234567.891", std::nullopt, "1,234,567.89"}, Amount{"-1234.5", std::nullopt, "-1,234.50"},
                          Amount{"0", std::nullopt, "0.00"}, Amount{"", std::nullopt, "0.00"},
                          Amount{"x", std::nullopt, "0.00"}, Amount{"0.15", "1", "0.15%"}, Amount{"1234", "2", "1,234"},
                          Amount{"-0.001", std::nullopt, "-0.00"}})
    EXPECT_EQ(TradeKit_algorithmText(c.value, c.algorithm), c.shown) << c.value.value_or("<none>");
  EXPECT_EQ(TradeKit_moneyText(-0.001, TradeKit_MinusZero::Kept), "-0.00");

  struct Risk {
    const char* margin;
    const char* usable;
    const char* shown;
  };
  // The ratio is (margin + usable) / margin: 100 and 50 give 150%. With 1 and 20 it would be
  // 2100%, which is held at 999.99%, and a margin of 0 gives the same top value without a
  // division. For 100000 and -1 the result 99.999 is cut, not rounded, to 99.99 and shown with six
  // decimals.
  for (const Risk& c : {Risk{"0", "5", "999.99%"}, Risk{"100", "50", "150.00%"}, Risk{"1", "20", "999.99%"},
                        Risk{"100000", "-1", "99.990000%"}, Risk{"100", "0", "100.00%"}})
    EXPECT_EQ(TradeKit_fundsRiskText(c.margin, c.usable), c.shown) << c.margin << "/" << c.usable;
  EXPECT_EQ(QV_TurnDateFirmInfoQueryVC::turnSafetyText(velk::Text("")), "0.00%");
  EXPECT_EQ(QV_TurnDateFirmInfoQueryVC::turnSafetyText(velk::Text("85.5")), "85.50%");

  // An unknown code shows an empty text in its own place; the others keep theirs.
  QV_TurnDateCommodityQueryRepRecVO commodity;
  commodity.commodityStatus = "7";
  commodity.marginAlgorithm = "1";
  commodity.buyMargin = "0.15";
  const auto terms = QV_TurnDateCommodityInfoQueryVC::termsOf(commodity);
  // Texts and label names are matched by position, so the two lists must be equally long; leaving
  // out an unknown term would shift every later text to the wrong label.
  ASSERT_EQ(terms.size(), QV_TurnDateCommodityInfoQueryVC::valueNames().size());
  EXPECT_EQ(terms[2], "");
  // The margin is formatted by its own algorithm code, here 1, which makes it a percentage.
  EXPECT_EQ(terms[11], "0.15%");
  EXPECT_EQ(terms[13], "") << "an absent trade mode shows nothing";
  EXPECT_EQ(terms[14], "") << "nor an absent settlement";
}

// A remembered commodity is used if it is listed and not suspended; otherwise the screen starts
// with 0301.
TEST_F(TurnDateQueries, TheRememberedCommodityCountsOnlyWhileListedInForce) {
  loaded();
  struct Case {
    const char* remembered;
    const char* shown;
  };
  // 0306 is suspended (STA 2), 9999 not listed.
  for (const Case& c : {Case{"0302", "0302"}, Case{"0306", "0301"}, Case{"9999", "0301"}}) {
    TradeKit_InfoQueryMemory::remember(kTrader, c.remembered);
    auto screen = show(std::make_shared<QV_TurnDateCommodityInfoQueryVC>());
    EXPECT_EQ(screen->currentCommodityID(), c.shown) << c.remembered;
    if (std::string(c.shown) == "0302") {
      ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->value("commodityID") == "0302"; }));
      testsupport::saveScreenshot(screen->view(), "turndate_commodity_info");
    }
    // The screen is dropped after each case, so the next one is built anew and reads the memory
    // again.
    window.setRootViewController(nullptr);
    ui::settle();
  }
}

// An absence of 20.9 seconds counts as 20 whole seconds and asks nothing, while 21.0 seconds asks
// again. The notification asks at once, with no time passing on the screen's clock.
TEST_F(TurnDateQueries, FundsAskAgainAfter21WholeSecondsAwayOrANotification) {
  loaded();
  auto screen = show(std::make_shared<QV_TurnDateFirmInfoQueryVC>(screenClock));
  ASSERT_TRUE(asked("firm_info", 1));
  EXPECT_EQ(screen->value("turnFuWuFeeLabel"), "0.00");
  testsupport::saveScreenshot(screen->view(), "turndate_firm_info");
  comeBack(*screen, std::chrono::milliseconds(20900));
  // Gives an unwanted request time to arrive; checking the count at once could miss it.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.requestsNamed("firm_info").size(), 1u);
  comeBack(*screen, std::chrono::milliseconds(21000));
  ASSERT_TRUE(asked("firm_info", 2));
  platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kDelayOrderNotification);
  EXPECT_TRUE(asked("firm_info", 3));
}

// Follows the holdings from the reply through sorting, hiding and filtering to the buttons of a
// row, and then the hand-over to the sell tab. Rows are sorted by commodity, and within 0301 the
// earlier holding (2) comes before today's (1).
TEST_F(TurnDateQueries, HoldingsFilterByAgeAndHandTheirCloseToTheOrderTab) {
  loaded();
  // The closable quantities are fixed and differ, 1 for B_V_H and 2 for S_V_H, so the hand-over
  // below shows which of them was passed on.
  const auto record = [](const char* id, const char* age, const char* buy, const char* sell) {
    return sim::Fields{{"CO_I", id},  {"BU_H", buy}, {"SE_H", sell}, {"B_V_H", "1"}, {"S_V_H", "2"},
                       {"BU_A", "5900"}, {"SE_A", "0"}, {"GO_Q", "0"},  {"FL_P", "0"}, {"MAR", "10"},
                       {"H_T", age}};
  };
  // 0301 today and earlier; 0304 (B_T_M 2, not direct) today; 0305 (B_T_M 3); 0302 nothing held.
  auto container = std::make_shared<QV_TurnDateMainTradeVC>();
  nav = std::make_shared<platform::ui::NavigationController>(container);
  window.setRootViewController(nav);
  ui::settle();
  // The container's first tab asks for holdings as it opens. That request must be over before the
  // script is set, or it would use up the reply meant for the summary.
  ASSERT_TRUE(asked("holding_query", 1));  // the buy tab's holdings
  servlet().script("holding_query",
                   {listReply("holding_query", {record("0305", "1", "1", "0"), record("0301", "2", "2", "0"),
                                                record("0302", "1", "0", "0"), record("0301", "1", "3", "0"),
                                                record("0304", "1", "1", "0")})});
  auto screen = std::make_shared<QV_TurnDateHoldingCollectQueryVC>(screenClock);
  nav->pushViewController(screen, false);
  ui::settle();
  // Five rows are sent, and 0302 with 0 on both sides is left out, so four remain.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 4; })) << screen->rowCount();
  std::vector<std::string> shown;
  for (const auto& row : screen->dataArray()) shown.push_back(row.commodityID + "/" + row.historyOrToday);
  EXPECT_EQ(shown, (std::vector<std::string>{"0301/2", "0301/1", "0304/1", "0305/1"})) << "nothing held: hidden";
  const std::size_t asks = server.requestsNamed("holding_query").size();
  screen->typeFilter().choose(1);  // today
  EXPECT_EQ(screen->rowCount(), 3);
  screen->typeFilter().choose(2);  // earlier
  ASSERT_EQ(screen->rowCount(), 1);
  // Choosing the first entry brings back the four rows; the section numbers used below count in
  // the unfiltered list.
  screen->typeFilter().choose(0);
  EXPECT_EQ(server.requestsNamed("holding_query").size(), asks) << "filtering asks nothing";

  struct Buttons {
    int section;
    bool buy;
    bool sell;
  };
  // Mode 1 of another firm's breed closes by buying only, mode 2 by selling only, 3 and 4 not here.
  EXPECT_EQ(TradeKit_closeLayout(1, false), 1);
  EXPECT_EQ(TradeKit_closeLayout(1, true), 0);
  EXPECT_EQ(TradeKit_closeLayout(3, true), 3);
  // Section 1 is today's 0301 with both buttons, section 2 is 0304 with the sell button alone, and
  // section 3 is 0305 with neither.
  for (const Buttons& c : {Buttons{1, true, true}, Buttons{2, false, true}, Buttons{3, false, false}}) {
    screen->toggleRow(c.section);
    auto* cell = cellOf(screen->tableView(), c.section);
    // Visibility is asked relative to the cell, so the result depends on the button's own state
    // and not on whether the window is on screen.
    EXPECT_EQ(cell->findChild<platform::ui::Button*>("rotBuyBtn")->isVisibleTo(cell), c.buy) << c.section;
    EXPECT_EQ(cell->findChild<platform::ui::Button*>("rotSellBtn")->isVisibleTo(cell), c.sell) << c.section;
    if (c.section == 1) {
      EXPECT_EQ(text(cell, "todayOrHistoryLable"), QV_TurnDate_text("todayQuery"));
      testsupport::saveScreenshot(screen->view(), "turndate_holding_collect");
    }
  }

  // The sell-side button of today's 0301: the sell tab, a close of what may be bought back.
  platform::Notification::UserInfo handed;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      QV_TurnDate_Module::kChangeChildNotification, [&](const platform::Notification& note) { handed = note.userInfo; });
  // Row 1 is today's 0301, and false stands for its sell side.
  screen->goRotate(1, false);
  ui::settle();
  ASSERT_EQ(nav->viewControllers().size(), 1u) << "the summary pops";
  EXPECT_EQ(container->selectVC(), 1);
  const auto value = [&](const char* key) {
    const auto found = handed.find(key);
    const auto* textValue = found == handed.end() ? nullptr : std::any_cast<std::string>(&found->second);
    return textValue ? *textValue : std::string("<none>");
  };
  EXPECT_EQ(std::any_cast<std::int64_t>(handed.at(TradeKit_OrderBookMainVC::kFromHoldingSideKey)), 1);
  EXPECT_EQ(value(TradeKit_OrderBookMainVC::kFromHoldingCommodityKey), "0301");
  // A sell-side close buys back or sells one side only, so just one quantity is handed over: the 1
  // of B_V_H. The other key must be absent, not zero.
  EXPECT_EQ(value(TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey), "1");
  EXPECT_EQ(value(TradeKit_OrderBookMainVC::kFromHoldingCanSellKey), "<none>");
  EXPECT_EQ(value(TradeKit_OrderBookMainVC::kFromHoldingAgeKey), "1");
}

// An order made from a holding takes the opposite side: holding side 1 gives order side 2, and 2
// gives 1. The age of the holding becomes the time flag, the action decides the order type (2 for
// rotSell, 3 for turnBuy), and the holding number goes along so the server closes that very
// holding.
TEST_F(TurnDateQueries, DetailOrdersTakeTheHoldingShownAndTheSideOppositeIt) {
  QV_TurnDateHoldPositionByPriceRepRecVO holding;
  holding.commodityID = "0301";
  holding.holdingID = "17";
  struct Case {
    const char* side;
    const char* age;
    const char* action;
    const char* bs;
    const char* type;
    const char* timeFlag;
  };
  for (const Case& c : {Case{"1", "1", "rotSell", "2", "2", "1"}, Case{"2", "2", "turnBuy", "1", "3", "2"}}) {
    holding.bsFlag = c.side;
    holding.todayOrHistory = c.age;
    const auto order = QV_TurnDateHoldingDetailVC::orderOf(holding, "10.5", "3", "T", "99");
    EXPECT_EQ(order->bsFlag, c.bs);
    EXPECT_EQ(order->orderType, c.type);
    EXPECT_EQ(order->timeFlag, c.timeFlag);
    EXPECT_EQ(order->transferMethod, "2");
    EXPECT_EQ(order->specialOrder, "0");
    EXPECT_EQ(order->holdingNO, "17");
    EXPECT_EQ(order->transferPrice, "");
  }
  QV_TurnDateCommodityQueryRepRecVO commodity;
  commodity.downLim = "10";
  commodity.upLim = "20";
  commodity.spreadPrice = "0.5";
  struct Form {
    const char* price;
    const char* quantity;
    std::vector<std::string> keys;
  };
  // Both limits are allowed, so 10 and 20 pass. 10.25 lies within them but off the 0.5 step, while
  // 9.5 is on the step but below the lower limit. "12." reads as 12 and passes, ".5" as 0.5 and is
  // too low. With two errors the price key comes first, and a quantity of 0 counts as none.
  for (const Form& c : {Form{"10.5", "3", {}}, Form{"10", "1", {}}, Form{"20", "1", {}},
                        Form{"10.25", "3", {"tfPriceIsErrorWithSpread"}}, Form{"9.5", "3", {"tfPriceIsError"}},
                        Form{"12.", "3", {}}, Form{".5", "3", {"tfPriceIsError"}},
                        Form{"x", "", {"tfPriceIsError", "tfQuantityIsNil"}}, Form{"11", "0", {"tfQuantityIsNil"}}})
    EXPECT_EQ(QV_TurnDateHoldingDetailVC::refusalKeys(c.price, c.quantity, &commodity), c.keys) << c.price;
  // A step of 0 switches the step check off, so 10.37 has to meet the limits alone.
  commodity.spreadPrice = "0";
  EXPECT_TRUE(QV_TurnDateHoldingDetailVC::refusalKeys("10.37", "1", &commodity).empty()) << "no step";
  EXPECT_EQ(QV_TurnDateHoldingDetailVC::refusalKeys("10", "1", nullptr),
            std::vector<std::string>{"tfPriceIsError"}) << "an unlisted commodity: limits 0";
}

// The order panel is tied to a holding number and not to a row. The three scripted replies move
// holding 5 from the first row to the second and then leave it out, so the panel has to move and
// then close.
TEST_F(TurnDateQueries, ThePanelBelongsToItsHoldingNumber) {
  loaded();
  servlet().script("holdpositionbyprice",
                   {listReply("holdpositionbyprice", {holding("5", "0301", "1", "1"), holding("6", "0301", "2", "2")}),
                    listReply("holdpositionbyprice", {holding("6", "0301", "2", "2"), holding("5", "0301", "1", "1")}),
                    listReply("holdpositionbyprice", {holding("6", "0301", "2", "2")})});
  auto screen = show(std::make_shared<QV_TurnDateHoldingDetailVC>(screenClock));
  ASSERT_EQ(screen->rowCount(), 2);
  screen->cellSellOrTurnButtonClick(0);
  ASSERT_EQ(screen->panelHoldingNO(), "5");
  EXPECT_EQ(screen->quantityText(), "4") << "the whole holding, on opening";
  auto* cell = cellOf(screen->tableView(), 0);
  auto* quantity = cell->findChild<platform::ui::TextField*>("quotationTextField");
  ASSERT_NE(quantity, nullptr);
  EXPECT_EQ(cell->findChild<platform::ui::Button*>("orderButton")->title(), QV_TurnDate_text("rotSell"));
  auto* price = cell->findChild<platform::ui::TextField*>("priceTextField");
  price->typeText("12.345");
  EXPECT_EQ(price->text(), "12.34") << "no third decimal";
  // The prefilled 4 is deleted first, so that the 0 would be the leading digit and is refused; the
  // 2 typed after it is accepted.
  quantity->deleteBackward();
  quantity->typeText("0");
  EXPECT_EQ(quantity->text(), "") << "no leading zero";
  quantity->typeText("2");
  EXPECT_EQ(screen->quantityText(), "2");
  testsupport::saveScreenshot(screen->view(), "turndate_holding_detail");

  screen->query();  // the holdings come back in another order
  ASSERT_TRUE(asked("holdpositionbyprice", 2));
  EXPECT_EQ(screen->panelSection(), 1) << "the panel follows its number";
  EXPECT_EQ(screen->quantityText(), "2") << "a typed quantity survives a re-query";
  // The cell is fetched again because the panel now sits in another section; the old pointer
  // belongs to the layout before the reply.
  cell = cellOf(screen->tableView(), 1);
  EXPECT_EQ(cell->findChild<platform::ui::TextField*>("quotationTextField")->text(), "2");

  screen->query();  // holding 5 is gone
  ASSERT_TRUE(asked("holdpositionbyprice", 3));
  // With its holding gone the panel has no number, so no order can be made for whatever row took
  // its place.
  EXPECT_FALSE(screen->panelHoldingNO());
}

// Takes one order through a refused form, a cancelled card and a doubly confirmed card whose reply
// is lost. The app cannot know whether the server took that order, so it says the outcome is
// unknown, asks for the holdings again and does not send a second time.
TEST_F(TurnDateQueries, AConfirmedOrderSendsOnceAfterAnEscAndALostReplyIsUnknownAndReasked) {
  loaded();
  orderBook->addTrade(kMarket, kTrader, "0301", 3, 5800, true);  // a holding of today
  auto screen = show(std::make_shared<QV_TurnDateHoldingDetailVC>(screenClock));
  int today = -1;
  // The row of today's holding is searched by its age, since its place depends on the other
  // holdings in the reply.
  for (int i = 0; i < screen->rowCount(); ++i)
    if (screen->dataArray()[std::size_t(i)].todayOrHistory == std::optional<std::string>("1")) today = i;
  ASSERT_GE(today, 0);
  screen->cellSellOrTurnButtonClick(today);
  auto* cell = cellOf(screen->tableView(), today);
  // Price 0 and an emptied quantity are both refused, and the alert must name both reasons, one on
  // each line.
  cell->findChild<platform::ui::TextField*>("priceTextField")->typeText("0");
  cell->findChild<platform::ui::TextField*>("quotationTextField")->deleteBackward();
  screen->orderButtonClick();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), QV_TurnDate_text("tfPriceIsError") + "\n" + QV_TurnDate_text("tfQuantityIsNil"));
  ASSERT_TRUE(ui::tapAlertAction(window, QV_TurnDate_text("confirmButtonTitile")));

  std::atomic<int> orders{0};
  auto token = count(QV_TurnDate_Module::kOrderNotification, orders);
  // The cell is looked up again after the alert, as the table may have rebuilt it.
  cell = cellOf(screen->tableView(), today);
  auto* price = cell->findChild<platform::ui::TextField*>("priceTextField");
  // Clears the 0 typed before; otherwise 5800 would be added behind it.
  price->setText("");
  price->typeText("5800");
  auto* quantity = cell->findChild<platform::ui::TextField*>("quotationTextField");
  quantity->typeText("1");
  quantity->becomeFirstResponder();
  ui::pressKey(window, Qt::Key_Return);  // in the panel's last field: its order button
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard()) << ui::alertMessage(window).toStdString();
  ui::pressKey(window, Qt::Key_Escape);  // leaves as the card's cancel does
  EXPECT_FALSE(screen->confirmationCard());
  // Set after the cancelled card, so the lost reply falls on the order that is really sent.
  orderBook->dropNextChange();
  // The count is taken before the order, so that the check below sees a fresh query and not an
  // earlier one.
  const std::size_t asks = server.requestsNamed("holdpositionbyprice").size();
  screen->orderButtonClick();
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard()) << "a new card after Esc";
  // The card is taken once, so both confirmations reach the same card even if the screen has let
  // go of it after the first.
  auto card = screen->confirmationCard();
  card->okbuttonCilck();
  card->okbuttonCilck();  // a double confirmation sends once
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(server.requestsNamed("order_submit_no").size(), 1u);
  EXPECT_EQ(ui::alertMessage(window), QV_TurnDate_text("orderOutcomeUnknown"));
  EXPECT_TRUE(asked("holdpositionbyprice", asks + 1)) << "the holdings are asked again";
  EXPECT_EQ(orders.load(), 1);
  // The holding was bought, so the order sells (B_S 2) as a close (S_B 2) of a holding of today
  // (T_F 1), with the quantity typed in the panel.
  const auto sent = server.requestsNamed("order_submit_no")[0];
  EXPECT_EQ(sent.element("B_S"), "2");
  EXPECT_EQ(sent.element("S_B"), "2");
  EXPECT_EQ(sent.element("T_F"), "1");
  EXPECT_EQ(sent.element("Q"), "1");
}

// The replies are used in order: the first fills the screen, the second repeats the holding, and
// the third is empty, so the holding vanishes while a card is up.
TEST_F(TurnDateQueries, TheSingleHoldingCardShowsItsTextsLeavesByEscAndTellsOfAHoldingGone) {
  loaded();
  servlet().script("holdpositionbyprice", {listReply("holdpositionbyprice", {holding("5", "0301", "1", "1")}),
                                           listReply("holdpositionbyprice", {holding("5", "0301", "1", "1")}),
                                           listReply("holdpositionbyprice", {})});
  auto screen = show(std::make_shared<QV_TurnDateHoldingDetailVC>(screenClock));
  ASSERT_EQ(screen->rowCount(), 1);
  screen->cellSellOrTurnButtonClick(0);
  cellOf(screen->tableView(), 0)->findChild<platform::ui::TextField*>("priceTextField")->typeText("5800");
  screen->orderButtonClick();
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard()) << ui::alertMessage(window).toStdString();
  auto card = screen->confirmationCard();
  EXPECT_EQ(card->titleLabel()->text(), QV_TurnDate_text("rotSell") + "确认") << "the panel button's text";
  QStringList shown{card->titleLabel()->text(), card->confirmButton()->title(), card->cancelButton()->title()};
  for (auto* label : card->rowLabels()) shown << label->text();
  for (auto* value : card->rowValues()) shown << value->text();
  // Matches plain Latin letters with at most one underscore, the shape of a string key. An
  // untranslated "rotSell" would be caught, while Chinese texts and numbers such as 0301 pass.
  static const QRegularExpression kKey(QStringLiteral("^[A-Za-z]+_?[A-Za-z]*$"));
  for (const QString& text : shown) {
    EXPECT_FALSE(kKey.match(text).hasMatch()) << "a string key shown: " << text.toStdString();
    EXPECT_EQ(testsupport::orderBookOtherWordIn(text), std::nullopt) << text.toStdString();
  }
  EXPECT_TRUE(shown.contains("5")) << "the holding number";
  testsupport::saveScreenshot(window.widget(), "turndate_single_holding_card");

  // Esc leaves the card as its cancel does: nothing sent, the panel ready.
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(screen->confirmationCard());
  EXPECT_TRUE(server.requestsNamed("order_submit_no").empty());
  // The price typed earlier is still in the panel, so a second card comes up without filling in
  // the form again.
  screen->orderButtonClick();
  ui::settle();
  ASSERT_TRUE(screen->confirmationCard()) << "a new card";

  // The holding is gone while the card is up: confirming sends nothing and says so.
  screen->query();
  ASSERT_TRUE(asked("holdpositionbyprice", 2));
  screen->query();
  ASSERT_TRUE(asked("holdpositionbyprice", 3));
  ASSERT_EQ(screen->rowCount(), 0);
  // The card stays up although the list is empty; whether the holding still exists is checked on
  // confirming.
  ASSERT_TRUE(screen->confirmationCard());
  screen->confirmationCard()->okbuttonCilck();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == QV_TurnDate_text("holdingGone"); }))
      << ui::alertMessage(window).toStdString();
  EXPECT_TRUE(server.requestsNamed("order_submit_no").empty());
}

// Orders are listed with the highest number first, and each query sends the last update time it
// knows, so that the server can answer with what changed since.
TEST_F(TurnDateQueries, OrdersListByNumberAndTheFilterAsksNothing) {
  auto live = loaded();
  const auto order = [](const char* number, const char* side, const char* state) {
    return sim::Fields{{"OR_N", number}, {"TIME", "2024-01-02 09:30:00"}, {"STA", state}, {"TYPE", side},
                       {"SE_F", "3"},    {"TR_I", ""},  {"CO_I", "0301"}, {"PRI", "5790"}, {"QTY", "3"}, {"BAL", "0"}};
  };
  // The second reply has no rows but carries a later time, 777. The stored 555 must stay, so the
  // next query still starts from the last reply that brought orders.
  servlet().script("my_order_query",
                   {listReply("my_order_query", {order("999", "1", "1"), order("1000", "2", "4")}, {{"UT", "555"}}),
                    listReply("my_order_query", {}, {{"UT", "777"}})});
  auto screen = show(std::make_shared<QV_TurnDateOrderQueryVC>(screenClock));
  ASSERT_EQ(screen->rowCount(), 2);
  // Compared as text, "999" would come before "1000" in this descending order.
  EXPECT_EQ(screen->dataArray()[0].orderNumber, "1000") << "by number, not as text";
  EXPECT_EQ(screen->dataArray()[0].orderStatus, "") << "state 4 has no text";
  EXPECT_EQ(QString::fromUtf8(screen->dataArray()[0].orderType.data(), qsizetype(screen->dataArray()[0].orderType.size())), QV_TurnDate_text("orderType3"));
  testsupport::saveScreenshot(screen->view(), "turndate_order_query");
  screen->query();
  ASSERT_TRUE(asked("my_order_query", 2));
  EXPECT_EQ(server.requestsNamed("my_order_query")[1].element("UT"), "555");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
  EXPECT_EQ(live->orderLastUpdateTime(), 555) << "a reply without rows keeps the time";
  // The first entry after "all" is buy, and order 999 is the one with side 1.
  screen->sideFilter().choose(1);
  ASSERT_EQ(screen->rowCount(), 1);
  EXPECT_EQ(screen->dataArray()[0].orderNumber, "999");
  EXPECT_EQ(server.requestsNamed("my_order_query").size(), 2u) << "filtering asks nothing";
}

// Newer trades are asked with a positive count and older ones with a negative count, starting from
// the newest or the oldest trade in the cache. While the cache is empty there is no trade to start
// from, so both send an empty id.
TEST_F(TurnDateQueries, TradesPageFromTheCacheEndsAndShowTheTurnFee) {
  auto live = loaded();
  // A null fee leaves the SWAPFEE tag out altogether, which is a different case from a fee of 0.
  const auto trade = [](const char* number, const char* swapFee) {
    sim::Fields fields{{"TR_N", number}, {"OR_N", "1"},   {"TI", "2024-01-02 10:11:12"}, {"TY", "1"},
                       {"SE_F", "3"},    {"CO_I", "0301"}, {"PR", "5801"}, {"QTY", "5"}, {"O_PR", "5800"},
                       {"LIQPL", "0"},   {"COMM", "1.5"}};
    if (swapFee) fields.push_back({"SWAPFEE", swapFee});
    return fields;
  };
  // The first two replies are empty and keep the cache empty for both directions. Then 12 and 11
  // arrive, a newer page adds 13 and repeats 12, and an older page adds 10 and repeats 11, so four
  // trades remain in order.
  servlet().script("query_trade",
                   {listReply("query_trade", {}, {{"REW", "1"}}), listReply("query_trade", {}, {{"REW", "-1"}}),
                    listReply("query_trade", {trade("12", "2.5"), trade("11", nullptr)}, {{"REW", "1"}}),
                    listReply("query_trade", {trade("13", "0"), trade("12", "2.5")}, {{"REW", "1"}}),
                    listReply("query_trade", {trade("11", nullptr), trade("10", "1")}, {{"REW", "-1"}})});
  auto screen = show(std::make_shared<QV_TurnDateTradeQueryVC>(screenClock));
  ASSERT_TRUE(asked("query_trade", 1));
  screen->queryOlder();
  ASSERT_TRUE(asked("query_trade", 2));
  auto sent = server.requestsNamed("query_trade");
  EXPECT_EQ(sent[0].element("LAST_TRADE_ID"), "");
  EXPECT_EQ(sent[0].element("RECCNT"), "20");
  EXPECT_EQ(sent[1].element("LAST_TRADE_ID"), "");
  EXPECT_EQ(sent[1].element("RECCNT"), "-20");
  for (int page = 3; page <= 5; ++page) {
    if (page == 5)
      screen->queryOlder();
    else
      screen->query();
    // Each page is waited for before the next is asked, because the scripted replies are given out
    // in order and the next start id comes from the cache.
    ASSERT_TRUE(asked("query_trade", std::size_t(page)));
  }
  std::vector<std::string> numbers;
  for (const auto& t : *live->tradeArray()) numbers.push_back(t.tradeNumber.value_or(""));
  EXPECT_EQ(numbers, (std::vector<std::string>{"13", "12", "11", "10"})) << "a repeat at either end listed once";
  // The cache is filled before the screen has necessarily taken it over, so the rows are waited
  // for separately.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 4; })) << screen->rowCount();
  // Row 1 is trade 12 with a fee of 2.5; row 2 is trade 11, whose reply had no fee tag.
  EXPECT_EQ(screen->dataArray()[1].turnDateFee, "2.50");
  EXPECT_EQ(screen->dataArray()[2].turnDateFee, "0.00") << "no SWAPFEE";
  testsupport::saveScreenshot(screen->view(), "turndate_trade_query");
}

// The same order number arrives twice with different prices. The second must replace the first, so
// one row remains and shows 5810 instead of 5800.
TEST_F(TurnDateQueries, ConditionOrdersKeepOneRowPerNumber) {
  loaded();
  const auto condition = [](const char* price) {
    return sim::Fields{{"OR_N", "17"},   {"TIME", ""},     {"STA", "1"},        {"TYPE", "1"},      {"SE_F", "1"},
                       {"CO_I", "0301"}, {"PRI", price},   {"QTY", "2"},        {"EMDATE", "2024-01-02"},
                       {"CONEXPIRE", "2024-01-09"}, {"CONCO_I", "0301"}, {"CONPRICE", "3050"}, {"CONTYPE", "2"},
                       {"CONOPERATOR", "-2"}};
  };
  servlet().script("conditionorder_query",
                   {listReply("conditionorder_query", {condition("5800")}, {{"UT", "9"}}),
                    listReply("conditionorder_query", {condition("5810")}, {{"UT", "10"}})});
  auto screen = show(std::make_shared<QV_TurnDateConditionOrderQueryVC>(screenClock));
  ASSERT_TRUE(asked("conditionorder_query", 1));
  // An order notification makes the screen ask again at once, without its clock moving.
  platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kOrderNotification);
  ASSERT_TRUE(asked("conditionorder_query", 2));
  ASSERT_EQ(screen->rowCount(), 1);
  EXPECT_EQ(screen->dataArray()[0].price, "5810.00") << "the later values";
  // The condition text joins the three parts: CONTYPE 2 as 买一, CONOPERATOR -2 as <= and CONPRICE
  // 3050 with two decimals.
  EXPECT_EQ(screen->dataArray()[0].conditionPriceInfo, "买一<=3050.00");
  // The reply's TIME is empty, which is shown as two dashes instead of a blank.
  EXPECT_EQ(screen->dataArray()[0].orderTime, "--");
  testsupport::saveScreenshot(screen->view(), "turndate_condition_query");
}

}  // namespace
