/*
 * Exercises a thread class in both of its forms, a body passed to the constructor and a subclass
 * that overrides main(), from start through sleep, stop and join to destruction. Periodic work
 * runs on a ManualClock shared with the test: the test waits until the thread is asleep, advances
 * the clock, waits for the next sleep and then reads the counter, so real time does not decide the
 * count. Stop requests reach a body through sleepFor() returning false, isCancelled() or the stop
 * token. The default clock is put back after use, and application shutdown is tried in a child
 * process.
 */
#include "platform/foundation/VelkThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Shutdown.h"
#include "support/Pump.h"

using namespace std::chrono_literals;
using platform::Clock;
using platform::ManualClock;
using platform::VelkThread;

namespace {

TEST(VelkThread, PleaseStopWakesALongSleepAtOnce) {
  // Starts at -1 so that a body that has not run cannot pass for a sleep cut short (0) or slept to
  // its end (1).
  std::atomic<int> sleepResult{-1};
  VelkThread thread("logon-check", [&](VelkThread& self) { sleepResult = self.sleepFor(1800s) ? 1 : 0; },
                    Clock::system());
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.start());
  EXPECT_TRUE(thread.isExecuting());
  std::this_thread::sleep_for(20ms);  // let it fall asleep (stopping earlier must work too)

  const auto stopAt = std::chrono::steady_clock::now();
  thread.pleaseStop();
  thread.join();
  // The bound is loose for a busy machine, yet far below the 1800s that an unwoken sleep would
  // take.
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 5s);
  EXPECT_EQ(sleepResult, 0);
  EXPECT_TRUE(thread.isCancelled());
  EXPECT_FALSE(thread.isExecuting());

  // A sleep that starts after pleaseStop() returns at once as well.
  VelkThread stoppedFirst("stopped-first", [&](VelkThread& self) { sleepResult = self.sleepFor(1800s) ? 1 : 0; });
  // The request has to survive start(): if starting cleared it, join() would wait out the whole
  // 1800s.
  stoppedFirst.pleaseStop();
  stoppedFirst.start();
  stoppedFirst.join();
  EXPECT_EQ(sleepResult, 0);
}

TEST(VelkThread, PeriodsRunOnAManualClock) {
  auto clock = std::make_shared<ManualClock>();
  std::atomic<int> checks{0};
  VelkThread thread(
      "trade-logon-check",
      [&](VelkThread& self) {
        while (self.sleepFor(30s)) ++checks;
      },
      clock);
  thread.start();

  // The clock may move only once the thread sleeps on it; a sleep begun after the advance would
  // count its 30s from the later time and the period would be lost.
  ASSERT_TRUE(clock->waitForSleepers(1));
  for (int period = 1; period <= 3; ++period) {
    clock->advance(30s);
    ASSERT_TRUE(clock->waitForSleepers(1));  // back asleep: this period's work is done
    EXPECT_EQ(checks, period);
  }
  // 29s of the 30s leave the thread in the same sleep, so the count stays 3; the further 1s
  // completes the period and makes it 4.
  clock->advance(29s);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(checks, 3);
  clock->advance(1s);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(checks, 4);

  thread.pleaseStop();
  thread.join();
  EXPECT_FALSE(thread.isExecuting());
  EXPECT_EQ(checks, 4);
}

TEST(VelkThread, UsesTheDefaultClockWhenNoneIsGiven) {
  auto clock = std::make_shared<ManualClock>();
  Clock::setDefaultClock(clock);
  std::atomic<int> ticks{0};
  VelkThread thread("quotation-feed", [&](VelkThread& self) {
    while (self.sleepFor(1s)) ++ticks;
  });
  // The thread took the manual clock when it was constructed, so changing the default before
  // start() does not affect it. Null brings the system clock back, as the last check shows.
  Clock::setDefaultClock(nullptr);
  EXPECT_EQ(&thread.clock(), clock.get());

  thread.start();
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(10s);  // one long step ends one sleep
  ASSERT_TRUE(clock->waitForSleepers(1));
  // One, not ten: the next 1s sleep is measured from the time after the jump.
  EXPECT_EQ(ticks, 1);
  thread.pleaseStop();
  thread.join();
  EXPECT_EQ(Clock::defaultClock(), Clock::system());
}

TEST(VelkThread, AThreadThatStopsItselfEndsCleanly) {
  std::atomic<int> loops{0};
  VelkThread thread("self-stopping", [&](VelkThread& self) {
    while (!self.isCancelled()) {
      // The request does not interrupt the body, which goes on to the loop condition and leaves
      // with the count at exactly 3.
      if (++loops == 3) self.pleaseStop();
    }
    self.join();  // no-op on its own thread
  });
  thread.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !thread.isExecuting(); }));
  thread.join();
  EXPECT_EQ(loops, 3);
  EXPECT_TRUE(thread.isCancelled());
}

TEST(VelkThread, ABodyMayDropTheLastOwnerOfItsThread) {
  std::atomic<bool> bodyDone{false};
  // The holder is shared between the test and the body, which lets the body reach and clear the
  // pointer that owns its own thread.
  auto owner = std::make_shared<std::unique_ptr<VelkThread>>();
  *owner = std::make_unique<VelkThread>("self-destroying", [owner, &bodyDone](VelkThread&) mutable {
    owner->reset();  // destroys this VelkThread on its own thread: detaches instead of joining
    // The lambda still uses its capture here, so the running body must outlive the VelkThread
    // object just destroyed.
    bodyDone = true;
  });
  (*owner)->start();
  EXPECT_TRUE(testsupport::waitUntil([&] { return bodyDone.load(); }));
}

TEST(VelkThread, AnExceptionInTheBodyIsLoggedAndEndsOnlyThatThread) {
  testing::internal::CaptureStderr();
  VelkThread throwing("heartbeat", [](VelkThread&) { throw std::runtime_error("socket gone"); });
  // An int has no what() to print, so it takes the second log message. Either exception would end
  // the process through std::terminate if it left the thread function.
  VelkThread throwingOther("feed", [](VelkThread&) { throw 42; });
  throwing.start();
  throwingOther.start();
  throwing.join();
  throwingOther.join();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(throwing.isExecuting());
  EXPECT_NE(log.find("\"heartbeat\": uncaught exception: socket gone"), std::string::npos) << log;
  EXPECT_NE(log.find("\"feed\": uncaught non-standard exception"), std::string::npos) << log;
}

TEST(VelkThread, DestructionStopsAndJoins) {
  std::atomic<bool> finishedBody{false};
  const auto start = std::chrono::steady_clock::now();
  {
    VelkThread thread("destroyed", [&](VelkThread& self) {
      // The result is ignored on purpose: once woken by the destructor, the body goes on to set
      // the flag, which shows that the destructor also waits.
      self.sleepFor(1800s);
      finishedBody = true;
    });
    thread.start();
  }
  EXPECT_TRUE(finishedBody);  // joined, not left running
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  VelkThread neverStarted("never-started");
  neverStarted.join();  // returns at once
}

// The subclass form: main() uses the subclass's members, so its destructor
// stops and joins before they go.
class Heartbeat final : public VelkThread {
 public:
  explicit Heartbeat(std::shared_ptr<Clock> clock) : VelkThread("heartbeat", std::move(clock)) {}
  ~Heartbeat() override {
    // In the base destructor the object is no longer a Heartbeat, so stopping there would be too
    // late. The request comes before join(), since the loop has no other way out.
    pleaseStop();
    join();
  }
  std::atomic<int> beats{0};

 protected:
  void main() override {
    while (sleepFor(10s)) ++beats;
  }
};

TEST(VelkThread, SubclassRunsItsOwnMain) {
  auto clock = std::make_shared<ManualClock>();
  Heartbeat heartbeat(clock);
  heartbeat.start();
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(10s);
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(10s);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(heartbeat.beats, 2);
}

// A worker that waits for jobs on a queue of its own, as the feed's send
// thread does: the wait takes the stop token, so any stop wakes it.
class QueueWorker final : public VelkThread {
 public:
  QueueWorker() : VelkThread("queue-worker") {}
  ~QueueWorker() override {
    pleaseStop();
    join();
  }

 protected:
  void main() override {
    std::unique_lock lock(mutex_);
    while (!isCancelled()) {
      // The wait releases the mutex and returns the predicate's value, so false means a stop with
      // no job queued. With a job present it returns true even after a stop, and the loop
      // condition then ends the work.
      if (!wake_.wait(lock, stopToken(), [&] { return !jobs_.empty(); })) break;
      jobs_.pop_front();
    }
  }

 private:
  std::mutex mutex_;
  // The plain std::condition_variable has no wait that takes a stop token.
  std::condition_variable_any wake_;
  std::deque<int> jobs_;
};

TEST(VelkThread, StopAllEndsEveryRunningThreadAndNamesThoseThatDoNotEnd) {
  // A poll that only its own body keeps (its owner let go), a worker waiting
  // on its own queue, a thread asleep on a manual clock, and one that does
  // not look at its stop until it is let go.
  std::atomic<bool> pollEnded{false};
  {
    auto owner = std::make_shared<std::shared_ptr<VelkThread>>();
    *owner = std::make_shared<VelkThread>("poll", [owner, &pollEnded](VelkThread& self) {
      // Taking the pointer out of the holder breaks the cycle of thread, body and holder, and
      // keeps the object alive until the body returns.
      const auto keep = std::move(*owner);
      while (self.sleepFor(1s)) {
      }
      pollEnded = true;
    });
    (*owner)->start();
  }
  QueueWorker worker;
  worker.start();
  auto clock = std::make_shared<ManualClock>();
  VelkThread asleep("asleep", [](VelkThread& self) { self.sleepFor(1800s); }, clock);
  asleep.start();
  std::atomic<bool> letGo{false};
  VelkThread stubborn("stubborn", [&](VelkThread&) {
    while (!letGo) std::this_thread::sleep_for(1ms);
  });
  stubborn.start();
  ASSERT_TRUE(clock->waitForSleepers(1));

  // The other threads end within the 300ms; the stubborn one is still running then, so its name
  // alone is returned.
  EXPECT_EQ(VelkThread::stopAll(300ms), std::vector<std::string>{"stubborn"});
  EXPECT_TRUE(pollEnded);
  EXPECT_FALSE(worker.isExecuting());
  EXPECT_FALSE(asleep.isExecuting());

  // Needed before the test ends, because the destructor of the stubborn thread joins it.
  letGo = true;
  EXPECT_TRUE(VelkThread::stopAll(5s).empty());
  EXPECT_FALSE(stubborn.isExecuting());
}

TEST(VelkThreadDeathTest, NoThreadStartsOnceTheApplicationBeginsToEnd) {
  // This style runs the test binary anew for the child, instead of continuing from a fork of a
  // process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::shutdown::begin();
        std::atomic<bool> ran{false};
        VelkThread late("late", [&](VelkThread&) { ran = true; });
        const bool started = late.start();
        late.join();
        std::_Exit(started || ran || !VelkThread::stopAll(1s).empty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ThreadName, NamesThreadsForTheLog) {
  EXPECT_EQ(platform::currentThreadName(), "main");
  {
    platform::ScopedThreadName scoped("main-as-other");
    EXPECT_EQ(platform::currentThreadName(), "main-as-other");
  }
  EXPECT_EQ(platform::currentThreadName(), "main");

  std::string inside;
  VelkThread named("quote-feed-黄金", [&](VelkThread&) { inside = platform::currentThreadName(); });
  named.start();
  named.join();
  // The name takes 17 bytes in UTF-8, more than the 15 that Linux keeps for a thread, and must
  // still come back whole.
  EXPECT_EQ(inside, "quote-feed-黄金");

  std::string plain;
  std::thread([&] { plain = platform::currentThreadName(); }).join();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(plain.rfind("thread-", 0), 0u) << plain;
}

}  // namespace
