// The turn-date order query's refresh over the module's order cache: 1,000,
// 10,000 and 100,000 orders over 500 commodities, every row built as the
// screen builds it (QV_TurnDateOrderQueryVC::rowsOf: the commodity's name
// from the commodity index, the option texts of type and state, two-decimal
// price, quantity and balance texts, the times of day), then the first page
// of a 375 x 667 list painted with the kit's query cells, beside a bare pass
// over the same cache that copies the same fields and looks the same name up,
// then paints the same first page as plain painter calls (recorded once from
// the refresh's page) into the same image (the baseline; counter
// pixels_differing: the cells' separator lines, which the widgets' own clip
// trims at the screen, come out whole in the replay). Targets: the
// refresh at 10,000 orders within 3x the bare copy and page, and its time
// per row at 100,000 within 1.5x its time per row at 1,000.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PaintCallRecorder.h"
#include "WidgetBenchMain.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_OrderBookState.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

namespace {

[[maybe_unused]] const bool benchTurnDateOrdersContext = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  benchmark::AddCustomContext("compares",
                              "refresh<N>: the order query's rows of an N-order cache and its first page painted vs "
                              "bareCopy<N>: the same fields copied, the same names looked up and the same first page "
                              "painted as plain painter calls (target 3x at 10,000); refresh per row at 100,000 vs at "
                              "1,000 (target 1.5x)");
  return true;
}();

constexpr int kCommodities = 500;
using Commodities = TradeKit_CommodityList<QV_TurnDateCommodityQueryRepRecVO>;

const Commodities& benchCommodities() {
  static const Commodities commodities = [] {
    std::vector<QV_TurnDateCommodityQueryRepRecVO> rows;
    for (int i = 0; i < kCommodities; ++i) {
      QV_TurnDateCommodityQueryRepRecVO row;
      row.commodityID = std::to_string(100000 + i);
      row.commodityName = "商品" + std::to_string(i);
      rows.push_back(row);
    }
    return Commodities(std::move(rows));
  }();
  return commodities;
}

TradeKit_KeyedCache<QV_TurnDateOrderQueryRepRecVO>& benchCache(int orders) {
  static std::unordered_map<int, std::unique_ptr<TradeKit_KeyedCache<QV_TurnDateOrderQueryRepRecVO>>> caches;
  auto& cache = caches[orders];
  if (!cache) {
    cache = std::make_unique<TradeKit_KeyedCache<QV_TurnDateOrderQueryRepRecVO>>(
        &QV_TurnDateOrderQueryRepRecVO::orderNumber);
    std::vector<QV_TurnDateOrderQueryRepRecVO> rows;
    for (int i = 0; i < orders; ++i) {
      QV_TurnDateOrderQueryRepRecVO row;
      row.orderNumber = std::to_string(5000000 + i);
      row.orderTime = "2024-01-02 10:31:05";
      row.orderStatus = std::to_string(1 + i % 6);
      row.bsFlag = i % 2 == 0 ? "1" : "2";
      row.orderType = std::to_string(1 + i % 3);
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

TradeKit_RowTexts benchTexts() {
  TradeKit_RowTexts texts;
  const Commodities* commodities = &benchCommodities();
  texts.commodityName = [commodities](std::string_view id) -> std::string_view {
    const auto* found = commodities->find(std::string(id));
    return found && found->commodityName ? std::string_view(*found->commodityName) : id;
  };
  texts.orderTypes = {{std::int64_t{1}, "订立"}, {std::int64_t{2}, "转让"}, {std::int64_t{3}, "调期"}};
  texts.orderStates = {{std::int64_t{1}, "已委托"}, {std::int64_t{2}, "部分成交"}, {std::int64_t{3}, "全部成交"},
                       {std::int64_t{5}, "已撤单"}, {std::int64_t{6}, "部分成交后撤单"}};
  texts.sides = {{std::int64_t{1}, "买入"}, {std::int64_t{2}, "卖出"}};
  return texts;
}

// The first page of the list: the screen's collapsed order cells.
class FirstPage : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
 public:
  FirstPage() : table_(nullptr, platform::ui::TableView::Style::Plain) {
    table_.resize(375, 667);
    table_.setDataSource(this);
    table_.setDelegate(this);
  }
  void paint(const std::vector<TradeKit_OrderRow>& rows, QImage& image) {
    rows_ = &rows;
    table_.reloadData();
    QPainter painter(&image);
    table_.render(&painter);
  }
  // The calls the page's paint makes, recorded.
  PaintCallRecorder record(const std::vector<TradeKit_OrderRow>& rows) {
    rows_ = &rows;
    table_.reloadData();
    return PaintCallRecorder(table_);
  }
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(rows_->size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 122; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    QV_TurnDate_QueryCell cell(table, "ShortOrderCell", [](TradeKit_QueryCell& made) {
      made.title("commodityNameLabel", "commodityIDLabel");
      made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
      made.pair(1, "queryOrderType", "orderTypeLabel", "queryBalance", "balanceLabel");
      made.pair(2, "queryOrderStatus", "orderStatusLabel", "queryOrderTime", "orderTimeLabel");
      made.line(3, "queryTraderID", "traderIDLabel");
    });
    const TradeKit_OrderRow& row = (*rows_)[std::size_t(path.section)];
    cell.sideMark(row.side);
    cell.set("commodityNameLabel", std::string(row.commodityName));
    cell.set("commodityIDLabel", std::string(row.commodityID));
    cell.set("priceLabel", row.price);
    cell.set("quantityLabel", row.quantity);
    cell.set("orderTypeLabel", std::string(row.orderType));
    cell.set("balanceLabel", row.balance);
    cell.set("orderStatusLabel", std::string(row.orderStatus));
    cell.set("orderTimeLabel", std::string(row.orderTime.value_or("--")));
    cell.set("traderIDLabel", std::string(row.traderID));
    return cell.cell();
  }

 private:
  platform::ui::TableView table_;
  const std::vector<TradeKit_OrderRow>* rows_ = nullptr;
};

void refresh(benchmark::State& state) {
  const int orders = static_cast<int>(state.range(0));
  QV_TurnDateSelectItemsUtil::lists().initialize(benchCommodities().list);
  QV_TurnDate_ListFilter filter;  // all
  const auto snapshot = benchCache(orders).snapshot();
  const auto texts = benchTexts();
  FirstPage page;
  QImage image(375, 667, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    auto rows = QV_TurnDateOrderQueryVC::rowsOf(*snapshot, filter, texts);
    page.paint(rows, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * orders);
}

// The same fields copied as they are, each name looked up, then the same
// first page painted as plain painter calls.
struct BareRow {
  std::string bsFlag, commodityName, price, quantity, orderType, balance, orderStatus, orderTime, traderID, orderNumber,
      commodityID, withdrawTime;
};

void bareCopy(benchmark::State& state) {
  const int orders = static_cast<int>(state.range(0));
  const auto snapshot = benchCache(orders).snapshot();
  const Commodities& commodities = benchCommodities();
  QV_TurnDateSelectItemsUtil::lists().initialize(commodities.list);
  FirstPage page;
  const auto pageRows = QV_TurnDateOrderQueryVC::rowsOf(*snapshot, QV_TurnDate_ListFilter{}, benchTexts());
  const PaintCallRecorder firstPage = page.record(pageRows);
  QImage image(375, 667, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  page.paint(pageRows, image);
  state.counters["pixels_differing"] = firstPage.pixelsDifferingFrom(image, Qt::transparent);
  for (auto _ : state) {
    std::vector<BareRow> rows;
    rows.reserve(snapshot->size());
    for (const auto& order : *snapshot) {
      const std::string id = order.commodityID.value_or("");
      const auto* found = commodities.find(id);
      rows.push_back({order.bsFlag.value_or(""), found ? found->commodityName.value_or(id) : id,
                      order.price.value_or(""), order.quantity.value_or(""), order.orderType.value_or(""),
                      order.balance.value_or(""), order.orderStatus.value_or(""), order.orderTime.value_or(""),
                      order.traderID.value_or(""), order.orderNumber.value_or(""), id,
                      order.withdrawTime.value_or("")});
    }
    benchmark::DoNotOptimize(rows.data());
    QPainter painter(&image);
    firstPage.replay(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * orders);
  state.counters["page_calls"] = static_cast<double>(firstPage.calls().size());
}

BENCHMARK(refresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
