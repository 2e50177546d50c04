// GoogleTest entry for every test program: an offscreen Qt application on the
// main thread, and every app-private folder under a fresh temporary root.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Shutdown.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WebView.h"

namespace {

// Ends what the tests left running in the background (a logon's report on
// the pool, the check thread it started, a poll) the way the client ends
// (app::endApplication): every exchange fails from now on, the threads are
// stopped and waited for, then the pool; all before main() returns and the
// static objects they use are destroyed. Work that does not end within the
// limit fails the program.
int endBackgroundWork(int status) {
  constexpr std::chrono::seconds kLimit{10};
  platform::shutdown::begin();
  std::string still;
  for (const auto& name : platform::VelkThread::stopAll(kLimit)) still += name + " ";
  if (still.empty() && !platform::dispatch::waitForWorkers(kLimit)) still = "dispatch pool tasks";
  platform::dispatch::discardMainQueueTasks();
  if (still.empty() && !platform::dispatch::closeWorkers(kLimit)) still = "dispatch pool tasks";
  if (still.empty()) return status;
  std::fprintf(stderr, "test program: still running at the end: %s\n", still.c_str());
  std::fflush(nullptr);
  std::_Exit(3);  // destroying the static objects would pull them from under it
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::ui::WebView::prepareApplication();
  QApplication app(argc, argv);
  platform::ui::setUpTextRendering();  // as the client draws text
#if defined(__SANITIZE_THREAD__)
  // Qt's raster painting splits large image work over its global thread pool;
  // Qt is not built with ThreadSanitizer, so those hand-offs look like races.
  // One pool thread keeps the painting serial and the reports about our code.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  platform::paths::setRoot(root.path().toStdString());
  ::testing::InitGoogleTest(&argc, argv);
  return endBackgroundWork(RUN_ALL_TESTS());
}
