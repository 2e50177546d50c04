#pragma once

// The main of the benchmarks that paint quotation charts: painting needs a
// GUI application (fonts), here offscreen without a display; the module
// store the benchmarks filled is disposed at the end.

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "WidgetBenchMain.h"

inline int runQuotationPaintBenchmarks(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv, [] {
    if (const auto store = Quotation_MemoryData::current()) store->dispose();
  });
}
