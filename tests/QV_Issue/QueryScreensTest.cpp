// The issue query screens against the loopback issue server: the order and
// trade lists with their side filter, paging and unfolding rows, the query
// menu, firm funds, holdings with their totals and hand-over to the sell
// tab, holding details narrowed by a chosen commodity, the commodity
// parameters, the first-use guides and the trade-day switch.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_EnquiryViewController.h"
#include "QV_Issue/Controller/Issue_FirmInfoVC.h"
#include "QV_Issue/Controller/Issue_HoldingDetailsQueryVC.h"
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Controller/Issue_OrderQueryVC.h"
#include "QV_Issue/Controller/Issue_QueryCommodityVC.h"
#include "QV_Issue/Controller/Issue_TradeQueryVC.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

// Tests here share one pattern: seed the cache or script the server's replies, show a screen, then
// check its widgets against the requests the server recorded. The navigation controller is a
// member, so a test can still look at pushed and popped screens after show() has returned.
class IssueQueryScreens : public IssueFixture {
 protected:
  // `screen` shown in a navigation controller of the key window, its first
  // request answered.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    nav = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(nav);
    // Settling comes first so that the screen can appear and start its request. An indicator not
    // yet shown would satisfy the wait below at once.
    ui::settle();
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value. A timeout is recorded as a failure and the test goes on with the screen.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    return screen;
  }
  // Waits until `name` was asked `count` times in all.
  bool asked(const char* name, std::size_t count) {
    // The count covers the whole test, so callers add to a size taken earlier instead of passing
    // an increment. More requests than asked for also pass, which is why tests that need an exact
    // number compare the size afterwards. The comma expression settles only once the count is
    // reached; a timeout returns false without settling.
    return testsupport::pumpUntil([&] { return server.requestsNamed(name).size() >= count; }) &&
           (ui::settle(), true);
  }
  // Fills the client's own row type for the cache, whereas trade() builds fields for a server
  // reply. Commodity, quantity and time are the same in each row, so rows differ by number, state
  // and side alone.
  static Issue_OrderInfo order(const char* number, const char* state, bool buy) {
    Issue_OrderInfo row;
    row.orderNO = number;
    row.STA = state;
    row.commodityID = "0101";
    row.TYPE = buy ? "1" : "2";
    row.PRI = "5790";
    row.QTY = "3";
    row.BAL = "1";
    row.orderTime = "2024-01-02 10:00:00";
    return row;
  }
  // `pl` goes into LIQPL, the value the colour test varies; the other tests leave it at "0".
  static sim::Fields trade(const char* number, bool buy, const char* pl = "0") {
    return {{"TR_N", number}, {"OR_N", "1"},       {"TI", "2024-01-02 10:11:12"}, {"TY", buy ? "1" : "2"},
            {"CO_I", "0101"}, {"PR", "5801"},      {"QTY", "5"},                  {"O_PR", "0"},
            {"LIQPL", pl},    {"COMM", "1.5"}};
  }
  static sim::Reply tradePage(const std::vector<sim::Fields>& rows) {
    auto reply = sim::Envelope::ok("query_trade");
    reply.field("REW", "0");
    for (const auto& row : rows) reply.row(row);
    if (rows.empty()) reply.list();
    return reply.reply();
  }
  static QString text(QWidget* root, const char* name) {
    auto* label = root->findChild<platform::ui::Label*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
  }
  // The cell of `section`, scrolled into view.
  static QWidget* cellOf(platform::ui::TableView* table, int section) {
    // The scroll is not animated, so the position is final once the events have settled and the
    // cell can be looked up. If there is no cell, the failure is recorded and the table itself is
    // returned, which lets callers go on with findChild without a null check.
    table->scrollToRow({section, 0}, platform::ui::ScrollPosition::Top, false);
    ui::settle();
    QWidget* cell = table->cellForRowAtIndexPath({section, 0});
    EXPECT_NE(cell, nullptr) << "section " << section;
    return cell ? cell : table;
  }

  std::shared_ptr<platform::ui::NavigationController> nav;
  // Time on this clock moves only through advance(), so screens built with it can be tested at an
  // exact age without waiting.
  std::shared_ptr<platform::ManualClock> screenClock = std::make_shared<platform::ManualClock>();
};

// The six orders carry states 1 to 6; numbers 1, 3, 4 and 6 are buys, 2 and 5 are sells. The buy
// filter must therefore leave four rows, and going back to all must bring six.
TEST_F(IssueQueryScreens, OrderQueryListsEveryStateAndFiltersBySideWithoutAsking) {
  auto live = loaded();
  live->cacheOrderArray({order("9000001", "1", true), order("9000002", "2", false), order("9000003", "3", true),
                         order("9000004", "4", true), order("9000005", "5", false), order("9000006", "6", true)});
  live->setOrderLastUpdateTime(1000000);  // the server has nothing newer
  auto screen = show(std::make_shared<Issue_OrderQueryVC>());
  ASSERT_EQ(screen->dataArray().size(), 6u) << "every state is listed";
  EXPECT_EQ(Issue_OrderQueryVC::orderStateText(4), "--");
  EXPECT_EQ(Issue_OrderQueryVC::orderStateText(6), "部分成交后撤单");
  // Rows run from the newest number down: section 0 is 9000006, section 1 is 9000005 and section 2
  // is 9000004.
  EXPECT_EQ(text(cellOf(screen->tableView(), 2), "orderStateLab"), "--") << "order 9000004 of state 4";
  EXPECT_EQ(text(cellOf(screen->tableView(), 0), "quantityLab"), "3/1");
  testsupport::saveScreenshot(screen->view(), "order_query");

  // Taken before the first choice. The notification below accounts for the one extra request, so
  // the final comparison with queries + 1 shows that neither choose() call asked the server.
  const auto queries = server.requestsNamed("my_order_query").size();
  screen->sideFilter().choose(1);  // buy
  EXPECT_EQ(screen->sideFilter().buttonTitle(), "买入");
  std::vector<std::string> listed;
  for (const auto& o : screen->dataArray()) listed.push_back(*o.orderNO);
  EXPECT_EQ(listed, (std::vector<std::string>{"9000006", "9000004", "9000003", "9000001"}));
  // A refresh keeps the choice.
  platform::NotificationCenter::defaultCenter().post(kIssue_OrderStatusNotification);
  ASSERT_TRUE(asked("my_order_query", queries + 1)) << "the order notification asks again";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
  // Four rows after the refresh mean the buy filter was applied again to the new list; a lost
  // choice would give six.
  EXPECT_EQ(screen->dataArray().size(), 4u);
  screen->sideFilter().choose(0);
  EXPECT_EQ(screen->dataArray().size(), 6u);
  EXPECT_EQ(server.requestsNamed("my_order_query").size(), queries + 1) << "filtering asks nothing";
}

TEST_F(IssueQueryScreens, OrderQueryShowsNoDataForAnEmptySide) {
  auto live = loaded();
  live->cacheOrderArray({order("9000001", "1", true)});
  live->setOrderLastUpdateTime(1000000);
  auto screen = show(std::make_shared<Issue_OrderQueryVC>());
  // Side 2 is sell, while the only cached order is a buy, so the filtered list is empty although
  // the cache is not.
  screen->sideFilter().choose(2);
  EXPECT_TRUE(screen->dataArray().empty());
  ASSERT_NE(screen->headerView(), nullptr);
  // isVisibleTo asks whether the header would be seen if the screen's view were, so the answer
  // does not depend on the state of the window around it.
  EXPECT_TRUE(screen->headerView()->isVisibleTo(screen->view())) << "orders of the other side stay cached";
}

// The sign of RECCNT gives the direction and LAST_TRADE_ID the starting point. The first request
// sends 20 with no anchor, the next -20 below 1000002, and the last 20 above 1000003. The first
// page of 3, 2, 3 lists as 3, 2; the second page of 1, 3 adds only 1000001.
TEST_F(IssueQueryScreens, TradeQueryAnchorsPagesOnTheCacheAndListsATradeOnce) {
  loaded();
  auto& servlet = server.servlet(kServlet);
  // Newest first as the server may send them; 1000003 twice, in one page and again in the next.
  servlet.script("query_trade", {tradePage({trade("1000003", true), trade("1000002", false), trade("1000003", true)}),
                                 tradePage({trade("1000001", true), trade("1000003", true)}), tradePage({})});
  auto screen = show(std::make_shared<Issue_TradeQueryVC>());
  auto sent = server.requestsNamed("query_trade");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("RECCNT"), "20");
  EXPECT_EQ(sent[0].element("LAST_TRADE_ID").value_or(""), "") << "an empty cache has no anchor";
  std::vector<std::string> listed;
  for (const auto& t : screen->dataArray()) listed.push_back(*t.tradeNO);
  EXPECT_EQ(listed, (std::vector<std::string>{"1000003", "1000002"}));

  screen->moreTradeData();
  ASSERT_TRUE(asked("query_trade", 2));
  // The server records a request before the client has taken in the reply, so the wait is on the
  // rows: two already listed plus the one new trade.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->dataArray().size() == 3; }));
  sent = server.requestsNamed("query_trade");
  EXPECT_EQ(sent[1].element("RECCNT"), "-20");
  EXPECT_EQ(sent[1].element("LAST_TRADE_ID"), "1000002") << "below the oldest cached";
  listed.clear();
  for (const auto& t : screen->dataArray()) listed.push_back(*t.tradeNO);
  EXPECT_EQ(listed, (std::vector<std::string>{"1000003", "1000002", "1000001"}));

  // Order changes do not refresh trades; a trade notification does.
  platform::NotificationCenter::defaultCenter().post(kIssue_OrderStatusNotification);
  // A request that must not come cannot be waited for. Events are settled instead, and the count
  // must still be 2.
  ui::settle();
  EXPECT_EQ(server.requestsNamed("query_trade").size(), 2u);
  platform::NotificationCenter::defaultCenter().post(Issue_sysTimeThread::kTradeNotification);
  ASSERT_TRUE(asked("query_trade", 3));
  sent = server.requestsNamed("query_trade");
  EXPECT_EQ(sent[2].element("RECCNT"), "20");
  EXPECT_EQ(sent[2].element("LAST_TRADE_ID"), "1000003") << "above the newest cached";
  // The row count is 3 both before and after this reply, so it cannot show that the reply was
  // handled; the indicator can.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
  EXPECT_EQ(screen->dataArray().size(), 3u) << "an empty page changes nothing";
}

TEST_F(IssueQueryScreens, TradeRowsUnfoldOneAtATimeAndColourTheirProfit) {
  loaded();
  server.servlet(kServlet).reply(
      "query_trade", tradePage({trade("1000006", true, "-3"), trade("1000005", false, "4"), trade("1000004", true, "0"),
                                trade("1000003", true), trade("1000002", true), trade("1000001", true)}));
  auto screen = show(std::make_shared<Issue_TradeQueryVC>());
  ASSERT_EQ(screen->dataArray().size(), 6u);
  // Section 0 is trade 1000006 with a result of -3 and is green, section 1 gained 4 and is red,
  // and section 2 stands at 0 and is dark grey. Rows are listed from the newest, so the sections
  // follow the order of the reply.
  const struct {
    int section;
    QColor colour;
  } colours[] = {{0, QColor(0, 153, 0)}, {1, QColor(233, 48, 56)}, {2, QColor(51, 51, 51)}};
  for (const auto& c : colours) {
    auto* label = cellOf(screen->tableView(), c.section)->findChild<platform::ui::Label*>("buySell");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor(), c.colour) << "row " << c.section;
  }
  // Unfolding a row folds the one open before it: after sections 2 and then 5, only 5 may be long.
  // Code that sizes or builds cells relies on this state through isLong().
  screen->replaceCellClass(2);
  EXPECT_TRUE(screen->rows().isLong(2));
  screen->replaceCellClass(5);
  EXPECT_FALSE(screen->rows().isLong(2));
  EXPECT_TRUE(screen->rows().isLong(5));
  ui::settle();
  auto* unfolded = cellOf(screen->tableView(), 5);
  EXPECT_EQ(text(unfolded, "tradeNO"), "1000001");
  // The reply carries "2024-01-02 10:11:12"; the unfolded row shows the time without the date.
  EXPECT_EQ(text(unfolded, "tradeTime"), "10:11:12");
  EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), {5, 0}), Issue_TradeQueryVC::kLongRowHeight);
  screen->replaceCellClass(0);
  cellOf(screen->tableView(), 0);
  testsupport::saveScreenshot(screen->view(), "trade_query");
  // Folding by hand is a separate call. Until here a row was folded only because another one was
  // opened.
  screen->replaceShortCell(0);
  EXPECT_FALSE(screen->rows().isLong(0));
}

TEST_F(IssueQueryScreens, ListsReloadOnReappearingAfter21WholeSeconds) {
  loaded();
  auto screen = show(std::make_shared<Issue_HoldingQueryVC>(screenClock));
  const auto before = server.requestsNamed("holding_query").size();
  struct Case {
    std::chrono::milliseconds away;
    bool reloads;
  };
  // The two cases sit on both sides of the limit: 20,900 ms away asks nothing, 21,000 ms asks
  // once. The appearance calls come in begin and end pairs, out and back in, so the same screen
  // leaves and returns without the window's root being changed.
  for (const Case& c : {Case{std::chrono::milliseconds(20900), false}, Case{std::chrono::milliseconds(21000), true}}) {
    // This local hides the fixture's asked(), which is why the call below goes through `this`.
    const auto asked = server.requestsNamed("holding_query").size();
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    screenClock->advance(c.away);
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    ui::settle();
    if (c.reloads) {
      ASSERT_TRUE(this->asked("holding_query", asked + 1));
    }
    EXPECT_EQ(server.requestsNamed("holding_query").size(), asked + (c.reloads ? 1 : 0)) << c.away.count() << " ms";
  }
  // Over both trips together there is exactly one more request, the one from the longer absence.
  EXPECT_EQ(server.requestsNamed("holding_query").size(), before + 1);
}

TEST_F(IssueQueryScreens, QueryMenuPushesAFreshScreenPerTap) {
  loaded();
  Issue_registerScreens();
  auto menu = show(std::make_shared<Issue_EnquiryViewController>());
  testsupport::saveScreenshot(menu->view(), "query_menu");
  const auto& identifiers = Issue_EnquiryViewController::screenIdentifiers();
  // Stops the test if the number of sections differs, because the loop below indexes the list with
  // a fixed bound of 3.
  ASSERT_EQ(identifiers.size(), 3u);
  for (int section = 0; section < 3; ++section)
    for (int row = 0; row < static_cast<int>(identifiers[std::size_t(section)].size()); ++row) {
      menu->openQuery({section, row});
      ui::settle();
      // Two controllers are the menu and the screen just pushed. Each pass pops back to the menu,
      // so the depth is the same for each row.
      ASSERT_EQ(nav->viewControllers().size(), 2u);
      EXPECT_EQ(nav->topViewController()->storyboardIdentifier(), identifiers[std::size_t(section)][std::size_t(row)]);
      nav->popViewController(false);
      ui::settle();
    }
  // The same row is opened twice on purpose, as screens of different rows would differ anyway.
  menu->openQuery({0, 1});
  ui::settle();
  const auto first = nav->viewControllers().back();
  nav->popViewController(false);
  menu->openQuery({0, 1});
  ui::settle();
  EXPECT_NE(nav->viewControllers().back(), first) << "each tap makes a new screen";
}

TEST_F(IssueQueryScreens, FirmFundsShowTheReplyAndHideOtherChangeAtZero) {
  loaded();
  auto firm = [](const char* oc, const char* category) {
    return sim::Envelope::ok("firm_info")
        .fields({{"FI", "1001"}, {"FN", "演示"}, {"TP", category}, {"UF", "1234567.5"}, {"OC", oc}, {"FEE", "0"}})
        .reply();
  };
  auto& servlet = server.servlet(kServlet);
  // The first reply has no other change and an unknown category; the second has -5 and category 2.
  // The two loads therefore cover both the hidden and the visible state of the same labels.
  servlet.script("firm_info", {firm("0", "7"), firm("-5", "2")});
  auto screen = show(std::make_shared<Issue_FirmInfoVC>(screenClock));
  QWidget* root = screen->view();
  EXPECT_EQ(text(root, "tradeIDAndName"), "1001(演示)");
  EXPECT_EQ(text(root, "tradeType"), "") << "a category outside -1 to 2";
  EXPECT_EQ(text(root, "realFund"), "1,234,567.50");
  EXPECT_EQ(text(root, "allRealFund"), "1,234,567.50");
  EXPECT_EQ(text(root, "currentFee"), "0.00");
  EXPECT_EQ(text(root, "mv"), "0.00") << "a missing amount reads 0";
  // The amount and its caption are separate labels, and both have to go when the value is zero, or
  // a caption would stand without a figure.
  EXPECT_FALSE(screen->label("otherChangeMoney")->isVisibleTo(root));
  EXPECT_FALSE(screen->label("otherChange")->isVisibleTo(root));
  testsupport::saveScreenshot(root, "firm_funds");

  // A notification while shown only marks the screen; coming back reloads.
  platform::NotificationCenter::defaultCenter().post(kIssue_OrderStatusNotification);
  ui::settle();
  EXPECT_EQ(server.requestsNamed("firm_info").size(), 1u);
  // The clock is not advanced between leaving and returning, so elapsed time cannot be the cause
  // of the reload. It comes from the mark the notification left.
  screen->beginAppearanceTransition(false, false);
  screen->endAppearanceTransition();
  screen->beginAppearanceTransition(true, false);
  screen->endAppearanceTransition();
  ASSERT_TRUE(asked("firm_info", 2));
  // The type was empty after the first reply, so this text can only come from the second one.
  // Waiting for the request alone would let the checks below read the old amounts.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return text(root, "tradeType") == "发行会员"; }));
  EXPECT_EQ(text(root, "otherChangeMoney"), "-5.00");
  EXPECT_TRUE(screen->label("otherChangeMoney")->isVisibleTo(root));
  EXPECT_TRUE(screen->label("otherChange")->isVisibleTo(root));
}

TEST_F(IssueQueryScreens, HoldingTotalsAndRatios) {
  auto holding = [](const char* code, const char* margin, const char* profit, const char* value) {
    Issue_HoldingInfo row;
    row.commodityID = code;
    row.SE_H = "10";
    row.S_V_H = "10";
    row.MAR = margin;
    row.NP_PF = profit;
    row.MV = value;
    return row;
  };
  struct Case {
    const char* what;
    std::vector<Issue_HoldingInfo> rows;
    const char* value;
    const char* profit;
    const char* ratio;
    QColor colour;
  };
  // Value and profit are sums over the rows, and the ratio is total profit over total margin. For
  // "gain", 900 + 1225.5 gives 2,125.50, and 125 over a margin of 1000 gives 12.50%. For "loss",
  // -1234.5 over 1000 gives -123.45%. With a margin of 0 the ratio reads 0.00% instead of
  // dividing, yet the colour still follows the profit. Without rows the profit shows "--" and the
  // other two stay empty.
  const std::vector<Case> cases = {
      {"none", {}, "", "--", "", Qt::black},
      {"gain", {holding("0101", "800", "100", "900"), holding("0102", "200", "25", "1225.5")}, "2,125.50", "125.00",
       "12.50%", QColor(233, 47, 48)},
      {"loss", {holding("0101", "1000", "-1234.5", "0")}, "0.00", "-1,234.50", "-123.45%", QColor(9, 132, 6)},
      {"margin 0", {holding("0101", "0", "50", "50")}, "50.00", "50.00", "0.00%", QColor(233, 47, 48)},
      {"flat", {holding("0101", "100", "0", "100")}, "100.00", "0.00", "0.00%", Qt::black},
  };
  for (const Case& c : cases) {
    const auto totals = Issue_HoldingTotals::of(c.rows);
    EXPECT_EQ(totals.value, c.value) << c.what;
    EXPECT_EQ(totals.profit, c.profit) << c.what;
    EXPECT_EQ(totals.ratio, c.ratio) << c.what;
    EXPECT_EQ(totals.colour, c.colour) << c.what;
  }
  // The ratio of a single row follows the same rule: a margin of 0 gives 0.00% whatever the
  // profit, and 100 over 800 gives 12.50%.
  EXPECT_EQ(Issue_HoldingQueryVC::bailProportion(holding("0101", "0", "7", "0")), "0.00%");
  EXPECT_EQ(Issue_HoldingQueryVC::bailProportion(holding("0101", "800", "100", "0")), "12.50%");
}

TEST_F(IssueQueryScreens, SellingAHoldingHandsItsQuantityToTheSellTab) {
  loaded();
  // SE_H is 400 in both rows while the sellable quantity varies, so the figure that reaches the
  // sell tab shows which of the two was handed over.
  auto held = [](const char* code, const char* sellable, const char* profit) {
    return sim::Fields{{"CO_I", code}, {"SE_H", "400"}, {"S_V_H", sellable}, {"BU_A", "10"},
                       {"MAR", "4000"},  {"NP_PF", profit}, {"MV", "4200"}};
  };
  server.servlet(kServlet).reply("holding_query", sim::Envelope::ok("holding_query")
                                                      .row(held("0102", "300", "-200"))
                                                      .row(held("0101", "7", "200"))
                                                      .reply());
  Issue_registerScreens();
  auto hub = std::make_shared<Issue_TradeMainViewController>();
  hub->setSelectWithE_IssueFunctionKey(3);
  nav = std::make_shared<platform::ui::NavigationController>(hub);
  window.setRootViewController(nav);
  ui::settle();
  // A plain pointer into the hub's current child. It is not used after the tap below, which makes
  // the hub show another child.
  auto* holdings = dynamic_cast<Issue_HoldingQueryVC*>(hub->childViewController().get());
  ASSERT_NE(holdings, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return holdings->dataArray().size() == 2; }));
  ui::settle();
  EXPECT_EQ(holdings->numberOfSectionsInTableView(*holdings->tableView()), 3) << "the totals above two holdings";
  testsupport::saveScreenshot(holdings->view(), "holdings");
  EXPECT_EQ(*holdings->dataArray()[1].commodityID, "0102") << "ordered by code";
  // The argument is an index into the data, not a table section, which would be one higher because
  // of the totals. Index 1 is 0102 with 300 sellable; taken as a section it would mean 0101 with
  // 7.
  holdings->btnClickHandle(1);
  ui::settle();
  auto* sell = dynamic_cast<Issue_BuyOrderVC*>(hub->childViewController().get());
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->handOverSide(), TradeKit_OrderHandOver::Side::Sell);
  // The sellable quantity the screen asks for (the server's own, 0) does not
  // replace the one handed over.
  ASSERT_TRUE(asked("query_buy_or_sell_quantity", 1));
  ui::settle();
  auto* quantity = sell->view()->findChild<platform::ui::TextField*>("quantityTF");
  ASSERT_NE(quantity, nullptr);
  EXPECT_EQ(quantity->text(), "300");
}

TEST_F(IssueQueryScreens, HoldingDetailsKeepHeldRowsOfTheChosenCommodity) {
  auto row = [](const char* code, const char* held) {
    Issue_HoldingDetailsInfo r;
    r.commodityID = code;
    r.SE_H = held;
    r.BU_A = "10";
    r.MAR = "100";
    return r;
  };
  const std::vector<Issue_HoldingDetailsInfo> reply = {row("0103", "5"), row("0101", "0"), row("0102", "2"),
                                                       row("0101", "4")};
  struct Case {
    std::optional<std::string> chosen;
    std::vector<std::string> codes;
  };
  // Rows with nothing held are dropped, then the chosen commodity is applied, and the result is
  // ordered by code. Without a choice the four rows become 0101, 0102, 0103, since one of the two
  // 0101 rows holds 0. Choosing 0101 leaves the row holding 4, and 0108 matches nothing.
  for (const Case& c : {Case{std::nullopt, {"0101", "0102", "0103"}}, Case{"0101", {"0101"}}, Case{"0108", {}}}) {
    std::vector<std::string> codes;
    for (const auto& r : Issue_HoldingDetailsQueryVC::rowsShown(reply, c.chosen)) codes.push_back(*r.commodityID);
    EXPECT_EQ(codes, c.codes) << c.chosen.value_or("all");
  }

  loaded();  // the demo trader holds 0101 and 0102, and 0104 no more
  auto screen = show(std::make_shared<Issue_HoldingDetailsQueryVC>());
  ASSERT_EQ(screen->dataArray().size(), 2u);
  EXPECT_EQ(text(cellOf(screen->tableView(), 1), "buyAverage"), "67900.00");
  testsupport::saveScreenshot(screen->view(), "holding_details");
  Issue_CommodityQueryInfo chosen;
  chosen.commodityID = "0102";
  // The choice triggers a new request, but the narrowing happens in the client: COMMODITY_ID stays
  // empty and the list still shrinks from two rows to one.
  screen->didChooseCommodity(chosen);
  ASSERT_TRUE(asked("holding_details_query", 2));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->dataArray().size() == 1; }));
  EXPECT_EQ(server.requestsNamed("holding_details_query")[1].element("COMMODITY_ID").value_or(""), "")
      << "the request still asks for all";
  // Here an empty value means that the search was cancelled, whereas for rowsShown() it means all
  // commodities. Passing it straight on would clear the filter.
  screen->didChooseCommodity(std::nullopt);  // a cancelled search keeps the choice
  EXPECT_EQ(screen->chosen()->commodityID, "0102");
}

TEST_F(IssueQueryScreens, CommodityParametersAndFees) {
  loaded();
  // One fee type and one pair of fees fill both groups of fee fields, so a single reply tests the
  // pair and the bill fee alike. Type 1 is a percentage, turning 0.05 and 0.1 into "0.05%/0.10%".
  // Type 2 is an amount: the pair is shown as sent, "5/2.5", and the single fee as "5.00".
  auto commodity = [](const char* feeType, const char* buyFee, const char* sellFee, const char* status,
                      const char* lower) {
    return sim::Envelope::ok("query_commodity")
        .row(sim::Fields{{"CO_I", "0101"}, {"CO_N", "苹果"}, {"FE_A", feeType}, {"TE_T", buyFee}, {"SCE", sellFee},
              {"STA", status}, {"SP_D", lower}, {"SP_U", "10.5"}, {"PR_C", "10"}, {"SFE_A", feeType},
              {"BRF", buyFee}, {"BURF", sellFee}, {"QTY", "1000"}, {"O_QTY", "200"}})
        .reply();
  };
  server.servlet(kServlet).script("query_commodity", {commodity("1", "0.05", "0.1", "0", "9.5"),
                                                      commodity("2", "5", "2.5", "3", "1234.5")});
  // The last commodity is kept in the user defaults. Clearing it makes the screen fall back to the
  // first of the module's list, whatever was stored before.
  Issue_NSUserDefaultsTools::setLastCommodityID("");
  auto screen = show(std::make_shared<Issue_QueryCommodityVC>());
  const auto first = Issue_MemoryData::current()->commodities()->list.front().commodityID.value_or("");
  EXPECT_EQ(screen->currentCommodityID(), first) << "nothing remembered: the module's first";
  QWidget* root = screen->view();
  EXPECT_EQ(text(root, "buyAndSellChangeBail"), "0.05%/0.10%");
  EXPECT_EQ(text(root, "deliveryCommType"), "按百分比");
  EXPECT_EQ(text(root, "commodity_billRegisterFees"), "0.05%");
  EXPECT_EQ(text(root, "spreadUpAndDown"), "9.50-10.50");
  EXPECT_EQ(text(root, "commodityStatus"), "当前有效");
  EXPECT_EQ(text(root, "quantity"), "1000");
  testsupport::saveScreenshot(root, "commodity_query");

  Issue_CommodityQueryInfo chosen;
  chosen.commodityID = "0103";
  screen->didChooseCommodity(chosen);
  // The total includes requests sent before the choice. The wait on the text below is what shows
  // that the second scripted reply has been displayed.
  ASSERT_TRUE(asked("query_commodity", 3));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return text(root, "buyAndSellChangeBail") == "5/2.5"; }));
  EXPECT_EQ(text(root, "commodity_billRegisterFees"), "5.00");
  EXPECT_EQ(text(root, "spreadUpAndDown"), "1,234.50-10.50");
  EXPECT_EQ(text(root, "commodityStatus"), "当前有效") << "status 3 keeps the text shown";
  // The old screen is taken off the window and both references to it are dropped before a new one
  // is made, so the new screen has to find 0103 in what was stored.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  nav.reset();
  screen.reset();
  ui::settle();
  auto again = show(std::make_shared<Issue_QueryCommodityVC>());
  EXPECT_EQ(again->currentCommodityID(), "0103") << "reopens on the commodity chosen";
}

TEST_F(IssueQueryScreens, GuidesOfTheHoldingsAndCommodityQueriesGoOnceTappedAway) {
  loaded();
  const auto defaults = platform::UserDefaults::standard();
  // Looks through all widgets of that name and returns a visible one, because a hidden guide may
  // still be among the window's children.
  const auto guideShown = [&](const char* name) {
    for (auto* w : window.widget()->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisible()) return w;
    // The cast gives both return statements the type QWidget*, which the lambda's deduced return
    // type requires.
    return static_cast<QWidget*>(nullptr);
  };
  // Removing the key marks the guide as not yet tapped. It has to happen before the screen is
  // shown, as the guide comes up with the screen.
  defaults->remove(Issue_NSUserDefaultsTools::kGuideHoldingKey);
  auto holdings = show(std::make_shared<Issue_HoldingQueryVC>());
  QWidget* guide = guideShown("FirstLoadView");
  ASSERT_TRUE(guide) << "the holdings guide lies over the window";
  testsupport::saveScreenshot(window.widget(), "holdings_guide");
  // Leaves the screen without touching the guide, so the second showing tells being seen apart
  // from being tapped away.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  ui::settle();
  holdings = show(std::make_shared<Issue_HoldingQueryVC>());
  guide = guideShown("FirstLoadView");
  ASSERT_TRUE(guide) << "each appearance until it was tapped away";
  ASSERT_TRUE(ui::click(window, guide));
  EXPECT_TRUE(Issue_NSUserDefaultsTools::isGuidePageTapped());
  EXPECT_FALSE(guideShown("FirstLoadView"));

  // This guide has a key of its own, so tapping the holdings guide away does not settle this one.
  defaults->remove(Issue_NSUserDefaultsTools::kGuideCommodityInfoKey);
  auto commodity = show(std::make_shared<Issue_QueryCommodityVC>());
  guide = guideShown("FirstLoadCommodityView");
  ASSERT_TRUE(guide);
  ASSERT_TRUE(ui::click(window, guide));
  EXPECT_TRUE(Issue_NSUserDefaultsTools::isGuidePageTappedInCommodityInfo());
}

TEST_F(IssueQueryScreens, TheTradeDaySwitchLoadsTheSessionAgainAndTellsTheModule) {
  auto live = loaded();
  std::atomic<int> changes{0};
  // The observer captures the counter by reference. The token is declared after the counter and
  // therefore goes out of scope before it.
  const auto token = platform::NotificationCenter::defaultCenter().addObserver(
      Issue_sysTimeThread::kChangeTradeDayNotification, [&](const platform::Notification&) { ++changes; });
  auto holdings = show(std::make_shared<Issue_HoldingQueryVC>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return holdings->dataArray().size() == 2u; }));
  ui::settle();
  auto* summary = holdings->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(summary);
  // Baseline taken just before the tap. Loading the session may show up in either kind of request,
  // so the two are summed and only an increase is required, not an exact number.
  const auto loads = server.requestsNamed("query_commodity").size() + polls("sys_time_query", "1").size();
  ASSERT_TRUE(ui::click(window, summary->findChild<QWidget*>(QStringLiteral("changeTradeDayButton"))));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return changes.load() == 1; }));
  EXPECT_GT(server.requestsNamed("query_commodity").size() + polls("sys_time_query", "1").size(), loads)
      << "the session loaded again";
  // The session object obtained at the start must still be in use: the switch loads it again and
  // does not dispose of it.
  EXPECT_FALSE(live->isDisposed());
}

}  // namespace

