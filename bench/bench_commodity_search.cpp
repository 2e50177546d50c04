// One keystroke's search of the kit's commodity index over 5,000 commodities
// (keys of code and name initials), beside a bare case-insensitive scan of
// the same keys in the same run. The index should stay within 1.5 times the
// bare scan.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"

namespace {

const TradeKit_CommoditySearchIndex& benchSearchIndex() {
  static const TradeKit_CommoditySearchIndex index = [] {
    static const char* const kNames[] = {"白银", "铜材", "铝锭", "锌锭", "镍板", "锡条", "黄金", "铂金", "苹果", "白糖"};
    std::vector<TradeKit_CommoditySearchIndex::Item> items;
    for (int i = 0; i < 5000; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "%c%04d", 'A' + i % 26, i);
      items.push_back({code, kNames[i % 10]});
    }
    return TradeKit_CommoditySearchIndex(items);
  }();
  return index;
}

const char* const kBenchSearchTexts[] = {"1P", "a0", "bt"};

void bareCaseFreeScan(benchmark::State& state) {
  const auto& keys = benchSearchIndex().keys();
  const std::string text = kBenchSearchTexts[state.range(0)];
  for (auto _ : state) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto at = std::search(keys[i].begin(), keys[i].end(), text.begin(), text.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      });
      if (at != keys[i].end()) found.push_back(i);
    }
    benchmark::DoNotOptimize(found);
  }
}

void indexSearch(benchmark::State& state) {
  const auto& index = benchSearchIndex();
  const std::string text = kBenchSearchTexts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(index.search(text));
}

}  // namespace

BENCHMARK(bareCaseFreeScan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(indexSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
