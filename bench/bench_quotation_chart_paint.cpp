// Off-screen paints of a full bill page and of the full quote panel, each
// beside a bare QPainter replay of the same primitives (the same texts in the
// same fonts and colours, the same lines and rectangles) into an image of the
// same size, in the same run. The paints should cost little more than their
// replays: layout, paging, formatting and text measuring are the overhead.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_DrawQuote.h"
#include "QV_Quotation/Page/Quotation_PageBill.h"
#include "platform/ui/Canvas.h"
#include "QuotationPaintBenchMain.h"
#include "RecordedOpsReplay.h"

namespace {

// Fills one shared store with made-up market data, then times a bill page and a quote panel drawn
// from it. Each paint benchmark draws through a QtCanvas, while its replay partner records the
// same paint through recordChart before the timed loop and then times replayRecordedOps on that
// list. The store is filled on first use, so each benchmark calls chartBenchStore() before
// building what it paints. Both halves of a pair must keep the same size, scale and paint
// arguments, or their times stop being comparable.
constexpr int kChartDeals = 2000;
constexpr double kChartScale = 2.0;
const QSizeF kChartSize(375, 667);
const QRectF kPanelRect(0, 30, 375, 220);

struct ChartBenchScreen : Quotation_CommodityDetailScreen {
  Quotation_ChartView* getCurMainView() override { return nullptr; }
};

// The store with one commodity: its property, a quote with five levels and
// a day of deals.
std::shared_ptr<Quotation_MemoryData> chartBenchStore() {
  // Initialised before the store, so this pointer is destroyed after the store's, and the screen
  // outlasts the static store pointer.
  static const auto screen = std::make_shared<ChartBenchScreen>();
  static const std::shared_ptr<Quotation_MemoryData> store = [] {
    auto s = Quotation_MemoryData::GetInstance();
    s->initializeData();
    s->setCommodityDetailVC(screen);
    // Both quote panel benchmarks name this same pair of IDs; changing it here alone would leave
    // them asking for a commodity that was never fed in.
    const Quotation_CommodityInfo key("01", "0101");
    s->setCurCommodityInfo(key);
    auto markets = std::make_shared<Quotation_MarketInfoResponseVO>();
    Quotation_MarketInfo market;
    market.marketID = "01";
    market.marketType = 2;
    markets->marketInfoArray.push_back(market);
    s->processResponseVO(markets);
    auto properties = std::make_shared<Quotation_CommodityPropertyResponseVO>();
    Quotation_CommodityProperty property;
    property.marketID = key.marketID;
    property.commodityID = key.commodityID;
    property.commodityName = "白银";
    property.minFloat = 0.01;
    property.status = 1;
    properties->commodityPropertyArray.push_back(property);
    s->processResponseVO(properties);
    auto quote = std::make_shared<Quotation_QuoteResponseVO>();
    quote->quote.marketID = key.marketID;
    quote->quote.commodityID = key.commodityID;
    quote->quote.curPrice = 5801;
    quote->quote.yesterBalancePrice = 5800;
    quote->quote.openPrice = 5790;
    quote->quote.highPrice = 5830;
    quote->quote.lowPrice = 5770;
    quote->quote.balancePrice = 5802;
    quote->quote.totalAmount = 123456;
    quote->quote.totalMoney = 716234567.5;
    quote->quote.curAmount = 12;
    quote->quote.reserveCount = 40000;
    quote->quote.inAmount = 60000;
    quote->quote.outAmount = 63456;
    // Levels step away from the current price of 5801: i = 1 gives 5800 x 10 and 5802 x 12, i = 5
    // gives 5796 x 50 and 5806 x 60.
    for (int i = 1; i <= 5; ++i)
      quote->quote.bsArray.push_back({5801.0f - i, 10 * i, 5801.0f + i, 12 * i});
    s->processResponseVO(quote);
    auto bills = std::make_shared<Quotation_BillDataResponseVO>();
    bills->marketID = key.marketID;
    bills->commodityID = key.commodityID;
    for (int n = 1; n <= kChartDeals; ++n) {
      Quotation_BillData d;
      d.num = n;
      // Rises by 7 a deal, from 90007 to 104000 at n = 2000; the remainder would first wrap at n =
      // 3286.
      d.tradeTime = 90000 + (n * 7) % 23000;
      // Cycles through 23 prices, 5790 to 5812, with the buy and sell prices one either side.
      d.curPrice = 5790.0f + static_cast<float>(n % 23);
      d.buyPrice = d.curPrice - 1;
      d.sellPrice = d.curPrice + 1;
      // A running total, not the deal's own size: 3, 6, 9 and so on up to 6000.
      d.totalAmount = 3LL * n;
      bills->billDataArray.push_back(d);
    }
    s->processResponseVO(bills);
    return s;
  }();
  return store;
}

QImage chartImage() {
  // 375 x 667 points at scale 2 make 750 x 1334 pixels; the device pixel ratio set next lets
  // painters go on using point coordinates.
  QImage image((kChartSize * kChartScale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kChartScale);
  // A new QImage holds uninitialised pixels, so it has to be cleared before anything is blended
  // onto it.
  image.fill(Qt::transparent);
  return image;
}

// Runs the paint against a canvas that stores drawing operations, and returns them by value
// because the canvas ends with this call.
template <class PaintFn>
std::vector<platform::ui::RecordingCanvas::Op> recordChart(PaintFn paint) {
  platform::ui::RecordingCanvas canvas(kChartSize);
  Quotation_PaintContext context(canvas);
  paint(context);
  return canvas.ops();
}

// The page is handed a rectangle and no store, so the caller must have run chartBenchStore()
// first. The first paint's operations are dropped: it is there to put the page through one paint
// before the swipe.
std::shared_ptr<Quotation_PageBill> chartBenchBillPage() {
  auto page = std::make_shared<Quotation_PageBill>(QRectF(QPointF(0, 0), kChartSize));
  recordChart([&](Quotation_PaintContext& context) { page->paint(context); });
  page->onSwipe(Quotation_GestureProtocol::kSwipeDown);  // the last page is partly filled; this one is full
  return page;
}

void BM_BillPagePaint(benchmark::State& state) {
  chartBenchStore();
  const auto page = chartBenchBillPage();
  for (auto _ : state) {
    // The canvas is created inside the timed loop, as the replay creates its image there, so both
    // sides pay for a fresh surface.
    platform::ui::QtCanvas canvas(kChartSize, kChartScale);
    Quotation_PaintContext context(canvas);
    page->paint(context);
    benchmark::DoNotOptimize(canvas.takeImage());
  }
}
BENCHMARK(BM_BillPagePaint)->Unit(benchmark::kMicrosecond);

void BM_BillPageReplay(benchmark::State& state) {
  chartBenchStore();
  const auto page = chartBenchBillPage();
  // Recorded once outside the loop, which keeps layout and formatting out of the replay's time.
  const auto ops = recordChart([&](Quotation_PaintContext& context) { page->paint(context); });
  for (auto _ : state) {
    QImage image = chartImage();
    replayRecordedOps(ops, image);
    benchmark::DoNotOptimize(image);
  }
  // The number of recorded operations, for judging the time per primitive.
  state.counters["primitives"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_BillPageReplay)->Unit(benchmark::kMicrosecond);

void BM_QuotePanelPaint(benchmark::State& state) {
  const auto store = chartBenchStore();
  Quotation_DrawQuote panel(Quotation_CommodityInfo("01", "0101"), store);
  for (auto _ : state) {
    platform::ui::QtCanvas canvas(kChartSize, kChartScale);
    Quotation_PaintContext context(canvas);
    panel.paintWithContextRef(context, kPanelRect, 5, false);
    benchmark::DoNotOptimize(canvas.takeImage());
  }
}
BENCHMARK(BM_QuotePanelPaint)->Unit(benchmark::kMicrosecond);

void BM_QuotePanelReplay(benchmark::State& state) {
  const auto store = chartBenchStore();
  Quotation_DrawQuote panel(Quotation_CommodityInfo("01", "0101"), store);
  const auto ops = recordChart([&](Quotation_PaintContext& context) {
    // Must match the arguments in BM_QuotePanelPaint, or the replay would draw a different panel.
    panel.paintWithContextRef(context, kPanelRect, 5, false);
  });
  for (auto _ : state) {
    QImage image = chartImage();
    replayRecordedOps(ops, image);
    benchmark::DoNotOptimize(image);
  }
  state.counters["primitives"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_QuotePanelReplay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runQuotationPaintBenchmarks(argc, argv); }
