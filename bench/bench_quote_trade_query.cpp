// One "tradequery" answer of 20 newer trades joined to the quote module's
// trade cache of 10,000 and the trade query's list rebuilt under the sell
// filter, as the screen does with each page, in the same run beside a bare
// copy of the cache's 10,000 rows (target: within 2 times it).
//
// Each side is timed by the clock around its work alone (manual time): the
// set-up before and the freeing after (of the copy, of the list version the
// join replaced, which the screen lets go of with its next rebuild) are left
// out on both sides alike.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryScreens.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"

namespace {

// The allocator keeps the memory it is given back (no trimming, no mmap for
// large blocks), so that first touches of fresh pages do not swamp either side.
[[maybe_unused]] const bool tradeQueryBenchSaysWhatItCompares = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  benchmark::AddCustomContext("compares", "JoinPageAndRebuildList vs BareCopyOfTheCache (target 2x)");
  return true;
}();

constexpr int kCached = 10000;
constexpr int kPage = 20;

QuoteTradeInfo benchTrade(std::int64_t number) {
  QuoteTradeInfo t;
  t.tradeNO = std::to_string(3000000 + number);
  t.orderNO = std::to_string(2000000 + number);
  t.tradeTime = "2024-01-02 10:11:12";
  t.TY = number % 2 ? "1" : "2";
  t.SE_F = "1";
  t.traderID = "100100001";
  t.firmID = "Q100100001";
  t.commodityID = number % 3 ? "0201" : "0202";
  t.PR = "550.10";
  t.O_PR = "550.10";
  t.QTY = "2";
  t.LIQPL = "0.00";
  t.COMM = "1.65";
  t.H_P = "550.10";
  t.orderTime = "2024-01-02 10:11:12";
  t.holdingNO = std::to_string(4000000 + number);
  t.TR_T = "1";
  t.otherID = "M0001";
  return t;
}

// The cache, newest first, and the answer's page, oldest first.
struct Trades {
  std::vector<QuoteTradeInfo> cached;
  Quote_TradeQueryResponseVO reply;
  Trades() {
    for (int n = kCached; n >= 1; --n) cached.push_back(benchTrade(n));
    reply.result.emplace();
    reply.result->RETCODE = "0";
    reply.result->REW = "1";
    reply.resultList.emplace();
    reply.resultList->tradeArray.emplace();
    for (int n = kCached + 1; n <= kCached + kPage; ++n) reply.resultList->tradeArray->push_back(benchTrade(n));
  }
};

const Trades& trades() {
  static const Trades made;
  return made;
}

void BareCopyOfTheCache(benchmark::State& state) {
  const auto cache = std::make_shared<const Quote_Trades>(trades().cached);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Quote_Trades copy = *cache;
    benchmark::DoNotOptimize(copy.data());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void JoinPageAndRebuildList(benchmark::State& state) {
  Quote_SelectItemsTool::initialize();
  TradeKit_SideFilter filter(Quote_SelectItemsTool::lists());
  filter.choose(2);  // sells
  for (auto _ : state) {
    auto module = std::make_shared<Quote_MemoryData>();
    module->cacheTradeArray(trades().cached, 1);
    const auto shownBefore = module->tradeArray();  // the screen's list until it rebuilds
    const auto start = std::chrono::steady_clock::now();
    Quote_joinTradePage(*module, trades().reply);
    const auto station = module->tradeArray();
    const auto shown = Quote_filteredTrades(*station, filter);
    benchmark::DoNotOptimize(shown.data());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (station->size() != std::size_t(kCached + kPage) || shown.size() != std::size_t((kCached + kPage) / 2))
      state.SkipWithError("the page did not join");
  }
}

}  // namespace

BENCHMARK(BareCopyOfTheCache)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(JoinPageAndRebuildList)->UseManualTime()->Unit(benchmark::kMicrosecond);
