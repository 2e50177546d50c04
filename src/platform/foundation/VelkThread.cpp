#include "platform/foundation/VelkThread.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <iterator>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Shutdown.h"

namespace platform {

// ---- thread names ----------------------------------------------------------

namespace {

thread_local std::string tThreadName;
thread_local bool tHasName = false;

}  // namespace

std::string currentThreadName() {
  if (tHasName) return tThreadName;
  if (dispatch::isMainThread()) return "main";
  return "thread-" + std::to_string(::gettid());
}

void setCurrentThreadName(std::string name) {
  if (!dispatch::isMainThread()) {
    // The kernel keeps at most 15 bytes; cut before a character that would not fit.
    std::string systemName = name;
    if (systemName.size() > 15) {
      std::size_t cut = 15;
      while (cut > 0 && (static_cast<unsigned char>(systemName[cut]) & 0xC0) == 0x80) --cut;
      systemName.resize(cut);
    }
    ::pthread_setname_np(::pthread_self(), systemName.c_str());
  }
  tThreadName = std::move(name);
  tHasName = true;
}

ScopedThreadName::ScopedThreadName(std::string name) : previous_(std::move(tThreadName)), hadName_(tHasName) {
  tThreadName = std::move(name);
  tHasName = true;
}

ScopedThreadName::~ScopedThreadName() {
  tThreadName = std::move(previous_);
  tHasName = hadName_;
}

// ---- clocks ----------------------------------------------------------------

namespace {

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }

  bool sleepUntil(TimePoint deadline, std::stop_token stop) override {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Returns at the deadline or as soon as a stop is requested.
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
  }
};

std::mutex gDefaultClockMutex;
std::shared_ptr<Clock> gDefaultClock;  // nullptr: the system clock

}  // namespace

std::shared_ptr<Clock> Clock::system() {
  static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

std::shared_ptr<Clock> Clock::defaultClock() {
  {
    std::lock_guard lock(gDefaultClockMutex);
    if (gDefaultClock) return gDefaultClock;
  }
  return system();
}

void Clock::setDefaultClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(gDefaultClockMutex);
  gDefaultClock = std::move(clock);
}

Clock::TimePoint ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualClock::sleepUntil(TimePoint deadline, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const auto entry = deadlines_.insert(deadline);
  changed_.notify_all();
  changed_.wait(lock, stop, [&] { return now_ >= deadline; });
  deadlines_.erase(entry);
  changed_.notify_all();
  return !stop.stop_requested();
}

void ManualClock::advance(Duration by) {
  std::lock_guard lock(mutex_);
  now_ += by;
  changed_.notify_all();
}

std::size_t ManualClock::blockedSleepers() const {
  return static_cast<std::size_t>(std::distance(deadlines_.upper_bound(now_), deadlines_.end()));
}

bool ManualClock::waitForSleepers(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return blockedSleepers() >= count; });
}

// ---- VelkThread --------------------------------------------------------------

struct VelkThread::State {
  std::string name;
  std::shared_ptr<Clock> clock;
  std::stop_source stop;
  std::atomic<bool> executing{false};
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;  // the body has returned
};

namespace {

// The threads whose body runs (or is about to): stopAll() reaches them
// through their state, which outlives the object when the body dropped it.
struct Running {
  std::mutex mutex;
  std::vector<std::shared_ptr<VelkThread::State>> states;
};

Running& running() {
  static Running* const instance = new Running;  // never destroyed: threads end during exit
  return *instance;
}

void addRunning(const std::shared_ptr<VelkThread::State>& state) {
  auto& all = running();
  std::lock_guard lock(all.mutex);
  all.states.push_back(state);
}

void removeRunning(const VelkThread::State* state) {
  auto& all = running();
  std::lock_guard lock(all.mutex);
  std::erase_if(all.states, [state](const auto& entry) { return entry.get() == state; });
}

}  // namespace

VelkThread::VelkThread(std::string name, std::shared_ptr<Clock> clock)
    : VelkThread(std::move(name), Body{}, std::move(clock)) {}

VelkThread::VelkThread(std::string name, Body body, std::shared_ptr<Clock> clock)
    : state_(std::make_shared<State>()), body_(std::move(body)) {
  state_->name = std::move(name);
  state_->clock = clock ? std::move(clock) : Clock::defaultClock();
}

VelkThread::~VelkThread() {
  pleaseStop();
  std::thread thread;
  {
    std::lock_guard lock(threadMutex_);
    thread = std::move(thread_);
  }
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();  // the body dropped its own object; it finishes on its own
  } else {
    thread.join();
  }
}

bool VelkThread::start() {
  std::lock_guard lock(threadMutex_);
  if (started_) return false;
  // Listed before the check: either stopAll() finds this thread, or this
  // start sees the end begun and refuses.
  addRunning(state_);
  if (shutdown::hasBegun()) {
    removeRunning(state_.get());
    return false;
  }
  state_->executing.store(true);
  try {
    thread_ = makeThread();
  } catch (...) {
    state_->executing.store(false);
    removeRunning(state_.get());
    throw;  // no thread could be made (std::system_error)
  }
  started_ = true;
  return true;
}

std::thread VelkThread::makeThread() {
  return std::thread([this, state = state_] {
    setCurrentThreadName(state->name);
    try {
      main();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "VelkThread \"%s\": uncaught exception: %s\n", state->name.c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "VelkThread \"%s\": uncaught non-standard exception\n", state->name.c_str());
    }
    // The object may be gone by now (see the destructor): only `state` is used.
    state->executing.store(false);
    removeRunning(state.get());
    std::lock_guard finishedLock(state->mutex);
    state->finished = true;
    state->finishedChanged.notify_all();
  });
}

void VelkThread::pleaseStop() { state_->stop.request_stop(); }

void VelkThread::join() {
  {
    std::lock_guard lock(threadMutex_);
    if (!started_ || thread_.get_id() == std::this_thread::get_id()) return;
  }
  // Waits for the body rather than joining the std::thread, so several threads
  // may join at once; the destructor reaps the std::thread itself.
  std::unique_lock lock(state_->mutex);
  state_->finishedChanged.wait(lock, [&] { return state_->finished; });
}

std::vector<std::string> VelkThread::stopAll(std::chrono::milliseconds limit) {
  std::vector<std::shared_ptr<State>> states;
  {
    auto& all = running();
    std::lock_guard lock(all.mutex);
    states = all.states;
  }
  for (const auto& state : states) state->stop.request_stop();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<std::string> left;
  for (const auto& state : states) {
    std::unique_lock lock(state->mutex);
    if (!state->finishedChanged.wait_until(lock, deadline, [&] { return state->finished; }))
      left.push_back(state->name);
  }
  return left;
}

void VelkThread::stopAndRelease(std::shared_ptr<VelkThread> thread) {
  if (!thread) return;
  thread->pleaseStop();
  dispatch::globalQueue().async([thread = std::move(thread)]() mutable { thread.reset(); });
}

std::stop_token VelkThread::stopToken() const { return state_->stop.get_token(); }

bool VelkThread::isExecuting() const { return state_->executing.load(); }

bool VelkThread::isCancelled() const { return state_->stop.stop_requested(); }

const std::string& VelkThread::name() const { return state_->name; }

Clock& VelkThread::clock() const { return *state_->clock; }

bool VelkThread::sleepFor(Clock::Duration duration) {
  return sleepUntil(state_->clock->now() + duration);
}

bool VelkThread::sleepUntil(Clock::TimePoint deadline) {
  return state_->clock->sleepUntil(deadline, state_->stop.get_token());
}

void VelkThread::main() {
  // A copy: the body may drop the last owner of this object, and with it body_.
  const Body body = body_;
  if (body) body(*this);
}

}  // namespace platform
