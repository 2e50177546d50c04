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
// after it is gone, drops the task.
Queue& mainQueue();
bool isMainThread();

// The process's concurrent queue (thread pool sized by the core count).
Queue& globalQueue();

std::shared_ptr<Queue> makeSerialQueue(std::string label);
// A concurrent queue with its own label; its tasks run on the global pool.
std::shared_ptr<Queue> makeConcurrentQueue(std::string label);

// A delayed call on the main queue; cancel() before it fires and it never does.
class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
  virtual bool isCancelled() const = 0;
};
std::shared_ptr<Cancellable> after(std::chrono::milliseconds delay, Task task);

// Calls `task` on the main queue every `interval` until stop() or destruction.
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

// Runs added operations on the global pool with at most `maxConcurrent` at once.
class OperationQueue {
 public:
  explicit OperationQueue(std::size_t maxConcurrent);
  ~OperationQueue();  // waits for running operations; queued ones are dropped
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;
  void add(Task task);
  void cancelAllPending();
  void waitUntilAllOperationsAreFinished();
  std::size_t pendingCount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::dispatch
