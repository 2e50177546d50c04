#pragma once

#include <functional>
#include <memory>

class Framework_AppDelegate;

namespace app {

// Ends the client once its event loop has returned (the window closed, an
// automation script's "quit", SIGTERM or SIGINT): stops every thread it
// started and waits for them, then destroys the session and the window with
// its screens. `joinLaunchThreads` joins the launch's own set-up threads. The
// order, and why, is in Shutdown.cpp. Main thread, while the application
// object exists; the caller then returns from main(). When a thread does not
// end in time, the process ends here with `status` instead, without
// destroying anything that thread may still read.
void endApplication(std::unique_ptr<Framework_AppDelegate> delegate, int status,
                    const std::function<void()>& joinLaunchThreads);

}  // namespace app
