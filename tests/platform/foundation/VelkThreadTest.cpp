#include "platform/foundation/VelkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "support/Pump.h"

using namespace std::chrono_literals;
using platform::Clock;
using platform::ManualClock;
using platform::VelkThread;

namespace {

TEST(VelkThread, PleaseStopWakesALongSleepAtOnce) {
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
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 5s);
  EXPECT_EQ(sleepResult, 0);
  EXPECT_TRUE(thread.isCancelled());
  EXPECT_FALSE(thread.isExecuting());

  // A sleep that starts after pleaseStop() returns at once as well.
  VelkThread stoppedFirst("stopped-first", [&](VelkThread& self) { sleepResult = self.sleepFor(1800s) ? 1 : 0; });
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

  ASSERT_TRUE(clock->waitForSleepers(1));
  for (int period = 1; period <= 3; ++period) {
    clock->advance(30s);
    ASSERT_TRUE(clock->waitForSleepers(1));  // back asleep: this period's work is done
    EXPECT_EQ(checks, period);
  }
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
  Clock::setDefaultClock(nullptr);
  EXPECT_EQ(&thread.clock(), clock.get());

  thread.start();
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(10s);  // one long step ends one sleep
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(ticks, 1);
  thread.pleaseStop();
  thread.join();
  EXPECT_EQ(Clock::defaultClock(), Clock::system());
}

TEST(VelkThread, AThreadThatStopsItselfEndsCleanly) {
  std::atomic<int> loops{0};
  VelkThread thread("self-stopping", [&](VelkThread& self) {
    while (!self.isCancelled()) {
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
  auto owner = std::make_shared<std::unique_ptr<VelkThread>>();
  *owner = std::make_unique<VelkThread>("self-destroying", [owner, &bodyDone](VelkThread&) mutable {
    owner->reset();  // destroys this VelkThread on its own thread: detaches instead of joining
    bodyDone = true;
  });
  (*owner)->start();
  EXPECT_TRUE(testsupport::waitUntil([&] { return bodyDone.load(); }));
}

TEST(VelkThread, AnExceptionInTheBodyIsLoggedAndEndsOnlyThatThread) {
  testing::internal::CaptureStderr();
  VelkThread throwing("heartbeat", [](VelkThread&) { throw std::runtime_error("socket gone"); });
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
  EXPECT_EQ(inside, "quote-feed-黄金");

  std::string plain;
  std::thread([&] { plain = platform::currentThreadName(); }).join();
  EXPECT_EQ(plain.rfind("thread-", 0), 0u) << plain;
}

}  // namespace
