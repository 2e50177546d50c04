// The kit's tick polls on a manual clock, on the fake module (a request
// every 5th tick).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "FakeModule.h"
#include "platform/foundation/Exception.h"

namespace {

using namespace fake;
using Next = TradeKit_TickThread::Next;

// Steps a poll thread through its ticks by moving a manual clock, so that requests can be counted
// without waiting in real time. The poll calls the test's ask on its own thread, and the test
// waits until the poll sleeps on the clock before it reads the count. An ask returns Go or End,
// and a poll is expected to finish after End, a stop, or the loss of its state. Real time is used
// just to wait for a thread to finish.
class FakePoll : public ::testing::Test {
 protected:
  // Advances one tick and waits until the poll sleeps again.
  void tick() {
    clock->advance(TradeKit_TickThread::kTick);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(clock->waitForSleepers(1));
  }
  // Whether the poll ends within a tick of real time after `clock` moved.
  static bool endsSoon(const TradeKit_TickThread& poll) {
    // The manual clock cannot tell when a thread has finished, so this looks at real time and
    // gives up after five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (poll.isExecuting() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !poll.isExecuting();
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  // Atomic because the poll's thread counts up while the test's thread reads.
  std::atomic<int> asks{0};
};

TEST_F(FakePoll, AsksAtOnceThenEveryNthTickAndAtOnceForANewSubject) {
  // Filled on the poll's thread without a lock, so the test reads it only after tick() has seen
  // the poll asleep. It is captured by reference and has to outlive the poll.
  std::vector<std::optional<std::string>> subjects;
  auto poll = TradeKit_TickThread::make(
      "fake_poll", kPollEvery,
      [&](TradeKit_TickThread& self) {
        subjects.push_back(self.subject());
        ++asks;
        return Next::Go;
      },
      clock);
  poll->setSubject("C1");
  ASSERT_TRUE(poll->start());
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(asks.load(), 1) << "the first request goes out at once";
  for (int t = 1; t < 5; ++t) tick();
  EXPECT_EQ(asks.load(), 1);
  tick();
  EXPECT_EQ(asks.load(), 2) << "then on every 5th tick";

  // Two ticks after the last request the next is still three away, so the request that follows C2
  // can only come from the new subject.
  tick();
  EXPECT_FALSE(poll->setSubject("C1")) << "the same subject changes nothing";
  tick();
  EXPECT_EQ(asks.load(), 2);
  EXPECT_TRUE(poll->setSubject("C2"));
  tick();
  EXPECT_EQ(asks.load(), 3) << "a new subject is asked for at the next tick";
  EXPECT_EQ(subjects.back(), "C2");

  poll->pleaseStop();
  EXPECT_TRUE(endsSoon(*poll)) << "a stop acts without the clock moving";
}

TEST_F(FakePoll, APollOfAnEndedStateEndsAndMakesNone) {
  sim::LoopbackServer server;
  server.start();
  auto state = freshState(server);
  auto poll = TradeKit_makeStatePoll<Fake_MemoryData>(
      state, "fake_poll", kPollEvery,
      [&](Fake_MemoryData&, TradeKit_TickThread&) {
        ++asks;
        return Next::Go;
      },
      clock);
  ASSERT_TRUE(poll->start());
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(asks.load(), 1);

  state->dispose();
  state.reset();
  for (int t = 0; t < 4; ++t) tick();
  // Not tick(): on this fifth tick the poll finds its state gone and ends, so it would never sleep
  // again.
  clock->advance(TradeKit_TickThread::kTick);
  EXPECT_TRUE(endsSoon(*poll));
  EXPECT_EQ(asks.load(), 1);
  EXPECT_EQ(Fake_MemoryData::current(), nullptr) << "no late caller made a new state";
}

TEST_F(FakePoll, AnAskEndsThePollOrThrows) {
  struct Case {
    const char* name;
    std::function<Next()> ask;
    bool goesOn;
    bool sleepsFirst;
  };
  // End stops the poll before it sleeps. A platform exception costs nothing but that one ask,
  // while any other exception ends the poll after its next sleep, so the clock has to move once
  // more.
  const Case cases[] = {
      {"ends", [] { return Next::End; }, false, false},
      {"a platform exception is logged and the poll goes on",
       []() -> Next { throw platform::Exception("IllegalArgumentException", "bad"); }, true, true},
      {"any other exception ends it", []() -> Next { throw std::runtime_error("worse"); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter belongs to the fixture and is shared by the cases. With an interval of 1, each
    // tick brings one ask.
    asks = 0;
    auto poll = TradeKit_TickThread::make(
        "fake_poll", 1,
        [&](TradeKit_TickThread&) {
          ++asks;
          return c.ask();
        },
        clock);
    poll->start();
    if (c.goesOn) {
      ASSERT_TRUE(clock->waitForSleepers(1));
      tick();
      EXPECT_EQ(asks.load(), 2);
      poll->pleaseStop();
    } else if (c.sleepsFirst) {
      ASSERT_TRUE(clock->waitForSleepers(1));
      clock->advance(TradeKit_TickThread::kTick);  // a thrown one ends after its sleep
    }
    EXPECT_TRUE(endsSoon(*poll));
  }
}

TEST_F(FakePoll, DroppingARunningPollNeverWaitsForIt) {
  std::atomic<bool> inAsk{false};
  std::atomic<bool> release{false};
  auto poll = TradeKit_TickThread::make(
      "fake_poll", 1,
      [&](TradeKit_TickThread&) {
        // Tells the test that the ask is running; it then hangs here until released, so the poll
        // is dropped in the middle of an ask.
        inAsk = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Next::Go;
      },
      clock);
  poll->start();
  while (!inAsk) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::weak_ptr<TradeKit_TickThread> weak = poll;
  poll->pleaseStop();
  poll.reset();  // returns at once although the ask is still running
  EXPECT_FALSE(weak.expired()) << "the running poll keeps itself";
  release = true;
  // The ask refers to inAsk and release on this stack, so the test has to wait for the poll to be
  // gone before they are.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!weak.expired() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(weak.expired());
}

}  // namespace
