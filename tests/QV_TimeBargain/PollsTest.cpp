// The time-bargain polls against the loopback order-book server, on a manual clock.
#include <atomic>

#include "QV_TimeBargain/Thread/Timebargain_Polls.h"
#include "TimebargainTestSupport.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

// Runs the poll threads by hand. A test loads a market, which already starts the system-time poll,
// scripts or seeds the server, moves the clock with tick(), and compares the requests received
// with the notifications posted or shown. Further polls share the same clock, so a test that
// starts one first waits until each is sleeping on it, then passes the larger number to tick().
class TimebargainPolls : public TimebargainFixture {
 protected:
  // The counter is captured by reference, so it must outlive the observer. The tests declare it
  // before the token, which is therefore destroyed first. It is atomic because a poll may post
  // from its own thread.
  platform::ObserverToken count(const char* name, std::atomic<int>& counter) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, [&counter](const platform::Notification&) { ++counter; });
  }
  // Ticks until the system-time poll asked once more.
  void nextPoll() {
    // The first ask comes at the start and the next on the thirtieth tick, so a full round ends
    // exactly on an asking tick and repeated calls stay in phase.
    for (unsigned t = 0; t < Timebargain_Polls::kSysTimeEveryNthTick; ++t) tick();
  }
  // A system-time reply of the demo day with this trade total.
  static sim::Reply timeReply(const char* total) {
    // The day has to be the one already loaded, since another day would set off the reload checked
    // further down.
    return sim::Envelope::ok("sys_time_query").field("L_ID", "1").field("TD_TTL", total).field("DAY", kDay).reply();
  }
  static bool endsSoon(const std::shared_ptr<TradeKit_TickThread>& poll) {
    return testsupport::pumpUntil([&] { return !poll->isExecuting(); });
  }
};

TEST_F(TimebargainPolls, TheTimePollAsksAtOnceThenEveryThirtiethTick) {
  auto live = loaded();
  ASSERT_EQ(polls().size(), 1u);
  EXPECT_EQ(polls()[0].element("LAST_ID"), "") << "no broadcast known yet";
  EXPECT_EQ(polls()[0].element("TD_CNT"), "0");
  // 29 ticks stop one short of the interval, so the count is still 1, and the single tick after
  // them brings it to 2.
  for (int t = 0; t < 29; ++t) tick();
  EXPECT_EQ(polls().size(), 1u);
  tick();
  ASSERT_EQ(polls().size(), 2u);
  EXPECT_EQ(polls()[1].element("LAST_ID"), "1") << "the broadcast delivered by the first poll";
  EXPECT_EQ(polls()[1].element("CU_LG"), "0");
}

TEST_F(TimebargainPolls, ATradeTotalAboveTheCountAnnouncesNewTrades) {
  std::atomic<int> trades{0};
  const auto token = count(Timebargain_Module::kTradeNotification, trades);
  auto live = loaded();
  // Set after loading, so the first comparison starts from 5 whatever the load left there.
  live->setTradeCount(5);
  struct Step {
    const char* total;
    int announced;
    std::int64_t count;
  };
  // The announced numbers are running totals. 5 against 5 is silent, 6 against 5 announces once,
  // and 4 against 6 is silent but still lowers the count to 4.
  for (const Step& step : {Step{"5", 0, 5}, Step{"6", 1, 6}, Step{"4", 1, 4}}) {
    SCOPED_TRACE(step.total);
    server.servlet(kServlet).script("sys_time_query", {timeReply(step.total)});
    nextPoll();
    EXPECT_EQ(trades.load(), step.announced);
    EXPECT_EQ(live->tradeCount(), step.count);
  }
}

TEST_F(TimebargainPolls, BroadcastsAndFillsOfListedCommoditiesAreShownOnceEach) {
  // Added before loading, so the first poll receives it together with the server's own broadcast
  // and both texts land in one body, each followed by a blank line.
  orderBook->addBroadcast(kMarket, "今日提前收市");
  auto live = loaded();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !notifications().empty(); }));
  auto shown = notifications();
  ASSERT_EQ(shown.size(), 1u) << "two broadcasts, one notification";
  EXPECT_EQ(shown[0].userInfo.at("title"), "市场公告");
  EXPECT_EQ(shown[0].alertBody, "欢迎使用模拟订单交易市场，今日正常开市。\n\n今日提前收市\n\n");

  orderBook->addTrade(kMarket, kTrader, "0301", 2, 5801, true);
  nextPoll();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return notifications().size() == 2; }));
  shown = notifications();
  EXPECT_EQ(shown[1].userInfo.at("title"), "成交回报");
  EXPECT_EQ(shown[1].alertBody, "委托单2000001成交2（0301 白银）\n\n") << "order, quantity, commodity, name";

  // A fill of a commodity the market does not list shows nothing.
  server.servlet(kServlet).script(
      "sys_time_query",
      {sim::Envelope::ok("sys_time_query")
           .field("TD_TTL", "2")
           .node(sim::Node::of("TDRP", {sim::Node::of("TDS", {sim::Node::leaf("OR_N", "7"), sim::Node::leaf("CO_I", "9999"),
                                                              sim::Node::leaf("TDQTY", "1")})}))
           .field("DAY", kDay)
           .reply()});
  nextPoll();
  // Pending work is run first, because an unchanged count proves nothing while a notification
  // could still be on its way.
  ui::settle();
  EXPECT_EQ(notifications().size(), 2u);
}

TEST_F(TimebargainPolls, ANewTradeDayReloadsOnceAndAFailedReloadIsTriedAgain) {
  std::atomic<int> changes{0};
  const auto token = count(Timebargain_Module::kChangeTradeDayNotification, changes);
  auto live = loaded();
  // One cached order makes the clearing visible: it survives the failed reload and is gone after
  // the successful one.
  live->cacheOrderArray(tbRows(&Timebargain_OrderQueryRepRecVO::orderNumber, {"1"}));

  orderBook->setTradeDay("20240103");
  // The script holds a single failure. The stored day stays old after it, so the next poll sees
  // the difference again and its reload gets the server's normal answer.
  server.servlet(kServlet).script("query_commodity",
                                  {sim::Envelope("query_commodity").retcode(-5).message("系统繁忙").reply()});
  nextPoll();
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(changes.load(), 0);
  EXPECT_EQ(live->orderArray()->size(), 1u) << "nothing changed by the failed reload";
  nextPoll();
  EXPECT_EQ(live->curTradeDay(), "20240103");
  EXPECT_EQ(changes.load(), 1);
  EXPECT_TRUE(live->orderArray()->empty()) << "the new day's lists";
  EXPECT_TRUE(live->sysTimeThread()->isExecuting());
  // The day now matches the stored one, so a further poll must not announce it a second time.
  nextPoll();
  EXPECT_EQ(changes.load(), 1);
}

TEST_F(TimebargainPolls, ASessionLossHandsOverOnceAndEndsThePolls) {
  auto live = loaded();
  const auto time = live->sysTimeThread();
  auto quotes = Timebargain_Polls::makeDelayHqPoll(live);
  quotes->start();
  // Both polls must be sleeping before the clock moves, or the later one would count its ticks
  // from another start.
  ASSERT_TRUE(clock->waitForSleepers(2));
  server.servlet(kServlet).script("sys_time_query", {sim::Envelope("sys_time_query").retcode(-5).message("忙").reply()});
  for (unsigned t = 0; t < Timebargain_Polls::kSysTimeEveryNthTick; ++t) tick(2);
  EXPECT_TRUE(time->isExecuting()) << "-5 is not the end of the session";

  // Both polls ask at the next thirtieth tick, and both hear the session is gone.
  for (unsigned t = 1; t < Timebargain_Polls::kSysTimeEveryNthTick; ++t) tick(2);
  // Scripted only with 29 ticks of the round gone. The quotation poll asks every third tick and
  // would otherwise use up its -1008 before the time poll hears the same.
  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").retcode(-1008).message("会话已失效").reply()});
  server.servlet(kServlet).script("delay_hq", {sim::Envelope("delay_hq").retcode(-1008).message("会话已失效").reply()});
  // The clock is moved directly, because both polls end after this ask and do not go back to sleep
  // on it.
  clock->advance(TradeKit_TickThread::kTick);
  ASSERT_TRUE(endsSoon(time));
  ASSERT_TRUE(endsSoon(quotes));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return live->isDisposed(); }));
  ui::settle();
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"}) << "handed over once";
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr);
}

TEST_F(TimebargainPolls, TheQuotationPollsPostTheirReplies) {
  auto live = loaded();
  std::vector<std::string> quoted;
  std::mutex quotedMutex;
  const auto token = platform::NotificationCenter::defaultCenter().addObserver(
      Timebargain_Module::kCommodityHqNotification, [&](const platform::Notification& note) {
        // A note without a reply of this type yields null and is recorded as "?", so the
        // comparison below fails instead of dereferencing null.
        const auto* reply = note.value<std::shared_ptr<const QV_TimebargainCommodityDataQueryResponseVO>>(
            Timebargain_Polls::kReplyKey);
        std::lock_guard lock(quotedMutex);
        quoted.push_back(reply ? (*(*reply)->resultList->recs)[0].commodityID.value_or("") : "?");
      });
  std::atomic<int> delivery{0};
  const auto delayToken = count(Timebargain_Module::kDelayHqNotification, delivery);
  live->setDelayHQLastUpdateTime(3);
  auto poll = Timebargain_Polls::makeCommodityPoll(live, "0301");
  auto quotes = Timebargain_Polls::makeDelayHqPoll(live);
  poll->start();
  quotes->start();
  // Three sleepers: the system-time poll started by loading, the commodity poll and the quotation
  // poll.
  ASSERT_TRUE(clock->waitForSleepers(3));
  tick(3);
  // 0301 was quoted at the start and this change brings 0302. Setting 0302 again adds no quote, so
  // four ticks leave two entries.
  poll->setSubject("0302");
  tick(3);
  tick(3);
  EXPECT_FALSE(poll->setSubject("0302")) << "the same commodity changes nothing";
  tick(3);
  {
    std::lock_guard lock(quotedMutex);
    EXPECT_EQ(quoted, (std::vector<std::string>{"0301", "0302"}));
  }
  EXPECT_EQ(delivery.load(), 2) << "at once, then the third tick";
  EXPECT_EQ(server.requestsNamed("delay_hq")[0].element("UT"), "3");
  // Both are told to stop before either is joined, and both are joined while the vector and
  // counter their observers write to still exist.
  poll->pleaseStop();
  quotes->pleaseStop();
  poll->join();
  quotes->join();
}

}  // namespace
