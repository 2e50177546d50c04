// A turn-date quotation reply reaching the shown buy screen: the reply's
// five levels and figures taken into the order form (the book rebuilt, the
// market panel set) and the form painted off-screen into an image, beside a
// bare replay of the form's recorded paint (a QPicture of the same form)
// into an image of the same size, in the same run. The form should cost
// little more than its replay: reading the reply, rebuilding the rows and
// laying them out are the overhead.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <array>
#include <cstdlib>
#include <memory>

#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "platform/foundation/NumberText.h"

namespace {

QV_TurnDateCommodityQueryRepRecVO benchCommodity() {
  QV_TurnDateCommodityQueryRepRecVO c;
  c.commodityID = "0301";
  c.commodityName = "白银";
  c.downLim = "5220.00";
  c.upLim = "6380.00";
  c.spreadPrice = "1";
  c.lastPrice = "5800.00";
  c.tradeMode = "0";
  return c;
}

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
  std::shared_ptr<QV_TurnDateBuyOrderVC> screen = std::make_shared<QV_TurnDateBuyOrderVC>();
  BenchScreen() {
    screen->loadViewIfNeeded();
    screen->showCommodity(benchCommodity());
    screen->updataCommodityData(*benchReply(5803));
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
    held.screen->updataCommodityData(*replies[n++ % replies.size()]);
    image.fill(Qt::white);
    form->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_TurnDateQuoteToBuyForm)->Unit(benchmark::kMicrosecond);

void BM_TurnDateBuyFormReplay(benchmark::State& state) {
  auto& held = benchScreen();
  QWidget* form = held.screen->formView();
  held.screen->updataCommodityData(*benchReply(5803));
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

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benchScreen().screen.reset();
  return 0;
}
