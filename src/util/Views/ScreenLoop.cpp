/*
 * Repeats a piece of work on its own thread and lets it hand results to the main queue. A shared
 * generation number ties the parts together: start and stop raise it, which makes every earlier
 * Pass stale, so stopping need not wait for work in progress.
 */
#include "util/Views/ScreenLoop.h"

#include <utility>

#include "platform/foundation/Dispatch.h"

struct ScreenLoop::Pass::Shared {
  std::atomic<std::uint64_t> generation{0};
};

// The lock fails once the ScreenLoop is gone, so a Pass may outlive it.
bool ScreenLoop::Pass::isCurrent() const {
  const auto shared = shared_.lock();
  return shared && shared->generation.load() == generation_;
}

void ScreenLoop::Pass::post(std::function<void()> task) const {
  if (!isCurrent()) return;
  platform::dispatch::mainQueue().async([shared = shared_, generation = generation_, task = std::move(task)] {
    const auto current = shared.lock();
    // Checked again because stop may run between posting and this moment.
    if (current && current->generation.load() == generation) task();
  });
}

ScreenLoop::ScreenLoop(std::string name) : shared_(std::make_shared<Pass::Shared>()), name_(std::move(name)) {}

ScreenLoop::~ScreenLoop() { stop(); }

std::uint64_t ScreenLoop::loopsStarted() const { return started_; }

void ScreenLoop::start(Duration firstDelay, Duration period, Work work, std::shared_ptr<platform::Clock> clock) {
  stop();
  ++started_;
  const std::uint64_t generation = ++shared_->generation;
  const Pass pass(shared_, generation);
  thread_ = std::make_shared<platform::VelkThread>(
      name_,
      [pass, firstDelay, period, work = std::move(work)](platform::VelkThread& self) {
        Duration wait = firstDelay;
        while (pass.isCurrent()) {
          // The period counts from the end of the work: 2 seconds of work and a period of 5 start
          // a round every 7.
          if (wait > Duration::zero() && !self.sleepFor(wait)) return;
          if (self.isCancelled() || !pass.isCurrent()) return;
          work(pass);
          wait = period;
        }
      },
      std::move(clock));
  thread_->start();
}

void ScreenLoop::stop() {
  if (!thread_) return;
  // Raised before the release, so work still running can post nothing more.
  ++shared_->generation;
  // The loop may be inside its work (a request); it ends on its own and is
  // joined on the pool, never on the owner's thread.
  platform::VelkThread::stopAndRelease(std::exchange(thread_, nullptr));
}
