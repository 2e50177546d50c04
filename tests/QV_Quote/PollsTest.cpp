// The quote module's quotation, system-time and firm polls against the
// loopback quote server, on a manual clock.
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_Quote/Thread/Quote_FirmQueryThread.h"
#include "QV_Quote/Thread/Quote_binarySysTimeThread.h"
#include "QuoteTestSupport.h"
#include "util/DataStream/DataStream.h"

namespace {

using namespace quotetest;

class QuotePolls : public QuoteFixture {
 protected:
  // Ticks until the time poll asked once more (every fifth tick).
  void nextTimePoll() {
    // The count comes from the poll's own constant, so a changed interval needs no change here.
    // Starting right after a load or a finished round, it ends on the tick that asks.
    for (unsigned t = 0; t < Quote_binarySysTimeThread::kEveryNthTick; ++t) tick();
  }
  // Pumps the event loop instead of joining, so a thread that does not end gives false rather than
  // blocking the test.
  static bool endsSoon(const std::shared_ptr<TradeKit_TickThread>& poll) {
    return testsupport::pumpUntil([&] { return !poll->isExecuting(); });
  }
};

// Traced: the load brings one request of each kind. Four ticks raise the quotations to 5 and leave
// the time at 1, and the fifth tick brings the second time request.
TEST_F(QuotePolls, QuotationsEveryTickTimeAtOnceThenEveryFifth) {
  auto live = loaded();
  EXPECT_EQ(binary(16).size(), 1u);
  EXPECT_EQ(binary(17).size(), 1u) << "the time poll asks at once";
  for (int t = 1; t <= 4; ++t) tick();
  EXPECT_EQ(binary(16).size(), 5u);
  EXPECT_EQ(binary(17).size(), 1u);
  tick();
  EXPECT_EQ(binary(17).size(), 2u);
  EXPECT_TRUE(live->quotationInfoDic().find("0201")) << "the first reply names every commodity";
  EXPECT_EQ(live->quotationInfoDic().size(), 2u);
}

TEST_F(QuotePolls, AnEmptyReplyBroadcastsNothingButKeepsItsTime) {
  std::atomic<int> broadcasts{0};
  const auto token = count(Quote_MemoryData::kQuotationNotification, broadcasts);
  std::shared_ptr<const Quote_QuotationBatch> carried;
  // Both observers are registered before the load, because the first quotations are broadcast
  // while it runs.
  const auto catcher = platform::NotificationCenter::defaultCenter().addObserver(
      Quote_MemoryData::kQuotationNotification, [&carried](const platform::Notification& note) {
        // The lookup gives a pointer, null when the note carries no such value. Copying the shared
        // pointer keeps the batch alive after the note is gone.
        if (const auto* batch = note.value<std::shared_ptr<const Quote_QuotationBatch>>(Quote_MemoryData::kQuotationsKey))
          carried = *batch;
      });
  auto live = loaded();
  EXPECT_EQ(broadcasts.load(), 1);
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->size(), 2u);
  ASSERT_NE(carried->find("0202"), nullptr);

  NSDataOutputStream sink;
  DataOutputStream out(sink);
  // The body is a long with the update time, then an int with the number of rows: time 99 and no
  // rows.
  out.writeLong(99);
  out.writeInt(0);
  server.servlet(kServlet).replyBinary(16, sim::binaryReply(16, 0, std::string(), out.buffer()));
  tick();
  EXPECT_EQ(broadcasts.load(), 1);
  EXPECT_EQ(live->hqLastUpdateTime(), 99);
  // A second tick is needed: the request of the first one left before its reply brought the 99.
  tick();
  const auto sent = binary(16).back();
  NSDataInputStream source{sent.payload};
  DataInputStream in(source);
  // The stream carries no field names, so these reads must match the types and order of the
  // request. The first five only move the position up to the time.
  in.readUTF();
  in.readUTF();
  in.readLong();
  in.readUTF();
  in.readUTF();
  EXPECT_EQ(in.readLong(), 99) << "the next request sends the time back";
}

TEST_F(QuotePolls, RefusalsAndFailuresEndNoPoll) {
  auto live = loaded();
  // Two kinds of failure: a well-formed reply with a negative return code for the quotations, and
  // an HTTP error without a usable body for the time.
  server.servlet(kServlet).replyBinary(16, sim::binaryReply(16, -2001, std::string("会话失效")));
  server.servlet(kServlet).replyBinary(17, sim::Reply::withStatus(500));
  nextTimePoll();
  nextTimePoll();
  EXPECT_TRUE(live->quotationThread()->isExecuting());
  EXPECT_TRUE(live->sysTimeThread()->isExecuting());
  EXPECT_FALSE(live->isDisposed()) << "a binary refusal does not end the session";
  EXPECT_TRUE(bridge->messages().empty());
  // After a failure the time poll asks again at the next tick.
  const auto before = binary(17, true).size();
  tick();
  EXPECT_EQ(binary(17, true).size(), before + 1);
}

// The seeded trader starts with 2 trades, so two more make the count 4. Both are told in one
// notification, not in one each.
TEST_F(QuotePolls, NewTradesAreAnnouncedWithALineEachFollowedByAnEmptyLine) {
  std::atomic<int> trades{0};
  const auto token = count(Quote_MemoryData::kTradeNotification, trades);
  auto live = loaded();
  quote->addTrade(kMarket, kTrader, "0201", 2, true);
  quote->addTrade(kMarket, kTrader, "0202", 3, false);
  nextTimePoll();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return trades.load() == 1; }));
  EXPECT_EQ(live->tradeCount(), 4);
  const auto shown = notifications();
  ASSERT_EQ(shown.size(), 1u);
  const std::string& body = shown[0].alertBody;
  // The order number in front varies, so the search starts after it. The trailing bracket shows
  // that the second trade's line begins right behind the empty line.
  EXPECT_NE(body.find("号委托成交,商品代码[0201(原油)],成交[2]手\n\n["), std::string::npos) << body;
  EXPECT_NE(body.find("号委托成交,商品代码[0202(大豆)],成交[3]手\n\n"), std::string::npos) << body;
  EXPECT_EQ(body.substr(body.size() - 2), "\n\n");
  nextTimePoll();
  // Lets pending work run first, so that a late second broadcast would still be counted.
  testsupport::ui::settle();
  EXPECT_EQ(trades.load(), 1) << "the same count again announces nothing";
}

// A new day and another trade count arrive in the same reply. The day wins: the state reloads and
// takes the new count of 1 with it, so there is no trade broadcast.
TEST_F(QuotePolls, ANewDayWithMoreTradesPostsOnlyTheDay) {
  std::atomic<int> trades{0};
  std::atomic<int> days{0};
  const auto tradeToken = count(Quote_MemoryData::kTradeNotification, trades);
  const auto dayToken = count(Quote_MemoryData::kChangeTradeDayNotification, days);
  auto live = loaded();
  quote->nextTradeDay(kMarket, "20240103");
  quote->addTrade(kMarket, kTrader, "0201", 1, true);
  nextTimePoll();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return days.load() == 1; }));
  // A count of 0 means something only once everything already queued has been delivered.
  testsupport::ui::settle();
  EXPECT_EQ(trades.load(), 0);
  EXPECT_EQ(live->curTradeDay(), "20240103");
  EXPECT_EQ(live->tradeCount(), 1) << "the reload's own count";
  EXPECT_TRUE(live->quotationThread()->isExecuting()) << "polling goes on";

  // A day that is not plain date text changes no day.
  quote->nextTradeDay(kMarket, "../x");
  nextTimePoll();
  testsupport::ui::settle();
  EXPECT_EQ(live->curTradeDay(), "20240103");
  EXPECT_EQ(days.load(), 1);
}

TEST_F(QuotePolls, AFailedReloadForANewDayIsTriedAgain) {
  std::atomic<int> days{0};
  const auto dayToken = count(Quote_MemoryData::kChangeTradeDayNotification, days);
  auto live = loaded();
  quote->nextTradeDay(kMarket, "20240103");
  // One refusal only, so the reload on the following tick is answered normally.
  server.servlet(kServlet).script("commodity_query", {sim::Envelope("commodity_query").retcode(-9).message("稍后").reply()});
  nextTimePoll();
  EXPECT_EQ(live->curTradeDay(), kDay) << "the day counts once reloaded";
  tick();  // asked again at once
  ASSERT_TRUE(testsupport::pumpUntil([&] { return days.load() == 1; }));
  EXPECT_EQ(live->curTradeDay(), "20240103");
  // Three requests: the first load, the refused reload and the one that succeeded.
  EXPECT_EQ(server.requestsNamed("commodity_query").size(), 3u);
}

// Orders and update time must go together. With the time left at 42, the next query would ask only
// for changes since then and the dropped older orders would stay missing.
TEST_F(QuotePolls, StatusThreeDropsTheOrdersAndTheirUpdateTime) {
  std::atomic<int> statuses{0};
  const auto token = count(Quote_MemoryData::kChangeSystemStatusNotification, statuses);
  auto live = loaded();
  Quote_OrderInfo order;
  order.orderNO = "7";
  live->cacheOrderArray({order});
  live->setOrderLastUpdateTime(42);
  EXPECT_EQ(live->systemSatus(), 2);
  quote->setSystemStatus(kMarket, 3);
  nextTimePoll();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return statuses.load() == 1; }));
  EXPECT_EQ(live->systemSatus(), 3);
  EXPECT_TRUE(live->orderArray()->empty());
  EXPECT_EQ(live->orderLastUpdateTime(), 0) << "older pending orders come back with the next query";
  quote->setSystemStatus(kMarket, 2);
  nextTimePoll();
  testsupport::ui::settle();
  EXPECT_EQ(live->systemSatus(), 2);
  EXPECT_EQ(statuses.load(), 1) << "3 -> 2 only updates the state";
}

// Two rounds are needed: the reply of the first brings broadcast 2, and only the request of the
// second can send it back.
TEST_F(QuotePolls, TheTimePollSendsTheLastBroadcastAndTheCount) {
  auto live = loaded();
  quote->addBroadcast(kMarket);
  quote->addBroadcast(kMarket);
  nextTimePoll();
  EXPECT_EQ(live->lastBroadcastID(), "2");
  nextTimePoll();
  const auto sent = binary(17).back();
  NSDataInputStream source{sent.payload};
  DataInputStream in(source);
  EXPECT_EQ(in.readUTF(), kTrader);
  EXPECT_EQ(in.readLong(), 2) << "lastBroadcastID";
  EXPECT_EQ(in.readLong(), 2) << "tradeCount";
  EXPECT_EQ(in.readLong(), session);
}

// A firm screen that counts what the poll hands it.
class QuoteFirmScreen : public ProtocolGetReponseVO {
 public:
  // The contents are ignored; the test looks only at how many replies arrive.
  void didReceiveResponseVO(std::shared_ptr<ResponseVO>) override { ++replies; }
  void didFailWithError(const VelkError&) override { ++failures; }
  int replies = 0;
  int failures = 0;
};

TEST_F(QuotePolls, TheFirmPollAsksEveryTenthTickWhileItsScreenLives) {
  auto live = loaded();
  auto screen = std::make_shared<QuoteFirmScreen>();
  auto firm = Quote_FirmQueryThread::make(live, screen);
  firm->start();
  // Three sleepers are the quotation, time and firm polls. Later ticks wait for all three, so no
  // poll is still busy when the requests are counted.
  ASSERT_TRUE(clock->waitForSleepers(3));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->replies == 1; }));
  // The first request goes out at the start. Nine ticks add none, and the tenth brings the second.
  for (int t = 0; t < 9; ++t) tick(3);
  EXPECT_EQ(server.requestsNamed("firm_info").size(), 1u);
  tick(3);
  EXPECT_EQ(server.requestsNamed("firm_info").size(), 2u);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->replies == 2; }));
  firm->pleaseStop();
  firm->join();
}

TEST_F(QuotePolls, DisposalEndsEveryPoll) {
  auto live = loaded();
  auto screen = std::make_shared<QuoteFirmScreen>();
  auto firm = Quote_FirmQueryThread::make(live, screen);
  firm->start();
  ASSERT_TRUE(clock->waitForSleepers(3));
  // Both threads are fetched while the state still runs, to be watched after it has ended.
  const auto quotations = live->quotationThread();
  const auto times = live->sysTimeThread();
  live->dispose();
  EXPECT_TRUE(endsSoon(quotations));
  EXPECT_TRUE(endsSoon(times));
  // The firm poll finds its state ended at its next request.
  for (unsigned t = 0; t < Quote_FirmQueryThread::kEveryNthTick && firm->isExecuting(); ++t) {
    clock->advance(TradeKit_TickThread::kTick);
    // The result is not checked, because the firm poll may have ended and then no thread is left
    // asleep. The short limit keeps that case quick.
    clock->waitForSleepers(1, std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(endsSoon(firm));
  const auto asked = server.requestCount();
  // Ten more ticks would give each poll a turn if one were still running, so an unchanged count
  // shows that all are gone.
  clock->advance(TradeKit_TickThread::kTick * 10);
  testsupport::ui::settle();
  EXPECT_EQ(server.requestCount(), asked) << "nothing asked after the state ended";
}

}  // namespace
