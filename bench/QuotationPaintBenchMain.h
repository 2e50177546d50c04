#pragma once

// The main of the benchmarks that paint quotation charts: painting needs a
// GUI application (fonts), here offscreen without a display; the module
// store the benchmarks filled is disposed at the end.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"

inline int runQuotationPaintBenchmarks(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (const auto store = Quotation_MemoryData::current()) store->dispose();
  return 0;
}
