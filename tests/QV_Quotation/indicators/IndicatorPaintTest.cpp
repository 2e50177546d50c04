// What the painters draw of the visible window: price range, bars, volume
// bars, MACD bars, SAR dots, the cursor, and that nothing odd reaches the
// drawing.

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "QV_Quotation/indicators/Quotation_Oscillators.h"
#include "QV_Quotation/indicators/IndicatorFixtures.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace indicator_fixtures;
using platform::ui::RecordingCanvas;
using Kind = RecordingCanvas::Kind;

const QRectF kArea(60, 20, 300, 150);

// The painter over `bars`, its window fitted to the area at `zoom`, painted.
struct Painted {
  std::shared_ptr<Quotation_IndicatorPos> pos = std::make_shared<Quotation_IndicatorPos>();
  Painter painter;
  RecordingCanvas canvas;

  Painted(std::int64_t id, Bars bars, std::int64_t zoom = 18, QRectF area = kArea) {
    pos->setVirtualRatio(zoom);
    pos->getScreen(area.width(), static_cast<std::int64_t>(bars.size()));
    painter = painterFor(id, 2, pos);
    painter->setData(share(std::move(bars)));
    painter->Paint(canvas, area);
  }
  std::size_t count(Kind kind) const { return canvas.opsOf(kind).size(); }
};

std::size_t barRects(const RecordingCanvas& canvas) {
  return canvas.opsOf(Kind::FillRect).size() + canvas.opsOf(Kind::StrokeRect).size();
}

TEST(IndicatorPriceRange, FlatWindowAndNoTradeWindow) {
  // One visible flat bar at 10: the range becomes 5 to 15.
  const Painted flatBar(kMA, {bar(10, 10, 10, 10)});
  EXPECT_EQ(flatBar.painter->maxValue(), 15);
  EXPECT_EQ(flatBar.painter->minValue(), 5);

  // Every visible bar without trade (zero high): 0 and 1e8, no axis, no bars.
  const Painted noTrade(kMA, {bar(0, 0, 0, 0), bar(0, 0, 0, 0)});
  EXPECT_EQ(noTrade.painter->maxValue(), 0);
  EXPECT_EQ(noTrade.painter->minValue(), 1e8);
  EXPECT_TRUE(noTrade.canvas.ops().empty());
}

TEST(IndicatorPriceBars, CandlesOfEachKind) {
  // Rising, falling and unchanged bars at 8 points per bar (half width 3).
  const Painted p(kMA, {bar(10, 12, 9, 11), bar(11, 11.5f, 9.5f, 10), bar(10, 10.5f, 9.5f, 10)});
  const auto strokes = p.canvas.opsOf(Kind::StrokeRect);
  const auto fills = p.canvas.opsOf(Kind::FillRect);
  ASSERT_EQ(strokes.size(), 1u);  // the rising bar's hollow body
  ASSERT_EQ(fills.size(), 1u);    // the falling bar's body
  EXPECT_EQ(strokes[0].rect.width(), 6);
  EXPECT_EQ(strokes[0].rect.x(), 64 - 3);  // centre trunc(60 + 4)
  EXPECT_EQ(fills[0].rect.x(), 72 - 3);
  EXPECT_EQ(fills[0].state.fillColor, Quotation_IndicatorBase::colorScheme()->clKLineDown());
  // The unchanged bar: a level stroke across the body and the wick at the centre.
  bool level = false;
  for (const auto& op : p.canvas.opsOf(Kind::Line))
    if (op.points[0] == QPointF(77, op.points[1].y()) && op.points[1].x() == 83) level = true;
  EXPECT_TRUE(level);
}

TEST(IndicatorVolumeBars, VolStopsAtANegativeVolumeOrderDoesNot) {
  Bars bars = rising(4);
  const std::int64_t amounts[] = {100, 200, -5, 300};
  for (std::size_t k = 0; k < 4; ++k) bars[k].totalAmount = bars[k].reserveCount = amounts[k];
  EXPECT_EQ(barRects(Painted(kVOL, bars).canvas), 2u);
  EXPECT_EQ(barRects(Painted(22, bars).canvas), 4u);

  // All volumes 0: no bars and no axis.
  for (auto& b : bars) b.totalAmount = 0;
  EXPECT_TRUE(Painted(kVOL, bars).canvas.ops().empty());
}

TEST(IndicatorVolumeBars, BarsStandOnTheBottomEdge) {
  const Painted p(kVOL, rising(3));
  const auto bars = p.canvas.opsOf(Kind::StrokeRect);
  ASSERT_EQ(bars.size(), 3u);
  for (const auto& b : bars) EXPECT_EQ(b.rect.bottom(), kArea.bottom() - 1);
  // The tallest (all equal) reaches the top of the value area.
  EXPECT_EQ(bars[0].rect.top(), kArea.top() + static_cast<double>(p.painter->textHeight()));
}

TEST(IndicatorMacd, BarsStayInsideTheAreaWhenAllValuesArePositive) {
  // An accelerating rise: DIF grows and DEA trails below it.
  std::vector<float> closes;
  for (int k = 0; k < 60; ++k) closes.push_back(10 + 0.05f * static_cast<float>(k * k));
  const Painted p(11, fromCloses(closes), 14);  // 4 points per bar: all 60 bars visible
  const auto& macd = p.painter->data()[2];
  for (std::size_t k = 33; k < macd.size(); ++k) ASSERT_GT(macd[k], 0) << k;
  EXPECT_EQ(p.painter->minValue(), 0);
  const double top = kArea.top() + static_cast<double>(p.painter->textHeight());
  std::size_t bars = 0;
  for (const auto& op : p.canvas.opsOf(Kind::Line)) {
    if (op.state.strokeColor != Quotation_IndicatorBase::colorScheme()->clIncrease()) continue;
    ++bars;
    for (const QPointF& end : op.points) {
      EXPECT_GE(end.y(), top);
      EXPECT_LE(end.y(), kArea.bottom());
    }
  }
  EXPECT_EQ(bars, 60u - 33u);

  // An area no higher than the title strip draws nothing.
  const Painted low(11, fromCloses(closes), 14, QRectF(60, 20, 300, 1));
  EXPECT_TRUE(low.canvas.ops().empty());
}

TEST(IndicatorMacd, ExactlyTheLongPeriodDrawsNothing) {
  const Painted p(11, rising(26));
  EXPECT_EQ(p.painter->maxValue(), 0);
  EXPECT_EQ(p.painter->minValue(), 0);
  EXPECT_TRUE(p.canvas.ops().empty());
}

TEST(IndicatorOverlays, TooFewBarsDrawPriceBarsOnly) {
  // SAR over 4 bars: candles, no dots; its title is SAR(5) alone.
  const Painted sar(17, rising(4));
  EXPECT_GT(sar.count(Kind::StrokeRect), 0u);
  EXPECT_EQ(sar.count(Kind::FillEllipse) + sar.count(Kind::StrokeEllipse), 0u);
  RecordingCanvas title;
  sar.painter->DrawTitle(title, 0);
  ASSERT_EQ(title.opsOf(Kind::Text).size(), 1u);
  EXPECT_EQ(title.opsOf(Kind::Text)[0].text, "SAR(5)");

  // BOLL over 18 bars: no lines and the title alone; over 19 one value per
  // band line, so still no segment.
  for (const int n : {18, 19}) {
    const Painted boll(3, rising(n));
    for (const auto& op : boll.canvas.opsOf(Kind::Line))
      EXPECT_TRUE(op.state.strokeColor == Quotation_IndicatorBase::colorScheme()->clUSALine() ||
                  op.state.strokeColor == Quotation_IndicatorBase::colorScheme()->clGrid())
          << n << " bars";
  }
  RecordingCanvas bollTitle;
  Painted(3, rising(18)).painter->DrawTitle(bollTitle, 0);
  ASSERT_EQ(bollTitle.opsOf(Kind::Text).size(), 1u);
  EXPECT_EQ(bollTitle.opsOf(Kind::Text)[0].text, "BOLL(10)");
}

TEST(IndicatorOverlays, SarDotsByMarker) {
  // Rising, then a turn down, then falling.
  const Painted p(17, fromCloses({10, 11, 12, 13, 14, 15, 5, 4, 3}));
  const auto colors = Quotation_IndicatorBase::colorScheme();
  const auto stroked = p.canvas.opsOf(Kind::StrokeEllipse);
  const auto filled = p.canvas.opsOf(Kind::FillEllipse);
  // Bars 4 and 5 rising, bar 6 turning, bars 7 and 8 falling.
  ASSERT_EQ(stroked.size(), 3u);
  ASSERT_EQ(filled.size(), 2u);
  EXPECT_EQ(stroked[0].state.strokeColor, colors->clIncrease());
  EXPECT_EQ(stroked[2].state.strokeColor, colors->clEqual());
  EXPECT_EQ(filled[0].state.fillColor, colors->clDecrease());
  EXPECT_EQ(stroked[0].rect.width(), 8);  // radius ratio / 2
}

TEST(IndicatorCursor, LineAtTheCloseInDifferenceMode) {
  Painted p(kMA, rising(10));
  auto* kline = dynamic_cast<Quotation_KLine*>(p.painter.get());
  ASSERT_NE(kline, nullptr);
  RecordingCanvas canvas;
  kline->DrawCursor(canvas, 3);
  const auto lines = canvas.opsOf(Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].state.blendMode, platform::ui::BlendMode::Difference);
  EXPECT_EQ(lines[0].points[0].x(), kArea.left());
  EXPECT_EQ(lines[0].points[1].x(), kArea.right());
  const double th = static_cast<double>(p.painter->textHeight());
  const double range = p.painter->maxValue() - p.painter->minValue();
  EXPECT_EQ(lines[0].points[0].y(),
            std::trunc(kArea.top() + th + (p.painter->maxValue() - 13) * (kArea.height() - th) / range));
  EXPECT_EQ(canvas.state().blendMode, platform::ui::BlendMode::Normal);

  RecordingCanvas none;
  kline->DrawCursor(none, 10);  // no such bar
  EXPECT_TRUE(none.ops().empty());
}

// Every painter over the fixture, flat bars and gaps, at a wide and a narrow
// zoom: every coordinate drawn is finite, and everything but the axis labels
// and ticks left of the area lies within the area's height.
TEST(IndicatorPaint, EveryPainterDrawsFiniteCoordinatesInsideItsArea) {
  for (std::int64_t id = kVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    for (const Bars& bars : {knownAnswerBars(), flat(90), withGaps(120)}) {
      for (const std::int64_t zoom : {4, 18}) {
        const Painted p(id, bars, zoom);
        SCOPED_TRACE(testing::Message() << p.painter->indicatorName() << " over " << bars.size() << " bars, zoom "
                                        << zoom);
        for (const auto& op : p.canvas.ops()) {
          for (const QPointF& pt : op.points) ASSERT_TRUE(std::isfinite(pt.x()) && std::isfinite(pt.y()));
          ASSERT_TRUE(std::isfinite(op.rect.x()) && std::isfinite(op.rect.y()) && std::isfinite(op.rect.width()) &&
                      std::isfinite(op.rect.height()));
          if (op.kind != Kind::Line || op.state.clip) continue;
          for (const QPointF& pt : op.points) {
            EXPECT_GE(pt.y(), kArea.top());
            EXPECT_LE(pt.y(), kArea.bottom());
          }
        }
      }
    }
  }
}

}  // namespace
