// The quote module's quotation poll on one type 16 reply: the reply body read
// into its record and merged into the module's quotation map, with the
// batch the broadcast carries, beside a bare read of the same bytes into a
// vector of plain rows, in the same run. At 200, 2,000 and 20,000
// quotations, each a commodity ID, five prices and a time; the map already
// holds every commodity (the poll's steady state).

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/Quotations/Quote_QuotationMap.h"
#include "util/DataStream/DataStream.h"

namespace {

std::string quoteBenchReply(int count) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeShort(16);
  out.writeLong(0);
  out.writeUTF(std::string());
  out.writeLong(1704160000);
  out.writeInt(count);
  for (int i = 0; i < count; ++i) {
    out.writeUTF("Q" + std::to_string(100000 + i));
    for (int k = 0; k < 5; ++k) out.writeDouble(500.0 + i * 0.01 + k);
    out.writeUTF(std::string("10:00:01"));
  }
  return out.buffer();
}

// The baseline's row: what the reply holds, nothing more.
struct PlainQuote {
  std::string id;
  double prices[5];
  std::string time;
};

template <class T>
T quoteBenchRead(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(value)));
  if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
  if constexpr (sizeof(T) == 8) return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<std::uint64_t>(value)));
}

std::string quoteBenchText(const char*& at) {
  const auto length = quoteBenchRead<std::uint16_t>(at);
  std::string text(at, length);
  at += length;
  return text;
}

// The bytes straight into a vector: no stream, no checks but the header's.
std::vector<PlainQuote> bareRead(const std::string& body) {
  const char* at = body.data();
  quoteBenchRead<std::int16_t>(at);
  quoteBenchRead<std::int64_t>(at);
  quoteBenchText(at);
  quoteBenchRead<std::int64_t>(at);
  const auto count = quoteBenchRead<std::int32_t>(at);
  std::vector<PlainQuote> rows(static_cast<std::size_t>(count));
  for (PlainQuote& row : rows) {
    row.id = quoteBenchText(at);
    for (double& price : row.prices) price = std::bit_cast<double>(quoteBenchRead<std::uint64_t>(at));
    row.time = quoteBenchText(at);
  }
  return rows;
}

void BM_ReadAndMergeQuotations(benchmark::State& state) {
  const std::string body = quoteBenchReply(static_cast<int>(state.range(0)));
  Quote_QuotationMap map;
  {
    Quote_BinaryQuotationResponseVO first;
    first.readByData(body);
    map.merge(std::move(first.commodityQuotaionArray));
  }
  for (auto _ : state) {
    Quote_BinaryQuotationResponseVO reply;
    if (!reply.readByData(body)) state.SkipWithError("reply not read");
    auto batch = map.merge(std::move(reply.commodityQuotaionArray));
    benchmark::DoNotOptimize(batch);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareReadIntoVector(benchmark::State& state) {
  const std::string body = quoteBenchReply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto rows = bareRead(body);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadAndMergeQuotations)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK(BM_BareReadIntoVector)->Arg(200)->Arg(2000)->Arg(20000);

}  // namespace
