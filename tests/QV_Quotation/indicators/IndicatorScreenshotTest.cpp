// Pictures of every indicator under the moving averages and the volume bars,
// painted over the loopback demo market's day bars through the store and the
// painting view of the chart test host, as artifacts to look at.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"
#include "support/ChartHost.h"

namespace {

// The K-line area as the K-line page lays it out, until that page exists: an
// axis strip ten characters wide at the left, the price area over half the
// height, volume and indicator a quarter each, a time strip at the bottom.
// It asks for the commodity's day bars, computes the lines once per bar list
// and, with the cursor on the newest bar, draws the title strips.
class IndicatorShotPage final : public Quotation_PageMain {
 public:
  IndicatorShotPage(const QRectF& rect, std::uint64_t chartType, std::int64_t indicator)
      : Quotation_PageMain(rect) {
    pos_->setVirtualRatio(18);
    painters_.push_back(std::make_unique<Quotation_MA>(pos_, chartType, 0));
    painters_.push_back(std::make_unique<Quotation_VOL>(pos_, 0));
    if (auto lower = Quotation_IndicatorTable::createIndicator(indicator, pos_, 0)) painters_.push_back(std::move(lower));
  }

  void askForDataOnce() override {
    const auto shared = store();
    const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
    if (!info) return;
    auto request = std::make_shared<Quotation_KLineRequestVO>();
    request->commodityInfo = *info;
    request->kLintType = 0;
    request->startTime = 0;
    shared->askForData(request);
  }
  void askForDataOnTimer() override {}
  unsigned currentPage() const override { return Quotation_PageCode::kKLine; }
  void refreshPage() override {}
  void dispose() override { painters_.clear(); }

  void paint(Quotation_PaintContext& context) override {
    const auto shared = store();
    const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
    const auto data = info ? shared->getCommodityDataWithCommodityInfo(*info) : nullptr;
    if (!data || !data->dayKLine || data->dayKLine->empty()) return;
    if (data->dayKLine != bars_) {  // a new bar list: compute once
      bars_ = data->dayKLine;
      for (auto& p : painters_) p->setData(bars_);
    }

    platform::ui::Canvas& canvas = context.canvas();
    const QFont font = platform::ui::systemFont(Quotation_DrawTools::GetFontSizeWithSize(8));
    const QSizeF a = canvas.measureText(QStringLiteral("a"), font);
    const double fw = std::trunc(a.width());
    const double fh = std::trunc(a.height());
    const QRectF r = rect().adjusted(0, 40, 0, -40);
    const double left = r.x() + 10 * fw;
    const double width = r.width() - 2 - 10 * fw;
    const double h = r.height() - fh;
    const QRectF areas[] = {QRectF(left, r.y(), width, h * 0.5), QRectF(left, r.y() + h * 0.5, width, h * 0.25),
                            QRectF(left, r.y() + h * 0.75, width, h * 0.25)};
    canvas.setStrokeColor(Quotation_IndicatorBase::colorScheme()->clGrid());
    canvas.setLineWidth(1);
    canvas.strokeRect(QRectF(left, r.y(), width, h));
    canvas.strokeLine(areas[1].topLeft(), areas[1].topRight());
    canvas.strokeLine(areas[2].topLeft(), areas[2].topRight());

    pos_->getScreen(std::trunc(width), static_cast<std::int64_t>(bars_->size()));
    for (std::size_t i = 0; i < painters_.size(); ++i) painters_[i]->Paint(canvas, areas[i]);
    const std::int64_t cursor = pos_->end() - pos_->begin();
    for (auto& p : painters_) p->DrawTitle(canvas, pos_->begin() + cursor);
    painters_.front()->DrawCursor(canvas, cursor);
  }

  const std::vector<std::unique_ptr<Quotation_IndicatorBase>>& painters() const { return painters_; }

 private:
  std::shared_ptr<Quotation_IndicatorPos> pos_ = std::make_shared<Quotation_IndicatorPos>();
  std::vector<std::unique_ptr<Quotation_IndicatorBase>> painters_;
  Quotation_IndicatorBase::BarList bars_;
};

std::size_t shotColourCount(const QImage& image) {
  std::set<QRgb> colours;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); y += 2)
    for (int x = 0; x < rgb.width(); x += 2) colours.insert(rgb.pixel(x, y));
  return colours.size();
}

TEST(IndicatorScreenshots, EveryIndicatorUnderAveragesAndVolume) {
  testsupport::ChartHost host;
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kBill));

  struct Shot {
    std::string name;
    std::uint64_t chartType;
    std::int64_t indicator;
  };
  std::vector<Shot> shots = {{"ma-candles-vol", Quotation_KLine::kCandles, -1},
                             {"ma-bars-vol", Quotation_KLine::kBars, -1},
                             {"ma-close-line-vol", Quotation_KLine::kCloseLine, -1}};
  for (std::int64_t i = 0; i < Quotation_IndicatorTable::kCount; ++i) {
    std::string key(Quotation_IndicatorTable::keyOf(i));
    shots.push_back({"indicator-" + std::to_string(100 + i).substr(1) + "-" + key.substr(key.find('_') + 1),
                     Quotation_KLine::kCandles, i});
  }

  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    auto page = Quotation_PageMain::create<IndicatorShotPage>(host.view().paintRect(), shot.chartType, shot.indicator);
    host.view().setMainGraph(page);
    ASSERT_TRUE(host.waitFor([&] {
      const auto data = host.commodityData();
      return data && data->dayKLine && data->dayKLine->size() >= 120;
    }));
    const QImage picture = host.screenshot(shot.name);
    EXPECT_GT(shotColourCount(picture), 8u);
    for (const auto& painter : page->painters()) {
      ASSERT_FALSE(painter->data().empty()) << painter->indicatorName();
      EXPECT_EQ(painter->data().front().size(), 120u) << painter->indicatorName();
    }
  }
}

}  // namespace
