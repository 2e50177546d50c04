// The turn-date polls against the loopback order-book server of trade mode
// "9", on a manual clock.
#include <atomic>

#include "QV_TurnDate/Thread/QV_TurnDate_Polls.h"
#include "TurnDateTestSupport.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

// Runs the polls of a loaded turn-date state on the fixture's manual clock, so every request is
// tied to a counted tick and checked in the server's log.
class TurnDatePolls : public TurnDateFixture {};

// The counts trace the rhythm: one request at the start, none on ticks one and two, a second on
// tick three. A changed subject makes the very next tick ask, and the tick after that is silent
// again, which leaves three requests and three notifications.
TEST_F(TurnDatePolls, TheQuotationPollAsksAtOnceThenEveryThirdTickForItsCommodity) {
  auto live = loaded();
  std::vector<std::string> asked;
  const auto askedNow = [&] {
    // The list is rebuilt from the server's whole log, so its size is the total so far and not the
    // number since the last call.
    asked.clear();
    for (const auto& request : server.requestsNamed("commodity_data_query"))
      asked.push_back(request.element("C_I").value_or(""));
    return asked;
  };
  std::atomic<int> posted{0};
  const auto token = count(QV_TurnDate_Module::kCommodityHqNotification, posted);
  auto poll = QV_TurnDate_Polls::makeCommodityPoll(live, "0301");
  poll->start();
  ASSERT_TRUE(clock->waitForSleepers(2));
  EXPECT_EQ(askedNow(), std::vector<std::string>{"0301"}) << "at once";
  tick(2);
  tick(2);
  EXPECT_EQ(askedNow().size(), 1u);
  tick(2);
  EXPECT_EQ(askedNow(), (std::vector<std::string>{"0301", "0301"})) << "the third tick";
  EXPECT_TRUE(poll->setSubject("0302"));
  tick(2);
  EXPECT_EQ(askedNow().back(), "0302") << "a new commodity on the next tick";
  EXPECT_FALSE(poll->setSubject("0302")) << "the same commodity changes nothing";
  tick(2);
  EXPECT_EQ(askedNow().size(), 3u);
  EXPECT_EQ(posted.load(), 3);
  // The stop request has to come before join, which would otherwise wait on a poll that keeps
  // running.
  poll->pleaseStop();
  poll->join();
}

TEST_F(TurnDatePolls, ANewTradeDayIsAnnouncedOnceOnTheReloadedState) {
  std::atomic<int> changes{0};
  const auto token = count(QV_TurnDate_Module::kChangeTradeDayNotification, changes);
  auto live = loaded();
  // One cached order is put in first; without it the empty list checked below would not show that
  // the reload replaced anything.
  live->cacheOrderArray(orderBookRows(&QV_TurnDateOrderQueryRepRecVO::orderNumber, {"1"}));
  orderBook->setTradeDay("20240103");
  nextPoll();
  EXPECT_EQ(changes.load(), 1);
  EXPECT_EQ(live->curTradeDay(), "20240103");
  EXPECT_TRUE(live->orderArray()->empty()) << "the new day's lists";
  EXPECT_EQ(polls("sys_time_query", "1").size(), 2u) << "the reload asked as a load";
  // The server still reports the same new day, so a further poll must leave the count at 1.
  nextPoll();
  EXPECT_EQ(changes.load(), 1);
  EXPECT_TRUE(live->sysTimeThread()->isExecuting());
}

TEST_F(TurnDatePolls, BroadcastsAreShownInOneNotificationAndFillsByPosition) {
  // Both are added before the load and join the demo's own first broadcast, which makes three
  // texts, each followed by a blank line.
  orderBook->addBroadcast(kMarket, "B");
  orderBook->addBroadcast(kMarket, "C");
  const sim::OrderBookDemo demo;
  auto live = loaded();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !notifications().empty(); }));
  auto shown = notifications();
  ASSERT_EQ(shown.size(), 1u) << "three broadcasts, one notification";
  EXPECT_EQ(shown[0].alertBody, demo.broadcasts.front() + "\n\nB\n\nC\n\n");

  orderBook->addTrade(kMarket, kTrader, "0302", 3, 61010, false);
  nextPoll();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return notifications().size() == 2; }));
  EXPECT_EQ(notifications()[1].alertBody, "委托单2000001成交3（0302 铜）\n\n") << "order, quantity, commodity, name";
}

// A refusal with -5 leaves the time poll running, while -103 ends both polls, disposes the state
// and gives the message to the bridge a single time although two polls received it.
TEST_F(TurnDatePolls, ASessionLossEndsThePollsOnceAndOtherRefusalsDoNot) {
  auto live = loaded();
  const auto time = live->sysTimeThread();
  auto quotes = QV_TurnDate_Polls::makeDelayHqPoll(live);
  quotes->start();
  ASSERT_TRUE(clock->waitForSleepers(2));
  server.servlet(kServlet).script("sys_time_query", {sim::Envelope("sys_time_query").retcode(-5).message("忙").reply()});
  for (unsigned t = 0; t < QV_TurnDate_Polls::kSysTimeEveryNthTick; ++t) tick(2);
  EXPECT_TRUE(time->isExecuting()) << "-5 is not the end of the session";

  // Starting at 1 stops one tick short of the period, so the -103 replies are in place before the
  // tick on which the time poll asks again.
  for (unsigned t = 1; t < QV_TurnDate_Polls::kSysTimeEveryNthTick; ++t) tick(2);
  for (const char* name : {"sys_time_query", "delay_hq"})
    server.servlet(kServlet).script(name, {sim::Envelope(name).retcode(-103).message("会话已失效").reply()});
  clock->advance(TradeKit_TickThread::kTick);
  for (const auto& poll : {time, quotes})
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !poll->isExecuting(); }));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return live->isDisposed(); }));
  // Pending events are worked off first, so that a second hand-over from the other poll would show
  // in the messages.
  ui::settle();
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"}) << "handed over once";
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(QV_TurnDate_MemoryData::current(), nullptr);
}

}  // namespace
