#pragma once

#include <chrono>

namespace platform::dispatch {

// Waits until the worker pool behind the global and concurrent queues has no
// task running or waiting, or `limit` passes; true when it became idle. The
// client calls it as it ends, before its static objects are destroyed under
// a task that still uses them.
bool waitForWorkers(std::chrono::milliseconds limit);

// As waitForWorkers; once the pool is idle, a task posted to the global or a
// concurrent queue afterwards is dropped (released on the posting thread),
// not run. The client calls it last as it ends: a task posted then (by what
// the static objects' destruction releases) would run while those objects
// go, and nothing would wait for it.
bool closeWorkers(std::chrono::milliseconds limit);

// Drops the tasks waiting for the main queue without running them; what they
// hold (screens among it) is released here, on the calling main thread. The
// client calls it as it ends, once its event loop has returned and while the
// application object still exists: released later, with the application
// object, a screen could no longer destroy its widgets.
void discardMainQueueTasks();

}  // namespace platform::dispatch
