#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Dispatch queues in the phone's vocabulary.
//
// The main queue is the Qt event loop of the main thread: async() posts from
// any thread; sync() runs inline when already on the main thread. Global and
// named concurrent queues run on one shared thread pool; serial queues run
// their tasks one at a time in order. Delayed calls and repeating timers fire
// on the main queue and can be cancelled. Tasks must not throw: an exception
// that escapes a task is logged to stderr and dropped.
//
// A sync() that waits for another thread (main queue from a worker, a busy
// serial queue) blocks the caller: never wait for a thread that is itself
// waiting for the caller. Worker threads should post to the main queue rather
// than wait for it.
namespace platform::dispatch {

using Task = std::function<void()>;

class Queue {
 public:
  virtual ~Queue() = default;
  virtual void async(Task task) = 0;
  // Runs the task and returns when it is done.
  virtual void sync(Task task) = 0;
  virtual const std::string& label() const = 0;
};

// The main queue. Posting to it before the Qt application object exists, or
// after it is gone, drops the task (a sync() then returns without running it).
// Tasks run in the order they were posted; each turn of the event loop runs
// the tasks that were waiting when it began, so the window keeps painting.
Queue& mainQueue();
// True on the thread that made the Qt application object (before there is
// one: the thread that started the process).
bool isMainThread();

// The process's concurrent queue (a thread pool of up to one worker per core,
// at least four, made as tasks need them; idle workers end after a while).
Queue& globalQueue();

// A serial queue: tasks run one at a time in FIFO order on the pool. Queued
// tasks still run after the last handle is dropped. sync() runs the task on the
// calling thread once every earlier task is done; called from a task of the
// same queue it runs the task at once instead of deadlocking.
std::shared_ptr<Queue> makeSerialQueue(std::string label);
// A concurrent queue with its own label; its tasks run on the global pool.
// sync() on a concurrent queue runs the task on the calling thread.
std::shared_ptr<Queue> makeConcurrentQueue(std::string label);

// A delayed call on the main queue; cancel() before it fires and it never does.
// cancel() may be called from any thread: once it returns, the call either had
// already started or never will.
class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
  virtual bool isCancelled() const = 0;
};
std::shared_ptr<Cancellable> after(std::chrono::milliseconds delay, Task task);

// Calls `task` on the main queue every `interval` until stop() or destruction.
// start() (which replaces a running timer) and stop() work from any thread;
// once stop() returns the task is not started again. A task may stop its own
// timer.
class RepeatingTimer {
 public:
  RepeatingTimer();
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  void start(std::chrono::milliseconds interval, Task task);
  void stop();
  bool isRunning() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs added operations on the global pool with at most `maxConcurrent` at once
// (0 counts as 1), started in the order they were added. Neither the
// destructor nor waitUntilAllOperationsAreFinished() may be called from one of
// the queue's own operations.
class OperationQueue {
 public:
  explicit OperationQueue(std::size_t maxConcurrent);
  ~OperationQueue();  // waits for running operations; queued ones are dropped
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;
  void add(Task task);
  // Drops the operations that have not started yet.
  void cancelAllPending();
  void waitUntilAllOperationsAreFinished();
  // Operations added and not started yet.
  std::size_t pendingCount() const;
  // Operations running now.
  std::size_t runningCount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::dispatch
