#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// The base of the system's own long-running threads, their clock, and thread
// names for the log.
namespace platform {

// The calling thread's name for log lines: the name it was given, "main" on
// the main thread, otherwise "thread-<tid>".
std::string currentThreadName();
// Names the calling thread (also its system name, cut to 15 bytes, except on
// the main thread).
void setCurrentThreadName(std::string name);

// Gives the calling thread another name until the end of the scope (queues
// label their tasks this way). The system thread name is left alone.
class ScopedThreadName {
 public:
  explicit ScopedThreadName(std::string name);
  ~ScopedThreadName();
  ScopedThreadName(const ScopedThreadName&) = delete;
  ScopedThreadName& operator=(const ScopedThreadName&) = delete;

 private:
  std::string previous_;
  bool hadName_;
};

// Where a thread's time comes from. Threads sleep through their clock, so a
// test can give them a ManualClock and run a 1800 s period in no time.
class Clock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  // Blocks until now() reaches `deadline` or a stop is requested through
  // `stop`, whichever comes first. Returns false when stopped.
  virtual bool sleepUntil(TimePoint deadline, std::stop_token stop) = 0;

  // The steady system clock.
  static std::shared_ptr<Clock> system();
  // The clock of threads made without one: the system clock unless a test set
  // another. nullptr restores the system clock.
  static std::shared_ptr<Clock> defaultClock();
  static void setDefaultClock(std::shared_ptr<Clock> clock);
};

// A clock that stands still until a test advances it. Sleepers wake when the
// time passes their deadline.
class ManualClock final : public Clock {
 public:
  TimePoint now() const override;
  bool sleepUntil(TimePoint deadline, std::stop_token stop) override;

  void advance(Duration by);
  // Waits (in real time, at most `timeout`) until at least `count` threads
  // sleep on this clock with a deadline still ahead; that is how a test knows
  // a thread has done its work for this period and gone back to sleep.
  bool waitForSleepers(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::size_t blockedSleepers() const;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  TimePoint now_{};
  std::multiset<TimePoint> deadlines_;
};

// A long-running thread: runs main() (or the body given to the constructor)
// on its own std::thread from start() until it returns. The body polls
// isCancelled() and sleeps with sleepFor(), which pleaseStop() interrupts at
// once. No exception leaves the thread: one that escapes the body is written
// to stderr.
//
// The destructor asks the thread to stop and joins it; run from the thread
// itself (the body dropped the last owner) it detaches instead, so the body
// must then return without touching the object. A subclass whose main() uses
// the subclass's own members calls pleaseStop() and join() in its destructor.
// A subclass that waits on something of its own (a work queue) waits with
// stopToken() (std::condition_variable_any::wait(lock, stopToken(), ...)), so
// that a stop requested by pleaseStop() or by stopAll() wakes it.
class VelkThread {
 public:
  using Body = std::function<void(VelkThread&)>;

  // `clock` nullptr: Clock::defaultClock() at construction.
  explicit VelkThread(std::string name, std::shared_ptr<Clock> clock = nullptr);
  VelkThread(std::string name, Body body, std::shared_ptr<Clock> clock = nullptr);
  virtual ~VelkThread();
  VelkThread(const VelkThread&) = delete;
  VelkThread& operator=(const VelkThread&) = delete;

  // Starts the thread; false when it was started before, or when the
  // application has begun to end (shutdown::begin()): then it never runs.
  bool start();
  // Sets the cancelled flag and wakes a sleep, and a wait on stopToken(), at
  // once. Never waits; callable from any thread, the body included. A
  // subclass may override it to drop what its body should no longer use.
  virtual void pleaseStop();
  // Waits for the body to return. No-op on the thread itself or when the
  // thread was never started.
  void join();

  bool isExecuting() const;  // from start() until the body returns
  bool isCancelled() const;
  const std::string& name() const;
  Clock& clock() const;

  // Sleeps on the thread's clock. Returns false, at once, when pleaseStop()
  // was or is called.
  bool sleepFor(Clock::Duration duration);
  bool sleepUntil(Clock::TimePoint deadline);

  // Every VelkThread of the process whose body is running: asks each to stop
  // (through its stop token: sleeps and waits on stopToken() end at once) and
  // waits until each body has returned or `limit` has passed. Returns the
  // names of those still running, empty when all have ended. Called by a
  // thread that is not a VelkThread (the main thread as the application ends).
  static std::vector<std::string> stopAll(std::chrono::milliseconds limit);

  // Asks `thread` to stop and lets go of it on the dispatch pool: when this
  // was the last hold, its end (the join) waits there for the body, which
  // may be inside an exchange with a server, never on the caller (the main
  // thread). Nothing for null.
  static void stopAndRelease(std::shared_ptr<VelkThread> thread);

  // What the running thread needs after its object may be gone; opaque.
  struct State;

 protected:
  // Requested to stop once pleaseStop() (or stopAll()) has run.
  std::stop_token stopToken() const;
  // The thread body; by default runs the body given to the constructor.
  virtual void main();

 private:
  std::thread makeThread();

  std::shared_ptr<State> state_;
  Body body_;
  std::mutex threadMutex_;  // guards thread_ and started_
  std::thread thread_;
  bool started_ = false;
};

}  // namespace platform
