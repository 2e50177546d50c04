// The refresh thread of the quote lists on a manual clock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"
#include "support/Pump.h"

using namespace std::chrono_literals;

namespace {

// Runs the refresh thread on a clock that moves only by hand and counts its ticks. A test starts
// the thread, waits until it sleeps, moves the clock and then waits for the count, because the
// tick runs on the other thread; that is also why the counter is atomic.
struct Ticking {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::atomic<int> ticks{0};

  std::unique_ptr<Quotation_ListAskDataThread> start(std::int64_t seconds, std::function<void()> extra = {}) {
    auto thread = std::make_unique<Quotation_ListAskDataThread>(
        "Quotation_TestAskDataThread", [seconds] { return seconds; },
        [this, extra] {
          ++ticks;
          if (extra) extra();
        },
        clock);
    thread->start();
    return thread;
  }
  // Moves the clock by `by` once the thread sleeps again.
  void advance(std::chrono::seconds by) {
    // Moving the clock before the thread sleeps would let that time pass unnoticed, and the
    // expected tick would not come.
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock->advance(by);
  }
  bool ticksReach(int n) {
    return testsupport::pumpUntil([&] { return ticks.load() >= n; }, 2s);
  }
};

}  // namespace

TEST(QuoteListRefreshThread, TicksEveryIntervalAfterWaitingOne) {
  // Settings of 0 and -1 still give a period, 3 seconds.
  const struct {
    std::int64_t setting;
    std::chrono::seconds period;
  } cases[] = {{5, 5s}, {0, 3s}, {-1, 3s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Ticking t;
    auto thread = t.start(c.setting);
    t.advance(c.period - 1s);
    // Being asleep again one second short of the period shows the thread has settled, so a count
    // of 0 is no accident of timing.
    ASSERT_TRUE(t.clock->waitForSleepers(1));
    EXPECT_EQ(t.ticks.load(), 0) << "nothing before the first interval has passed";
    t.advance(1s);
    ASSERT_TRUE(t.ticksReach(1));
    t.advance(c.period);
    ASSERT_TRUE(t.ticksReach(2));
    ASSERT_TRUE(t.clock->waitForSleepers(1));
    EXPECT_EQ(t.ticks.load(), 2);
  }
}

TEST(QuoteListRefreshThread, StopDuringTheSleepEndsItAtOnce) {
  Ticking t;
  auto thread = t.start(86400);
  ASSERT_TRUE(t.clock->waitForSleepers(1));
  thread->pleaseStop();
  thread->join();  // the clock never moved: only the stop can have woken it
  EXPECT_FALSE(thread->isExecuting());
  EXPECT_EQ(t.ticks.load(), 0);
}

TEST(QuoteListRefreshThread, ATickThatThrowsIsLoggedAndTheLoopGoesOn) {
  Ticking t;
  auto thread = t.start(3, [&t] {
    // The counter goes up before this runs, so the first tick throws and is still counted; the
    // second passes.
    if (t.ticks.load() == 1) throw std::runtime_error("refresh failed");
  });
  t.advance(3s);
  ASSERT_TRUE(t.ticksReach(1));
  t.advance(3s);
  EXPECT_TRUE(t.ticksReach(2)) << "the thread survived the failed tick";
  EXPECT_TRUE(thread->isExecuting());
}
