#pragma once

#include "platform/foundation/Dispatch.h"

namespace platform::dispatch {

// Runs `work` on `queue` and returns when it is done. Called on the main
// thread, a local event loop runs meanwhile that refuses user input, so the
// window keeps painting and queued main-queue work goes on; elsewhere it is
// queue.sync(work). Once the application is quitting, event loops end at once
// and no longer deliver the main queue, so the wait then blocks until the
// work is done.
void syncKeepingMainResponsive(Queue& queue, Task work);

}  // namespace platform::dispatch
