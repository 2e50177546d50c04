// The time-bargain query tab against the loopback order-book server: the
// menu, the trade pages into the trade cache, the incremental order and
// condition-order queries with their side filter, the funds, the holdings
// with their closing hand-over, the holdings by price narrowed by a search,
// the commodity terms, and the reload rules.
#include <memory>
#include <string>
#include <vector>

#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderVC.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"
#include "TimebargainTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"
#include "support/Pump.h"
#include "support/RecordingTradeManagerBridge.h"
#include "support/UiTest.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

// Shows a query screen in the test window and checks both ends of it: the fields the servlet
// received and the rows or labels the screen made of the reply. Showing a screen sends its first
// query, so replies are scripted before show() and are used in the order of asking. Request counts
// run over the whole test, which is why many checks take a baseline first. How long a screen was
// away is measured on screenClock, moved by comeBack().
class TimebargainQueries : public TimebargainFixture {
 protected:
  void SetUp() override {
    TimebargainFixture::SetUp();
    for (const char* key : {"isFirstGotoHolding", "isFirstGotoCommodityInfoQuery"})
      platform::UserDefaults::standard()->setBool(key, true);  // no guide over the screens
    // The standard defaults are shared by the whole process, so a commodity left under this key by
    // an earlier test could decide which one the terms screen opens with.
    platform::UserDefaults::standard()->remove("commodityInfoForCommodityInfoQuery");
    Timebargain_registerScreens();
  }
  void TearDown() override {
    // The screen leaves the window while the server and market data it uses are still up, so the
    // base TearDown comes last.
    window.setRootViewController(nullptr);
    ui::settle();
    TimebargainFixture::TearDown();
  }
  // Makes the screen the root of a fresh navigation controller and returns once its activity
  // indicator is gone, which normally means that the first query has been answered. A timeout is
  // recorded as a failure but does not end the test. The second settle lets the views take up the
  // rows that arrived.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    nav = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(nav);
    ui::settle();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    ui::settle();
    return screen;
  }
  // Waits for at least `count` requests of this name since the test began. The result speaks of
  // requests, not replies: the extra 30 ms give the answer time to arrive, but a test that needs
  // the rows still waits for them itself.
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
  // Each record is a section of its own with its cell in row 0, so the section number is the index
  // into dataArray(). The section is scrolled into view and laid out before its cell is fetched.
  static QWidget* cellOf(platform::ui::TableView* table, int section) {
    table->scrollToRow({section, 0}, platform::ui::ScrollPosition::Top, false);
    ui::settle();
    QWidget* cell = table->cellForRowAtIndexPath({section, 0});
    EXPECT_NE(cell, nullptr) << "section " << section;
    // EXPECT does not end the test, so the table stands in for a missing cell and the caller's
    // findChild still has an object to work on.
    return cell ? cell : table;
  }
  // Hides and shows `screen` again after `away` on the screens' clock.
  void comeBack(platform::ui::ViewController& screen, std::chrono::milliseconds away) {
    // The clock has to move between the disappearance and the appearance, because the screen
    // compares these two moments to decide whether to reload.
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
    screenClock->advance(away);
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    ui::settle();
  }
  // Rows differ in number, side, profit and time and are otherwise alike. No trader is given,
  // which the detail row has to show as "--".
  static sim::Fields trade(const char* number, bool buy, const char* pl = "0", const char* time = "2024-01-02 10:11:12") {
    return {{"TR_N", number}, {"OR_N", "1"}, {"TI", time},       {"TY", buy ? "1" : "2"}, {"SE_F", "2"},
            {"CO_I", "0301"}, {"PR", "5801"}, {"QTY", "5"},      {"O_PR", "5800"},          {"LIQPL", pl},
            {"COMM", "1.5"}};
  }
  static sim::Reply tradePage(const std::vector<sim::Fields>& rows, const char* rew = "1") {
    auto reply = sim::Envelope::ok("query_trade");
    reply.field("REW", rew);
    for (const auto& row : rows) reply.row(row);
    // A page without rows still carries an empty list, so the screen reads it as no trades and not
    // as a reply lacking its list.
    if (rows.empty()) reply.list();
    return reply.reply();
  }
  // The side is passed as the raw code, so a test can also send one that is neither buy (1) nor
  // sell (2).
  static sim::Fields order(const char* number, const char* side, const char* ut = "") {
    (void)ut;
    return {{"OR_N", number}, {"TIME", "2024-01-02 09:30:00"}, {"STA", "1"}, {"TYPE", side}, {"SE_F", "1"},
            {"TR_I", ""},     {"CO_I", "0301"},               {"PRI", "5790"}, {"QTY", "3"}, {"BAL", "1.50"}};
  }
  // TTLREC follows from the rows, while the update time is given separately, so an empty page can
  // still bring a newer time.
  static sim::Reply orderPage(const std::vector<sim::Fields>& rows, const char* ut) {
    auto reply = sim::Envelope::ok("my_order_query");
    reply.field("TTLREC", std::to_string(rows.size())).field("UT", ut);
    for (const auto& row : rows) reply.row(row);
    if (rows.empty()) reply.list();
    return reply.reply();
  }

  // Kept as a member so that tests can push, pop and count controllers after show() has returned.
  std::shared_ptr<platform::ui::NavigationController> nav;
  // Apart from the clock that drives the polls, so a long absence can be played without running
  // any poll.
  std::shared_ptr<platform::ManualClock> screenClock = std::make_shared<platform::ManualClock>();
};

TEST_F(TimebargainQueries, TheMenuIsTheFifthTabAndPushesEachScreenByItsStoryboard) {
  loaded();
  ASSERT_EQ(QV_TimeBargainMainTradeVC::children()[4], QV_TimebargainMainListsVC::kIdentifier);
  EXPECT_NE(platform::ui::Storyboard::storyboardWithName("Timebargain_mainVC")
                .instantiate<QV_TimebargainMainListsVC>(QV_TimebargainMainListsVC::kIdentifier),
            nullptr)
      << "the menu in place of the stand-in";
  auto menu = show(std::make_shared<QV_TimebargainMainListsVC>());
  auto* table = menu->tableView();
  // The seven entries fall into sections of two, two, two and one.
  ASSERT_EQ(table->numberOfSections(), 4);
  EXPECT_EQ(table->numberOfRowsInSection(3), 1);
  testsupport::saveScreenshot(menu->view(), "timebargain_query_menu");
  const std::vector<std::pair<platform::ui::IndexPath, const char*>> rows = {
      {{0, 0}, "QV_TimebargainCommodityInfoQueryVC"}, {{0, 1}, "QV_TimebargainFirmInfoQueryVC"},
      {{1, 0}, "QV_TimebargainTradeQueryVC"},         {{1, 1}, "QV_TimebargainOrderQueryVC"},
      {{2, 0}, "QV_TimebargainHoldingCollectQueryVC"}, {{2, 1}, "QV_TimebargainHoldingDetailVC"},
      {{3, 0}, "QV_TimebargainConditionOrderQueryVC"}};
  for (const auto& [path, storyboard] : rows) {
    // entryIndex() turns section and row into a position in the flat entries() list, so this check
    // catches a menu whose layout and list have drifted apart.
    EXPECT_EQ(std::string(QV_TimebargainMainListsVC::entries()[std::size_t(QV_TimebargainMainListsVC::entryIndex(path))]
                              .storyboard),
              storyboard);
    table->tapRow(path);
    ui::settle();
    // Two controllers are the menu and the pushed screen. This must hold before back() is read,
    // which would otherwise return the menu itself.
    ASSERT_EQ(nav->viewControllers().size(), 2u) << storyboard;
    const auto pushed = nav->viewControllers().back();
    EXPECT_NE(dynamic_cast<TradeKit_BaseViewController*>(pushed.get()), nullptr) << storyboard;
    EXPECT_NE(platform::ui::Storyboard::storyboardWithName(storyboard).instantiateViewControllerWithIdentifier(storyboard),
              nullptr);
    // Back to the menu, so that the next tap again starts from one controller.
    nav->popViewController(false);
    ui::settle();
  }
}

TEST_F(TimebargainQueries, TradePagesAnchorOnTheCacheAndKeepEachTradeOnce) {
  auto live = loaded();
  // The replies in order of asking: the first page, an older page that repeats 1000002 and a newer
  // page that repeats 1000003. Six rows must merge into four trades.
  servlet().script("query_trade",
                   {tradePage({trade("1000003", true, "-0.001"), trade("1000002", false, "0.01", "2024-01-02 10:11:12 x")},
                              "7"),  // no REW narrowing: 7 is newer all the same
                    tradePage({trade("1000002", false, "-0.01"), trade("1000001", true)}, "-1"),
                    tradePage({trade("1000004", true), trade("1000003", true)}, "65536")});
  auto screen = show(std::make_shared<QV_TimebargainTradeQueryVC>(screenClock));
  ASSERT_TRUE(asked("query_trade", 1));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->dataArray().size() == 2; }));
  auto sent = server.requestsNamed("query_trade");
  ASSERT_EQ(sent.size(), 1u);
  // With nothing cached there is no trade to start from, so the anchor is empty and a positive
  // count asks for the newest 20.
  EXPECT_EQ(sent[0].element("LAST_TRADE_ID"), "");
  EXPECT_EQ(sent[0].element("RECCNT"), "20");
  ASSERT_EQ(screen->dataArray().size(), 2u);
  // Rounding -0.001 to two places keeps the minus sign. The colour goes by the value shown, so
  // "-0.00" is black like zero, while 0.01 is red.
  EXPECT_EQ(screen->dataArray()[0].transferProfit, "-0.00");
  EXPECT_EQ(TradeKit_QueryCell::signColour("-0.00"), QColor(0, 0, 0));
  EXPECT_EQ(TradeKit_QueryCell::signColour(screen->dataArray()[1].transferProfit), QColor(255, 0, 0));
  EXPECT_EQ(screen->dataArray()[1].tradeTime, "10:11:12") << "a time with two blanks shows the part between them";
  EXPECT_EQ(screen->dataArray()[0].commodityName, "白银");

  screen->queryOlder();  // a pull at the end
  ASSERT_TRUE(asked("query_trade", 2));
  sent = server.requestsNamed("query_trade");
  // Older trades are asked for from the smallest cached number, and the negative count gives the
  // direction.
  EXPECT_EQ(sent[1].element("LAST_TRADE_ID"), "1000002");
  EXPECT_EQ(sent[1].element("RECCNT"), "-20");
  screen->query();
  ASSERT_TRUE(asked("query_trade", 3));
  // The cache now runs from 1000003 down to 1000001, and a plain query asks for what is newer than
  // the greatest.
  EXPECT_EQ(server.requestsNamed("query_trade")[2].element("LAST_TRADE_ID"), "1000003");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->dataArray().size() == 4; }));
  std::vector<std::string> numbers;
  // The rows arrived as 3, 2, then 2, 1, then 4, 3, so this descending list shows that the cache
  // is ordered by number and not by arrival.
  for (const auto& t : *live->tradeArray()) numbers.push_back(t.tradeNumber.value_or(""));
  EXPECT_EQ(numbers, (std::vector<std::string>{"1000004", "1000003", "1000002", "1000001"}));
  EXPECT_EQ(screen->dataArray()[2].transferProfit, "-0.01") << "the later row of a repeated trade wins";

  // Only 1000002 was sent with side 2, so one of the four trades remains.
  screen->sideFilter().choose(2);  // sell
  EXPECT_EQ(screen->dataArray().size(), 1u);
  screen->toggleRow(0);
  cellOf(screen->tableView(), 0);
  testsupport::saveScreenshot(screen->view(), "timebargain_trade_query");
  EXPECT_EQ(text(cellOf(screen->tableView(), 0), "traderIDLabel"), "--");
}

TEST_F(TimebargainQueries, EmptyTradeCachePullsOlderWithoutAnAnchor) {
  loaded();
  servlet().script("query_trade", {tradePage({}), tradePage({}, "-1")});
  auto screen = show(std::make_shared<QV_TimebargainTradeQueryVC>(screenClock));
  ASSERT_TRUE(asked("query_trade", 1));
  // The header is what an empty list shows in place of rows.
  EXPECT_TRUE(screen->headerView()->isVisibleTo(screen->view()));
  // A pull at the end must still ask when there is no oldest trade to name: the anchor stays empty
  // and the count is -20.
  screen->queryOlder();
  ASSERT_TRUE(asked("query_trade", 2));
  EXPECT_EQ(server.requestsNamed("query_trade")[1].element("LAST_TRADE_ID"), "");
  EXPECT_EQ(server.requestsNamed("query_trade")[1].element("RECCNT"), "-20");
}

TEST_F(TimebargainQueries, OrdersAskSinceTheLastTimeWithRowsAndListByNumberGreatestFirst) {
  auto live = loaded();
  servlet().script("my_order_query", {orderPage({order("99", "1"), order("100", "2"), order("101", "3")}, "555"),
                                      orderPage({}, "777")});
  auto screen = show(std::make_shared<QV_TimebargainOrderQueryVC>(screenClock));
  auto sent = server.requestsNamed("my_order_query");
  ASSERT_EQ(sent.size(), 1u);
  // 0 asks for everything. The reply has rows, so its UT of 555 becomes the starting point of the
  // next query.
  EXPECT_EQ(sent[0].element("UT"), "0");
  EXPECT_EQ(live->orderLastUpdateTime(), 555);
  std::vector<std::string> numbers;
  for (const auto& o : screen->dataArray()) numbers.push_back(std::string(o.orderNumber));
  // Compared as text, "99" would come before "101" and "100". As numbers it comes last.
  EXPECT_EQ(numbers, (std::vector<std::string>{"101", "100", "99"})) << "by number, not as text";
  EXPECT_EQ(screen->dataArray()[0].quantity, "3");
  // The balance arrives as 1.50 and loses its trailing zero, and the time below loses its date.
  EXPECT_EQ(screen->dataArray()[0].balance, "1.5");
  EXPECT_EQ(screen->dataArray()[0].orderTime, "09:30:00");
  screen->toggleRow(0);
  auto* cell = cellOf(screen->tableView(), 0);
  // The row has no withdrawal time and an empty trader, and both cases show the same dashes.
  EXPECT_EQ(text(cell, "withdrawTimeLabel"), "--");
  EXPECT_EQ(text(cell, "traderIDLabel"), "--");
  testsupport::saveScreenshot(screen->view(), "timebargain_order_query");

  screen->query();
  ASSERT_TRUE(asked("my_order_query", 2));
  // The second query asks for changes since 555 and gets none. The 777 of that empty reply is
  // dropped, and the three orders already listed stay.
  EXPECT_EQ(server.requestsNamed("my_order_query")[1].element("UT"), "555");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
  EXPECT_EQ(live->orderLastUpdateTime(), 555) << "a reply without rows keeps the time";
  EXPECT_EQ(screen->dataArray().size(), 3u);

  // The choices are 0 for all, 1 for buy and 2 for sell. They select from the cached orders, so
  // order 101 with side 3 is hidden by both sides and returns under all.
  screen->sideFilter().choose(1);  // buy
  ASSERT_EQ(screen->dataArray().size(), 1u);
  EXPECT_EQ(screen->dataArray()[0].orderNumber, "99");
  screen->sideFilter().choose(2);
  ASSERT_EQ(screen->dataArray().size(), 1u);
  EXPECT_EQ(screen->dataArray()[0].orderNumber, "100") << "TYPE 3 shows only under all";
  screen->sideFilter().choose(0);
  EXPECT_EQ(screen->dataArray().size(), 3u);
  EXPECT_EQ(server.requestsNamed("my_order_query").size(), 2u) << "filtering asks nothing";
}

TEST_F(TimebargainQueries, ListsReloadOnTheirNotificationsAndAfter21WholeSecondsAway) {
  loaded();
  auto screen = show(std::make_shared<QV_TimebargainOrderQueryVC>(screenClock));
  // A baseline instead of a fixed number, so the checks below depend only on the requests they
  // cause themselves.
  std::size_t count = server.requestsNamed("my_order_query").size();
  // 20900 ms are 20 whole seconds, one short of the limit, so coming back must not ask. The 21000
  // ms further down reach it exactly.
  comeBack(*screen, std::chrono::milliseconds(20900));
  // Gives an unwanted request time to reach the server, since its absence is what is checked.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.requestsNamed("my_order_query").size(), count);
  comeBack(*screen, std::chrono::milliseconds(21000));
  ASSERT_TRUE(asked("my_order_query", ++count));
  // The notification reloads at once, without any time having passed on the screens' clock.
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kOrderNotification);
  ASSERT_TRUE(asked("my_order_query", ++count));

  auto condition = show(std::make_shared<QV_TimebargainConditionOrderQueryVC>(screenClock));
  // The first query has to be in before the baseline is taken, or it could pass for the one the
  // notification causes.
  ASSERT_TRUE(asked("conditionorder_query", 1));
  const std::size_t conditions = server.requestsNamed("conditionorder_query").size();
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kOrderNotification);
  EXPECT_TRUE(asked("conditionorder_query", conditions + 1)) << "an order broadcast re-queries condition orders";
}

TEST_F(TimebargainQueries, ConditionOrdersShowTheirConditionStateAndTime) {
  auto live = loaded();
  auto reply = sim::Envelope::ok("conditionorder_query");
  reply.field("UT", "900").field("TTLREC", "2");
  // The first row uses known codes throughout. The second has an unknown state, side and condition
  // type, an unlisted commodity and no time, to show what each falls back to.
  reply.row(sim::Fields{{"OR_N", "9000007"}, {"TIME", "2024-01-02 10:00:00"}, {"STA", "1"}, {"TYPE", "1"}, {"SE_F", "1"},
                        {"CO_I", "0301"}, {"PRI", "5800"}, {"QTY", "2"}, {"CONCO_I", "0301"}, {"CONPRICE", "3500"},
                        {"CONTYPE", "2"}, {"CONOPERATOR", "-2"}});
  reply.row(sim::Fields{{"OR_N", "9000008"}, {"STA", "7"}, {"TYPE", "5"}, {"SE_F", "1"}, {"CO_I", "0399"}, {"PRI", "1"},
                        {"QTY", "1"}, {"CONPRICE", "3500"}, {"CONTYPE", "9"}, {"CONOPERATOR", "1"}});
  servlet().script("conditionorder_query", {reply.reply()});
  auto screen = show(std::make_shared<QV_TimebargainConditionOrderQueryVC>(screenClock));
  ASSERT_TRUE(asked("conditionorder_query", 1));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->dataArray().size() >= 2; }));
  EXPECT_EQ(server.requestsNamed("conditionorder_query").back().element("UT"), "0");
  // The condition orders keep an update time of their own, apart from that of the plain orders.
  EXPECT_EQ(live->conditionOrderLastUpdateTime(), 900);
  ASSERT_GE(screen->dataArray().size(), 2u);
  EXPECT_EQ(screen->dataArray()[1].orderNumber, "9000007");
  const auto& unknown = screen->dataArray()[0];  // greatest number first
  // Condition type 9 has no name, so only the operator and the price remain: 1 gives ">" and 3500
  // gives "3500.00".
  EXPECT_EQ(unknown.conditionPriceInfo, ">3500.00");
  EXPECT_EQ(unknown.orderStatus, "");
  // An absent time becomes dashes, while the unknown state above stays blank and the unlisted
  // commodity below shows its bare code.
  EXPECT_EQ(unknown.orderTime, "--");
  EXPECT_EQ(unknown.commodityName, "0399");
  // With known codes the type comes first: 2 gives 买一, operator -2 gives "<=" and the price
  // follows with two decimals.
  EXPECT_EQ(screen->dataArray()[1].conditionPriceInfo, "买一<=3500.00");
  EXPECT_EQ(screen->dataArray()[1].orderStatus,
            QV_TimebargainSelectItemsUtil::lists().getSelectItemsValue(
                QV_TimebargainSelectItemsUtil::lists().getConditionOrderStateSelectItems(), std::int64_t{1}));
  // The check above compares with a table lookup, which would also hold if both sides were empty,
  // so the text must be there as well.
  EXPECT_FALSE(screen->dataArray()[1].orderStatus.empty());
  auto* badge = cellOf(screen->tableView(), 0)->findChild<platform::ui::Label*>(QStringLiteral("orderTypeLabel"));
  ASSERT_NE(badge, nullptr);
  // isVisibleTo() asks whether the label would show once the screen does, so the answer depends on
  // the label's own hiding. The known side in the next section is the counterpart.
  EXPECT_FALSE(badge->isVisibleTo(screen->view())) << "an unknown side gets no badge";
  EXPECT_TRUE(cellOf(screen->tableView(), 1)->findChild<platform::ui::Label*>(QStringLiteral("orderTypeLabel"))->isVisibleTo(screen->view()));
  testsupport::saveScreenshot(screen->view(), "timebargain_condition_query");
}

TEST_F(TimebargainQueries, FundsShowTheFirmAndTheRatio) {
  loaded();
  auto reply = sim::Envelope::ok("firm_info");
  reply.fields({{"FI", "88"}, {"FN", "ABC"}, {"RM", "10000"}, {"UF", "5000"}, {"EQT", "1234567.891"}, {"CF", "-1234.5"}});
  servlet().script("firm_info", {reply.reply()});
  auto screen = show(std::make_shared<QV_TimebargainFirmInfoQueryVC>(screenClock));
  EXPECT_EQ(screen->value("firmInfoLabel"), "88(ABC)");
  // The ratio agrees with (10000 + 5000) / 10000 x 100, taken from RM and UF.
  EXPECT_EQ(screen->value("fundsRiskLabel"), "150.00%");
  // Amounts are rounded to two places and grouped by thousands, with the minus sign kept in front.
  EXPECT_EQ(screen->value("rightLabel"), "1,234,567.89");
  EXPECT_EQ(screen->value("lastFloatLabel"), "-1,234.50");
  // An amount the reply does not give reads as zero, not as dashes.
  EXPECT_EQ(screen->value("otherChangeLabel"), "0.00");
  testsupport::saveScreenshot(screen->view(), "timebargain_firm_info");
  const auto count = server.requestsNamed("firm_info").size();
  // The funds are asked for again on this notification, without the screen leaving the window.
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kDelayOrderNotification);
  EXPECT_TRUE(asked("firm_info", count + 1));
}

// Calls the row builder directly with hand-made records, so no market is loaded. The lookup passed
// in knows only commodity 9, which leaves 10 as the unlisted case.
TEST_F(TimebargainQueries, HoldingRowsSortByCodeAsTextAndDropEmptyOnes) {
  auto row = [](const char* id, const char* buy, const char* sell) {
    Timebargain_HoldingQueryRepRecVO r;
    r.commodityID = id;
    r.buyHolding = buy;
    r.sellHolding = sell;
    r.buyEvenPrice = "999.999";
    r.sellEvenPrice = "0";
    r.floatProfit = "50";
    r.margin = "0";
    r.canSellGoods = "7";
    return r;
  };
  Timebargain_CommodityQueryRepRecVO listed;
  listed.commodityID = "9";
  listed.commodityName = "九";
  listed.tradeUnit = "2";
  listed.tradeMode = "2";
  listed.breedID = "B9";
  const auto rows = TradeKit_holdingRowsOf<Timebargain_HoldingQueryRepRecVO, Timebargain_CommodityQueryRepRecVO>(
      {row("9", "5", "3"), row("8", "0", "0"), row("10", "0", "4")},
      [&](const std::string& id) { return id == "9" ? &listed : nullptr; }, [](const std::string&) { return false; });
  // Commodity 8 has neither a buy nor a sell holding and is dropped. "10" comes before "9" because
  // the codes are compared as text.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].commodityID, "10");
  // The total adds both sides and the net takes sell from buy: 0 + 4 and 0 - 4 here, 5 + 3 and 5 -
  // 3 for commodity 9.
  EXPECT_EQ(rows[0].totalHolding, 4);
  EXPECT_EQ(rows[0].netOrders, -4);
  EXPECT_EQ(rows[0].profitLossRatio, "--") << "an unlisted commodity has no unit to divide by";
  EXPECT_EQ(rows[0].commodityName, "10");
  EXPECT_EQ(rows[1].totalHolding, 8);
  EXPECT_EQ(rows[1].netOrders, 2);
  // 999.999 rounds up to 1,000.00, so the grouping comma has to be set after rounding.
  EXPECT_EQ(rows[1].buyEvenPrice, "1,000.00");
  EXPECT_EQ(rows[1].margin, "0.00");
  EXPECT_EQ(rows[1].profitLossRatio, "0.50%");  // 50 / (2 x 999.999 x 5) x 100
  EXPECT_EQ(rows[1].tradeMode, 2);
  struct Case {
    int mode;
    bool direct;
    int layout;
  };
  // In modes 1 and 2 the flag decides: with it the layout is 0, without it the mode's own number.
  // Modes 3 and 7 give layout 3 even with the flag set, and so does 4 without it.
  for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{1, false, 1}, Case{2, true, 0}, Case{2, false, 2},
                        Case{3, true, 3}, Case{4, false, 3}, Case{7, true, 3}})
    EXPECT_EQ(TradeKit_closeLayout(c.mode, c.direct), c.layout) << c.mode << " " << c.direct;
}

TEST_F(TimebargainQueries, ClosingFromAHoldingOpensTheBuyOrSellTabWithTheRecord) {
  loaded();
  auto container = std::make_shared<QV_TimeBargainMainTradeVC>();
  nav = std::make_shared<platform::ui::NavigationController>(container);
  window.setRootViewController(nav);
  ui::settle();
  // A sold holding is closed by buying and a bought one by selling. The buy round therefore takes
  // row 1 (0302, sold 1) to tab 0, and the sell round takes row 0 (0301, bought 2) to tab 1.
  for (const bool buy : {true, false}) {
    // Made anew in each round, because the hand-over takes the screen off the navigation stack.
    auto screen = std::make_shared<QV_TimebargainHoldingCollectQueryVC>(screenClock);
    nav->pushViewController(screen, false);
    ui::settle();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 2; }));
    // The demo trader holds 0301 (bought 2) and 0302 (sold 1).
    EXPECT_EQ(screen->dataArray()[0].commodityID, "0301");
    screen->toggleRow(0);
    cellOf(screen->tableView(), 0);
    if (buy) testsupport::saveScreenshot(screen->view(), "timebargain_holding_collect");
    screen->goRotate(buy ? 1 : 0, buy);
    ui::settle();
    // Only the container is left, so the user lands on its tab and not on a screen above it.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(container->selectVC(), buy ? 0 : 1);
    auto* order = dynamic_cast<TradeKit_OrderBookOrderVC*>(container->VCArray()[buy ? 0 : 1].get());
    ASSERT_NE(order, nullptr);
    // The order screen closes the holding: its commodity and the quantity that may be closed.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !order->quantityTF()->text().isEmpty(); }));
    // Only the start is compared, as the field may hold more than the code.
    EXPECT_TRUE(order->commodityTF()->text().startsWith(buy ? "0302" : "0301")) << order->commodityTF()->text().toStdString();
    EXPECT_EQ(order->quantityTF()->text(), buy ? "1" : "2");
  }
}

TEST_F(TimebargainQueries, HoldingDetailNarrowsToTheChosenCommodityWhileShown) {
  loaded();
  auto screen = show(std::make_shared<QV_TimebargainHoldingDetailVC>(screenClock));
  // The demo trader's two lots of 0301 (the later one without REMAINDAY) and one of 0302.
  ASSERT_EQ(screen->rowCount(), 3);
  EXPECT_EQ(screen->dataArray()[0].remainDay, "12");
  EXPECT_EQ(screen->dataArray()[1].remainDay, "--");
  EXPECT_EQ(screen->dataArray()[1].price, "5920.00");
  EXPECT_EQ(screen->dataArray()[2].commodityID, "0302");
  // The first query names no commodity and so returns all the lots.
  EXPECT_EQ(server.requestsNamed("holdpositionbyprice")[0].element("C_I"), "");
  testsupport::saveScreenshot(screen->view(), "timebargain_holding_detail");
  screen->searchCommodityInfo();
  ui::settle();
  auto* search = ui::topScreenAs<TradeKit_SearchViewController>(window);
  ASSERT_NE(search, nullptr);
  // The search works on an index that is built first, and text entered before it is ready might
  // find nothing.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return search->isIndexReady(); }));
  search->searchBar()->setText("0302");
  search->searchWithText("0302");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return search->rowsShown().size() == 1; }));
  // Choosing the result sends the second query, now with 0302 in C_I, and the list shrinks from
  // three lots to one.
  search->historyTableView()->tapRow({0, 0});
  ASSERT_TRUE(asked("holdpositionbyprice", 2));
  EXPECT_EQ(server.requestsNamed("holdpositionbyprice")[1].element("C_I"), "0302");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 1; }));
  // Opens the search again, this time to leave it without a choice, which lifts the restriction to
  // 0302.
  screen->searchCommodityInfo();
  ui::settle();
  ui::topScreenAs<TradeKit_SearchViewController>(window)->closeSearch();
  ASSERT_TRUE(asked("holdpositionbyprice", 3));
  EXPECT_EQ(server.requestsNamed("holdpositionbyprice")[2].element("C_I"), "") << "closed without a choice: all";

  auto reply = sim::Envelope::ok("holdpositionbyprice");
  // REMAINDAY is missing and DEADLINE is empty, and both must end as dashes, while a margin of 0
  // is a real amount and shows as 0.00.
  reply.field("TTLREC", "1").row(sim::Fields{{"CO_I", "0301"}, {"BS", "3"}, {"PRC", "3500"}, {"QTY", "5"},
                                             {"MAR", "0"}, {"DEADLINE", ""}, {"HOLDDATE", "2024-01-02"}});
  servlet().script("holdpositionbyprice", {reply.reply()});
  // Long enough away for the screen to ask again. The restriction was lifted before, so this
  // fourth query names no commodity either.
  comeBack(*screen, std::chrono::milliseconds(21000));
  ASSERT_TRUE(asked("holdpositionbyprice", 4));
  EXPECT_EQ(server.requestsNamed("holdpositionbyprice")[3].element("C_I"), "");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 1; }));
  const auto& row = screen->dataArray()[0];
  EXPECT_EQ(row.remainDay, "--");
  EXPECT_EQ(row.deadLine, "--");
  EXPECT_EQ(row.price, "3500.00");
  EXPECT_EQ(row.quantity, "5");
  EXPECT_EQ(row.margin, "0.00");
}

TEST_F(TimebargainQueries, CommodityTermsShowTheRememberedCommodityAndEmptyOnlyUnknownCodes) {
  auto live = loaded();
  // Stored before the screen is made, because the screen reads the remembered commodity when it
  // opens.
  TradeKit_InfoQueryMemory::remember(kTrader, "0306");  // suspended: the first listed instead
  auto screen = show(std::make_shared<QV_TimebargainCommodityInfoQueryVC>());
  // The last request is the screen's own, as loading a market uses the same query.
  EXPECT_EQ(server.requestsNamed("query_commodity").back().element("C_I"), "0301");
  EXPECT_EQ(screen->value("commodityName"), "白银");
  EXPECT_EQ(screen->value("status"), "正常交易");
  EXPECT_EQ(screen->value("buyMargin"), "2,000") << "by quantity: the digits as received";
  EXPECT_EQ(screen->value("buyTradeFee"), "0.03%") << "a fee of 0.0003 of the amount, given in per cent";
  testsupport::saveScreenshot(screen->view(), "timebargain_commodity_info");

  Timebargain_CommodityQueryRepRecVO odd;
  odd.commodityName = "X";
  odd.commodityStatus = "9";
  odd.marginAlgorithm = "1";
  odd.buyMargin = "5";
  odd.tradeFeeAlgorithm = "2";
  odd.buyTradeFee = "12000.5";
  odd.lastPrice = "0";
  const auto terms = QV_TimebargainCommodityInfoQueryVC::termsOf(odd);
  // The terms are read by position below, so the test ends here if their number is not what those
  // positions assume.
  ASSERT_EQ(terms.size(), 27u);
  EXPECT_EQ(terms[0], "X");
  EXPECT_EQ(terms[2], "") << "a code outside its table";
  EXPECT_EQ(terms[4], "0.00");
  // Margin algorithm 1 prints the 5 as 5.00%, without multiplying it by 100. Fee algorithm 2 shows
  // an amount, grouped but with its decimals as received: 12000.5 becomes 12,000.5.
  EXPECT_EQ(terms[11], "5.00%");
  EXPECT_EQ(terms[16], "12,000.5");
  EXPECT_EQ(terms[13], "") << "an absent trade mode shows nothing";
  EXPECT_EQ(terms[14], "") << "nor an absent settlement";
  odd.commodityStatus = std::nullopt;
  odd.tradeMode = "";
  EXPECT_EQ(QV_TimebargainCommodityInfoQueryVC::termsOf(odd)[2], "") << "an absent status";
  EXPECT_EQ(QV_TimebargainCommodityInfoQueryVC::termsOf(odd)[13], "") << "an empty trade mode";
  // "0" is a real trade mode with a name of its own, so it must not be treated like the absent or
  // empty one before it.
  odd.tradeMode = "0";
  EXPECT_EQ(QV_TimebargainCommodityInfoQueryVC::termsOf(odd)[13], "标准");

  // Another controller on top makes the terms screen disappear, and that is when it stores its
  // commodity. 0301 thus replaces the 0306 remembered at the start.
  nav->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  ui::settle();
  EXPECT_EQ(TradeKit_InfoQueryMemory::commodityOf(kTrader), "0301") << "remembered when the screen goes";
  (void)live;
}

TEST_F(TimebargainQueries, TheFilterListHidesOnATouchOutsideWithoutChoosing) {
  loaded();
  auto screen = show(std::make_shared<QV_TimebargainOrderQueryVC>(screenClock));
  auto* list = screen->sideFilter().setView();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tableViewFrame().height(), 110);
  // Opens the list. It must be visible before the click, or its being hidden afterwards would
  // prove nothing.
  screen->sideFilter().toggle();
  ui::settle();
  ASSERT_TRUE(list->isVisible());
  // The point lies in the list's view but outside its table, which is 110 high. It is mapped to
  // the window because the click is given in window coordinates.
  ASSERT_TRUE(ui::clickAt(window, list->mapTo(window.widget(), QPoint(10, 500))));
  ui::settle();
  EXPECT_FALSE(list->isVisible());
  // The title still names the choice for all, so the touch closed the list without selecting a
  // side.
  EXPECT_EQ(screen->sideFilter().buttonTitle(), "全部");
}

}  // namespace
