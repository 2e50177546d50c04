// A turn-date quotation reply reaching the shown buy screen (the kit's
// order-book form with turn-date's order types): the reply read, its five
// levels and figures taken into the order form (the depth rebuilt, the
// quotation panel set) and the form painted off-screen into an image, beside
// two bare replays of the form's recorded paint into an image of the same
// size, in the same run: a QPicture of the same form played, and the same
// calls recorded at the paint engine and made as plain painter calls. The
// form should cost little more than its replay: reading the reply,
// rebuilding the rows and laying them out are the overhead.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <array>
#include <cstdlib>
#include <memory>

#include "PaintCallRecorder.h"
#include "WidgetBenchMain.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "platform/foundation/NumberText.h"

namespace {

[[maybe_unused]] const bool benchBuyFormCompares = [] {
  benchmark::AddCustomContext("compares",
                              "BM_TurnDateQuoteToBuyForm: a reply taken into the buy form and the form painted vs "
                              "BM_TurnDateBuyFormReplay: the form's paint replayed from a QPicture, and vs "
                              "BM_TurnDateBuyFormPlainCalls: the same paint made as plain painter calls");
  return true;
}();

// The buy screen over one commodity, without a module session.
class BenchBuyOrderVC : public QV_TurnDateBuyOrderVC {
 protected:
  std::vector<TradeKit_OrderBookCommodity> commodities() const override {
    return {TradeKit_OrderBookCommodity{"0301", "白银", 5220, 6380, 1, 0, 0, false, 5800}};
  }
};

// A reply of five levels a side around `last`.
std::shared_ptr<QV_TurnDateCommodityDataQueryResponseVO> benchReply(double last) {
  auto text = [](double v) { return platform::numtext::formatC("%.2f", v); };
  QV_TurnDateCommodityDataQueryRepRecVO row;
  row.commodityID = "0301";
  row.last = text(last);
  row.high = text(last + 20);
  row.low = text(last - 30);
  row.change = text(last - 5800);
  QV_TurnDateCommodityDataQueryRepBslVO book;
  book.BSs.emplace();
  for (int i = 0; i < 5; ++i) {
    QV_TurnDateCommodityDataQueryRepBsVO level;
    level.buyPrice = text(last - i);
    level.buyQuantity = std::to_string(10 + 2 * i);
    level.sellPrice = text(last + 1 + i);
    level.sellQuantity = std::to_string(12 + 3 * i);
    book.BSs->push_back(level);
  }
  row.bsl = book;
  auto reply = std::make_shared<QV_TurnDateCommodityDataQueryResponseVO>();
  reply->resultList.emplace();
  reply->resultList->recs.emplace();
  reply->resultList->recs->push_back(row);
  return reply;
}

struct BenchScreen {
  std::shared_ptr<BenchBuyOrderVC> screen = std::make_shared<BenchBuyOrderVC>();
  BenchScreen() {
    screen->loadViewIfNeeded();
    screen->chooseCommodity("0301");
    take(*benchReply(5803));
  }
  void take(const QV_TurnDateCommodityDataQueryResponseVO& reply) {
    if (const auto quote = TradeKit_depthQuoteOf(reply)) screen->takeQuote(*quote);
  }
};

BenchScreen& benchScreen() {
  static BenchScreen held;
  return held;
}

void BM_TurnDateQuoteToBuyForm(benchmark::State& state) {
  auto& held = benchScreen();
  QWidget* form = held.screen->formView();
  QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
  const auto replies = std::array{benchReply(5803), benchReply(5804)};
  std::size_t n = 0;
  for (auto _ : state) {
    held.take(*replies[n++ % replies.size()]);
    image.fill(Qt::white);
    form->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_TurnDateQuoteToBuyForm)->Unit(benchmark::kMicrosecond);

void BM_TurnDateBuyFormReplay(benchmark::State& state) {
  auto& held = benchScreen();
  QWidget* form = held.screen->formView();
  held.take(*benchReply(5803));
  QPicture picture;
  {
    QPainter recorder(&picture);
    form->render(&recorder);
  }
  QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.play(&painter);
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_TurnDateBuyFormReplay)->Unit(benchmark::kMicrosecond);

void BM_TurnDateBuyFormPlainCalls(benchmark::State& state) {
  auto& held = benchScreen();
  QWidget* form = held.screen->formView();
  held.take(*benchReply(5803));
  const PaintCallRecorder recorded(*form);
  QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  form->render(&image);
  state.counters["pixels_differing"] = recorded.pixelsDifferingFrom(image, Qt::white);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    recorded.replay(painter);
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
  state.counters["calls"] = static_cast<double>(recorded.calls().size());
}
BENCHMARK(BM_TurnDateBuyFormPlainCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv, [] { benchScreen().screen.reset(); });
}
