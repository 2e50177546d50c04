// The K-line page, off screen, in the same run as its baselines:
//
//   BM_KLinePagePaint / BM_KLinePageReplay: a 375 x 667 page (title, quote
//   panel, candles with moving averages, volume and MACD) with about two
//   hundred bars in view, beside a bare QPainter replay of exactly the
//   primitives that paint drew (same paths, lines, rectangles and texts,
//   the same pens with their dashes, under the same clips). The paint
//   should cost little more than its replay: layout, window fit and the
//   ranging of the visible bars are the overhead.
//
//   BM_KLineMoveFrame / BM_KLineZoomFrame with 1,000 and 10,000 bars: the
//   frame after a one-bar move and after a zoom step. The bar list and the
//   indicator lines are not rebuilt for such a frame, so both sizes should
//   cost the same.

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "platform/ui/Canvas.h"
#include "QuotationPaintBenchMain.h"

namespace {

[[maybe_unused]] const bool benchKLineCompares = [] {
  benchmark::AddCustomContext("compares",
                              "BM_KLinePagePaint: the K-line page painted vs BM_KLinePageReplay: its primitives replayed "
                              "as plain QPainter calls (same pens and dashes, same clips); BM_KLineMoveFrame and "
                              "BM_KLineZoomFrame: a frame at 10,000 bars vs at 1,000");
  return true;
}();

constexpr double kKLineBenchScale = 2.0;
const QSizeF kKLineBenchSize(375, 667);
const Quotation_CommodityInfo kKLineBenchSmall("01", "0101");  // 1,000 day bars
const Quotation_CommodityInfo kKLineBenchLarge("01", "0102");  // 10,000 day bars

std::vector<Quotation_KLineData> kLineBenchBars(int count) {
  std::vector<Quotation_KLineData> bars;
  bars.reserve(static_cast<std::size_t>(count));
  float close = 5800;
  for (int i = 0; i < count; ++i) {
    Quotation_KLineData bar;
    bar.date = 19900101 + i;  // only the order matters here
    bar.openPrice = close;
    close += static_cast<float>((i * 7919) % 41 - 20);
    bar.closePrice = close;
    bar.highPrice = std::max(bar.openPrice, close) + 3;
    bar.lowPrice = std::min(bar.openPrice, close) - 3;
    bar.balancePrice = (bar.openPrice + close) / 2;
    bar.totalAmount = 100 + (i * 31) % 900;
    bar.totalMoney = static_cast<double>(bar.totalAmount) * close;
    bar.reserveCount = 10000 + (i * 17) % 500;
    bars.push_back(bar);
  }
  return bars;
}

// The store with two commodities of one market: property, quote and day bars.
std::shared_ptr<Quotation_MemoryData> kLineBenchStore() {
  static const std::shared_ptr<Quotation_MemoryData> store = [] {
    auto s = Quotation_MemoryData::GetInstance();
    s->initializeData();
    s->caches().updateMarket("01", [](Quotation_MarketData& m) {
      m.marketID = "01";
      m.marketType = 2;
      m.date = 20240105;
      m.time = 103000;
      m.tradeSectionArray = {{1, 20240105, 900, 20240105, 1130, 20240105, 1},
                             {2, 20240105, 1330, 20240105, 1500, 20240105, 1}};
    });
    for (const auto& entry : {std::pair{kKLineBenchSmall, 1000}, std::pair{kKLineBenchLarge, 10000}}) {
      // Named copies: a lambda cannot capture a structured binding under C++20 with clang 14.
      const auto& key = entry.first;
      const int count = entry.second;
      Quotation_CommodityProperty property;
      property.marketID = key.marketID;
      property.commodityID = key.commodityID;
      property.commodityName = "白银";
      property.status = 1;
      property.unit = 1;
      property.minFloat = 1;
      property.tradeSecNoArray = {1, 2};
      s->caches().mergeProperties({property});
      s->caches().updateCommodity(key, [&](Quotation_CommodityData& d) {
        Quotation_Quote quote;
        quote.marketID = key.marketID;
        quote.commodityID = key.commodityID;
        quote.tradeDate = 20240105;
        quote.tradeTime = 103000;
        quote.curPrice = quote.openPrice = quote.highPrice = quote.lowPrice = 5801;
        quote.yesterBalancePrice = 5800;
        quote.totalAmount = 1234;
        quote.totalMoney = 1234.0 * 5801;
        for (int i = 1; i <= 5; ++i) quote.bsArray.push_back({5801.0f - i, 10 * i, 5801.0f + i, 12 * i});
        d.quote = std::make_shared<const Quotation_Quote>(quote);
        d.dayKLine = std::make_shared<const std::vector<Quotation_KLineData>>(kLineBenchBars(count));
        return true;
      });
    }
    return s;
  }();
  return store;
}

// A page for `key` with candles, averages, volume and MACD, at `zoom`,
// painted once so that its bars and lines are built.
std::shared_ptr<Quotation_PageKLine> kLineBenchPage(const Quotation_CommodityInfo& key, std::int64_t zoom) {
  kLineBenchStore()->setCurCommodityInfo(key);
  auto page = std::make_shared<Quotation_PageKLine>(QRectF(QPointF(0, 0), kKLineBenchSize));
  page->drawKLine()->changeIndicator(11);  // MACD
  page->drawKLine()->pos()->setVirtualRatio(zoom);
  platform::ui::QtCanvas canvas(kKLineBenchSize, kKLineBenchScale);
  Quotation_PaintContext context(canvas);
  page->paint(context);
  return page;
}

// A canvas that keeps every primitive as a bare QPainter call to replay.
class KLineBenchRecorder final : public platform::ui::Canvas {
 public:
  using Step = std::function<void(QPainter&)>;
  explicit KLineBenchRecorder(QSizeF size) : size_(size) {}
  QSizeF size() const override { return size_; }
  const std::vector<Step>& steps() const { return steps_; }

  void strokeLine(QPointF from, QPointF to) override {
    add([pen = pen(), from, to](QPainter& p) {
      p.setPen(pen);
      p.drawLine(from, to);
    });
  }
  void fillRect(const QRectF& r) override {
    add([color = state().fillColor, r](QPainter& p) { p.fillRect(r, color); });
  }
  void strokeRect(const QRectF& r) override {
    add([pen = pen(), r](QPainter& p) {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    });
  }
  void clearRect(const QRectF& r) override {
    add([r](QPainter& p) {
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(r, Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    });
  }
  void fillEllipse(const QRectF& r) override {
    add([color = state().fillColor, r](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(r);
      p.setBrush(Qt::NoBrush);
    });
  }
  void strokeEllipse(const QRectF& r) override {
    add([pen = pen(), r](QPainter& p) {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(r);
    });
  }
  void drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) override {
    // Placed by its top left, as the replay of the bill page does it.
    add([text, topLeft, font, color](QPainter& p) {
      const QFontMetricsF metrics(font, p.device());
      p.setFont(font);
      p.setPen(color);
      p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    });
  }
  QSizeF measureText(const QString& text, const QFont& font) const override {
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
  }
  void drawImage(const platform::ui::Image&, const QRectF&) override {}

 protected:
  void drawPathImpl(const QPainterPath& path, platform::ui::PathMode mode) override {
    add([path, mode, pen = pen(), fill = state().fillColor](QPainter& p) {
      if (mode != platform::ui::PathMode::Stroke) p.fillPath(path, fill);
      if (mode != platform::ui::PathMode::Fill) p.strokePath(path, pen);
    });
  }

 private:
  // A primitive, after the blend mode and the clip it is drawn with when
  // they changed since the one before.
  void add(Step step) {
    const bool difference = state().blendMode == platform::ui::BlendMode::Difference;
    if (difference != difference_) {
      difference_ = difference;
      steps_.push_back([difference](QPainter& p) {
        p.setCompositionMode(difference ? QPainter::CompositionMode_Difference
                                        : QPainter::CompositionMode_SourceOver);
      });
    }
    if (state().clip != clip_) {
      clip_ = state().clip;
      steps_.push_back([clip = clip_](QPainter& p) {
        if (clip) p.setClipRect(*clip);
        else p.setClipping(false);
      });
    }
    steps_.push_back(std::move(step));
  }
  // The canvas's pen: dashes in line widths, as QPen measures them.
  QPen pen() const {
    const platform::ui::CanvasState& s = state();
    QPen pen(s.strokeColor);
    pen.setWidthF(s.lineWidth);
    pen.setCapStyle(s.lineCap);
    pen.setJoinStyle(s.lineJoin);
    if (!s.dashLengths.empty()) {
      const double unit = s.lineWidth > 0 ? s.lineWidth : 1.0;
      QList<qreal> pattern;
      for (const double d : s.dashLengths) pattern << std::max(d, 1e-3) / unit;
      if (pattern.size() % 2) pattern << pattern;
      pen.setDashPattern(pattern);
      pen.setDashOffset(s.dashPhase / unit);
    }
    return pen;
  }

  QSizeF size_;
  std::vector<Step> steps_;
  bool difference_ = false;
  std::optional<QRectF> clip_;
};

void kLineBenchPaint(Quotation_PageKLine& page) {
  platform::ui::QtCanvas canvas(kKLineBenchSize, kKLineBenchScale);
  Quotation_PaintContext context(canvas);
  page.paint(context);
  benchmark::DoNotOptimize(canvas.takeImage());
}

void BM_KLinePagePaint(benchmark::State& state) {
  const auto page = kLineBenchPage(kKLineBenchSmall, 12);
  for (auto _ : state) kLineBenchPaint(*page);
  state.counters["bars_in_view"] = static_cast<double>(page->drawKLine()->pos()->end() -
                                                       page->drawKLine()->pos()->begin() + 1);
}
BENCHMARK(BM_KLinePagePaint)->Unit(benchmark::kMicrosecond);

void BM_KLinePageReplay(benchmark::State& state) {
  const auto page = kLineBenchPage(kKLineBenchSmall, 12);
  KLineBenchRecorder recorder(kKLineBenchSize);
  Quotation_PaintContext context(recorder);
  page->paint(context);
  for (auto _ : state) {
    QImage image((kKLineBenchSize * kKLineBenchScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kKLineBenchScale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& step : recorder.steps()) step(painter);
    painter.end();
    benchmark::DoNotOptimize(image);
  }
  state.counters["primitives"] = static_cast<double>(recorder.steps().size());
}
BENCHMARK(BM_KLinePageReplay)->Unit(benchmark::kMicrosecond);

const Quotation_CommodityInfo& kLineBenchKey(std::int64_t bars) {
  return bars >= 10000 ? kKLineBenchLarge : kKLineBenchSmall;
}

// One bar older and back, alternately, each followed by its frame.
void BM_KLineMoveFrame(benchmark::State& state) {
  const auto page = kLineBenchPage(kLineBenchKey(state.range(0)), 18);
  page->drawKLine()->pos()->setEndPos(100);
  kLineBenchPaint(*page);
  std::int64_t step = 0;
  for (auto _ : state) {
    page->drawKLine()->funcationView(nullptr, step++ % 2 == 0 ? 3 : 4);
    kLineBenchPaint(*page);
  }
  state.counters["builds"] = static_cast<double>(page->drawKLine()->buildCount());
}
BENCHMARK(BM_KLineMoveFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One zoom step in and back out, alternately, each followed by its frame.
void BM_KLineZoomFrame(benchmark::State& state) {
  const auto page = kLineBenchPage(kLineBenchKey(state.range(0)), 18);
  std::int64_t step = 0;
  for (auto _ : state) {
    page->drawKLine()->funcationView(nullptr, step++ % 2 == 0 ? 1 : 2);
    kLineBenchPaint(*page);
  }
  state.counters["builds"] = static_cast<double>(page->drawKLine()->buildCount());
}
BENCHMARK(BM_KLineZoomFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runQuotationPaintBenchmarks(argc, argv); }
