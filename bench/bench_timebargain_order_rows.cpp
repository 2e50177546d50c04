// The time-bargain order query rebuilding its rows from the module's order
// cache: 1,000 and 10,000 orders over 500 commodities, each row with the
// commodity's name from the commodity index, the buy filter, the option
// texts of type and state, two-decimal price, quantity and balance texts
// and the times of day (QV_TimebargainOrderQueryVC::rowsOf), beside a bare
// pass over the same cache that copies the same fields and looks the same
// name up (the baseline). Targets: the rebuild within 2x the bare pass, and
// its time per row at 10,000 orders within 1.5x its time per row at 1,000.
// The allocator keeps the memory it is given back (no trimming, no mmap for
// large blocks), so that first touches of fresh pages do not swamp the
// figures at 10,000 rows.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_OrderBookState.h"

namespace {

[[maybe_unused]] const bool benchOrderRowsContext = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  benchmark::AddCustomContext("compares", "rowsOf<N>: the order query's rows of an N-order cache vs bareCopy<N>: the "
                                          "same fields copied and the same names looked up (target 2x); rowsOf per "
                                          "row at 10,000 vs at 1,000 (target 1.5x)");
  return true;
}();

constexpr int kCommodities = 500;

using Commodities = TradeKit_CommodityList<Timebargain_CommodityQueryRepRecVO>;

const Commodities& benchCommodities() {
  static const Commodities commodities = [] {
    std::vector<Timebargain_CommodityQueryRepRecVO> rows;
    for (int i = 0; i < kCommodities; ++i) {
      Timebargain_CommodityQueryRepRecVO row;
      row.commodityID = std::to_string(100000 + i);
      row.commodityName = "商品" + std::to_string(i);
      rows.push_back(row);
    }
    return Commodities(std::move(rows));
  }();
  return commodities;
}

TradeKit_KeyedCache<Timebargain_OrderQueryRepRecVO>& benchCache(int orders) {
  static std::unordered_map<int, std::unique_ptr<TradeKit_KeyedCache<Timebargain_OrderQueryRepRecVO>>> caches;
  auto& cache = caches[orders];
  if (!cache) {
    cache = std::make_unique<TradeKit_KeyedCache<Timebargain_OrderQueryRepRecVO>>(
        &Timebargain_OrderQueryRepRecVO::orderNumber);
    std::vector<Timebargain_OrderQueryRepRecVO> rows;
    for (int i = 0; i < orders; ++i) {
      Timebargain_OrderQueryRepRecVO row;
      row.orderNumber = std::to_string(5000000 + i);
      row.orderTime = "2024-01-02 10:31:05";
      row.orderStatus = std::to_string(1 + i % 6);
      row.bsFlag = i % 2 == 0 ? "1" : "2";
      row.orderType = i % 3 == 0 ? "2" : "1";
      row.traderID = "100100001";
      row.commodityID = std::to_string(100000 + i % kCommodities);
      row.price = std::to_string(5000 + i % 997) + ".5";
      row.quantity = std::to_string(1 + i % 50);
      row.balance = std::to_string(i % 7);
      row.withdrawTime = i % 5 == 0 ? "2024-01-02 11:00:00" : "";
      rows.push_back(row);
    }
    cache->merge(std::move(rows));
  }
  return *cache;
}

Timebargain_QueryTraits::Texts benchTexts() {
  Timebargain_QueryTraits::Texts texts;
  const Commodities* commodities = &benchCommodities();
  texts.commodityName = [commodities](std::string_view id) -> std::string_view {
    const auto* found = commodities->find(std::string(id));
    return found && found->commodityName ? std::string_view(*found->commodityName) : id;
  };
  texts.orderTypes = {{std::int64_t{1}, "开仓"}, {std::int64_t{2}, "平仓"}};
  texts.orderStates = {{std::int64_t{1}, "已委托"}, {std::int64_t{2}, "部分成交"}, {std::int64_t{3}, "全部成交"},
                       {std::int64_t{5}, "已撤单"}, {std::int64_t{6}, "部分成交后撤单"}};
  texts.sides = {{std::int64_t{1}, "买入"}, {std::int64_t{2}, "卖出"}};
  return texts;
}

void rowsOf(benchmark::State& state) {
  const int orders = static_cast<int>(state.range(0));
  QV_TimebargainSelectItemsUtil::lists().initialize(benchCommodities().list);
  Timebargain_QueryTraits::Filter filter;
  filter.choose(1);  // buy
  const auto snapshot = benchCache(orders).snapshot();
  const auto texts = benchTexts();
  for (auto _ : state) {
    auto rows = QV_TimebargainOrderQueryVC::rowsOf(*snapshot, filter, texts);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * orders);
}

// The same fields copied as they are, the buy rows only, each name looked up.
struct BareRow {
  std::string bsFlag, commodityName, price, quantity, orderType, balance, orderStatus, orderTime, traderID, orderNumber,
      commodityID, withdrawTime;
};

void bareCopy(benchmark::State& state) {
  const int orders = static_cast<int>(state.range(0));
  const auto snapshot = benchCache(orders).snapshot();
  const Commodities& commodities = benchCommodities();
  for (auto _ : state) {
    std::vector<BareRow> rows;
    rows.reserve(snapshot->size());
    for (const auto& order : *snapshot) {
      if (order.bsFlag.value_or("") != "1") continue;
      const std::string id = order.commodityID.value_or("");
      const auto* found = commodities.find(id);
      rows.push_back({order.bsFlag.value_or(""), found ? found->commodityName.value_or(id) : id,
                      order.price.value_or(""), order.quantity.value_or(""), order.orderType.value_or(""),
                      order.balance.value_or(""), order.orderStatus.value_or(""), order.orderTime.value_or(""),
                      order.traderID.value_or(""), order.orderNumber.value_or(""), id,
                      order.withdrawTime.value_or("")});
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * orders);
}

BENCHMARK(rowsOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareCopy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
