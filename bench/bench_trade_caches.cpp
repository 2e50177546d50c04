// Merging an order reply and a trade reply into the issue module's keyed
// caches, and a condition-order reply and an order reply into the order-book
// modules' (the time-bargain and turn-date states') caches (half the rows
// replace cached ones, half are new) at 1,000, 10,000 and 100,000 rows, in the same run beside
// - a bare keyed merge of the same rows (the baseline): the reply copied into
//   a block, each row's key read as it is copied, the keys checked to be in
//   order and one per key,
//   and a two-way merge of (key, row) entries with the cached ones into a new
//   list (target: the cache's merge within 1.5 times it), and
// - a bare copy of the reply rows (target: the cache's merge of 10,000 rows
//   within 3 times it).
// Both merges take the reply as the cache does, by a copy that is timed.
// And a page of 20 newer trades (as a refresh of the trade query brings) into
// the turn-date trade cache of 1,000, 10,000 and 100,000 trades, beside a bare
// copy of the page (target: within 3 times it). Per row, the merges of
// 100,000 rows and the page into 100,000 should stay within 1.5 times their
// figures at 1,000.
//
// Each side is timed by the clock around its work alone (manual time): the
// set-up before and the freeing after (of the copy, of the old list, of the
// cache) are left out on every side alike, and no pause of the benchmark's
// timer falls into a figure. The cache's merge still frees the list version
// it replaces, as it does in use.
//
// The allocator keeps the memory it is given back (no trimming, no mmap for
// large blocks): on hosts where a page fault costs tens of microseconds the
// first touch of fresh pages would otherwise swamp every figure at 100,000
// rows.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"

namespace {

[[maybe_unused]] const bool benchAllocatorKeepsMemory = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  benchmark::AddCustomContext("compares", "merge<Rows>: the cache's merge of a copied reply vs bareKeyedMerge<Rows>: "
                                          "a copied reply merged by key into (key, row) entries (target 1.5x); "
                                          "copy<Rows>: the copy alone (target 3x at 10000); mergeTradePage: "
                                          "20 newer trades into the cache vs copyTradePage: their copy (target 3x)");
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

QV_TurnDateOrderQueryRepRecVO benchTurnDateOrder(std::int64_t number) {
  QV_TurnDateOrderQueryRepRecVO row;
  row.orderNumber = std::to_string(number);
  row.orderTime = "2024-01-02 10:31:05";
  row.orderStatus = "1";
  row.bsFlag = "2";
  row.orderType = "3";
  row.traderID = "100100001";
  row.commodityID = "0302";
  row.price = "61010.00";
  row.quantity = "3";
  row.balance = "3";
  row.withdrawTime = "";
  return row;
}

QV_TurnDateQueryTradeResponseRecVO benchTurnDateTrade(std::int64_t number) {
  QV_TurnDateQueryTradeResponseRecVO row;
  row.tradeNumber = std::to_string(number);
  row.orderNumber = std::to_string(number - 1);
  row.tradeTime = "2024-01-02 10:31:05";
  row.bsFlag = "1";
  row.orderType = "3";
  row.traderID = "100100001";
  row.commodityID = "0301";
  row.price = "5801.00";
  row.quantity = "2";
  row.transferPrice = "5790.00";
  row.transferProfit = "0.00";
  row.tradeFee = "3.48";
  row.turnDateFee = "1.20";
  return row;
}

// Runs `work` and makes its clock time the iteration's.
template <class Work>
void timed(benchmark::State& state, Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto stop = std::chrono::steady_clock::now();
  state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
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
struct BenchMergeRows {
  std::vector<Row> cached;
  std::vector<Row> reply;
  BenchMergeRows(Row (*make)(std::int64_t), std::int64_t n)
      : cached(benchRows(make, n, n)), reply(benchRows(make, n + n / 2, n)) {}
};

template <class Row>
void benchMerge(benchmark::State& state, Row (*make)(std::int64_t), velk::Text Row::*key) {
  const std::int64_t n = state.range(0);
  const BenchMergeRows<Row> data(make, n);
  const auto& [cached, reply] = data;
  for (auto _ : state) {
    TradeKit_KeyedCache<Row> cache(key);
    cache.replace(cached);
    timed(state, [&] {
      auto rows = reply;
      cache.merge(std::move(rows));
    });
    benchmark::DoNotOptimize(cache.snapshot());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The baseline's list: rows by pointer into the blocks they came in, with
// their keys, highest key first.
template <class Row>
struct BareKeyedList {
  std::vector<std::int64_t> keys;
  std::vector<const Row*> rows;
  std::vector<std::shared_ptr<const std::vector<Row>>> blocks;
};

template <class Row>
std::int64_t bareKeyOf(const Row& row, velk::Text Row::*key) {
  const std::string& text = *(row.*key);
  std::int64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

template <class Row>
BareKeyedList<Row> bareListOf(const std::vector<Row>& rows, velk::Text Row::*key) {
  BareKeyedList<Row> list;
  const auto block = std::make_shared<const std::vector<Row>>(rows);
  for (const Row& row : *block) {
    list.keys.push_back(bareKeyOf(row, key));
    list.rows.push_back(&row);
  }
  list.blocks.push_back(block);
  return list;
}

template <class Row>
void benchBareKeyedMerge(benchmark::State& state, Row (*make)(std::int64_t), velk::Text Row::*key) {
  const std::int64_t n = state.range(0);
  const BenchMergeRows<Row> data(make, n);
  const auto& [cached, reply] = data;
  struct Entry {
    std::int64_t key;
    std::uint32_t index;
  };
  std::vector<Entry> entries;
  for (auto _ : state) {
    BareKeyedList<Row> list = bareListOf(cached, key);
    BareKeyedList<Row> merged;
    timed(state, [&] {
      // Each row copied and its key read while the row is at hand.
      auto copied = std::make_shared<std::vector<Row>>();
      copied->reserve(reply.size());
      entries.clear();
      for (const Row& row : reply) {
        copied->push_back(row);
        entries.push_back({bareKeyOf(copied->back(), key), static_cast<std::uint32_t>(copied->size() - 1)});
      }
      const std::shared_ptr<const std::vector<Row>> block = std::move(copied);
      // Highest key first; of equal keys the one given last first, and only it kept.
      const auto before = [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key > b.key : a.index > b.index;
      };
      if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
      entries.erase(std::unique(entries.begin(), entries.end(),
                                [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                    entries.end());
      merged.keys.reserve(list.keys.size() + entries.size());
      merged.rows.reserve(list.keys.size() + entries.size());
      std::size_t i = 0;
      std::size_t j = 0;
      while (i < list.keys.size() || j < entries.size()) {
        if (j == entries.size() || (i < list.keys.size() && list.keys[i] > entries[j].key)) {
          merged.keys.push_back(list.keys[i]);
          merged.rows.push_back(list.rows[i++]);
          continue;
        }
        if (i < list.keys.size() && list.keys[i] == entries[j].key) ++i;
        merged.keys.push_back(entries[j].key);
        merged.rows.push_back(&(*block)[entries[j++].index]);
      }
      merged.blocks = list.blocks;
      merged.blocks.push_back(block);
    });
    benchmark::DoNotOptimize(merged.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

constexpr std::int64_t kBenchPageRows = 20;

// A cache of n trades (numbers 1..n), and in each iteration a page of the 20
// trades above the cached ones. Once the cache has grown by half (n / 40
// pages, and in that time the list has moved to new slots once, when the
// free ones above it ran out), it goes back to the n trades, untimed: the
// figure is a page's cost averaged over pages and the moves they cause.
void mergeTradePage(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const auto cached = benchRows(benchTurnDateTrade, n, n);
  TradeKit_KeyedCache<QV_TurnDateQueryTradeResponseRecVO> cache(&QV_TurnDateQueryTradeResponseRecVO::tradeNumber);
  cache.replace(cached);
  std::int64_t top = n;
  for (auto _ : state) {
    if (top - n >= n / 2) {
      cache.replace(cached);
      top = n;
    }
    const auto page = benchRows(benchTurnDateTrade, top + kBenchPageRows, kBenchPageRows);
    top += kBenchPageRows;
    timed(state, [&] {
      auto rows = page;
      cache.merge(std::move(rows));
    });
  }
  benchmark::DoNotOptimize(cache.snapshot());
  state.SetItemsProcessed(state.iterations() * kBenchPageRows);
}

// The baseline: the page's rows copied once.
void copyTradePage(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const auto page = benchRows(benchTurnDateTrade, n + kBenchPageRows, kBenchPageRows);
  for (auto _ : state) {
    std::vector<QV_TurnDateQueryTradeResponseRecVO> copy;
    timed(state, [&] {
      copy = page;
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    });
  }
  state.SetItemsProcessed(state.iterations() * kBenchPageRows);
}

// The reply's rows copied once.
template <class Row>
void benchCopy(benchmark::State& state, Row (*make)(std::int64_t)) {
  const std::int64_t n = state.range(0);
  const auto reply = benchRows(make, n + n / 2, n);
  for (auto _ : state) {
    std::vector<Row> copy;
    timed(state, [&] {
      copy = reply;
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    });
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void copyOrders(benchmark::State& state) { benchCopy(state, benchOrder); }
void bareKeyedMergeOrders(benchmark::State& state) {
  benchBareKeyedMerge(state, benchOrder, &Issue_OrderInfo::orderNO);
}
void mergeOrders(benchmark::State& state) { benchMerge(state, benchOrder, &Issue_OrderInfo::orderNO); }
void copyConditionOrders(benchmark::State& state) { benchCopy(state, benchConditionOrder); }
void bareKeyedMergeConditionOrders(benchmark::State& state) {
  benchBareKeyedMerge(state, benchConditionOrder, &TradeKit_ConditionOrderQueryRepRecVO::orderNumber);
}
void mergeConditionOrders(benchmark::State& state) {
  benchMerge(state, benchConditionOrder, &TradeKit_ConditionOrderQueryRepRecVO::orderNumber);
}
void copyTurnDateOrders(benchmark::State& state) { benchCopy(state, benchTurnDateOrder); }
void bareKeyedMergeTurnDateOrders(benchmark::State& state) {
  benchBareKeyedMerge(state, benchTurnDateOrder, &QV_TurnDateOrderQueryRepRecVO::orderNumber);
}
void mergeTurnDateOrders(benchmark::State& state) {
  benchMerge(state, benchTurnDateOrder, &QV_TurnDateOrderQueryRepRecVO::orderNumber);
}
void copyTrades(benchmark::State& state) { benchCopy(state, benchTrade); }
void bareKeyedMergeTrades(benchmark::State& state) {
  benchBareKeyedMerge(state, benchTrade, &Issue_TradeInfo::tradeNO);
}
void mergeTrades(benchmark::State& state) { benchMerge(state, benchTrade, &Issue_TradeInfo::tradeNO); }

}  // namespace

BENCHMARK(copyOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bareKeyedMergeOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(copyConditionOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bareKeyedMergeConditionOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeConditionOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(copyTrades)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bareKeyedMergeTrades)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeTrades)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(copyTurnDateOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bareKeyedMergeTurnDateOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeTurnDateOrders)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(copyTradePage)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeTradePage)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
