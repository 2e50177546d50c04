// A 500-commodity quote list taking a burst of 1,000 pushed answers of 1 to
// 15 changed rows each: the main thread's work per answer (merge in place,
// then find the changed rows on screen), in the same run beside
// - a bare copy of the same answer rows into a vector (target: the merge
//   within 2 times it), and
// - a rebuild per answer: all 500 rows of the list as the answer leaves it
//   copied into a vector, every row on screen redrawn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"

namespace {

[[maybe_unused]] const bool quoteListBenchSaysWhatItCompares = [] {
  benchmark::AddCustomContext("compares", "MergeAnswerAndMarkRowsOnScreen vs BareCopyOfTheSameRows (target 2x) and "
                                          "vs RebuildTheListPerAnswer (all 500 rows copied)");
  return true;
}();

constexpr int kCommodities = 500;
constexpr int kAnswers = 1000;
constexpr std::int64_t kFirstOnScreen = 200;  // rows 201..212 are on screen
constexpr std::int64_t kLastOnScreen = 211;

std::string benchCommodityID(int i) { return "C" + std::to_string(1000 + i); }

Quotation_Sort benchRow(int i, float price) {
  Quotation_Sort row;
  row.marketID = "01";
  row.commodityID = benchCommodityID(i);
  row.yesterBalancePrice = 100;
  row.curPrice = price;
  row.totalAmount = 1000 + i;
  row.totalMoney = 1e6 + i;
  return row;
}

Quotation_SortResponseVO benchAnswer(std::int32_t time) {
  Quotation_SortResponseVO answer;
  answer.marketID = "01";
  answer.sortType = 10;
  answer.startNum = 1;
  answer.endNum = kCommodities;
  answer.date = 20240105;
  answer.time = time;
  return answer;
}

struct Burst {
  std::vector<Quotation_SortResponseVO> answers;
  // The whole list as the first answers leave it, one per answer (the
  // rebuild cycles through them).
  std::vector<std::vector<Quotation_Sort>> lists;

  Burst() {
    std::mt19937 random(20240105);
    for (int n = 0; n < kAnswers; ++n) {
      Quotation_SortResponseVO answer = benchAnswer(n + 2);
      const int rows = 1 + static_cast<int>(random() % 15);
      for (int r = 0; r < rows; ++r)
        answer.sortArray.push_back(benchRow(static_cast<int>(random() % kCommodities),
                                            100.0f + static_cast<float>(random() % 1000) / 100.0f));
      answer.returnNum = rows;
      answers.push_back(std::move(answer));
    }
    std::vector<Quotation_Sort> list;
    for (int i = 0; i < kCommodities; ++i) list.push_back(benchRow(i, 100));
    for (std::size_t n = 0; n < 16; ++n) {
      for (const Quotation_Sort& row : answers[n].sortArray)
        list[static_cast<std::size_t>(std::stoi(row.commodityID->substr(1)) - 1000)] = row;
      lists.push_back(list);
    }
  }
};

const Burst& burst() {
  static const Burst made;
  return made;
}

// The list after its first full answer: every row filled, stamped, the
// window being the whole market (so merges by commodity search all of it).
Quotation_QuoteListModel filledList() {
  Quotation_QuoteListModel model(Quotation_MultiQuoteItemInfo::getHTItemInfo());
  model.reset(kCommodities);
  model.askForDataOnTimer("01", Quotation_QuoteListModel::VisibleRows{0, kCommodities - 1});
  Quotation_SortResponseVO first = benchAnswer(1);
  for (int i = 0; i < kCommodities; ++i) first.sortArray.push_back(benchRow(i, 100));
  model.reloadTableView(first, false);
  return model;
}

void BM_MergeAnswerAndMarkRowsOnScreen(benchmark::State& state) {
  Quotation_QuoteListModel model = filledList();
  const auto& answers = burst().answers;
  std::vector<std::int64_t> toRedraw;
  std::size_t n = 0;
  for (auto _ : state) {
    const auto& merge = model.reloadTableView(answers[n], false);
    toRedraw.clear();
    for (const std::int64_t row : merge.changedRows)
      if (row >= kFirstOnScreen && row <= kLastOnScreen) toRedraw.push_back(row);
    benchmark::DoNotOptimize(toRedraw.data());
    n = (n + 1) % answers.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BareCopyOfTheSameRows(benchmark::State& state) {
  const auto& answers = burst().answers;
  std::vector<Quotation_Sort> copy;
  std::size_t n = 0;
  for (auto _ : state) {
    copy.assign(answers[n].sortArray.begin(), answers[n].sortArray.end());
    benchmark::DoNotOptimize(copy.data());
    n = (n + 1) % answers.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RebuildTheListPerAnswer(benchmark::State& state) {
  const auto& lists = burst().lists;
  std::vector<Quotation_Sort> rows;
  std::vector<std::int64_t> toRedraw;
  std::size_t n = 0;
  for (auto _ : state) {
    rows.assign(lists[n].begin(), lists[n].end());
    toRedraw.clear();
    for (std::int64_t row = kFirstOnScreen; row <= kLastOnScreen; ++row) toRedraw.push_back(row);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(toRedraw.data());
    n = (n + 1) % lists.size();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BareCopyOfTheSameRows);
BENCHMARK(BM_MergeAnswerAndMarkRowsOnScreen);
BENCHMARK(BM_RebuildTheListPerAnswer);
