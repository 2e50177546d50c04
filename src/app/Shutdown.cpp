#include "app/Shutdown.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/Shutdown.h"
#include "platform/foundation/VelkThread.h"

namespace app {
namespace {

// How long each wait below may take. Every exchange in flight fails within
// about a second once the end has begun, so a thread still running after
// this is stuck elsewhere.
constexpr std::chrono::seconds kWaitLimit{5};

// A thread or task that did not end may still read anything the steps after
// this would destroy: the process ends here, with its log written.
[[noreturn]] void endAtOnce(int status, const std::string& what) {
  VLOG_ERROR("退出时仍在运行: %s", what.c_str());
  VelkLog::flush();
  std::fprintf(stderr, "velk_client: still running at the end: %s; ending without clean-up\n", what.c_str());
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

// The order of the end. The client's threads (module polls, logon checks,
// the quotation feed's receive, send, heart and code-table threads, the
// history download, chart pages' and screen loops' threads, the dispatch
// pool's workers with the requests, database work and joins they run) read
// what the main thread owns (the session store, its screens, the window) and
// what lives in static objects (string tables, settings, paths, the HTTP
// library's state), which go when main() returns. So every one of them is
// told to stop and waited for before any of that is destroyed, and nothing
// new starts meanwhile:
//
// 1. The event loop has ended: no main-queue task, timer or input runs any
//    more, so the main thread starts no new work.
// 2. shutdown::begin(): from here no VelkThread starts, and every HTTP
//    exchange fails (one in flight within about a second), so a thread or
//    task that waits for a server returns soon and one that would start a
//    poll cannot.
// 3. The launch's set-up loaders (fonts, TLS, the GB18030 table), which end
//    within its first second, are joined.
// 4. The quotation store is disposed: it closes the feed's connection, which
//    its receive thread reads without a time limit, and tells the feed's
//    threads to stop.
// 5. Every VelkThread still running is told to stop and waited for.
// 6. The dispatch pool is drained: what is queued or running there (request
//    hand-overs, the news cache's database work, joins of ended threads)
//    finishes; a task cannot start a thread any more (2).
// 7. The session store, then the window with every screen (and with them
//    the web engine's pages, which need the application object), then the
//    tasks still waiting for the main queue (they may hold screens) are
//    destroyed while the application object exists: once it closes down, a
//    screen can no longer destroy its widgets.
// 8. The pool is drained again: screens hand the joins of their loops'
//    (already ended) threads to it as they go. Then it takes no new task:
//    one posted while the static objects go (an exchange a releasing
//    object starts) would run as they are destroyed and still run at exit.
// 9. main() returns: the application object, then the static objects go,
//    the module states kept in static slots among them (their threads
//    ended in 5).
//
// When 5, 6 or 8 runs out of time, destroying what comes after would let
// the thread still running read freed memory: the process ends at once.
void endApplication(std::unique_ptr<Framework_AppDelegate> delegate, int status,
                    const std::function<void()>& joinLaunchThreads) {
  platform::shutdown::begin();
  if (joinLaunchThreads) joinLaunchThreads();
  if (const auto quotation = Quotation_MemoryData::current()) quotation->dispose();

  const std::vector<std::string> running = platform::VelkThread::stopAll(kWaitLimit);
  if (!running.empty()) {
    std::string names;
    for (const auto& name : running) names += (names.empty() ? "" : ", ") + name;
    endAtOnce(status, names);
  }
  if (!platform::dispatch::waitForWorkers(kWaitLimit)) endAtOnce(status, "dispatch pool tasks");

  Framework_MemoryData::cleanInstance();
  delegate.reset();
  platform::dispatch::discardMainQueueTasks();
  if (!platform::dispatch::closeWorkers(kWaitLimit)) endAtOnce(status, "dispatch pool tasks");
}

}  // namespace app
