#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/VelkThread.h"

// A poll of a trading module: a thread that ticks every second (on its
// clock, so tests run it on a ManualClock) and asks its server on every Nth
// tick, the first at once. A new subject (the commodity asked for) restarts
// the count, so the next tick asks for it at once. pleaseStop() acts within
// a tick: the sleep ends at once and no further request goes out.
//
// An `Ask` returns whether the poll goes on. A platform::Exception from it is
// logged and the poll goes on; any other exception is logged and ends the
// poll after the tick's sleep.
//
// Held as shared_ptr (make()); while it runs the thread keeps itself alive,
// so whoever drops it last never waits for it: dropping it from the main
// thread while a request is in flight does not block.
class TradeKit_TickThread : public platform::VelkThread, public std::enable_shared_from_this<TradeKit_TickThread> {
 public:
  enum class Next { Go, End };
  using Ask = std::function<Next(TradeKit_TickThread&)>;

  static constexpr std::chrono::seconds kTick{1};

  // A poll, not started. `everyNthTick` 0 counts as 1; `clock` null: the
  // default clock.
  static std::shared_ptr<TradeKit_TickThread> make(std::string name, unsigned everyNthTick, Ask ask,
                                                   std::shared_ptr<platform::Clock> clock = nullptr);
  ~TradeKit_TickThread() override;

  // Sets the subject; true when it differed (then the count restarts).
  bool setSubject(std::optional<std::string> subject);
  std::optional<std::string> subject() const;
  // The next tick asks at once.
  void restartCount() { count_.store(0); }
  unsigned everyNthTick() const { return everyNthTick_; }

  // Public for make_shared; use make().
  TradeKit_TickThread(std::string name, unsigned everyNthTick, Ask ask, std::shared_ptr<platform::Clock> clock);

 protected:
  void main() override;

 private:
  const unsigned everyNthTick_;
  const Ask ask_;
  std::atomic<unsigned> count_{0};
  mutable std::mutex subjectMutex_;
  std::optional<std::string> subject_;
};

// A poll of one module state: `ask` runs with the state it was made for
// while that state lives and is not disposed; then the poll ends. It never
// finds or makes another state.
template <class State>
std::shared_ptr<TradeKit_TickThread> TradeKit_makeStatePoll(
    const std::shared_ptr<State>& state, std::string name, unsigned everyNthTick,
    std::function<TradeKit_TickThread::Next(State&, TradeKit_TickThread&)> ask,
    std::shared_ptr<platform::Clock> clock = nullptr) {
  std::weak_ptr<State> weak = state;
  return TradeKit_TickThread::make(
      std::move(name), everyNthTick,
      [weak, ask = std::move(ask)](TradeKit_TickThread& poll) {
        const auto held = weak.lock();
        if (!held || held->isDisposed()) return TradeKit_TickThread::Next::End;
        return ask(*held, poll);
      },
      std::move(clock));
}

// Where a module's state keeps one of its polls. A poll that runs goes on
// when the state loads again (a reload for a new trade day runs on the
// system-time poll); dispose() stops it; an instance never disposed (the
// process ending) still stops it when it goes. Nobody waits for a poll.
// Thread-safe.
class TradeKit_PollSlot {
 public:
  TradeKit_PollSlot() = default;
  TradeKit_PollSlot(const TradeKit_PollSlot&) = delete;
  TradeKit_PollSlot& operator=(const TradeKit_PollSlot&) = delete;
  ~TradeKit_PollSlot() {
    if (const auto poll = get()) poll->pleaseStop();
  }

  std::shared_ptr<TradeKit_TickThread> get() const {
    std::lock_guard lock(mutex_);
    return poll_;
  }
  // Puts `poll` in the slot; the one before stops.
  void replace(std::shared_ptr<TradeKit_TickThread> poll) {
    std::shared_ptr<TradeKit_TickThread> before;
    {
      std::lock_guard lock(mutex_);
      before = std::exchange(poll_, poll);
    }
    if (before && before != poll) before->pleaseStop();
  }
  // Unless a poll runs, a new one from `make` is started (stopped at once
  // when `ended`: the state ended meanwhile).
  template <class Make>
  void startUnlessRunning(Make&& make, bool ended) {
    if (const auto running = get(); running && running->isExecuting()) return;
    std::shared_ptr<TradeKit_TickThread> poll = make();
    {
      std::lock_guard lock(mutex_);
      poll_ = poll;
    }
    if (ended)
      poll->pleaseStop();
    else
      poll->start();
  }
  // Stops the poll and empties the slot.
  void stop() {
    std::shared_ptr<TradeKit_TickThread> poll;
    {
      std::lock_guard lock(mutex_);
      poll = std::exchange(poll_, nullptr);
    }
    if (poll) poll->pleaseStop();
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<TradeKit_TickThread> poll_;
};
