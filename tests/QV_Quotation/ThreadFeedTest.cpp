// The feed threads against the loopback quotation server (real sockets,
// shortened periods) and on a ManualClock where counting periods matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Thread/Quotation_Feed.h"
#include "quotation/QuotationServer.h"

using namespace std::chrono_literals;

namespace {

// Polls a condition that other threads make true, with 5 s as the usual limit. A passing test goes
// on as soon as the condition holds; only a failing one waits the limit out.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  return sim::QuotationServer::waitUntil(condition, timeout);
}

// Keeps every answer in order of arrival. The receive thread appends while the test reads, so both
// sides take the mutex, and readers get a copy they can walk without holding it.
class RecordingSink final : public Quotation_ResponseSink {
 public:
  void didReceive(std::shared_ptr<const Quotation_ResponseVO> response) override {
    std::lock_guard lock(mutex_);
    responses_.push_back(std::move(response));
  }
  std::vector<std::shared_ptr<const Quotation_ResponseVO>> responses() const {
    std::lock_guard lock(mutex_);
    return responses_;
  }
  std::vector<int> types() const {
    std::vector<int> types;
    // Goes through responses(), which takes the lock itself. Locking here as well would deadlock,
    // as std::mutex is not recursive.
    for (const auto& response : responses()) types.push_back(response->getProtocolType());
    return types;
  }
  std::size_t count(int type) const {
    const auto all = types();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), type));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    responses_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Quotation_ResponseVO>> responses_;
};

// Stands in for the send thread: it accepts every request and sends none, so the periodic threads
// can be checked by what they queue.
class RecordingQueue final : public Quotation_RequestQueue {
 public:
  bool askForData(std::shared_ptr<const Quotation_RequestVO> request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    return true;
  }
  std::vector<std::shared_ptr<const Quotation_RequestVO>> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<int> types() const {
    std::vector<int> types;
    for (const auto& request : requests()) types.push_back(request->getProtocolType());
    return types;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Quotation_RequestVO>> requests_;
};

// A market the test can change while the polling thread reads it, hence the mutex. It starts out
// empty, which means there is no current market.
class FixedMarket final : public Quotation_CodeTableSource {
 public:
  std::optional<Quotation_CodeTableMarket> currentMarket() const override {
    std::lock_guard lock(mutex_);
    return market_;
  }
  void set(std::optional<Quotation_CodeTableMarket> market) {
    std::lock_guard lock(mutex_);
    market_ = std::move(market);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Quotation_CodeTableMarket> market_;
};

// Only the reconnect and settle times are really short. The receive time-out of 10 s is longer
// than waitUntil()'s 5 s, so a test that wants to see it expire has to set its own.
Quotation_FeedSettings fast() {
  Quotation_FeedSettings settings;
  settings.connectTimeout = 2s;
  settings.receiveTimeout = 10s;
  settings.reconnectInterval = 20ms;
  settings.streamSettle = 1ms;
  return settings;
}

std::shared_ptr<Quotation_QuoteRequestVO> quoteOf(std::string commodityID) {
  auto request = std::make_shared<Quotation_QuoteRequestVO>();
  request->commodityInfo = Quotation_CommodityInfo(std::string("01"), std::move(commodityID));
  request->time = "0";
  return request;
}

// Gives nullopt for a frame that is not a quote request, so a wrong frame type fails the
// comparison instead of crashing it.
std::optional<std::string> commodityOf(const sim::QuotationFrameRecord& record) {
  const auto* quote = dynamic_cast<const Quotation_QuoteRequestVO*>(record.request.get());
  return quote ? quote->commodityInfo.commodityID : std::nullopt;
}

// The send and receive threads on one connection to the loopback server.
// Every test ends by checking that the server never got a frame before its
// market list on that connection.
class FeedThreads : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  void TearDown() override {
    // The threads are stopped first, so the client writes no more frames while the record is
    // checked.
    stopAll();
    for (const auto& record : server.received())
      EXPECT_FALSE(record.beforeGreeting)
          << "type " << int(record.type) << " written before the market list on connection "
          << record.connection;
  }

  // The connection comes first because both threads are built on it. Server behaviour that has to
  // hold from the first connection, such as a held greeting, must be set before this call.
  void startThreads(Quotation_FeedSettings settings = fast()) {
    connection = std::make_unique<Quotation_Connection>(server.host(), server.port(), settings);
    send = std::make_unique<Quotation_SendThread>(*connection);
    receive = std::make_unique<Quotation_ReceiveThread>(*connection, sink);
    send->start();
    receive->start();
  }

  void stopAll() {
    // Disposing the connection first ends any blocked wait, so the threads can finish when they
    // are destroyed; the connection itself goes last. The null check covers a test that never
    // started the threads.
    if (connection) connection->dispose();
    receive.reset();
    send.reset();
    connection.reset();
  }

  // Dereferences the connection, so it may only be called between startThreads() and stopAll().
  bool confirmed() const { return connection->isConnectSuccessful(); }

  sim::QuotationServer server;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::unique_ptr<Quotation_Connection> connection;
  std::unique_ptr<Quotation_SendThread> send;
  std::unique_ptr<Quotation_ReceiveThread> receive;
};

}  // namespace

TEST_F(FeedThreads, NothingIsWrittenBeforeTheMarketListAndABurstKeepsTheLast20InOrder) {
  // Set before the threads start, so that the first connection is already left without its market
  // list.
  server.holdGreeting(true);
  startThreads();
  // The queue holds 20, so of the 25 requests the oldest five, c0 to c4, are pushed out and c5
  // becomes the first.
  for (int i = 0; i < 25; ++i) send->askForData(quoteOf("c" + std::to_string(i)));
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 1; }));
  // The server is connected but has not greeted; the pause gives the client time to speak too
  // early, if it were going to.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(server.received().empty()) << "the client spoke first";
  EXPECT_FALSE(confirmed());
  EXPECT_EQ(send->pendingRequests().size(), 20u);

  server.releaseGreeting();
  ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 20; }));
  // Leaves time for a 21st frame, so that the exact count below also rules out extra ones.
  std::this_thread::sleep_for(50ms);
  const auto records = server.received();
  ASSERT_EQ(records.size(), 20u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(commodityOf(records[static_cast<std::size_t>(i)]), "c" + std::to_string(i + 5));
  EXPECT_TRUE(send->pendingRequests().empty());
  EXPECT_EQ(sink->types(), std::vector<int>{1}) << "unknown commodities get no answer";
}

TEST_F(FeedThreads, ASilentServerIsLeftAndTheFeedReconnects) {
  server.setSilent(true);
  Quotation_FeedSettings settings = fast();
  // Overrides the 10 s of fast(), so that giving up on the silent connection falls within the wait
  // below.
  settings.receiveTimeout = 200ms;
  startThreads(settings);
  send->askForData(quoteOf("0101"));
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() >= 2; }))
      << "a connection without a market list is given up after the receive time-out";
  EXPECT_TRUE(server.received().empty());

  server.setSilent(false);
  ASSERT_TRUE(waitUntil([&] { return sink->count(4) == 1; }))
      << "a later connection that is confirmed carries the queued request";
  // The quote request was queued once, outlived the abandoned connections and is written exactly
  // once, on the connection that was confirmed.
  EXPECT_EQ(server.receivedTypes(), std::vector<int>{4});
}

TEST_F(FeedThreads, RequestsAndAnswersGoThroughInOrder) {
  startThreads();
  for (const char* id : {"0101", "0102", "0103"}) send->askForData(quoteOf(id));
  ASSERT_TRUE(waitUntil([&] { return sink->count(4) == 3; }));
  std::vector<std::string> answered;
  // The sink also holds the market list, so only the quotes are picked out. Their order has to
  // match the order of asking.
  for (const auto& response : sink->responses())
    if (const auto* quote = response->as<Quotation_QuoteResponseVO>()) {
      EXPECT_EQ(quote->quote.bsArray.size(), 5u);
      answered.push_back(quote->quote.commodityID.value_or(""));
    }
  EXPECT_EQ(answered, (std::vector<std::string>{"0101", "0102", "0103"}));
  EXPECT_EQ(sink->types().front(), 1) << "the market list comes first";
  ASSERT_TRUE(receive->lastReceiveTime());
}

// How the server breaks a frame, and how long the client would wait for more
// before its receive time-out gives up.
struct BrokenFrame {
  const char* name;
  // Runs on the test's thread once the connection is confirmed, and tells the server how to spoil
  // the stream.
  std::function<void(sim::QuotationServer&)> breakIt;
  std::chrono::milliseconds receiveTimeout;
};

class FeedBrokenFrame : public FeedThreads, public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(FeedBrokenFrame, ClosesTheConnectionAndNothingPartialReachesTheSink) {
  Quotation_FeedSettings settings = fast();
  settings.receiveTimeout = GetParam().receiveTimeout;
  startThreads(settings);
  ASSERT_TRUE(waitUntil([&] { return confirmed(); }));
  // Drops the first connection's market list, so that the single type 1 awaited below stands for
  // the renewed connection.
  sink->clear();

  const auto began = std::chrono::steady_clock::now();
  GetParam().breakIt(server);
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 2 && sink->count(1) == 1; }))
      << "the connection is renewed and confirmed again";
  // For the two cases with a 10 s receive time-out, ending within 5 s shows that the close itself
  // renewed the connection and not the time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
  // Neither the cut quote nor the whole frame after the unknown one.
  EXPECT_EQ(sink->types(), std::vector<int>{1});
  // The second connection must be the only one left; the broken one may take a moment to be seen
  // as closed.
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FeedBrokenFrame,
    ::testing::Values(
        // The server closes after half a quote.
        BrokenFrame{"CutThenClosed", [](sim::QuotationServer& s) { s.cutFrame(true); }, 10s},
        // Half a quote and then silence: the receive time-out ends the wait.
        BrokenFrame{"CutThenSilent", [](sim::QuotationServer& s) { s.cutFrame(false); }, 300ms},
        // The client itself closes: the receive time-out is far off.
        BrokenFrame{"UnknownType", [](sim::QuotationServer& s) { s.sendUnknownType(200); }, 10s}),
    [](const ::testing::TestParamInfo<BrokenFrame>& frame) { return std::string(frame.param.name); });

TEST_F(FeedThreads, ClosingFromAnotherThreadWakesABlockedReceive) {
  server.holdGreeting(true);  // the receive thread blocks on a silent connection
  Quotation_FeedSettings settings = fast();
  // Twenty times the 3 s allowed below, so only the close from this thread can explain a new
  // connection.
  settings.receiveTimeout = 60s;
  startThreads(settings);
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 1; }));
  // Gives the receive thread time to get into its blocking read; otherwise the close might not
  // meet a blocked thread at all.
  std::this_thread::sleep_for(100ms);

  const auto began = std::chrono::steady_clock::now();
  connection->closeSoket();
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 2; }, 3s))
      << "the receive thread woke and connected again";
  EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 1; }));
}

TEST_F(FeedThreads, PleaseStopWakesASendThreadWaitingForWork) {
  startThreads();
  ASSERT_TRUE(waitUntil([&] { return confirmed(); }));
  send->askForData(quoteOf("0101"));
  ASSERT_TRUE(waitUntil([&] { return sink->count(4) == 1; }));
  std::this_thread::sleep_for(50ms);  // back on its empty queue

  // The wait for work has no time-out: only the wake-up can end it.
  send->pleaseStop();
  EXPECT_TRUE(waitUntil([&] { return !send->isExecuting(); }, 2s));
  // A false return tells the caller that the request was not queued, so no answer will come for
  // it.
  EXPECT_FALSE(send->askForData(quoteOf("0102"))) << "a stopped queue takes nothing";
  // Either state may be seen first: no open connection, or a second one if the receive thread,
  // which is still running, has already connected again.
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0 || server.connectionCount() == 2; }))
      << "the ending send thread closed the connection";
}

TEST_F(FeedThreads, HeartbeatsGoOutAsZeroThen22AndASilentServerIsLeft) {
  Quotation_FeedSettings settings = fast();
  settings.heartbeatInterval = 40ms;
  // Several heartbeat intervals long, so ordinary answers keep the connection alive, yet far below
  // the 30 s receive time-out.
  settings.silenceLimit = 300ms;
  settings.receiveTimeout = 30s;  // far off: the heartbeat must notice the silence
  startThreads(settings);
  // A local of the test body, so it is destroyed before TearDown() disposes the connection and the
  // send thread it works with.
  Quotation_HeartThread heart(*connection, *send);
  heart.start();

  ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 8; }));
  const auto types = server.receivedTypes();
  // Walks the frames in pairs: with 9 received, the checks cover indexes 0 to 7 and the bound
  // skips the half-finished pair at the end.
  for (std::size_t i = 0; i + 1 < types.size(); i += 2) {
    EXPECT_EQ(types[i], 0) << i;
    EXPECT_EQ(types[i + 1], 22) << i;
  }
  // Answers to both types have to arrive before the server goes silent, so the silence that
  // follows is a real change.
  EXPECT_TRUE(waitUntil([&] { return sink->count(0) >= 2 && sink->count(22) >= 2; }));

  server.setSilent(true);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitUntil([&] { return server.connectionCount() >= 2; }));
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
  heart.pleaseStop();
}

// ---- ManualClock: counting periods -------------------------------------------------

namespace {

// Puts a connection on a clock that moves only when the test moves it, with a queue that records.
// Build the rig before the thread under test: locals are destroyed in reverse order, so the thread
// ends while its connection, queue and clock still exist.
struct ManualRig {
  explicit ManualRig(Quotation_FeedSettings settings = {}) {
    // Replaces whatever clock the settings came with, so every period runs on the manual one.
    settings.clock = clock;
    connection = std::make_unique<Quotation_Connection>("", 0, settings);
  }
  // Moves the clock on by `by` and waits until `sleepers` threads sleep again.
  void advance(platform::Clock::Duration by, std::size_t sleepers = 1) {
    clock->advance(by);
    // A thread that sleeps again has finished its round, so what it queued can be checked without
    // a real delay. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(clock->waitForSleepers(sleepers));
  }
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::unique_ptr<Quotation_Connection> connection;
  RecordingQueue queue;
};

}  // namespace

TEST(HeartThread, QueuesZeroThen22EveryTenSeconds) {
  ManualRig rig;
  Quotation_HeartThread heart(*rig.connection, rig.queue);
  heart.start();
  ASSERT_TRUE(rig.clock->waitForSleepers(1));
  // The first pair is queued at once, before any time has passed.
  EXPECT_EQ(rig.queue.types(), (std::vector<int>{0, 22}));
  // One second short of the period: the thread must still be asleep and the queue still at two
  // entries.
  rig.clock->advance(9s);
  ASSERT_TRUE(rig.clock->waitForSleepers(1));
  EXPECT_EQ(rig.queue.types().size(), 2u);
  // 9 s and 1 s make up the full 10 s, so the second pair is due exactly now.
  rig.advance(1s);
  EXPECT_EQ(rig.queue.types(), (std::vector<int>{0, 22, 0, 22}));
}

TEST(GetDateAndCodeTableThread, AsksOnTheFirstTickAndThenEvery60) {
  ManualRig rig;
  auto market = std::make_shared<FixedMarket>();
  market->set(Quotation_CodeTableMarket{"02", 20240105, 93000});
  Quotation_GetDateAndCodeTableThread thread(*rig.connection, rig.queue, market);
  thread.start();
  ASSERT_TRUE(rig.clock->waitForSleepers(1));
  // ASSERT and not EXPECT: the unchecked casts below rely on there being two requests, the date
  // request first and the property request second.
  ASSERT_EQ(rig.queue.types(), (std::vector<int>{9, 3}));
  const auto requests = rig.queue.requests();
  EXPECT_EQ(static_cast<const Quotation_DateTimeRequestVO&>(*requests[0]).marketID, "02");
  const auto& properties = static_cast<const Quotation_CommodityPropertyRequestVO&>(*requests[1]);
  EXPECT_EQ(properties.marketID, "02");
  // Date and time are the stamp of the current market's table, passed on unchanged so that the
  // server can tell what the client already has.
  EXPECT_EQ(properties.date, 20240105);
  EXPECT_EQ(properties.time, 93000);

  // Steps of one second, each waiting for the thread to sleep again, so that no tick is skipped.
  // The loop makes 59 of them, and the single advance after it is the 60th.
  for (int tick = 1; tick < 60; ++tick) rig.advance(1s);
  EXPECT_EQ(rig.queue.types().size(), 2u) << "nothing before the 60th tick";
  rig.advance(1s);
  EXPECT_EQ(rig.queue.types(), (std::vector<int>{9, 3, 9, 3}));
}

TEST(GetDateAndCodeTableThread, WithoutAMarketWaitsAFullRound) {
  ManualRig rig;
  auto market = std::make_shared<FixedMarket>();
  Quotation_GetDateAndCodeTableThread thread(*rig.connection, rig.queue, market);
  thread.start();
  ASSERT_TRUE(rig.clock->waitForSleepers(1));
  // Set only once the thread is asleep, so its first tick is sure to have found no market. That
  // tick still counts as the start of the round: ticks 1 to 59 stay quiet although a market is now
  // there, and the 60th asks.
  market->set(Quotation_CodeTableMarket{"01", 0, 0});
  for (int tick = 1; tick < 60; ++tick) rig.advance(1s);
  EXPECT_TRUE(rig.queue.types().empty());
  rig.advance(1s);
  EXPECT_EQ(rig.queue.types(), (std::vector<int>{9, 3}));
}

// ---- the whole feed ------------------------------------------------------------------

TEST(QuotationFeed, StartsOnceAndDisposeEndsEveryThreadPromptly) {
  sim::QuotationServer server;
  server.start();
  auto sink = std::make_shared<RecordingSink>();
  auto market = std::make_shared<FixedMarket>();
  market->set(Quotation_CodeTableMarket{"01", 0, 0});
  Quotation_FeedSettings settings;  // the feed's own periods and time-outs
  // Only the reconnect pause is shortened; the heartbeat and receive periods stay long, which is
  // what makes the time limit at the end meaningful.
  settings.reconnectInterval = 20ms;
  auto feed = std::make_unique<Quotation_Feed>(server.host(), server.port(), sink, market, settings);
  EXPECT_EQ(server.connectionCount(), 0) << "nothing runs before startThread()";

  EXPECT_TRUE(feed->startThread());
  // A second start is refused. If it had started another set of threads, the counts of exactly one
  // below would be likely to double.
  EXPECT_FALSE(feed->startThread());
  // The first heartbeat and the first date and code-table round are answered.
  ASSERT_TRUE(waitUntil([&] {
    return sink->count(0) == 1 && sink->count(22) == 1 && sink->count(9) == 1 && sink->count(3) == 1;
  }));
  EXPECT_EQ(sink->types().front(), 1);

  const auto began = std::chrono::steady_clock::now();
  feed->dispose();
  EXPECT_FALSE(feed->askForData(quoteOf("0101")));
  // dispose() has told the threads to stop, and the destructor waits for them, so the time
  // measured covers the end of the slowest thread.
  feed.reset();  // waits for every thread
  EXPECT_LT(std::chrono::steady_clock::now() - began, 2s)
      << "no thread waits out a 10 s heartbeat or an 11 s receive";
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
  // Still the first connection: despite the 20 ms reconnect pause, no thread connected again while
  // the feed was shutting down.
  EXPECT_EQ(server.connectionCount(), 1);
  for (const auto& record : server.received()) EXPECT_FALSE(record.beforeGreeting);
}
