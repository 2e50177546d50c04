#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/VelkThread.h"

namespace platform::dispatch {
namespace {

void runGuarded(const Task& task, const std::string& label) {
  if (!task) return;
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dispatch: a task on queue \"%s\" threw: %s\n", label.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "dispatch: a task on queue \"%s\" threw a non-standard exception\n", label.c_str());
  }
}

// ---- the thread pool ---------------------------------------------------------

// Workers are made on demand, up to one per core (at least four): a task
// that finds no idle worker starts one. A worker idle for kIdleWorkerLifetime
// ends. The pool itself lives for the whole process (never destroyed), so a
// task posted during shutdown never meets a destroyed pool.
class Pool {
 public:
  static constexpr std::chrono::seconds kIdleWorkerLifetime{10};

  Pool() : maxWorkers_(std::max(4u, std::thread::hardware_concurrency())) {}

  void post(Task task) {
    bool startWorker = false;
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;  // the task and what it holds go on this thread
      tasks_.push_back(std::move(task));
      if (tasks_.size() > idle_ && workers_ < maxWorkers_) {
        ++workers_;
        startWorker = true;
      }
    }
    ready_.notify_one();
    if (!startWorker) return;
    try {
      std::thread([this] { work(); }).detach();
    } catch (const std::system_error& e) {
      // The workers there are take the task.
      std::fprintf(stderr, "dispatch: no new pool thread: %s\n", e.what());
      std::lock_guard lock(mutex_);
      --workers_;
    }
  }

 private:
  void work() {
    setCurrentThreadName("dispatch-pool");
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      const bool hasTask = ready_.wait_for(lock, kIdleWorkerLifetime, [&] { return !tasks_.empty(); });
      --idle_;
      if (!hasTask) {
        --workers_;
        return;
      }
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      ++running_;
      lock.unlock();
      runGuarded(task, "pool");
      task = nullptr;  // its captures go before the worker waits again
      lock.lock();
      --running_;
      if (running_ == 0 && tasks_.empty()) drained_.notify_all();
    }
  }

 public:
  // Waits until no task runs or waits, or the limit passes; true when idle.
  bool waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return drained_.wait_for(lock, limit, [&] { return running_ == 0 && tasks_.empty(); });
  }

  // Drains as waitUntilIdle does; once idle, takes no task any more.
  bool closeWhenIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!drained_.wait_for(lock, limit, [&] { return running_ == 0 && tasks_.empty(); })) return false;
    closed_ = true;
    return true;
  }

 private:
  const unsigned maxWorkers_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  unsigned workers_ = 0;  // started and not ended
  unsigned idle_ = 0;     // waiting for a task
  unsigned running_ = 0;  // running a task
  bool closed_ = false;   // the process is ending: a task posted now is dropped
  std::condition_variable drained_;
};

Pool& pool() {
  static Pool* const instance = new Pool;
  return *instance;
}

}  // namespace

bool waitForWorkers(std::chrono::milliseconds limit) { return pool().waitUntilIdle(limit); }

bool closeWorkers(std::chrono::milliseconds limit) { return pool().closeWhenIdle(limit); }

namespace {

// ---- the main queue ----------------------------------------------------------

std::atomic<std::thread::id> gMainThreadId{std::this_thread::get_id()};

QEvent::Type wakeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void drainMainQueue();
struct MainState;
MainState& mainState();

// Lives on the main thread from the application's construction until its
// destruction; receives the wake events and parents the timers.
class MainContext final : public QObject {
 public:
  bool event(QEvent* e) override;
};

// Tasks wait in our own list (not in Qt's event queue) so their order and
// their hand-over between threads are under our mutex.
struct MainState {
  std::mutex mutex;
  MainContext* context = nullptr;  // nullptr: no application, tasks are dropped
  std::deque<Task> tasks;
  bool wakePending = false;
};

MainState& mainState() {
  static MainState* const state = new MainState;  // never destroyed: threads may post at exit
  return *state;
}

const std::string kMainLabel = "main";

bool MainContext::event(QEvent* e) {
  // Wake events are made and posted under the mutex. Taking it before touching
  // the event hands it over from the posting thread in a way ThreadSanitizer
  // sees (Qt's own locking is invisible to it).
  { std::lock_guard lock(mainState().mutex); }
  if (e->type() != wakeEventType()) return QObject::event(e);
  drainMainQueue();
  return true;
}

// Call with the mutex held and a context set (it cannot be deleted meanwhile).
void requestWakeLocked(MainState& state) {
  if (state.wakePending) return;
  state.wakePending = true;
  QCoreApplication::postEvent(state.context, new QEvent(wakeEventType()));
}

void postToMain(Task task) {
  auto& state = mainState();
  std::lock_guard lock(state.mutex);
  if (!state.context) return;  // dropped; `task` is destroyed after the lock is released
  state.tasks.push_back(std::move(task));
  requestWakeLocked(state);
}

void drainMainQueue() {
  auto& state = mainState();
  std::size_t count;
  {
    std::lock_guard lock(state.mutex);
    state.wakePending = false;
    count = state.tasks.size();
  }
  // Only as many tasks as were waiting: later ones run on the next turn, so a
  // task that keeps posting cannot starve painting and input. Every pop takes
  // the front, so the order holds even when a task spins a nested event loop,
  // which the pending wake lets run the rest of the queue.
  for (std::size_t i = 0; i < count; ++i) {
    Task task;
    {
      std::lock_guard lock(state.mutex);
      if (state.tasks.empty()) return;
      task = std::move(state.tasks.front());
      state.tasks.pop_front();
      if (!state.tasks.empty() && state.context) requestWakeLocked(state);
    }
    runGuarded(task, kMainLabel);
  }
}

MainContext* mainContext() {
  auto& state = mainState();
  std::lock_guard lock(state.mutex);
  return state.context;
}

// Called by Qt at the start of the application's destructor, on the main thread.
void onApplicationDestroyed() {
  auto& state = mainState();
  MainContext* context;
  std::deque<Task> dropped;
  {
    std::lock_guard lock(state.mutex);
    context = state.context;
    state.context = nullptr;
    state.tasks.swap(dropped);
    state.wakePending = false;
  }
  delete context;  // discards its pending wake event and its timers
}

// Called by Qt from the application's constructor, on the main thread.
void onApplicationCreated() {
  gMainThreadId.store(std::this_thread::get_id());
  auto* context = new MainContext;
  {
    auto& state = mainState();
    std::lock_guard lock(state.mutex);
    state.context = context;
  }
  qAddPostRoutine(onApplicationDestroyed);
}

}  // namespace

void discardMainQueueTasks() {
  std::deque<Task> dropped;
  auto& state = mainState();
  std::lock_guard lock(state.mutex);
  state.tasks.swap(dropped);
  // A wake still pending finds the list empty. `dropped` goes after the lock
  // is released: what it holds may post again.
}

namespace {

// Runs `fn` now when on the main thread, otherwise posts it to the main queue.
void onMain(Task fn) {
  if (isMainThread()) {
    fn();
  } else {
    postToMain(std::move(fn));
  }
}

class MainQueue final : public Queue {
 public:
  void async(Task task) override { postToMain(std::move(task)); }

  void sync(Task task) override {
    if (isMainThread()) {
      runGuarded(task, kMainLabel);
      return;
    }
    // If the task is dropped (no application) the promise breaks and wait() returns.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    postToMain([task = std::move(task), done] {
      runGuarded(task, kMainLabel);
      done->set_value();
    });
    finished.wait();
  }

  const std::string& label() const override { return kMainLabel; }
};

// ---- concurrent and serial queues ----------------------------------------------

class ConcurrentQueue final : public Queue {
 public:
  explicit ConcurrentQueue(std::string label) : label_(std::make_shared<const std::string>(std::move(label))) {}

  void async(Task task) override {
    pool().post([label = label_, task = std::move(task)] {
      ScopedThreadName name(*label);
      runGuarded(task, *label);
    });
  }

  void sync(Task task) override { runGuarded(task, *label_); }

  const std::string& label() const override { return *label_; }

 private:
  std::shared_ptr<const std::string> label_;
};

// The serial queue's state; queued work keeps it alive after the last handle goes.
class SerialState : public std::enable_shared_from_this<SerialState> {
 public:
  explicit SerialState(std::string label) : label_(std::move(label)) {}

  const std::string& label() const { return label_; }

  void async(Task task) {
    bool schedule = false;
    {
      std::lock_guard lock(mutex_);
      items_.push_back({std::move(task), nullptr});
      if (!busy_) busy_ = schedule = true;
    }
    if (schedule) scheduleDrain();
  }

  // The caller runs the task itself once it owns the queue: either the queue
  // is idle, or the drain reaches the caller's place in line and hands over.
  void sync(Task task) {
    {
      std::unique_lock lock(mutex_);
      if (runner_ == std::this_thread::get_id()) {
        lock.unlock();
        runGuarded(task, label_);  // already inside one of this queue's tasks
        return;
      }
      if (!busy_) {
        busy_ = true;
      } else {
        auto turn = std::make_shared<bool>(false);
        items_.push_back({nullptr, turn});
        handedOver_.wait(lock, [&] { return *turn; });
      }
      runner_ = std::this_thread::get_id();
    }
    runGuarded(task, label_);
    bool schedule = false;
    {
      std::lock_guard lock(mutex_);
      runner_ = {};
      if (items_.empty()) {
        busy_ = false;
      } else {
        schedule = true;
      }
    }
    if (schedule) scheduleDrain();
  }

 private:
  struct Item {
    Task task;
    std::shared_ptr<bool> syncTurn;  // set: a sync() caller waits for its turn
  };

  void scheduleDrain() {
    pool().post([self = shared_from_this()] { self->drain(); });
  }

  // Runs queued tasks on a pool thread; after a batch it yields the thread to
  // other queues and goes on in a new pool task.
  void drain() {
    constexpr int kBatch = 16;
    ScopedThreadName name(label_);
    for (int ran = 0;; ++ran) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
          busy_ = false;
          return;
        }
        if (ran == kBatch) break;
        Item item = std::move(items_.front());
        items_.pop_front();
        if (item.syncTurn) {
          *item.syncTurn = true;  // the waiting caller now owns the queue
          handedOver_.notify_all();
          return;
        }
        task = std::move(item.task);
        runner_ = std::this_thread::get_id();
      }
      runGuarded(task, label_);
      task = nullptr;
      std::lock_guard lock(mutex_);
      runner_ = {};
    }
    scheduleDrain();
  }

  const std::string label_;
  std::mutex mutex_;
  std::condition_variable handedOver_;
  std::deque<Item> items_;
  bool busy_ = false;        // a drain or a sync() caller owns the queue
  std::thread::id runner_;   // the thread inside one of our tasks, if any
};

class SerialQueue final : public Queue {
 public:
  explicit SerialQueue(std::string label) : state_(std::make_shared<SerialState>(std::move(label))) {}
  void async(Task task) override { state_->async(std::move(task)); }
  void sync(Task task) override { state_->sync(std::move(task)); }
  const std::string& label() const override { return state_->label(); }

 private:
  std::shared_ptr<SerialState> state_;
};

// ---- delayed calls -------------------------------------------------------------

using SteadyTime = std::chrono::steady_clock::time_point;

int remainingMilliseconds(SteadyTime deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// `task_` and `timer_` are touched only on the main thread once armed;
// `cancelled_` and `started_` decide, under the mutex, whether the call runs.
class DelayedCall final : public Cancellable, public std::enable_shared_from_this<DelayedCall> {
 public:
  explicit DelayedCall(Task task) : task_(std::move(task)) {}

  void arm(SteadyTime deadline) {
    MainContext* context = mainContext();
    if (isCancelled() || !context) {
      release();
      return;
    }
    timer_ = new QTimer(context);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    QObject::connect(timer_, &QTimer::timeout, timer_, [self = shared_from_this()] { self->fire(); });
    timer_->start(remainingMilliseconds(deadline));
  }

  void cancel() override {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      cancelled_ = true;
      if (started_) return;
    }
    onMain([self = shared_from_this()] { self->release(); });
  }

  bool isCancelled() const override {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }

 private:
  void fire() {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      started_ = true;
    }
    Task task = std::move(task_);
    release();
    runGuarded(task, kMainLabel);
  }

  void release() {
    task_ = nullptr;
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();  // may be inside the timer's own signal
      timer_ = nullptr;
    }
  }

  mutable std::mutex mutex_;
  bool cancelled_ = false;
  bool started_ = false;
  Task task_;
  QPointer<QTimer> timer_;
};

}  // namespace

// ---- public entry points ---------------------------------------------------------

bool isMainThread() { return std::this_thread::get_id() == gMainThreadId.load(); }

Queue& mainQueue() {
  static MainQueue* const queue = new MainQueue;
  return *queue;
}

Queue& globalQueue() {
  static ConcurrentQueue* const queue = new ConcurrentQueue("global");
  return *queue;
}

std::shared_ptr<Queue> makeSerialQueue(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

std::shared_ptr<Queue> makeConcurrentQueue(std::string label) {
  return std::make_shared<ConcurrentQueue>(std::move(label));
}

std::shared_ptr<Cancellable> after(std::chrono::milliseconds delay, Task task) {
  const SteadyTime deadline = std::chrono::steady_clock::now() + delay;
  auto call = std::make_shared<DelayedCall>(std::move(task));
  onMain([call, deadline] { call->arm(deadline); });
  return call;
}

// ---- RepeatingTimer ------------------------------------------------------------

namespace {

// One start() of a RepeatingTimer. Like DelayedCall: `task_` and `timer_` are
// main-thread only once armed, `stopped_` is under the mutex.
class TimerRun final : public std::enable_shared_from_this<TimerRun> {
 public:
  TimerRun(std::chrono::milliseconds interval, Task task) : interval_(interval), task_(std::move(task)) {}

  void arm() {
    MainContext* context = mainContext();
    if (isStopped() || !context) {
      release();
      return;
    }
    timer_ = new QTimer(context);
    QObject::connect(timer_, &QTimer::timeout, timer_, [self = shared_from_this()] { self->fire(); });
    timer_->start(static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(interval_.count(), 0, INT_MAX)));
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      stopped_ = true;
    }
    onMain([self = shared_from_this()] { self->release(); });
  }

  bool isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  void fire() {
    if (isStopped()) return;
    Task task = task_;  // a copy: the task may stop this timer and release task_
    runGuarded(task, kMainLabel);
  }

  void release() {
    task_ = nullptr;
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();
      timer_ = nullptr;
    }
  }

  const std::chrono::milliseconds interval_;
  mutable std::mutex mutex_;
  bool stopped_ = false;
  Task task_;
  QPointer<QTimer> timer_;
};

}  // namespace

struct RepeatingTimer::Impl {
  mutable std::mutex mutex;
  std::shared_ptr<TimerRun> run;
};

RepeatingTimer::RepeatingTimer() : impl_(std::make_unique<Impl>()) {}

RepeatingTimer::~RepeatingTimer() { stop(); }

void RepeatingTimer::start(std::chrono::milliseconds interval, Task task) {
  auto run = std::make_shared<TimerRun>(interval, std::move(task));
  std::shared_ptr<TimerRun> previous;
  {
    std::lock_guard lock(impl_->mutex);
    previous = std::exchange(impl_->run, run);
  }
  if (previous) previous->stop();
  onMain([run] { run->arm(); });
}

void RepeatingTimer::stop() {
  std::shared_ptr<TimerRun> previous;
  {
    std::lock_guard lock(impl_->mutex);
    previous = std::exchange(impl_->run, nullptr);
  }
  if (previous) previous->stop();
}

bool RepeatingTimer::isRunning() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->run && !impl_->run->isStopped();
}

// ---- OperationQueue ------------------------------------------------------------

struct OperationQueue::Impl : std::enable_shared_from_this<OperationQueue::Impl> {
  explicit Impl(std::size_t max) : maxConcurrent(std::max<std::size_t>(max, 1)) {}

  // Takes the operations that may start now; call with the mutex held.
  std::vector<Task> takeStartable() {
    std::vector<Task> startable;
    while (running < maxConcurrent && !pending.empty()) {
      startable.push_back(std::move(pending.front()));
      pending.pop_front();
      ++running;
    }
    return startable;
  }

  void launch(std::vector<Task> tasks) {
    for (auto& task : tasks) {
      pool().post([self = shared_from_this(), task = std::move(task)]() mutable {
        runGuarded(task, "operation-queue");
        task = nullptr;
        self->finished();
      });
    }
  }

  void finished() {
    std::vector<Task> next;
    {
      std::lock_guard lock(mutex);
      --running;
      next = takeStartable();
      changed.notify_all();
    }
    launch(std::move(next));
  }

  const std::size_t maxConcurrent;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Task> pending;
  std::size_t running = 0;
};

OperationQueue::OperationQueue(std::size_t maxConcurrent) : impl_(std::make_shared<Impl>(maxConcurrent)) {}

OperationQueue::~OperationQueue() {
  cancelAllPending();
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->running == 0; });
}

void OperationQueue::add(Task task) {
  std::vector<Task> startable;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back(std::move(task));
    startable = impl_->takeStartable();
  }
  impl_->launch(std::move(startable));
}

void OperationQueue::cancelAllPending() {
  std::deque<Task> dropped;
  {
    std::lock_guard lock(impl_->mutex);
    dropped.swap(impl_->pending);
    impl_->changed.notify_all();
  }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->pending.empty() && impl_->running == 0; });
}

std::size_t OperationQueue::pendingCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pending.size();
}

std::size_t OperationQueue::runningCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->running;
}

}  // namespace platform::dispatch

// Qt calls this from every QCoreApplication constructor (at once if one
// already exists); it sets up the main queue for that application.
static void velkDispatchStartup() { platform::dispatch::onApplicationCreated(); }
Q_COREAPP_STARTUP_FUNCTION(velkDispatchStartup)
