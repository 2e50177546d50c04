// Reading a 5,000-bar K-line history file (inflate and parse) against zlib's
// inflate alone on the same file: the parse should add little to inflation.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "QV_Quotation/History/Quotation_HistoryFile.h"

namespace {

// Builds a compressed history file in memory once, then times two readers of it. The baseline has
// zlib inflate the bytes into a buffer that is reused, while the other benchmark passes the same
// bytes to Quotation_HistoryFile::readHistoryData and gets bars back. One reports bytes and the
// other bars, so compare their times per iteration.
constexpr int kBars = 5000;

const std::string& compressedFile() {
  static const std::string file = [] {
    std::vector<Quotation_KLineData> bars(kBars);
    for (int i = 0; i < kBars; ++i) {
      auto& b = bars[static_cast<std::size_t>(i)];
      b.date = 202001010905LL + i;
      // Opens cycle from 100 to 148 in steps of 0.5; the other prices stay within one of the open,
      // so low <= close <= high holds.
      b.openPrice = 100.0f + static_cast<float>(i % 97) * 0.5f;
      b.highPrice = b.openPrice + 1;
      b.lowPrice = b.openPrice - 1;
      b.closePrice = b.openPrice + 0.25f;
      b.balancePrice = b.openPrice + 0.1f;
      b.totalAmount = 1000 + i * 7;
      b.totalMoney = static_cast<double>(b.totalAmount) * b.balancePrice;
      b.reserveCount = 50000 + i;
    }
    const std::string raw = Quotation_HistoryFile::encodeBars(bars);
    // compressBound gives the worst-case size. compress2 then overwrites size with the length
    // really used, and the resize below cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
  }();
  return file;
}

// Baseline: zlib's one-call inflate into a buffer of the known size.
void BM_ZlibInflateOnly(benchmark::State& state) {
  const std::string& file = compressedFile();
  // The inflated file is four bytes plus kBarBytes for each bar; a smaller buffer would make
  // uncompress fail.
  std::string out(4 + static_cast<std::size_t>(kBars) * Quotation_HistoryFile::kBarBytes, '\0');
  for (auto _ : state) {
    // Reset on each pass because uncompress takes the capacity in this variable and replaces it
    // with the output length.
    uLongf size = static_cast<uLongf>(out.size());
    const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(file.data()), static_cast<uLong>(file.size()));
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_ZlibInflateOnly);

void BM_HistoryFileInflateAndParse(benchmark::State& state) {
  // The string is copied into the optional here, outside the timed loop.
  const std::optional<std::string> file = compressedFile();
  for (auto _ : state) {
    auto bars = Quotation_HistoryFile::readHistoryData(file);
    if (bars.size() != kBars) state.SkipWithError("wrong bar count");
    benchmark::DoNotOptimize(bars.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBars);
}
BENCHMARK(BM_HistoryFileInflateAndParse);

}  // namespace
