// The issue module's system-time poll, commodity poll and holdings fetch
// against the loopback issue trading server, on a manual clock.
#include <atomic>

#include "IssueTestSupport.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Thread/Issue_HoldingCommodityInfoTrade.h"
#include "QV_Issue/Thread/Issue_commodityQueryDataThread.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

// Tests start from loaded(), which makes the first system-time poll. They then move the manual
// clock tick by tick, so a poll happens only where a test asks for one.
class IssuePolls : public IssueFixture {
 protected:
  // Counts a notification while the test runs.
  platform::ObserverToken count(const char* name, std::atomic<int>& counter) {
    // The observer keeps a reference to the counter, so the counter must outlive the returned
    // token. Tests declare it first, which makes it the last of the two to be destroyed.
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, [&counter](const platform::Notification&) { ++counter; });
  }
  // Ticks until the poll asked once more (every third tick).
  void nextPoll() {
    // This reaches exactly one poll only when called at the start of a period. After one or two
    // loose ticks it would still poll once, but stop partway through the next period.
    for (unsigned t = 0; t < Issue_sysTimeThread::kEveryNthTick; ++t) tick();
  }
  static bool endsSoon(const std::shared_ptr<TradeKit_TickThread>& poll) {
    return testsupport::pumpUntil([&] { return !poll->isExecuting(); });
  }
};

TEST_F(IssuePolls, TheTimePollAsksAtOnceThenEveryThirdTick) {
  // The poll made during loading needs no tick, so one request is already recorded here.
  auto live = loaded();
  ASSERT_EQ(polls().size(), 1u);
  const auto first = polls()[0];
  EXPECT_EQ(first.element("U"), kTrader);
  EXPECT_EQ(first.element("LAST_ID"), "") << "no broadcast known yet";
  EXPECT_EQ(first.element("TD_CNT"), "2");
  // Ticks one and two stay silent and the third asks, so the request count goes 1, 1, 2.
  tick();
  tick();
  EXPECT_EQ(polls().size(), 1u);
  tick();
  ASSERT_EQ(polls().size(), 2u);
  EXPECT_EQ(polls()[1].element("LAST_ID"), "1") << "the broadcast delivered by the first poll";
  EXPECT_EQ(live->lastBroadcastID(), "1");
}

TEST_F(IssuePolls, NewTradesAreAnnouncedOnceAndFillsOfListedCommoditiesShown) {
  std::atomic<int> trades{0};
  // Counting begins before the load, so an announcement made while loading would show up in the
  // zero check below.
  const auto token = count(Issue_sysTimeThread::kTradeNotification, trades);
  auto live = loaded();
  EXPECT_EQ(trades.load(), 0) << "the count known at the load";

  // The load knew of 2 trades and these bring the total to 4. The change in total is announced
  // once, not once per trade.
  issue->addTrade(kMarket, kTrader, "0101", 5, 5801, true);
  issue->addTrade(kMarket, kTrader, "9999", 3, 10, true);  // a commodity the market does not list
  nextPoll();
  EXPECT_EQ(trades.load(), 1);
  EXPECT_EQ(live->tradeCount(), 4);
  nextPoll();
  EXPECT_EQ(trades.load(), 1) << "the same total again announces nothing";

  // The trade in 9999 raises the trade count but produces no text, so only the 0101 fill joins the
  // broadcast from the load.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return notifications().size() >= 2; }));
  const auto shown = notifications();
  ASSERT_EQ(shown.size(), 2u) << "the broadcast, then one fill";
  EXPECT_EQ(shown[1].userInfo.at("title"), "成交回报");
  EXPECT_EQ(shown[1].alertBody, "委托单1000005（0101 白银）成交5\n\n");

  // Fills only of unlisted commodities show nothing.
  issue->addTrade(kMarket, kTrader, "9999", 1, 10, true);
  nextPoll();
  ui::settle();
  EXPECT_EQ(notifications().size(), 2u);
}

TEST_F(IssuePolls, TwoBroadcastsMakeOneNotification) {
  // Added before the load so that the first poll brings both broadcasts together. Their texts are
  // joined in order, each followed by a blank line.
  issue->addBroadcast(kMarket, "今日提前收市");
  loaded();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !notifications().empty(); }));
  const auto shown = notifications();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].userInfo.at("title"), "市场公告");
  EXPECT_EQ(shown[0].alertBody, "欢迎使用模拟投资品交易市场，今日正常开市。\n\n今日提前收市\n\n");
  nextPoll();
  EXPECT_EQ(notifications().size(), 1u) << "delivered broadcasts are not shown again";
}

TEST_F(IssuePolls, ANewTradeDayReloadsOnceItLoads) {
  std::atomic<int> changes{0};
  const auto token = count(Issue_sysTimeThread::kChangeTradeDayNotification, changes);
  auto live = loaded();
  // One blank order serves as a marker: it stays while the old day's caches are in use and
  // vanishes when they are replaced.
  live->cacheOrderArray({Issue_OrderInfo{}});

  // No DAY: no reload.
  issue->setTradeDay("");
  nextPoll();
  EXPECT_EQ(polls("sys_time_query", "1").size(), 1u);
  EXPECT_EQ(live->curTradeDay(), kDay);

  // A new day whose reload fails keeps polling and tries again.
  issue->setTradeDay("20240103");
  // Only one failure is scripted, so the first reload fails and the next succeeds. The old day
  // must stay current after the failure, or the next poll would see no change and never retry.
  server.servlet(kServlet).script("query_commodity",
                                  {sim::Envelope("query_commodity").retcode(-5).message("系统繁忙").reply()});
  nextPoll();
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(changes.load(), 0);
  EXPECT_EQ(live->orderArray()->size(), 1u);
  nextPoll();
  EXPECT_EQ(live->curTradeDay(), "20240103");
  EXPECT_EQ(changes.load(), 1);
  EXPECT_TRUE(live->orderArray()->empty()) << "the new day's caches";
  EXPECT_EQ(live->sysTimeThread()->isExecuting(), true);
  // Polling the same new day again must not count as another change.
  nextPoll();
  EXPECT_EQ(changes.load(), 1);
}

TEST_F(IssuePolls, ASessionLossHandsOverOnceAndEndsThePoll) {
  auto live = loaded();
  // Holding the poll separately lets the test ask whether it has ended after the session state is
  // disposed.
  const auto poll = live->sysTimeThread();
  server.servlet(kServlet).script("sys_time_query", {sim::Envelope("sys_time_query").retcode(-5).message("忙").reply()});
  nextPoll();
  EXPECT_TRUE(poll->isExecuting()) << "-5 is not the session's end";
  ui::settle();
  EXPECT_TRUE(bridge->messages().empty());

  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").retcode(-1008).message("会话已失效").reply()});
  tick();
  tick();
  // The poll does not go back to sleep after this tick, so the clock is moved directly and the end
  // is awaited below.
  clock->advance(TradeKit_TickThread::kTick);  // the third tick asks and the poll ends
  ASSERT_TRUE(endsSoon(poll));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return live->isDisposed(); }));
  ui::settle();
  // The server's message reaches the bridge exactly once and replaces the alert, and no current
  // session data is left behind.
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"});
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(Issue_MemoryData::current(), nullptr);
}

TEST_F(IssuePolls, TheCommodityPollFollowsItsCommodity) {
  auto live = loaded();
  std::vector<std::string> quoted;
  // Guards the list because the observer may run on a different thread from the test.
  std::mutex quotedMutex;
  const auto token = platform::NotificationCenter::defaultCenter().addObserver(
      Issue_commodityQueryDataThread::kCommodityHqNotification, [&](const platform::Notification& note) {
        // A notification without a reply is recorded as "?", so it fails the comparison below
        // instead of being dereferenced.
        const auto* reply =
            note.value<std::shared_ptr<const Issue_CommodityDataQueryResponseVO>>(Issue_commodityQueryDataThread::kReplyKey);
        std::lock_guard lock(quotedMutex);
        quoted.push_back(reply ? (*(*reply)->resultList->commodityDataArray)[0].commodityID.value_or("") : "?");
      });
  auto poll = Issue_commodityQueryDataThread::make(live);
  poll->setSubject("0101");
  poll->start();
  live->setIssueTrade(poll);
  // Both the time poll and the commodity poll must be waiting on the clock before it moves, or one
  // could miss the first tick.
  ASSERT_TRUE(clock->waitForSleepers(2));
  tick(2);
  poll->setSubject("0102");
  tick(2);
  tick(2);
  // Setting the commodity already being followed reports no change. Over these steps the poll asks
  // twice, once for each commodity.
  EXPECT_FALSE(poll->setSubject("0102"));
  tick(2);
  {
    std::lock_guard lock(quotedMutex);
    EXPECT_EQ(quoted, (std::vector<std::string>{"0101", "0102"}));
  }
  const auto asked = server.requestsNamed("commodity_data_query");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].element("COMMODITY_ID"), "0102");

  server.servlet(kServlet).script("commodity_data_query",
                                  {sim::Envelope("commodity_data_query").retcode(-103).message("请重新登录").reply()});
  // The commodity is unchanged, yet this tick asks again and receives the session-ending code.
  clock->advance(TradeKit_TickThread::kTick);
  ASSERT_TRUE(endsSoon(poll));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return live->isDisposed(); }));
  EXPECT_EQ(bridge->messages().size(), 1u);
}

TEST_F(IssuePolls, HoldingsKeepWhatCanBeSoldAndAFailureGivesTheEarlierOnes) {
  auto live = loaded();
  std::vector<std::shared_ptr<const std::vector<Issue_HoldingInfo>>> calls;
  // Waits for exactly one more callback, so a fetch that never calls back makes the helper return
  // false.
  const auto fetch = [&] {
    const std::size_t before = calls.size();
    Issue_HoldingCommodityInfoTrade::getHoldingQueryDataWithBlack(live, [&](auto rows) {
      EXPECT_TRUE(platform::dispatch::isMainThread());
      calls.push_back(rows);
    });
    return testsupport::pumpUntil([&] { return calls.size() == before + 1; });
  };
  ASSERT_TRUE(fetch());
  ASSERT_EQ(calls[0]->size(), 2u) << "the closed-out position is dropped";
  EXPECT_EQ((*calls[0])[0].commodityID, "0101");
  EXPECT_EQ((*calls[0])[1].commodityID, "0102");
  // Compares pointers: the callback receives the very list cached in the session state.
  EXPECT_EQ(live->holdingArray(), calls[0]);

  server.servlet(kServlet).script("holding_query",
                                  {sim::Envelope("holding_query").retcode(-5).message("查询失败").reply()});
  // A failed fetch still calls back, with the earlier list, and also shows the server's message in
  // an alert.
  ASSERT_TRUE(fetch());
  EXPECT_EQ(calls[1], calls[0]) << "the holdings fetched before";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(ui::alertMessage(window), "查询失败");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ui::settle();
  EXPECT_EQ(calls.size(), 2u) << "one callback per fetch";
}

TEST(IssueHoldings, OnlyRowsThatCanBeSoldOrderedByCode) {
  const auto row = [](const char* code, const char* held, const char* sellable) {
    Issue_HoldingInfo h;
    h.commodityID = code;
    h.SE_H = held;
    h.S_V_H = sellable;
    return h;
  };
  // The outcome follows SE_H plus S_V_H: 3 + -3 and 0 + 0 are dropped, while 0 + 2, 5 + 0 and 1 +
  // 1 are kept. Testing either field alone would misjudge a row.
  const auto kept = Issue_HoldingCommodityInfoTrade::sellable(
      {row("B01", "3", "-3"), row("B01", "0", "2"), row("A10", "5", "0"), row("A02", "1", "1"), row("C", "0", "0")});
  std::vector<std::string> codes;
  // Adding S_V_H to the code shows which of the two B01 rows survived.
  for (const auto& h : kept) codes.push_back(h.commodityID.value_or("") + "/" + h.S_V_H.value_or(""));
  EXPECT_EQ(codes, (std::vector<std::string>{"A02/1", "A10/0", "B01/2"}));
}

class IssueErrorTool : public IssueFixture {};

TEST_F(IssueErrorTool, SessionEndingCodesLeaveOthersAlert) {
  for (std::int64_t code : {-101, -103, -1008}) {
    SCOPED_TRACE(code);
    // Each code needs an emptied bridge and a fresh state, since the previous round left a message
    // and a disposed state.
    bridge->clear();
    auto live = state();
    Issue_ProcessErrorTool::processErrorResponse(live, code, "请重新登录");
    EXPECT_TRUE(live->isDisposed());
    EXPECT_EQ(bridge->messages(), std::vector<std::string>{"请重新登录"});
    ui::settle();
    EXPECT_EQ(ui::topAlert(window), nullptr);
  }
  auto live = state();
  // -102 lies between two session-ending codes, so the codes must be matched one by one and not as
  // a range.
  Issue_ProcessErrorTool::processErrorResponse(live, -102, "价格超出涨跌幅");
  EXPECT_FALSE(live->isDisposed());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(ui::alertTitle(window), "提示");
  EXPECT_EQ(ui::alertMessage(window), "价格超出涨跌幅");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(IssueTrade::entry()->isLogonAgainWithRetCode(-1008));
  EXPECT_FALSE(IssueTrade::entry()->isLogonAgainWithRetCode(-102));
}

}  // namespace
