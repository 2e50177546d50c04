/*
 * Waits for queued work either by a plain sync or, on the main thread, inside a local event loop.
 * The work sets a flag under a mutex, then posts a main-queue task that quits the loop.
 */
#include "platform/foundation/MainThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::dispatch {

void syncKeepingMainResponsive(Queue& queue, Task work) {
  if (!isMainThread() || !QCoreApplication::instance()) {
    queue.sync(std::move(work));
    return;
  }
  struct Wait {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;           // under mutex
    bool woken = false;          // main thread only
    QEventLoop* loop = nullptr;  // main thread only
  };
  // Shared with both tasks, because the wake-up task can still be pending when this function
  // returns, after its stack frame is gone.
  auto wait = std::make_shared<Wait>();
  queue.async([wait, work = std::move(work)] {
    if (work) work();
    {
      std::lock_guard lock(wait->mutex);
      wait->done = true;
    }
    wait->finished.notify_all();
    mainQueue().async([wait] {
      wait->woken = true;
      if (wait->loop) wait->loop->quit();
    });
  });
  for (;;) {
    {
      std::lock_guard lock(wait->mutex);
      // Work that has already finished needs no loop; its wake-up task later finds a null loop and
      // quits nothing.
      if (wait->done) return;
    }
    QEventLoop loop;
    wait->loop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    wait->loop = nullptr;
    if (!wait->woken) {
      // The loop ended without the work's wake-up: the application is quitting.
      std::unique_lock lock(wait->mutex);
      wait->finished.wait(lock, [&] { return wait->done; });
      return;
    }
  }
}

}  // namespace platform::dispatch
