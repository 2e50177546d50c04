// One keystroke's search of the kit's commodity search index over 5,000
// commodities (keys of code and name initials). The index is a scan of its
// keys, lower-cased once when it is built; the baseline is a bare scan of the
// same keys lower-cased beforehand, in the same run: each key searched for
// the lower-cased text, the positions found collected. Target: the index
// within 1.1 times the scan.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"

namespace {

[[maybe_unused]] const bool searchBenchSaysWhatItCompares = [] {
  benchmark::AddCustomContext("compares", "indexSearch: the kit's search (a scan of keys lower-cased once) vs "
                                          "loweredKeysScan: a bare scan of the same keys lower-cased beforehand "
                                          "(target 1.1x)");
  return true;
}();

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

std::string benchLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

void loweredKeysScan(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const std::string& key : benchSearchIndex().keys()) keys.push_back(benchLowered(key));
  const std::string text = kBenchSearchTexts[state.range(0)];
  for (auto _ : state) {
    const std::string needle = benchLowered(text);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i].find(needle) != std::string::npos) found.push_back(i);
    benchmark::DoNotOptimize(found.data());
  }
}

void indexSearch(benchmark::State& state) {
  const auto& index = benchSearchIndex();
  const std::string text = kBenchSearchTexts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(index.search(text).data());
}

}  // namespace

BENCHMARK(loweredKeysScan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(indexSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
