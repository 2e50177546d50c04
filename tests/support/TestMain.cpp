// GoogleTest entry for every test program: an offscreen Qt application on the
// main thread, and every app-private folder under a fresh temporary root.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WebView.h"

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
  return RUN_ALL_TESTS();
}
