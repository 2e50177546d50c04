// The quote module's order, trade and holding queries: what their rows
// show, then the three screens against the loopback quote server with the
// demo trader (quotes held still): the requests in their element order,
// the caches they keep, the drop-down filter and the holding's close panel.

#include <algorithm>

#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryScreens.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/CustomView/Quote_QueryCells.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Tools/Quote_QueryRows.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QuoteScreenFixture.h"
#include "SimReplies.h"
#include "support/Artifacts.h"
#include "platform/ui/Storyboard.h"

namespace {

using namespace quotetest;
namespace ui = testsupport::ui;

// The three text colours of a figure: dark grey for zero, red for a gain and green for a loss.
const QColor kQueryZero(51, 51, 51), kQueryGain(233, 48, 56), kQueryLoss(0, 153, 0);

// The size is what one lot multiplies a price difference by. SPREAD stays unset, which gives
// prices two decimals.
Quote_CommodityQueryInfo queryCommodity(const char* id, const char* size) {
  Quote_CommodityQueryInfo c;
  c.commodityID = id;
  c.commodityName = "白银";
  c.CT_S = size;
  return c;
}

// Side "1" is bought and "2" is sold. The lots are fixed at 2, and the stops cover both cases: a
// stop loss of "0" counts as none, a stop profit of 5 as set.
Quote_HoldingDetailsInfo queryPosition(const char* side, const char* price, const char* held) {
  Quote_HoldingDetailsInfo p;
  p.holdingID = "9";
  p.commodityID = "0201";
  p.TY = side;
  p.C_QTY = "2";
  p.PR = price;
  p.H_P = held;
  p.STOP_LOSS = "0";
  p.STOP_PROFIT = "5";
  return p;
}

TEST(QuoteQueryRows, CellsShowTheirRecords) {
  Quote_SelectItemsTool::initialize();
  const auto silver = queryCommodity("0201", "100");
  BinaryCommodtityQuotaion quote;
  // Buy and sell prices differ, so a position valued at the wrong one would show: a bought
  // position closes at 10.4, a sold one at 10.6.
  quote.buyPrice = 10.6;
  quote.sellPrice = 10.4;

  // Positions: opened at 10.00, held at 10.50, 100 a lot, 2 lots.
  const Quote_DetailsTexts bought = Quote_detailsTexts(queryPosition("1", "10.00", "10.50"), &silver, std::nullopt);
  EXPECT_EQ(bought.holdingProfit.text, "100.00");
  EXPECT_EQ(bought.holdingProfit.colour, kQueryGain);
  EXPECT_EQ(bought.floatProfit.text, "0.00") << "no quotation: no floating profit";
  EXPECT_EQ(bought.allProfit.text, "100.00");
  // For a sold position the difference turns round: (10.00 - 10.50) x 100 x 2 = -100.00.
  const Quote_DetailsTexts sold = Quote_detailsTexts(queryPosition("2", "10.00", "10.50"), &silver, quote);
  EXPECT_EQ(sold.holdingProfit.text, "-100.00");
  EXPECT_EQ(sold.holdingProfit.colour, kQueryLoss);
  EXPECT_EQ(sold.pingcangPrice, "10.60") << "a sold position closes at the buy price";
  // A stop of 0 shows dashes and its withdraw button shrinks to width 0. The stop profit of 5
  // keeps a button 50 wide.
  EXPECT_EQ(bought.stopLoss, "--");
  EXPECT_EQ(bought.stopLossButtonWidth, 0);
  EXPECT_EQ(bought.stopProfit, "5.00");
  EXPECT_EQ(bought.stopProfitButtonWidth, 50);
  // Without the commodity there is no lot size to multiply by, so each profit falls back to zero
  // in the neutral colour, and the closing price stays 0.00 even though a quotation is given.
  const Quote_DetailsTexts unlisted = Quote_detailsTexts(queryPosition("1", "10.00", "10.50"), nullptr, quote);
  for (const auto& figure : {unlisted.floatProfit, unlisted.holdingProfit, unlisted.allProfit}) {
    EXPECT_EQ(figure.text, "0.00");
    EXPECT_EQ(figure.colour, kQueryZero);
  }
  EXPECT_EQ(unlisted.pingcangPrice, "0.00");
  EXPECT_EQ(unlisted.commodityName, "");
  // Prices at the decimals of the commodity's step: 0.1 gives one.
  auto tenths = silver;
  tenths.SPREAD = "0.1";
  const Quote_DetailsTexts inTenths = Quote_detailsTexts(queryPosition("2", "10.00", "10.50"), &tenths, quote);
  EXPECT_EQ(inTenths.jiancangPrice, "10.0");
  EXPECT_EQ(inTenths.holdingPrice, "10.5");
  EXPECT_EQ(inTenths.pingcangPrice, "10.6");
  EXPECT_EQ(inTenths.stopProfit, "5.0");
  EXPECT_EQ(inTenths.holdingProfit.text, "-100.00") << "money keeps two";

  // A summed holding.
  Quote_HoldingInfo holding;
  holding.commodityID = "0201";
  holding.TY = "1";
  holding.QTY = "2";
  // Large enough to tell the number types apart: a float near this value moves in steps of 0.125
  // and would hold 1234567.875, losing the .89.
  holding.O_A = "1234567.89";
  holding.A_H = "10";
  const Quote_HoldingTexts held = Quote_holdingTexts(holding, &silver, quote);
  EXPECT_EQ(held.openAverage, "1234567.89") << "from the double";
  EXPECT_EQ(held.floatingLP.text, "80.00") << "(10.4 - 10) x 100 x 2";
  // The profit of 80 is set against the value held, 10 x 100 x 2 = 2000, which gives 4.00%.
  EXPECT_EQ(held.profitLossRatio.text, "4.00%");
  EXPECT_EQ(held.price, "10.40");
  // Without a commodity the value held is zero too, so the ratio has nothing to divide by and must
  // come out as 0.00%.
  const Quote_HoldingTexts nothing = Quote_holdingTexts(holding, nullptr, quote);
  EXPECT_EQ(nothing.floatingLP.text, "0.00");
  EXPECT_EQ(nothing.floatingLP.colour, kQueryZero);
  EXPECT_EQ(nothing.profitLossRatio.text, "0.00%") << "a holding of no value";

  // Orders and trades.
  Quote_OrderInfo order;
  order.STA = "9";
  order.SE_F = "1";
  order.H_NO = "0";
  order.agentID = "";
  order.STOP_LOSS = "0";
  const Quote_OrderTexts o = Quote_orderTexts(order, nullptr);
  EXPECT_EQ(o.orderState, "") << "a code the list lacks";
  EXPECT_EQ(o.settleBasis, "建仓");
  EXPECT_EQ(o.number, "--");
  EXPECT_EQ(o.phoneNumID, "--") << "an empty agent";
  EXPECT_EQ(o.stopLoss, "--");
  EXPECT_EQ(o.deadTime, "当日有效");
  // An unset agent and an empty one are different cases: unset shows nothing, empty shows dashes.
  order.agentID.reset();
  EXPECT_EQ(Quote_orderTexts(order, nullptr).phoneNumID, "") << "no agent at all";
  QuoteTradeInfo trade;
  // A fee arrives as a positive number and is shown as a cost, so 2.5 becomes -2.50. The profit of
  // "0" below gets neither a sign nor a colour.
  trade.COMM = "2.5";
  trade.LIQPL = "0";
  trade.TR_T = "4";
  const Quote_TradeTexts t = Quote_tradeTexts(trade, &silver);
  EXPECT_EQ(t.comm, "-2.50");
  EXPECT_EQ(t.transferPL.text, "0.00");
  EXPECT_EQ(t.transferPL.colour, kQueryZero);
  EXPECT_EQ(t.tradeType, "止损平仓");
  EXPECT_EQ(t.commodityName, "白银");
}

// ---- the screens ---------------------------------------------------------------

class QuoteQueryScreens : public QuoteScreenFixture {
 protected:
  void SetUp() override {
    QuoteScreenFixture::SetUp();
    loadScreens();
  }
  // The screen is held by this class and not by the base fixture, which therefore needs this hook
  // to have it released.
  void dropScreens() override { screen.reset(); }
  // Opens the screen registered under `board`/`identifier` and waits for its first answer.
  template <class Screen>
  Screen& open(const char* board, const char* identifier) {
    screen = platform::ui::Storyboard(board).instantiate<platform::ui::ViewController>(identifier);
    ui::showPushedInTab(window, screen);
    idle();
    return *std::dynamic_pointer_cast<Screen>(screen);
  }
  // Needs an open screen that is a list tab. The indicator must already be up when this is called,
  // otherwise the wait ends at once; where a query starts later, wait for its result first.
  void idle() {
    auto* list = dynamic_cast<Quote_ListTab*>(screen.get());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !list->isActivityIndicatorShown(); }));
    ui::settle();
  }
  std::vector<sim::RecordedRequest> sent(const char* name) const { return server.requestsNamed(name); }
  // Keeps the order in which the elements were sent, so a comparison checks their sequence as well
  // as their names.
  static std::vector<std::string> tags(const sim::RecordedRequest& request) {
    std::vector<std::string> out;
    for (const auto& [tag, value] : request.elements) out.push_back(tag);
    return out;
  }
  static std::string field(const sim::RecordedRequest& r, const char* tag) { return r.element(tag).value_or("<none>"); }
  // The list pulled past its end, until the older page's answer is in.
  void pullUp(Quote_TradeQueryVC& trades) {
    auto* footer = trades.tableView()->loadMoreFooter();
    ASSERT_NE(footer, nullptr);
    footer->beginRefreshing();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !footer->isRefreshing(); }));
    ui::settle();
  }
  // Sets a single reply for the next request of that name; a test scripts again before each answer
  // it wants to control.
  void script(const char* name, sim::Envelope reply) { server.servlet(kServlet).script(name, {reply.reply()}); }

  std::shared_ptr<platform::ui::ViewController> screen;
};

TEST_F(QuoteQueryScreens, OrdersComeSinceTheLastUpdateAndMergeByNumber) {
  auto& orders = open<Quote_OrderQueryVC>(quote_queries::kOrderStoryboard, quote_queries::kOrderIdentifier);
  ASSERT_EQ(sent("my_order_query").size(), 1u);
  const auto first = sent("my_order_query")[0];
  EXPECT_EQ(tags(first), (std::vector<std::string>{"USER_ID", "BUY_SELL", "ORDER_NO", "COMMODITY_ID", "SESSION_ID",
                                                   "STARTNUM", "RECCNT", "SORTFLD", "ISDESC", "UT", "A_N", "P_P"}));
  // Nothing is cached yet, so the first query asks for changes since 0, which means all orders.
  EXPECT_EQ(field(first, "UT"), "0");
  const std::size_t seeded = orders.dataArray().size();
  ASSERT_GE(seeded, 1u) << "the demo trader's orders";
  const std::int64_t since = live->orderLastUpdateTime();
  EXPECT_GT(since, 0);
  const std::string number = orders.dataArray()[0].orderNO.value_or("");

  // No rows: the update time stays.
  script("my_order_query", sim::Envelope::ok("my_order_query").field("UT", "999999"));
  orders.queryOrderData();
  idle();
  EXPECT_EQ(live->orderLastUpdateTime(), since);
  EXPECT_EQ(field(sent("my_order_query").back(), "UT"), std::to_string(since));

  // The same number again: replaced in place; a higher one goes first.
  script("my_order_query", sim::Envelope::ok("my_order_query")
                               .field("UT", std::to_string(since + 5))
                               .row({{"OR_N", number}, {"STA", "3"}, {"TYPE", "1"}, {"CO_I", "0201"}})
                               .row({{"OR_N", "9999999"}, {"STA", "2"}, {"TYPE", "2"}, {"CO_I", "0202"}}));
  orders.queryOrderData();
  idle();
  ASSERT_EQ(orders.dataArray().size(), seeded + 1);
  EXPECT_EQ(orders.dataArray()[0].orderNO, "9999999");
  EXPECT_EQ(orders.dataArray()[1].orderNO, number);
  EXPECT_EQ(orders.dataArray()[1].orderState(), 3);
  EXPECT_EQ(live->orderLastUpdateTime(), since + 5);

  orders.toggleRow(1);
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "orders-long-row");

  // Sells only: nothing is sent.
  const auto asked = sent("my_order_query").size();
  // Choice 0 shows both sides, 1 buys and 2 sells. The filter works on the cached orders, so the
  // request count must stay as it was.
  orders.filter().choose(2);
  ASSERT_FALSE(orders.dataArray().empty());
  EXPECT_LT(orders.dataArray().size(), seeded + 1);
  for (const auto& order : orders.dataArray()) EXPECT_FALSE(order.isBuySell());
  EXPECT_EQ(sent("my_order_query").size(), asked);

  // -202 is an error here.
  script("my_order_query", sim::Envelope("my_order_query").retcode(-202).message("没有委托"));
  orders.queryOrderData();
  idle();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window).contains("没有委托"); }));
  // Looks at the cache and not at the screen's list, because the filter is still on sells and the
  // list is shorter.
  EXPECT_EQ(live->orderArray()->size(), seeded + 1);
}

TEST_F(QuoteQueryScreens, TradesPageNewerAndOlderIntoTheCache) {
  // Scripted before the screen opens, because opening sends the first query.
  script("tradequery", sim::Envelope("tradequery").retcode(-202).message("没有成交记录"));
  auto& trades = open<Quote_TradeQueryVC>(quote_queries::kTradeStoryboard, quote_queries::kTradeIdentifier);
  ASSERT_EQ(sent("tradequery").size(), 1u);
  EXPECT_EQ(tags(sent("tradequery")[0]),
            (std::vector<std::string>{"USER_ID", "MARKET_ID", "LAST_TRADE_ID", "RECCNT", "SESSION_ID", "A_N", "P_P"}));
  EXPECT_EQ(field(sent("tradequery")[0], "LAST_TRADE_ID"), "");
  // The sign of RECCNT gives the direction: 20 asks for newer trades, -20 for older ones.
  EXPECT_EQ(field(sent("tradequery")[0], "RECCNT"), "20");
  EXPECT_TRUE(ui::alertMessage(window).isEmpty()) << "-202 is no error";
  EXPECT_TRUE(trades.dataArray().empty());

  script("tradequery", sim::Envelope("tradequery").retcode(-202).message("没有成交记录"));
  // With an empty list there is no last trade to start from, so the older page also sends an empty
  // LAST_TRADE_ID.
  pullUp(trades);
  EXPECT_EQ(field(sent("tradequery").back(), "LAST_TRADE_ID"), "");
  EXPECT_EQ(field(sent("tradequery").back(), "RECCNT"), "-20");

  // A page A, B, C (oldest first) is cached C, B, A.
  const auto page = [](std::vector<std::pair<const char*, const char*>> rows, const char* rew) {
    auto reply = sim::Envelope::ok("tradequery").field("REW", rew);
    for (const auto& [number, side] : rows) reply.row({{"TR_N", number}, {"TY", side}, {"CO_I", "0201"}});
    return reply;
  };
  script("tradequery", page({{"11", "1"}, {"12", "2"}, {"13", "1"}}, "1"));
  trades.queryTradeData();
  idle();
  const auto numbers = [&] {
    std::vector<std::string> out;
    // The list hands out pointers to its trades, so the numbers are copied out for the comparison.
    for (const auto* trade : trades.dataArray()) out.push_back(trade->tradeNO.value_or(""));
    return out;
  };
  EXPECT_EQ(numbers(), (std::vector<std::string>{"13", "12", "11"}));

  // Pulled up: older than the last; a trade sent again is listed once.
  script("tradequery", page({{"9", "2"}, {"11", "1"}}, "0"));
  pullUp(trades);
  EXPECT_EQ(field(sent("tradequery").back(), "LAST_TRADE_ID"), "11");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"13", "12", "11", "9"}));
  trades.toggleRow(0);
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "trades-long-row");
  // Pulled down: newer than the first; -202 keeps the list.
  script("tradequery", sim::Envelope("tradequery").retcode(-202).message("没有成交记录"));
  trades.queryTradeData();
  idle();
  EXPECT_EQ(field(sent("tradequery").back(), "LAST_TRADE_ID"), "13");
  EXPECT_EQ(numbers().size(), 4u);

  // A filter sends nothing.
  const auto asked = sent("tradequery").size();
  // Trades 13 and 11 were sent as side 1, 12 and 9 as side 2, so choosing buys leaves two rows.
  trades.filter().choose(1);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"13", "11"}));
  EXPECT_EQ(sent("tradequery").size(), asked);
  // Another refusal goes to the error tool and keeps the list.
  script("tradequery", sim::Envelope("tradequery").retcode(-9).message("查询失败"));
  trades.queryTradeData();
  idle();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window).contains("查询失败"); }));
  // Still two rows, because the buy filter stays on through the refused query.
  EXPECT_EQ(numbers().size(), 2u);
}

TEST_F(QuoteQueryScreens, TheClosePanelStaysWithItsHolding) {
  // Each row is a commodity, a side and a number of lots. Both averages are fixed at 500, since
  // this test is about rows and panels and not about figures.
  const auto holdings = [](std::vector<std::tuple<const char*, const char*, const char*>> rows) {
    auto reply = sim::Envelope::ok("holding_query");
    for (const auto& [code, side, lots] : rows)
      reply.row({{"CO_I", code}, {"TY", side}, {"QTY", lots}, {"A_H", "500"}, {"O_A", "500"}});
    return reply;
  };
  // The third holding has 0 lots and must not be listed, which leaves two rows out of three.
  script("holding_query", holdings({{"0201", "1", "2"}, {"0202", "2", "3"}, {"0201", "2", "0"}}));
  auto& list = open<Quote_HoldingQueryVC>(quote_queries::kHoldingStoryboard, quote_queries::kHoldingIdentifier);
  EXPECT_EQ(tags(sent("holding_query")[0]), (std::vector<std::string>{"USER_ID", "COMMODITY_ID", "SESSION_ID", "STARTNUM",
                                                                      "RECCNT", "SORTFLD", "ISDESC", "A_N", "P_P"}));
  ASSERT_EQ(list.dataArray().size(), 2u) << "never a holding of 0 lots";

  // One panel at a time.
  list.shiJiaPingCangBtnClick(0);
  // The second click opens the panel of row 1 and closes that of row 0, as the heights below show.
  list.shiJiaPingCangBtnClick(1);
  ASSERT_TRUE(list.openPanel());
  // The open panel is remembered by commodity and side, false meaning sold, and not by row number.
  // That is what lets it follow its holding when the rows change.
  EXPECT_EQ(*list.openPanel(), (Quote_HoldingKey{"0202", false}));
  EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableView(), {0, 0}), Quote_HoldingQueryVC::kHeight);
  EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableView(), {1, 0}), Quote_HoldingQueryVC::expandedHeight());
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "holdings-close-panel");

  // A trade: asked again; the sold 0202 moves down a row and its panel with it.
  script("holding_query", holdings({{"0201", "2", "1"}, {"0201", "1", "2"}, {"0202", "2", "3"}}));
  platform::NotificationCenter::defaultCenter().post(Quote_MemoryData::kTradeNotification);
  // Waits for the new rows before idle(), because the query started by the notification may not
  // have raised the indicator yet.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list.dataArray().size() == 3; }));
  idle();
  EXPECT_EQ(*list.openPanel(), (Quote_HoldingKey{"0202", false}));
  EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableView(), {2, 0}), Quote_HoldingQueryVC::expandedHeight());
  EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableView(), {1, 0}), Quote_HoldingQueryVC::kHeight);

  // A position's long row: no stop loss, no withdraw button; the stops panel below.
  {
    // The cell is built directly, outside the table, and is destroyed at the end of the block,
    // before the filter changes the list.
    Quote_HoldingDetailsQueryLongCell cell(list);
    cell.matchData(queryPosition("1", "550", "550"), Quote_HoldingDetailsQueryLongCell::Panel::Stops);
    EXPECT_EQ(cell.cheXiaoZhiSunBtn()->width(), 0);
    // The cell itself is not shown, so isVisible() would be false for each of its buttons.
    // isVisibleTo() asks whether the button would appear if the cell did.
    EXPECT_FALSE(cell.cheXiaoZhiSunBtn()->isVisibleTo(&cell));
    EXPECT_EQ(cell.cheXiaoZhiYingBtn()->width(), 50);
    ASSERT_NE(cell.orderView(), nullptr);
    // The stops panel starts exactly where the plain row ends, so the two do not overlap.
    EXPECT_EQ(cell.orderView()->y(), Quote_HoldingDetailsQueryLongCell::kHeight);
  }

  // Buys only: the sold holding leaves the list and its panel closes, for good.
  list.filter().choose(1);
  EXPECT_FALSE(list.openPanel());
  list.filter().choose(0);
  EXPECT_FALSE(list.openPanel());
  EXPECT_EQ(list.dataArray().size(), 3u);
}

TEST_F(QuoteQueryScreens, EveryOptionOfTheDropDownIsReachable) {
  auto& trades = open<Quote_TradeQueryVC>(quote_queries::kTradeStoryboard, quote_queries::kTradeIdentifier);
  ASSERT_TRUE(ui::click(window, TradeKit_SideFilter::kButtonName));
  TradeKit_DropDownView* dropDown = trades.filter().setView();
  ASSERT_TRUE(dropDown->isVisible());
  EXPECT_EQ(dropDown->tableViewFrame().height(), 110);
  auto* table = dropDown->tableView();
  // The test depends on the last of the three rows being partly hidden. With a taller table the
  // drag below would prove nothing.
  ASSERT_LT(table->height(), 3 * TradeKit_DropDownView::kRowHeight) << "the last row is cut";
  testsupport::saveScreenshot(window.widget(), "drop-down");
  // Dragged up, the last row comes fully into view and takes a tap.
  const QPoint middle = table->mapTo(window.widget(), table->rect().center());
  // Two steps of 20 upwards make 40 in all, which has to be enough to bring the rest of the last
  // row into view.
  ASSERT_TRUE(ui::dragAt(window, middle, {middle - QPoint(0, 20), middle - QPoint(0, 40)}));
  ui::settle();
  ASSERT_TRUE(ui::click(window, "卖出"));
  // The key false stands for sells. The tap both selects the option and closes the drop-down.
  EXPECT_EQ(trades.filter().selected().key, Quote_SelectKey(false));
  EXPECT_FALSE(dropDown->isVisible());
}

}  // namespace
