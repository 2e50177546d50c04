// The turn-date entry against the loopback order-book server of trade mode
// "9": the set-up and what a failure keeps, the containers and tabs it hands
// out, the hand-over of an order's side, the funds summary and the error tool.
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "TurnDateTestSupport.h"
#include "platform/ui/Bundle.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

class TurnDateEntry : public TurnDateFixture {
 protected:
  static std::shared_ptr<QV_TurnDate_TradeInterface> entry() {
    return std::dynamic_pointer_cast<QV_TurnDate_TradeInterface>(QV_TurnDate_TradeInterface::entry());
  }
  // The screen must be an order-book container and the tab must be inside its child list, as
  // neither is checked. Tab 0 is the buy screen and tab 1 the sell screen; a child of another type
  // gives null.
  static std::shared_ptr<QV_TurnDateOrderVC> child(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                   std::size_t tab) {
    auto container = std::dynamic_pointer_cast<TradeKit_OrderBookMainVC>(screen);
    return std::dynamic_pointer_cast<QV_TurnDateOrderVC>(container->VCArray()[tab]);
  }
};

TEST_F(TurnDateEntry, AnUnusableRecordShowsItsReasonAndOpensNothing) {
  struct Case {
    const char* what;
    // Spoils one thing in an otherwise good record, so the message shown can only come from that
    // one.
    std::function<void(TraderVO&, SharedText&)> spoil;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no market", [](TraderVO& t, SharedText&) { t.marketID = ""; }, "市场代码不能为空"},
      {"no trader", [](TraderVO& t, SharedText&) { t.traderID.reset(); }, "交易员代码不能为空"},
      {"session 0", [](TraderVO& t, SharedText&) { t.sessionID = "0"; }, "sessionID不能小于0"},
      {"no address", [](TraderVO&, SharedText& address) { address = ""; }, "通讯地址不能为空"},
  };
  const auto bundle = platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Record and address are made anew for each case, so the damage of one case does not carry
    // over to the next.
    TraderVO record = trader();
    SharedText address = url();
    c.spoil(record, address);
    EXPECT_EQ(entry()->gotoMainTradeViewByTraderVO(record, address, 0, bridge), nullptr);
    ui::settle();
    EXPECT_EQ(ui::alertMessage(window).toStdString(), c.message);
    // Closes the alert, so that the next case reads its own message and not this one.
    ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("cancelButtonTitile")));
  }
  // Counted over all four cases: the check refuses the record before anything is sent.
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), nullptr) << "no state made";
}

// Key 0 opens the buy tab. The first opening is looked at in detail, and the later ones only for
// the tab they choose.
TEST_F(TurnDateEntry, FunctionKeysChooseTheTabsOnASessionLoadedOncePerOpening) {
  auto screen = entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge);
  ASSERT_NE(screen, nullptr);
  for (const char* name : {"query_commodity", "directfirmbreed_query"})
    EXPECT_EQ(server.requestsNamed(name).size(), 1u) << name;
  EXPECT_EQ(polls("sys_time_query", "1").size(), 1u);
  auto container = std::dynamic_pointer_cast<QV_TurnDateMainTradeVC>(screen);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(tabOf(screen), "买入");
  EXPECT_EQ(container->logoMarketText(), "华东订单市场");
  EXPECT_EQ(container->logoTraderText(), kTrader);
  EXPECT_EQ(container->VCArray().size(), 4u) << "every child made with the container";
  EXPECT_EQ(QV_TurnDate_MemoryData::current()->session().tradeModeID, "9");

  struct Case {
    std::int64_t key;
    const char* tab;
  };
  // Key 3 leads to the query tab, while 4 and -1 end on the buy tab, the same as key 0.
  for (const Case& c : {Case{3, "查询"}, Case{4, "买入"}, Case{-1, "买入"}})
    EXPECT_EQ(tabOf(entry()->gotoMainTradeViewByTraderVO(trader(), url(), c.key, bridge)), c.tab) << c.key;
  // The delivery container reads the keys in its own way: 4 means the delivery declaration tab
  // here, though it gave the buy tab above.
  for (const Case& c : {Case{6, "撤销申报"}, Case{7, "申报查询"}, Case{4, "交收申报"}})
    EXPECT_EQ(tabOf(entry()->gotoMainDelayTradeViewByTraderVO(trader(), url(), c.key)), c.tab) << c.key;
  // One opening at the start, three with trade keys and three with delivery keys make seven.
  EXPECT_EQ(polls("sys_time_query", "1").size(), 7u) << "one load per opening";
}

TEST_F(TurnDateEntry, AnOrdersSideIsHandedToThatSideOnly) {
  OneOrderVO order;
  // Assigns through the base class, so only the trader's part is copied and the order's own fields
  // are left for the lines below.
  static_cast<TraderVO&>(order) = trader();
  order.commodityID = "0302";
  order.buyOrSell = 1;
  auto screen = entry()->gotoTradeViewByTraderVO(order, url(), bridge);
  EXPECT_EQ(tabOf(screen), "卖出");
  ASSERT_TRUE(child(screen, 1)->info());
  EXPECT_EQ(child(screen, 1)->info()->code, "0302");
  EXPECT_FALSE(child(screen, 0)->hasHandedCode()) << "the buy screen takes nothing of a sell";
  // Switches to the buy tab afterwards, because a code could also be handed over late, when the
  // screen is first shown.
  std::dynamic_pointer_cast<QV_TurnDateMainTradeVC>(screen)->gotoBuyOrSellVC(0);
  EXPECT_FALSE(child(screen, 0)->hasHandedCode()) << "not when shown later either";
  EXPECT_EQ(QV_TurnDate_MemoryData::current()->commodityID(), "0302");

  // Neither 0 nor 1, so the container falls back to its first tab, and the commodity goes to
  // neither side.
  order.buyOrSell = 2;
  screen = entry()->gotoTradeViewByTraderVO(order, url(), bridge);
  EXPECT_EQ(tabOf(screen), "买入") << "side 2 chooses no tab";
  std::dynamic_pointer_cast<QV_TurnDateMainTradeVC>(screen)->gotoBuyOrSellVC(1);
  EXPECT_FALSE(child(screen, 0)->hasHandedCode());
  EXPECT_FALSE(child(screen, 1)->hasHandedCode()) << "and hands nothing over";
}

TEST_F(TurnDateEntry, AFailedLoadShowsTheServersMessageAndKeepsTheEarlierSession) {
  ASSERT_NE(entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  // Waits until the polling thread has reached its sleep, so the poll remembered below is known to
  // be running.
  ASSERT_TRUE(clock->waitForSleepers(1));
  const auto live = QV_TurnDate_MemoryData::current();
  const auto poll = live->sysTimeThread();

  // A different trader with a session of its own, so a session taken over by mistake would show in
  // the traderID below.
  TraderVO other = trader(kOtherTrader);
  other.sessionID = std::to_string(otherSession());
  // Only the system time query is refused, which is enough to make the whole opening fail.
  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").retcode(-7).message("交易系统结算中").reply()});
  EXPECT_EQ(entry()->gotoMainTradeViewByTraderVO(other, url(), 0, bridge), nullptr);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "交易系统结算中");
  // The state object, its session and its polling thread are all the ones from before, so a failed
  // load replaces nothing.
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), live);
  EXPECT_EQ(live->session().traderID, kTrader) << "the earlier session as it was";
  EXPECT_EQ(live->sysTimeThread(), poll);
  EXPECT_TRUE(poll->isExecuting());

  // The confirm button hands the trader back and leaves the module.
  const auto bundle = platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName);
  // Until this tap the earlier session lives on; confirming sends the server's message to the
  // bridge and disposes of the state.
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"交易系统结算中"});
  EXPECT_TRUE(live->isDisposed());
  EXPECT_FALSE(QV_TurnDateSelectItemsUtil::lists().getBSFlagSelectItems()) << "logout drops the lists";
}

TEST_F(TurnDateEntry, TheDeliveryContainerKeepsTheTradersBridgeForASessionLoss) {
  ASSERT_NE(entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  // This opening takes no bridge, so the one from the trade opening before it has to stay in place
  // for the loss below to be reported.
  ASSERT_NE(entry()->gotoMainDelayTradeViewByTraderVO(trader(), url(), 5), nullptr);
  // An ordinary error: it shows an alert and the session state stays.
  QV_TurnDateTools::processErrorResponse(-102, "委托价格超限");
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "委托价格超限");
  EXPECT_NE(QV_TurnDate_MemoryData::current(), nullptr);
  // The alert must be closed here, because the check after the session loss expects none at all.
  ASSERT_TRUE(ui::tapAlertAction(
      window, platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName).text("confirmButtonTitile")));
  // A lost session takes the other way: no alert, the message goes to the bridge, and the state is
  // dropped. The bridge holds this one message only, so the ordinary error was not passed on.
  QV_TurnDateTools::processErrorResponse(-103, "请重新登录");
  ui::settle();
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"请重新登录"}) << "the session loss reaches the manager";
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), nullptr);
}

TEST_F(TurnDateEntry, FundsAreReadOverAChannelOfTheirOwn) {
  // Adds a holding at 5800 on top of what the server already has for this trader, so both kinds of
  // holdings enter the sum.
  orderBook->addTrade(kMarket, kTrader, "0301", 1, 5800, true);
  const auto fund = entry()->getFundByTraderVO(trader(), url());
  ASSERT_TRUE(fund.has_value());
  EXPECT_NEAR(fund->capital, 59998.26, 1e-6) << "equity less the fee";
  // 11800 and 60900 from earlier plus today's 5800 give 78500. These are whole numbers, so they
  // are compared without the tolerance the capital needs.
  EXPECT_DOUBLE_EQ(fund->holdfunds, 2 * 5900 + 60900 + 5800) << "today's and earlier holdings";
  EXPECT_DOUBLE_EQ(fund->marketValue, 0);
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), nullptr) << "the state is left alone";
  // Refusing the holdings alone is enough: the result is then empty and not a summary with the
  // holdings left out.
  server.servlet(kServlet).script("holding_query", {sim::Envelope("holding_query").retcode(-3).message("拒绝").reply()});
  EXPECT_FALSE(entry()->getFundByTraderVO(trader(), url())) << "refused holdings give no funds";
}

}  // namespace
