// Merging a trading day of minute points and 20,000 bills into the quotation
// caches, beside copying the same bytes with memcpy in the same run; and the
// bill cache alone, a day of bills in the feed's answers of 100, beside one
// copy of the same bytes (within 3x, and growing with the bills: 200,000
// cost about 10x 20,000).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/MemoryData/Quotation_BillList.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"

namespace {

constexpr int kMinutes = 240;  // 09:00-11:30 and 13:30-15:00
constexpr int kBills = 20000;

struct NoScreen : Quotation_CommodityDetailScreen {
  Quotation_ChartView* getCurMainView() override { return nullptr; }
};

// A day of `total` bills in answers of `perAnswer`, numbered from 1.
std::vector<std::vector<Quotation_BillData>> billAnswers(int total, int perAnswer) {
  std::vector<std::vector<Quotation_BillData>> answers;
  for (int n = 0; n < total; n += perAnswer) {
    auto& answer = answers.emplace_back();
    for (int i = n; i < n + perAnswer && i < total; ++i) {
      Quotation_BillData b;
      b.num = i + 1;
      b.tradeDate = 20240105;
      b.tradeTime = 90000 + (i % 3600);
      b.curPrice = 100 + static_cast<float>(i % 11);
      b.totalAmount = i;
      answer.push_back(b);
    }
  }
  return answers;
}

struct Day {
  std::shared_ptr<Quotation_MinDataResponseVO> minutes = std::make_shared<Quotation_MinDataResponseVO>();
  std::vector<std::shared_ptr<Quotation_BillDataResponseVO>> bills;  // split in answers
  std::size_t bytes = 0;

  explicit Day(int billsPerAnswer) {
    minutes->marketID = "M";
    minutes->commodityID = "C";
    for (int i = 0; i < kMinutes; ++i) {
      Quotation_MinData p;
      p.tradeDate = 20240105;
      const int minute = i < 150 ? 9 * 60 + 1 + i : 13 * 60 + 31 + (i - 150);
      p.tradeTime = (minute / 60) * 10000 + (minute % 60) * 100;
      p.curPrice = 100 + static_cast<float>(i % 7);
      p.totalAmount = i * 10;
      minutes->minDataArray.push_back(p);
    }
    for (auto& billsOfAnswer : billAnswers(kBills, billsPerAnswer)) {
      auto answer = std::make_shared<Quotation_BillDataResponseVO>();
      answer->marketID = "M";
      answer->commodityID = "C";
      answer->isJoinCalculate = true;
      answer->billDataArray = std::move(billsOfAnswer);
      bills.push_back(answer);
    }
    bytes = kMinutes * sizeof(Quotation_MinData) + kBills * sizeof(Quotation_BillData);
  }
};

std::shared_ptr<Quotation_MemoryData> preparedStore(const std::shared_ptr<NoScreen>& screen) {
  if (auto old = Quotation_MemoryData::current()) old->dispose();
  auto store = Quotation_MemoryData::GetInstance();
  store->setCommodityDetailVC(screen);
  store->setCurCommodityInfo(Quotation_CommodityInfo("M", "C"));
  store->setDetailChartState(Quotation_PageCode::kMinLine, 0);
  auto sections = std::make_shared<Quotation_TradeSectionResponseVO>();
  sections->marketID = "M";
  sections->tradeSetionArray = {{1, 20240105, 900, 20240105, 1130, 20240105, 1},
                                {2, 20240105, 1330, 20240105, 1500, 20240105, 1}};
  store->processResponseVO(sections);
  auto table = std::make_shared<Quotation_CommodityPropertyResponseVO>();
  table->commodityPropertyArray.resize(1);
  table->commodityPropertyArray[0].marketID = "M";
  table->commodityPropertyArray[0].commodityID = "C";
  table->commodityPropertyArray[0].tradeSecNoArray = {1, 2};
  store->processResponseVO(table);
  return store;
}

void mergeDay(benchmark::State& state) {
  const Day day(static_cast<int>(state.range(0)));
  const auto screen = std::make_shared<NoScreen>();
  for (auto _ : state) {
    state.PauseTiming();
    auto store = preparedStore(screen);
    state.ResumeTiming();
    store->processResponseVO(day.minutes);
    for (const auto& answer : day.bills) store->processResponseVO(answer);
    benchmark::DoNotOptimize(store->getCommodityDataWithCommodityInfo(Quotation_CommodityInfo("M", "C")));
    state.PauseTiming();
    store->dispose();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.bytes));
}

// The baseline: `bytes` copied once.
void copyBytesOnce(benchmark::State& state, std::size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same number of bytes as a day's minutes and bills.
void memcpyDay(benchmark::State& state) {
  copyBytesOnce(state, kMinutes * sizeof(Quotation_MinData) + kBills * sizeof(Quotation_BillData));
}

// The process keeps the memory it frees, as a long-running client does:
// otherwise glibc hands each day's freed blocks back to the kernel between
// iterations and the next day pays page faults that the baseline, copying
// into one buffer it keeps, never does.
void keepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

// Each answer is fresh in the cache, as one just read off the wire is: one
// answer's bills take the next numbers before each merge.
void mergeBills(benchmark::State& state) {
  keepFreedMemory();
  const auto total = static_cast<std::int32_t>(state.range(0));
  const auto perAnswer = static_cast<std::int32_t>(state.range(1));
  auto answer = billAnswers(perAnswer, perAnswer)[0];
  for (auto _ : state) {
    std::shared_ptr<const Quotation_BillList> bills;
    for (std::int32_t first = 1; first <= total; first += perAnswer) {
      for (std::int32_t i = 0; i < perAnswer; ++i) answer[static_cast<std::size_t>(i)].num = first + i;
      bills = Quotation_BillList::merged(bills, answer);
    }
    benchmark::DoNotOptimize(bills->back());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total *
                          static_cast<std::int64_t>(sizeof(Quotation_BillData)));
}

// One answer of 100 merged into a day that already holds `cached` bills:
// the cost is the answer's, whatever the day holds.
void mergeAnswerInto(benchmark::State& state) {
  keepFreedMemory();
  const auto cached = static_cast<std::int32_t>(state.range(0));
  const auto day = billAnswers(cached, cached)[0];
  auto answer = billAnswers(100, 100)[0];
  std::shared_ptr<const Quotation_BillList> bills;
  std::int32_t next = 0;
  for (auto _ : state) {
    if (next == 0 || next >= cached + 100 * 64) {
      state.PauseTiming();
      bills = Quotation_BillList::merged(nullptr, day);
      next = cached + 1;
      state.ResumeTiming();
    }
    for (std::int32_t i = 0; i < 100; ++i) answer[static_cast<std::size_t>(i)].num = next + i;
    next += 100;
    bills = Quotation_BillList::merged(bills, answer);
    benchmark::DoNotOptimize(bills->back());
  }
}

// The bytes of the same bills.
void memcpyBills(benchmark::State& state) {
  copyBytesOnce(state, static_cast<std::size_t>(state.range(0)) * sizeof(Quotation_BillData));
}

}  // namespace

BENCHMARK(memcpyBills)->Arg(kBills)->Arg(10 * kBills)->Unit(benchmark::kMicrosecond);
BENCHMARK(mergeBills)->Args({kBills, 100})->Args({10 * kBills, 100})->Unit(benchmark::kMicrosecond);
// A fixed count of merges: the day is rebuilt (untimed) every 64 of them.
BENCHMARK(mergeAnswerInto)->Arg(kBills)->Arg(10 * kBills)->Iterations(64 * 100);
BENCHMARK(memcpyDay);
// Bills per answer: all in one, and in the feed's usual small batches.
BENCHMARK(mergeDay)->Arg(kBills)->Arg(100)->Unit(benchmark::kMicrosecond);
