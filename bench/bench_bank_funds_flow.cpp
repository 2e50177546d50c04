// The funds flow's row texts: 10,000 transfers of a "funds_records" reply
// turned into what their rows show (the bank's name among 50 stored for the
// market, the texts of the type and state codes, the note's text), beside a
// bare copy of the same eight fields into the same row shape, in one run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "QV_Bank/Controller/Bank/QV_BankFundsFlowTexts.h"

namespace {

constexpr int kBankBenchRows = 10000;
constexpr int kBankBenchBanks = 50;

std::vector<FundsRecord> bankBenchRecords() {
  static const char* const notes[] = {"market_in", "x market_out y", "bank_out", "bank_in market_in", "柜台转账"};
  std::vector<FundsRecord> rows;
  rows.reserve(kBankBenchRows);
  for (int i = 0; i < kBankBenchRows; ++i) {
    FundsRecord row;
    row.recordNumber = std::to_string(100000 + i);
    row.marketNumber = "M" + std::to_string(200000 + i);
    row.transferBank = std::to_string(1 + i % (kBankBenchBanks + 3));  // a few banks without a stored name
    row.type = std::to_string(i % 7);                                   // 6 is outside the list
    row.money = std::to_string(i) + ".50";
    row.status = std::to_string(i % 8);
    row.note = notes[i % 5];
    row.date = "2024-05-01 10:30:00";
    rows.push_back(std::move(row));
  }
  return rows;
}

QV_BankFundsFlowTexts bankBenchTexts() {
  std::map<std::string, std::string> banks;
  for (int i = 1; i <= kBankBenchBanks; ++i) banks[std::to_string(i)] = "银行" + std::to_string(i);
  TradeKit_SelectItems types, states;
  for (std::int64_t key = 0; key < 6; ++key) types.push_back({key, "类型" + std::to_string(key)});
  for (std::int64_t key : {0, 1, 2, 3, 4, 5, 6, 13}) states.push_back({key, "状态" + std::to_string(key)});
  return QV_BankFundsFlowTexts(std::move(banks), types, states,
                               {{{"market_in", "市场入金"}, {"market_out", "市场出金"}, {"bank_out", "银行出金"},
                                 {"bank_in", "银行入金"}}});
}

void BM_BankFlowRowTexts(benchmark::State& state) {
  const auto records = bankBenchRecords();
  const auto texts = bankBenchTexts();
  for (auto _ : state) {
    std::vector<QV_BankFundsFlowRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records) rows.push_back(texts.rowOf(record));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kBankBenchRows);
}
BENCHMARK(BM_BankFlowRowTexts);

// Baseline: the eight fields copied as they are.
void BM_BankFlowBareCopy(benchmark::State& state) {
  const auto records = bankBenchRecords();
  for (auto _ : state) {
    std::vector<QV_BankFundsFlowRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records)
      rows.push_back({record.transferBank.value_or(""), record.type.value_or(""), record.status.value_or(""),
                      record.money.value_or(""), record.recordNumber.value_or(""), record.marketNumber.value_or(""),
                      record.date.value_or(""), record.note.value_or("")});
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kBankBenchRows);
}
BENCHMARK(BM_BankFlowBareCopy);

}  // namespace
