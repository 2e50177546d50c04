// One off-screen paint of the minute-line page (title, quote panel, grid,
// axes and the traces) over a full day at one-second points, 14,400 over two
// sections, beside a bare QPainter replay of the same primitives into an
// image of the same size, in the same run. The page should cost little more
// than its replay: reading the points, the scales and the layout are the
// overhead.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_PageMinLine.h"
#include "platform/ui/Canvas.h"
#include "QuotationPaintBenchMain.h"
#include "RecordedOpsReplay.h"

namespace {

constexpr double kMinLineBenchScale = 2.0;
const QSizeF kMinLineBenchSize(375, 667);
constexpr std::int32_t kMinLineBenchDay = 20240105;

// The store with one commodity at one-second points: its market (clock at
// the close), sections, property, a quote with five levels and the day's
// 14,400 points.
std::shared_ptr<Quotation_MemoryData> minLineBenchStore() {
  static const std::shared_ptr<Quotation_MemoryData> store = [] {
    auto s = Quotation_MemoryData::GetInstance();
    s->initializeData();
    const Quotation_CommodityInfo key("01", "0101");
    s->setCurCommodityInfo(key);
    s->setCurTradeModeID(std::string("1"));
    auto interval = std::make_shared<Quotation_MinLineIntervalResponseVO>();
    interval->timeInterval = 1;
    s->processResponseVO(interval);
    auto markets = std::make_shared<Quotation_MarketInfoResponseVO>();
    Quotation_MarketInfo market;
    market.marketID = "01";
    market.marketType = 2;
    markets->marketInfoArray.push_back(market);
    s->processResponseVO(markets);
    auto sections = std::make_shared<Quotation_TradeSectionResponseVO>();
    sections->marketID = "01";
    sections->tradeSetionArray = {{1, kMinLineBenchDay, 900, kMinLineBenchDay, 1130, kMinLineBenchDay, 1},
                                  {2, kMinLineBenchDay, 1330, kMinLineBenchDay, 1500, kMinLineBenchDay, 1}};
    s->processResponseVO(sections);
    auto clock = std::make_shared<Quotation_DateTimeResponseVO>();
    clock->marketID = "01";
    clock->date = kMinLineBenchDay;
    clock->time = 150000;
    s->processResponseVO(clock);
    auto properties = std::make_shared<Quotation_CommodityPropertyResponseVO>();
    Quotation_CommodityProperty property;
    property.marketID = key.marketID;
    property.commodityID = key.commodityID;
    property.commodityName = "白银";
    property.minFloat = 1;
    property.status = 1;
    property.tradeSecNoArray = {1, 2};
    properties->commodityPropertyArray.push_back(property);
    s->processResponseVO(properties);
    auto quote = std::make_shared<Quotation_QuoteResponseVO>();
    quote->quote.marketID = key.marketID;
    quote->quote.commodityID = key.commodityID;
    quote->quote.tradeDate = kMinLineBenchDay;
    quote->quote.tradeTime = 150000;
    quote->quote.curPrice = 5801;
    quote->quote.yesterBalancePrice = 5800;
    quote->quote.openPrice = 5790;
    quote->quote.highPrice = 5860;
    quote->quote.lowPrice = 5740;
    quote->quote.totalAmount = 14400 * 3;
    quote->quote.reserveCount = 40000;
    for (int i = 1; i <= 5; ++i) quote->quote.bsArray.push_back({5801.0f - i, 10 * i, 5801.0f + i, 12 * i});
    s->processResponseVO(quote);

    // A wavy day: prices between the low and the high, volumes and open
    // interest moving every second.
    std::vector<Quotation_MinLineData> points(14400);
    std::int64_t total = 0;
    double money = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      Quotation_MinLineData& p = points[i];
      p.tradeDate = kMinLineBenchDay;
      p.curPrice = 5800.0f + static_cast<float>(static_cast<int>(i * 37 % 113) - 56);
      total += 1 + static_cast<std::int64_t>(i * 7 % 5);
      money += static_cast<double>(p.curPrice) * static_cast<double>(1 + i * 7 % 5);
      p.totalAmount = total;
      p.totalMoney = money;
      p.averPrice = static_cast<float>(money / static_cast<double>(total));
      p.reserveCount = 40000 + static_cast<std::int32_t>(i * 13 % 97);
    }
    s->caches().updateCommodity(key, [&](Quotation_CommodityData& d) {
      d.minLineArray = std::make_shared<const std::vector<Quotation_MinLineData>>(std::move(points));
      return true;
    });
    return s;
  }();
  return store;
}

std::shared_ptr<Quotation_PageMinLine> minLineBenchPage() {
  minLineBenchStore();
  return std::make_shared<Quotation_PageMinLine>(QRectF(QPointF(0, 0), kMinLineBenchSize));
}

void BM_MinLinePagePaint(benchmark::State& state) {
  const auto page = minLineBenchPage();
  for (auto _ : state) {
    platform::ui::QtCanvas canvas(kMinLineBenchSize, kMinLineBenchScale);
    Quotation_PaintContext context(canvas);
    page->paint(context);
    benchmark::DoNotOptimize(canvas.takeImage());
  }
  state.counters["points"] = static_cast<double>(page->drawMinLine()->curMinLineNum());
}
BENCHMARK(BM_MinLinePagePaint)->Unit(benchmark::kMillisecond);

void BM_MinLinePageReplay(benchmark::State& state) {
  const auto page = minLineBenchPage();
  platform::ui::RecordingCanvas recorder(kMinLineBenchSize);
  Quotation_PaintContext context(recorder);
  page->paint(context);
  const auto& ops = recorder.ops();
  for (auto _ : state) {
    QImage image((kMinLineBenchSize * kMinLineBenchScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kMinLineBenchScale);
    image.fill(Qt::transparent);
    replayRecordedOps(ops, image);
    benchmark::DoNotOptimize(image);
  }
  state.counters["primitives"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_MinLinePageReplay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runQuotationPaintBenchmarks(argc, argv); }
