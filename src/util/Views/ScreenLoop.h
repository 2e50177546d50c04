#pragma once

// A background loop that belongs to one screen or view (a carousel's paging,
// a picture strip's slides, a list's periodic refresh). At most one of its
// passes is ever current: starting it again, or stopping it, ends the loop
// that runs (its sleep ends at once) and drops whatever that loop still
// posts, so a screen that reappears during a sleep never ends up with two
// loops. The loop never waits for the main thread; it posts.
//
//   loop_.start(6s, 6s, [](const ScreenLoop::Pass& pass) {
//     pass.post([view] { view->step(); });   // main queue, dropped when stale
//   });
//   loop_.stop();
//
// start(), stop() and the destructor are called on one thread (the owner's,
// normally the main thread); the work runs on the loop's own thread. The
// work is called after `firstDelay` and then every `period`, both measured on
// the loop's clock (Clock::defaultClock() unless one is given), so tests run
// it on a ManualClock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/VelkThread.h"

namespace platform {
class VelkThread;
}

class ScreenLoop {
 public:
  using Duration = platform::Clock::Duration;

  // What one pass of the work may do besides its own work.
  class Pass {
   public:
    // Whether the loop this pass belongs to is still the owner's current one.
    bool isCurrent() const;
    // Runs `task` on the main queue, unless by then the loop was stopped or
    // restarted, or its owner is gone.
    void post(std::function<void()> task) const;

   private:
    friend class ScreenLoop;
    struct Shared;
    Pass(std::weak_ptr<Shared> shared, std::uint64_t generation) : shared_(std::move(shared)), generation_(generation) {}
    std::weak_ptr<Shared> shared_;
    std::uint64_t generation_;
  };
  using Work = std::function<void(const Pass&)>;

  explicit ScreenLoop(std::string name);
  ~ScreenLoop();  // stops; never waits for the loop's thread
  ScreenLoop(const ScreenLoop&) = delete;
  ScreenLoop& operator=(const ScreenLoop&) = delete;

  // Ends a running loop and starts a new one.
  void start(Duration firstDelay, Duration period, Work work, std::shared_ptr<platform::Clock> clock = nullptr);
  // Ends the running loop, if any.
  void stop();
  // Between start() and stop().
  bool isRunning() const { return thread_ != nullptr; }
  // Counts the loops started so far (tests).
  std::uint64_t loopsStarted() const;

 private:
  std::shared_ptr<Pass::Shared> shared_;
  std::shared_ptr<platform::VelkThread> thread_;
  std::uint64_t started_ = 0;
  std::string name_;
};
