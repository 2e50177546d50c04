// One quotation update of the order-book order form (time-bargain,
// turn-date): the quote taken (the depth rows refilled with their titles,
// prices, quantities and colours, the height checked) and the depth panel
// painted, beside a bare replay of that panel's recorded paint (a QPicture
// of the same state played into an image of the same size).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cstdlib>

#include "WidgetBenchMain.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderVC.h"
#include "platform/ui/Controls.h"

namespace {

// The form with one commodity and no server behind it.
class BenchOrderForm : public TradeKit_OrderBookOrderVC {
 public:
  BenchOrderForm() : TradeKit_OrderBookOrderVC(module(), Side::Buy) {}
  static TradeKit_ScreenModule module() {
    TradeKit_ScreenModule m;
    m.bundleName = "QV_TimeBargainBundle.bundle";
    m.noDataKey = "timebargain_mode_no_data";
    return m;
  }

 protected:
  std::vector<TradeKit_OrderBookCommodity> commodities() const override {
    TradeKit_OrderBookCommodity c;
    c.code = "0301";
    c.name = "白银";
    c.lowerLimit = 5220;
    c.upperLimit = 6380;
    c.step = 1;
    c.reference = 5800;
    return {c};
  }
  void startQuotes(const std::string&) override {}
  void stopQuotes() override {}
  void askAvailable(const std::string&, const std::string&, const std::string&,
                    std::function<void(std::optional<std::string>)>) override {}
  bool sendOrder(const TradeKit_OrderSubmitWire&, TradeKit_ChangeExchanger::Done) override { return false; }
  void loadHoldings(std::function<void(std::optional<std::vector<TradeKit_OrderBookHolding>>)>) override {}
  void openQuotation(const std::string&) override {}
  void presentSearch(std::function<void(std::optional<std::string>)>) override {}
  std::vector<const char*> holdingNotifications() const override { return {}; }
  const char* commodityChangeNotification() const override { return "BenchCommodityChange"; }
  const char* orderNotification() const override { return "BenchOrder"; }
  const TradeKit_KeypadLook& keypadLook() const override {
    static const TradeKit_KeypadLook look{"QV_TimeBargainBundle.bundle", "keyboardDelete", "bench"};
    return look;
  }
};

// Two quotes of five levels a side that alternate, so every update changes
// every row.
TradeKit_DepthQuote benchQuote(int turn) {
  const int base = 5790 + (turn % 2) * 7;
  TradeKit_DepthQuote quote{"0301", "5900", "5700", std::to_string(base + 5), std::to_string(base + 5 - 5800), {}};
  for (int i = 0; i < 5; ++i)
    quote.levels.push_back({std::to_string(base - i), std::to_string(10 + i + turn % 3),
                            std::to_string(base + 1 + i), std::to_string(8 + i + turn % 5)});
  return quote;
}

struct BenchFormFixture {
  std::shared_ptr<BenchOrderForm> form = std::make_shared<BenchOrderForm>();
  QWidget* panel = nullptr;
  BenchFormFixture() {
    form->loadViewIfNeeded();
    form->chooseCommodity("0301");
    form->takeQuote(benchQuote(0));
    panel = form->formView()->findChild<QWidget*>(QStringLiteral("priceInfoBackgroundView"));
  }
};

void BM_OrderFormQuoteUpdate(benchmark::State& state) {
  BenchFormFixture fixture;
  QImage image(fixture.panel->size(), QImage::Format_ARGB32_Premultiplied);
  int turn = 0;
  for (auto _ : state) {
    fixture.form->takeQuote(benchQuote(++turn));
    fixture.panel->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_OrderFormQuoteUpdate)->Unit(benchmark::kMicrosecond);

void BM_OrderFormRecordedPaintReplay(benchmark::State& state) {
  BenchFormFixture fixture;
  QPicture pictures[2];
  for (int i = 0; i < 2; ++i) {
    fixture.form->takeQuote(benchQuote(i + 1));
    fixture.panel->render(&pictures[i]);
  }
  QImage image(fixture.panel->size(), QImage::Format_ARGB32_Premultiplied);
  int turn = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    pictures[++turn % 2].play(&painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_OrderFormRecordedPaintReplay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
