/*
 * Exercises the task queues, the operation queue, delayed calls, the repeating timer and the
 * shutdown of the workers, using real threads. The test thread stands as the main thread, so what
 * is posted to the main queue stays put until a test pumps, with pumpUntil for a condition or
 * pumpFor for a fixed time. Work on other queues is awaited by polling, by a trailing empty sync()
 * or by condition variables. Tasks mostly capture the test's locals by reference, so a test has to
 * see its tasks finished before those locals go out of scope.
 */
#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/VelkThread.h"
#include "support/Pump.h"

namespace dispatch = platform::dispatch;
using namespace std::chrono_literals;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace {

// Operations block on it until it opens.
class Gate {
 public:
  // One-way: nothing sets open_ back to false, so a second call changes nothing and a pass() that
  // comes later returns at once.
  void open() {
    {
      // Setting the flag under the mutex keeps a waiter from checking it, finding it false and
      // then going to sleep after the notification has already gone out.
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups as well as an open() that came before the wait.
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// ---- main queue -----------------------------------------------------------------

TEST(MainQueue, RunsTasksOnlyOnTheMainThreadInPostingOrder) {
  constexpr int kProducers = 8;
  constexpr int kPerProducer = 250;
  const auto mainId = std::this_thread::get_id();
  // Touched by the tasks only: a task off the main thread is also a data race.
  std::vector<std::pair<int, int>> seen;
  int offMain = 0;

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // p is captured by value because the loop variable changes while the threads start; the rest
    // is shared by reference.
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        dispatch::mainQueue().async([&, p, i] {
          if (std::this_thread::get_id() != mainId || !dispatch::isMainThread()) ++offMain;
          seen.emplace_back(p, i);
        });
      }
    });
  }
  // Pumping here is what runs the tasks, so seen is read on the same thread that fills it and
  // needs no lock. The target is 8 * 250 = 2000 entries.
  const bool allRan = pumpUntil([&] { return seen.size() == kProducers * kPerProducer; }, 20s);
  // Joined before the assertion, because an early return with joinable threads would terminate the
  // process.
  for (auto& t : producers) t.join();
  ASSERT_TRUE(allRan) << seen.size();

  EXPECT_EQ(offMain, 0);
  std::vector<int> next(kProducers, 0);
  int outOfOrder = 0;
  // Order is checked per producer, since tasks of different producers may interleave freely. After
  // the pair (3, 7), the next pair of producer 3 has to be (3, 8). Resetting next[p] from i makes
  // a single gap count once instead of spoiling all that follows.
  for (const auto& [p, i] : seen) {
    if (i != next[p]) ++outOfOrder;
    next[p] = i + 1;
  }
  EXPECT_EQ(outOfOrder, 0);
}

TEST(MainQueue, SyncRunsInlineOnMainAndWaitsWhenCalledFromAWorker) {
  bool ranInline = false;
  // Nothing pumps between this call and the check, so the flag can be set only if the task ran
  // inside sync(). Queueing it and waiting would deadlock, as the main thread would be waiting for
  // itself.
  dispatch::mainQueue().sync([&] { ranInline = true; });
  EXPECT_TRUE(ranInline);

  int value = 0;  // written on main, read by the worker after sync() returns
  std::atomic<bool> workerSawValue{false};
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] {
    // Blocks the worker until the main thread has run the task, which also makes the plain int
    // value readable afterwards.
    dispatch::mainQueue().sync([&] {
      ranOnMain = dispatch::isMainThread();
      value = 42;
    });
    workerSawValue = value == 42;
  });
  // Has to come before join(): the worker can't end until this thread has run its task, so joining
  // first would deadlock.
  const bool done = pumpUntil([&] { return workerSawValue.load(); });
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(ranOnMain);
}

TEST(MainQueue, ATaskThatSpinsANestedEventLoopLetsTheLaterTasksRunInOrder) {
  std::vector<std::string> order;
  bool nestedSawTheRest = false;
  dispatch::mainQueue().async([&] {
    order.push_back("spinning");
    // Runs the main queue from inside a main queue task. Size 3 is reached when "second" and
    // "third" have joined "spinning", so a queue that refused to go on while a task is active
    // would time out here.
    nestedSawTheRest = pumpUntil([&] { return order.size() == 3; }, 5s);
    order.push_back("spun");
  });
  dispatch::mainQueue().async([&] { order.push_back("second"); });
  dispatch::mainQueue().async([&] { order.push_back("third"); });
  // The fourth entry is pushed after the nested loop returns, so this also waits for the outer
  // task to end.
  ASSERT_TRUE(pumpUntil([&] { return order.size() == 4; }));
  EXPECT_TRUE(nestedSawTheRest);
  EXPECT_EQ(order, (std::vector<std::string>{"spinning", "second", "third", "spun"}));
}

// ---- every queue ----------------------------------------------------------------------

TEST(Queues, AnExceptionEscapingATaskIsLoggedAndTheQueueGoesOn) {
  auto serial = dispatch::makeSerialQueue("test.throwing-serial");
  auto concurrent = dispatch::makeConcurrentQueue("test.throwing-concurrent");
  dispatch::Queue* queues[] = {&dispatch::mainQueue(), &dispatch::globalQueue(), serial.get(), concurrent.get()};

  // Their destructors run once the handler that logged them is done.
  std::atomic<int> handled{0};
  // The throw builds the exception object in place, so its destructor adds exactly one as long as
  // the handler catches by reference. A handler that caught by value would destroy a copy too and
  // upset the count.
  struct Boom : std::runtime_error {
    Boom(const char* what, std::atomic<int>& counter) : std::runtime_error(what), handled(counter) {}
    ~Boom() override { ++handled; }
    std::atomic<int>& handled;
  };
  // Not derived from std::exception, so it has no what() and takes the handler's other path, the
  // one that logs "non-standard".
  struct NonStandard {
    std::atomic<int>& handled;
    ~NonStandard() { ++handled; }
  };

  for (dispatch::Queue* queue : queues) {
    SCOPED_TRACE(queue->label());
    // Captured anew for each queue, so that one queue's log lines can't satisfy the checks of the
    // next.
    testing::internal::CaptureStderr();
    handled = 0;
    std::atomic<bool> ranAfter{false};
    queue->async([&] { throw Boom("boom in async", handled); });
    queue->async([&] { throw NonStandard{handled}; });
    queue->async([&] { ranAfter = true; });
    // ranAfter alone isn't enough: on a concurrent queue the third task may finish before the two
    // that throw. Waiting for both destructors means both messages are written before the log is
    // read. Pumping is needed for the main queue and does no harm for the others.
    EXPECT_TRUE(pumpUntil([&] { return ranAfter && handled == 2; }));
    // The exception ends in the log and isn't passed on to the caller of sync().
    EXPECT_NO_THROW(queue->sync([] { throw std::runtime_error("boom in sync"); }));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("boom in async"), std::string::npos) << log;
    EXPECT_NE(log.find("boom in sync"), std::string::npos) << log;
    EXPECT_NE(log.find("non-standard"), std::string::npos) << log;
  }
}

// ---- serial queues --------------------------------------------------------------------

TEST(SerialQueue, RunsTasksOneAtATimeInFifoOrder) {
  auto queue = dispatch::makeSerialQueue("test.serial");
  constexpr int kTasks = 2000;
  std::vector<int> order;  // unguarded on purpose: serial tasks must not overlap
  std::atomic<int> active{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> misnamed{0};
  for (int i = 0; i < kTasks; ++i) {
    queue->async([&, i] {
      // fetch_add returns the value before the addition, so anything but 0 means another task is
      // between its two counter updates.
      if (active.fetch_add(1) != 0) ++overlaps;
      // While a serial queue's task runs, its thread is expected to carry the queue's label as its
      // name.
      if (platform::currentThreadName() != "test.serial") ++misnamed;
      order.push_back(i);
      active.fetch_sub(1);
    });
  }
  queue->sync([] {});  // returns after every earlier task

  std::vector<int> expected(kTasks);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(misnamed, 0);
}

TEST(SerialQueue, SyncCallsFromManyThreadsKeepTheirPlaceInLine) {
  auto queue = dispatch::makeSerialQueue("test.serial-sync");
  constexpr int kProducers = 6;
  constexpr int kPerProducer = 300;
  std::vector<std::pair<int, int>> seen;  // unguarded: only the queue's tasks touch it
  std::atomic<int> active{0};
  std::atomic<int> overlaps{0};
  // Builds a task that logs the pair. p and i are copied because they are parameters that die when
  // record returns, while the counters and seen are reached by reference.
  auto record = [&](int p, int i) {
    return [&, p, i] {
      if (active.fetch_add(1) != 0) ++overlaps;
      seen.emplace_back(p, i);
      active.fetch_sub(1);
    };
  };
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        // Every tenth call waits: i = 0, 10, 20 and so on, 30 of each producer's 300. Such a
        // sync() has to line up behind the asyncs the same thread has just posted, or the order
        // check below fails.
        if (i % 10 == 0) {
          queue->sync(record(p, i));
        } else {
          queue->async(record(p, i));
        }
      }
    });
  }
  for (auto& t : producers) t.join();
  // Posted after the join, so it stands behind all 6 * 300 = 1800 tasks, and its return means seen
  // is complete.
  queue->sync([] {});

  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kProducers * kPerProducer));
  std::vector<int> next(kProducers, 0);
  int outOfOrder = 0;
  for (const auto& [p, i] : seen) {
    if (i != next[p]) ++outOfOrder;
    next[p] = i + 1;
  }
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(overlaps, 0);
}

TEST(SerialQueue, SyncFromInsideItsOwnTaskRunsAtOnce) {
  auto queue = dispatch::makeSerialQueue("test.serial-nested");
  bool innerFromSync = false;
  // The outer task occupies the queue, so an inner sync() that lined up behind it would wait
  // forever.
  queue->sync([&] { queue->sync([&] { innerFromSync = true; }); });
  EXPECT_TRUE(innerFromSync);

  std::atomic<bool> innerFromAsync{false};
  // The same nesting reached through async(), where the test thread isn't blocked and has to poll
  // for the result.
  queue->async([&] { queue->sync([&] { innerFromAsync = true; }); });
  EXPECT_TRUE(testsupport::waitUntil([&] { return innerFromAsync.load(); }));
}

TEST(SerialQueue, QueuedTasksRunAfterTheLastHandleIsDropped) {
  std::atomic<int> ran{0};
  {
    auto queue = dispatch::makeSerialQueue("test.serial-dropped");
    // The handle goes right after the last post, when tasks are likely still queued, so pending
    // work must not depend on the handle. ran is declared outside the block because the tasks
    // outlive it.
    for (int i = 0; i < 50; ++i) queue->async([&] { ++ran; });
  }
  EXPECT_TRUE(testsupport::waitUntil([&] { return ran == 50; }));
}

// ---- concurrent queues ------------------------------------------------------------------

TEST(ConcurrentQueue, RunsTasksAtTheSameTime) {
  auto named = dispatch::makeConcurrentQueue("test.concurrent");
  dispatch::Queue* queues[] = {&dispatch::globalQueue(), named.get()};
  for (dispatch::Queue* queue : queues) {
    SCOPED_TRACE(queue->label());
    constexpr int kTogether = 4;  // the least number of workers the pool makes
    std::mutex mutex;
    std::condition_variable arrivedChanged;
    int arrived = 0;
    std::atomic<int> metTheOthers{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < kTogether; ++i) {
      queue->async([&] {
        std::unique_lock lock(mutex);
        ++arrived;
        arrivedChanged.notify_all();
        // Each task holds its worker until all four have arrived; the wait gives up the mutex so
        // that the others can enter. Run one after another, the first would time out after 10 s
        // having seen only itself, and metTheOthers would fall short of 4.
        if (arrivedChanged.wait_for(lock, 10s, [&] { return arrived == kTogether; })) ++metTheOthers;
        // The mutex has to be free before finished is raised, because the test may destroy it as
        // soon as the count reaches 4.
        lock.unlock();
        ++finished;  // last touch of the test's locals
      });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished == kTogether; }, 30s));
    EXPECT_EQ(metTheOthers, kTogether);
  }
}

// ---- OperationQueue -----------------------------------------------------------------

TEST(OperationQueue, RunsAtMostMaxConcurrentAtOnce) {
  Gate gate;
  std::mutex mutex;
  std::condition_variable changed;
  int active = 0;
  int peak = 0;
  int finished = 0;

  // Declared after the counters and the mutex its operations use, so it's destroyed before them.
  dispatch::OperationQueue operations(2);
  // If an assertion below returns early, this still opens the gate; otherwise the destructor of
  // operations would wait for operations that can't finish.
  struct OpenOnExit {
    Gate& gate;
    ~OpenOnExit() { gate.open(); }
  } openOnExit{gate};  // destroyed before `operations`, which waits for them

  for (int i = 0; i < 12; ++i) {
    operations.add([&] {
      {
        std::lock_guard lock(mutex);
        // The increment and the maximum share one lock, so peak is the highest number of
        // operations that were ever inside together.
        peak = std::max(peak, ++active);
      }
      changed.notify_all();
      gate.pass();
      std::lock_guard lock(mutex);
      --active;
      ++finished;
    });
  }
  {
    std::unique_lock lock(mutex);
    // Notified as each operation enters, so the wait ends when both slots are taken and held at
    // the gate.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return active == 2; }));
  }
  std::this_thread::sleep_for(50ms);  // time for a third to start if the limit leaked
  EXPECT_EQ(operations.runningCount(), 2u);
  // Of 12 operations 2 are held at the gate, which leaves 10.
  EXPECT_EQ(operations.pendingCount(), 10u);

  gate.open();
  operations.waitUntilAllOperationsAreFinished();
  std::lock_guard lock(mutex);
  EXPECT_EQ(peak, 2);
  EXPECT_EQ(finished, 12);
}

TEST(OperationQueue, CancelledAndDestroyedQueuesDropWhatHasNotStarted) {
  {
    Gate gate;
    std::atomic<int> ran{0};
    dispatch::OperationQueue operations(1);
    // Takes the single slot and stays at the gate, so the five added next can't start.
    operations.add([&] {
      gate.pass();
      ++ran;
    });
    for (int i = 0; i < 5; ++i) operations.add([&] { ++ran; });
    // Without this wait the cancel could come before the first operation has started and drop it
    // too, leaving ran at 0 instead of 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return operations.runningCount() == 1; }));
    operations.cancelAllPending();
    EXPECT_EQ(operations.pendingCount(), 0u);
    gate.open();
    operations.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 1);
  }
  {
    Gate gate;
    std::atomic<bool> firstDone{false};
    std::atomic<int> laterRan{0};
    // Lives outside the inner block so that it's joined after the queue's destructor, which can't
    // finish until this thread opens the gate.
    std::thread opener;
    {
      dispatch::OperationQueue operations(1);
      operations.add([&] {
        gate.pass();
        firstDone = true;
      });
      for (int i = 0; i < 3; ++i) operations.add([&] { ++laterRan; });
      ASSERT_TRUE(testsupport::waitUntil([&] { return operations.runningCount() == 1; }));
      opener = std::thread([&] {
        // Leaves time for the destructor to begin while the first operation is still held. A
        // destructor that didn't wait would then leave firstDone false at the check.
        std::this_thread::sleep_for(100ms);
        gate.open();
      });
    }  // the destructor drops the queued three and waits for the running one
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(laterRan, 0);
    opener.join();
  }
}

// ---- delayed calls -----------------------------------------------------------------------

TEST(After, FiresOnceOnTheMainQueueAfterTheDelay) {
  const auto mainId = std::this_thread::get_id();
  int firedFromMain = 0;  // main-thread only
  // Taken before the call is scheduled, so elapsed covers at least the whole delay.
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration elapsed{};
  auto call = dispatch::after(30ms, [&] {
    elapsed = std::chrono::steady_clock::now() - start;
    ++firedFromMain;
  });
  std::atomic<bool> firedFromWorker{false};
  std::thread worker([&] {
    // The returned handle is dropped at once and the call is still expected to fire: letting go of
    // it doesn't cancel.
    dispatch::after(5ms, [&] { firedFromWorker = std::this_thread::get_id() == mainId; });
  });
  // Joining before pumping works here because, unlike sync(), after() doesn't wait for the main
  // thread.
  worker.join();

  EXPECT_TRUE(pumpUntil([&] { return firedFromMain == 1 && firedFromWorker; }));
  EXPECT_GE(elapsed, 30ms);
  // Pumps on past the first firing, to give a wrongly repeated one the chance to show.
  pumpFor(50ms);
  EXPECT_EQ(firedFromMain, 1);
  EXPECT_FALSE(call->isCancelled());
}

TEST(After, ACancelledCallNeverFires) {
  bool fired = false;
  auto call = dispatch::after(20ms, [&] { fired = true; });
  call->cancel();
  EXPECT_TRUE(call->isCancelled());

  // Cancelled on another thread after its time has come, before the main
  // thread got round to it.
  bool firedLate = false;
  auto due = dispatch::after(1ms, [&] { firedLate = true; });
  std::this_thread::sleep_for(30ms);  // due, but the main queue is not running
  std::thread([&] { due->cancel(); }).join();

  // Cancelled from another thread while its timer is already being handled:
  // the first of two calls due together cancels the second from a worker, so
  // the second timer goes off before anything posted by the cancel can run.
  bool secondFired = false;
  // Captured by reference and filled in after the first call is scheduled. That works because no
  // callback runs until pumpFor below, by which time second is set.
  std::shared_ptr<dispatch::Cancellable> second;
  auto first = dispatch::after(5ms, [&] { std::thread([&] { second->cancel(); }).join(); });
  second = dispatch::after(5ms, [&] { secondFired = true; });
  // Lets both 5 ms timers fall due before the first pump, so that they are handled together.
  std::this_thread::sleep_for(30ms);

  pumpFor(100ms);
  EXPECT_FALSE(fired);
  EXPECT_FALSE(firedLate);
  EXPECT_FALSE(secondFired);
}

TEST(After, CancelRacingTheTimerFromAnotherThreadIsSafe) {
  constexpr int kCalls = 300;
  // The atomic makes a slot neither copyable nor movable, so the vector is given its full size at
  // once and never grows.
  struct Slot {
    std::shared_ptr<dispatch::Cancellable> call;
    std::atomic<int> fired{0};
  };
  std::vector<Slot> timers(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    // Delays cycle through 0, 1 and 2 ms, so call 4 waits 1 ms, and the timers go off while the
    // canceller is at work.
    timers[i].call = dispatch::after(std::chrono::milliseconds(i % 3), [&timers, i] { ++timers[i].fired; });
  }
  std::atomic<bool> cancellerDone{false};
  std::thread canceller([&] {
    // Cancels the even calls. For those both outcomes are right, fired once or not at all, while
    // the odd ones have to fire exactly once.
    for (int i = 0; i < kCalls; i += 2) timers[i].call->cancel();
    cancellerDone = true;
  });
  // Fires timers on this thread during the cancelling, which is the race under test. The result
  // can be ignored because join() follows.
  pumpUntil([&] { return cancellerDone.load(); });
  canceller.join();
  pumpFor(100ms);

  for (int i = 0; i < kCalls; ++i) {
    EXPECT_LE(timers[i].fired, 1) << i;
    if (i % 2 == 1) {
      EXPECT_EQ(timers[i].fired, 1) << "uncancelled call " << i << " did not fire";
    }
  }
}

// ---- RepeatingTimer --------------------------------------------------------------------

TEST(RepeatingTimer, RepeatsUntilStoppedFromAnyThread) {
  int ticks = 0;  // main-thread only
  dispatch::RepeatingTimer timer;
  // Started on a worker that is gone before the first tick, yet the ticks come on the main thread.
  // isRunning() has to be true at once, before anything is pumped.
  std::thread([&] { timer.start(5ms, [&] { ++ticks; }); }).join();
  EXPECT_TRUE(timer.isRunning());
  ASSERT_TRUE(pumpUntil([&] { return ticks >= 3; }));

  std::thread([&] { timer.stop(); }).join();
  EXPECT_FALSE(timer.isRunning());
  // No pumping has happened since the stop, so ticks can't have moved in between.
  const int stoppedAt = ticks;
  pumpFor(60ms);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST(RepeatingTimer, StopsFromItsOwnTaskOnRestartAndOnDestruction) {
  {
    int ticks = 0;
    dispatch::RepeatingTimer timer;
    timer.start(2ms, [&] {
      // Stops the timer from inside its own callback on the third tick; stop() must not wait for
      // the callback it's called from.
      if (++ticks == 3) timer.stop();
    });
    ASSERT_TRUE(pumpUntil([&] { return !timer.isRunning(); }));
    pumpFor(40ms);
    EXPECT_EQ(ticks, 3);
  }
  {
    int first = 0;
    int second = 0;
    dispatch::RepeatingTimer timer;
    timer.start(2ms, [&] { ++first; });
    timer.start(2ms, [&] { ++second; });  // replaces the first before it ticks
    ASSERT_TRUE(pumpUntil([&] { return second >= 2; }));
    EXPECT_EQ(first, 0);
  }
  {
    // Shared with the callback by value, so a tick arriving after the timer is gone would still
    // change a live counter and be noticed.
    auto ticks = std::make_shared<int>(0);
    {
      dispatch::RepeatingTimer timer;
      timer.start(1ms, [ticks] { ++*ticks; });
      ASSERT_TRUE(pumpUntil([&] { return *ticks >= 1; }));
    }
    const int destroyedAt = *ticks;
    pumpFor(40ms);
    EXPECT_EQ(*ticks, destroyedAt);
  }
}

}  // namespace

// What the client waits for as it ends: the workers idle, or the limit.
TEST(Workers, WaitForWorkersReturnsOnceTheRunningTaskEndsAndGivesUpAtTheLimit) {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, release = false;
  // Keeps one pool worker busy until release is set; the wait gives up the mutex, so the test can
  // take it meanwhile.
  platform::dispatch::globalQueue().async([&] {
    std::unique_lock lock(mutex);
    started = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return started; }));
  }
  // The task is still waiting for release, so the call has to run into its limit and report false.
  EXPECT_FALSE(platform::dispatch::waitForWorkers(std::chrono::milliseconds(50)));
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  // True means the worker has finished, so the task no longer touches the mutex and flags that are
  // about to go out of scope.
  EXPECT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
}

// As the client ends: tasks still waiting for the main queue are dropped at
// once, on the main thread, without running.
TEST(Workers, DiscardedMainQueueTasksAreReleasedOnTheCallerWithoutRunning) {
  // Notes which thread runs its destructor, that is, which one let go of the last reference.
  struct Held {
    explicit Held(std::thread::id& where) : releasedOn(where) {}
    ~Held() { releasedOn = std::this_thread::get_id(); }
    std::thread::id& releasedOn;
  };
  std::thread::id releasedOn;
  bool ran = false;
  auto held = std::make_shared<Held>(releasedOn);
  // Ownership moves from the test to this thread and on into the task, leaving the queued task
  // with the sole reference. The lambda is mutable because moving out of a captured value needs it
  // to be non-const.
  std::thread([&, held = std::move(held)]() mutable {
    platform::dispatch::mainQueue().async([&ran, held = std::move(held)] { ran = true; });
  }).join();
  platform::dispatch::discardMainQueueTasks();
  // A default thread id equals that of no running thread, so this fails as well if the task was
  // never released.
  EXPECT_EQ(releasedOn, std::this_thread::get_id());
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(ran);
}

// As the client ends, after its last drain: a task posted to the pool is
// released on the poster and never runs (it would run while the static
// objects go). Run in a child process: the pool stays closed for its life.
TEST(Workers, AClosedPoolDropsWhatIsPostedAfterwardsOnThePoster) {
  // This style starts the test binary afresh for the child. A plain fork would carry over the
  // calling thread alone, without any pool threads earlier tests had started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's exit code tells the outcomes apart: 3 when the pool didn't close in time, 1 when
  // the task ran, 2 when it was released on another thread, 0 when all is as expected. Leaving
  // through _Exit skips the static destructors.
  EXPECT_EXIT(
      {
        if (!platform::dispatch::closeWorkers(std::chrono::seconds(10))) std::_Exit(3);
        std::atomic<bool> ran{false};
        std::thread::id releasedOn;
        struct Held {
          explicit Held(std::thread::id& where) : releasedOn(where) {}
          ~Held() { releasedOn = std::this_thread::get_id(); }
          std::thread::id& releasedOn;
        };
        auto held = std::make_shared<Held>(releasedOn);
        platform::dispatch::makeConcurrentQueue("closed")->async([&ran, held = std::move(held)] { ran = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::_Exit(ran ? 1 : releasedOn != std::this_thread::get_id() ? 2 : 0);
      },
      testing::ExitedWithCode(0), "");
}
