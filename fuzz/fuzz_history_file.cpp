// The K-line history-file reader over arbitrary bytes: inflation (zlib or
// gzip header) under a small output cap, then the bar reader, both on the
// raw input and on whatever inflated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "QV_Quotation/History/Quotation_HistoryFile.h"

namespace {

// Small enough that a bomb stops early, large enough for a few thousand bars.
constexpr std::size_t kMaxOutput = 256 * 1024;

// Whole bars only, never more than the bytes can hold.
void checkBars(std::string_view inflated) {
  const auto bars = Quotation_HistoryFile::parseBars(inflated);
  if (inflated.size() < 4) {
    if (!bars.empty()) __builtin_trap();
    return;
  }
  if (bars.size() > (inflated.size() - 4) / Quotation_HistoryFile::kBarBytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkBars(input);

  // Inflated once, as the history thread does before reading the bars.
  std::string inflated;
  if (!Quotation_HistoryFile::inflateInto(inflated, input, kMaxOutput)) {
    if (!inflated.empty()) __builtin_trap();
    return 0;
  }
  if (inflated.size() > kMaxOutput) __builtin_trap();
  if (input.empty() && !inflated.empty()) __builtin_trap();
  checkBars(inflated);
  return 0;
}
