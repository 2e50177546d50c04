// Merging an order reply and a trade reply into the issue module's keyed
// caches, and a condition-order reply into the order-book modules' (the
// time-bargain state's) condition-order cache (half the rows replace cached
// ones, half are new), beside a bare copy of the same reply rows in the same
// run. Rows per second at 1,000,
// 10,000 and 100,000 rows show whether the merge stays linear.
//
// The allocator keeps the memory it is given back (no trimming, no mmap for
// large blocks): on hosts where a page fault costs tens of microseconds the
// first touch of fresh pages would otherwise swamp both the copy and the
// merge at 100,000 rows.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"

namespace {

[[maybe_unused]] const bool benchAllocatorKeepsMemory = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  return true;
}();

Issue_OrderInfo benchOrder(std::int64_t number) {
  Issue_OrderInfo row;
  row.orderNO = std::to_string(number);
  row.orderTime = "2024-01-02 10:31:05";
  row.STA = "1";
  row.TYPE = "1";
  row.commodityID = "0101";
  row.PRI = "5801.00";
  row.QTY = "100";
  row.BAL = "40";
  row.withDrawTime = "";
  return row;
}

Issue_TradeInfo benchTrade(std::int64_t number) {
  Issue_TradeInfo row;
  row.tradeNO = std::to_string(number);
  row.orderNO = std::to_string(number - 1);
  row.tradeTime = "10:31:05";
  row.TY = "2";
  row.commodityID = "0102";
  row.PR = "68010.00";
  row.QTY = "10";
  row.O_PR = "0.00";
  row.LIQPL = "0.00";
  row.COMM = "204.03";
  return row;
}

TradeKit_ConditionOrderQueryRepRecVO benchConditionOrder(std::int64_t number) {
  TradeKit_ConditionOrderQueryRepRecVO row;
  row.orderNumber = std::to_string(number);
  row.orderTime = "2024-01-02 10:31:05";
  row.orderStatus = "0";
  row.bsFlag = "1";
  row.orderType = "1";
  row.commodityID = "0301";
  row.price = "5801.00";
  row.quantity = "2";
  row.emDate = "2024-01-02 10:31:05";
  row.expireDate = "2024-01-09";
  row.conditionID = "0301";
  row.conditionPrice = "5790.00";
  row.conditionType = "1";
  row.conditionOperator = "-2";
  return row;
}

// Rows numbered from `first` down, as the server lists them (newest first).
template <class Row>
std::vector<Row> benchRows(Row (*make)(std::int64_t), std::int64_t first, std::int64_t count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (std::int64_t n = first; n > first - count; --n) rows.push_back(make(n));
  return rows;
}

// A cache of n rows (numbers 1..n) and a reply of n rows (n/2+1 .. 3n/2).
template <class Row>
void benchMerge(benchmark::State& state, Row (*make)(std::int64_t), velk::Text Row::*key) {
  const std::int64_t n = state.range(0);
  const auto cached = benchRows(make, n, n);
  const auto reply = benchRows(make, n + n / 2, n);
  std::optional<TradeKit_KeyedCache<Row>> cache;
  for (auto _ : state) {
    state.PauseTiming();
    cache.emplace(key);
    cache->replace(cached);
    auto rows = reply;
    state.ResumeTiming();
    cache->merge(std::move(rows));
    benchmark::DoNotOptimize(cache->snapshot());
    state.PauseTiming();
    cache.reset();  // freeing the old rows is not the merge's
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The baseline: the reply's rows copied once.
template <class Row>
void benchCopy(benchmark::State& state, Row (*make)(std::int64_t)) {
  const std::int64_t n = state.range(0);
  const auto reply = benchRows(make, n + n / 2, n);
  for (auto _ : state) {
    auto copy = reply;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void copyOrders(benchmark::State& state) { benchCopy(state, benchOrder); }
void mergeOrders(benchmark::State& state) { benchMerge(state, benchOrder, &Issue_OrderInfo::orderNO); }
void copyConditionOrders(benchmark::State& state) { benchCopy(state, benchConditionOrder); }
void mergeConditionOrders(benchmark::State& state) {
  benchMerge(state, benchConditionOrder, &TradeKit_ConditionOrderQueryRepRecVO::orderNumber);
}
void copyTrades(benchmark::State& state) { benchCopy(state, benchTrade); }
void mergeTrades(benchmark::State& state) { benchMerge(state, benchTrade, &Issue_TradeInfo::tradeNO); }

}  // namespace

BENCHMARK(copyOrders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeOrders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyConditionOrders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeConditionOrders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyTrades)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeTrades)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
