#pragma once

// The main of the benchmarks that build or paint widgets: they need a GUI
// application (fonts), here offscreen without a display. `atEnd` runs after
// the benchmarks, while the application still exists.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {}) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd) atEnd();
  return 0;
}
