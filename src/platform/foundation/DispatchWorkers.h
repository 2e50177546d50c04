#pragma once

#include <chrono>

namespace platform::dispatch {

// Waits until the worker pool behind the global and concurrent queues has no
// task running or waiting, or `limit` passes; true when it became idle. The
// client calls it as it ends, before its static objects are destroyed under
// a task that still uses them.
bool waitForWorkers(std::chrono::milliseconds limit);

}  // namespace platform::dispatch
