// The indicator frame: the shared window, the value axis, line drawing, the
// title strip, the bar width and the table of indicators.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "QV_Quotation/indicators/IndicatorFixtures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace {

using platform::ui::RecordingCanvas;
using Kind = RecordingCanvas::Kind;

TEST(IndicatorWindow, FitsZoomWidthAndRightOffset) {
  struct Case {
    std::int64_t zoom;
    double width;
    std::int64_t bars, endPos;
    double ratio;
    std::int64_t screenCount, begin, end, endPosAfter, maxPos;
  };
  const Case cases[] = {
      {10, 300, 1000, 0, 0.5, 600, 400, 999, 0, 400},
      {11, 300, 1000, 0, 1, 300, 700, 999, 0, 700},
      {18, 300, 1000, 0, 8, 37, 963, 999, 0, 963},
      {2, 300, 5000, 0, 0.1f, 2999, 2001, 4999, 0, 2001},
      {6, 300, 5000, 0, 1.0f / 6, 1799, 3201, 4999, 0, 3201},
      // 40 bars on screen out of 100: an offset of 80 shows the oldest 40.
      {18, 320, 100, 80, 8, 40, 0, 39, 60, 60},
      // 150 is first clamped to 99, then to 60 in the same way.
      {18, 320, 100, 150, 8, 40, 0, 39, 60, 60},
      {18, 320, 100, -5, 8, 40, 60, 99, 0, 60},
      {18, 320, 100, 10, 8, 40, 50, 89, 10, 60},
      // All bars fit: no offset.
      {18, 320, 30, 10, 8, 40, 0, 29, 0, 0},
      {18, 320, 0, 0, 8, 40, 0, -1, 0, 0},
      {18, -5, 10, 0, 8, 0, 10, 9, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " width " << c.width << " bars " << c.bars
                                    << " offset " << c.endPos);
    Quotation_IndicatorPos pos;
    pos.setVirtualRatio(c.zoom);
    pos.setEndPos(c.endPos);
    pos.getScreen(c.width, c.bars);
    EXPECT_EQ(pos.ratio(), c.ratio);
    EXPECT_EQ(pos.screenCount(), c.screenCount);
    EXPECT_EQ(pos.begin(), c.begin);
    EXPECT_EQ(pos.end(), c.end);
    EXPECT_EQ(pos.endPos(), c.endPosAfter);
    EXPECT_EQ(pos.maxPos(), c.maxPos);
  }
}

// The frame's drawing operations on a rectangle, range and text height of
// the test's choosing; text is measured with the recording canvas's fixed
// metrics (a Latin character of a 10-pixel font is 5 wide).
struct FrameProbe : Quotation_IndicatorBase {
  explicit FrameProbe(std::shared_ptr<Quotation_IndicatorPos> pos = std::make_shared<Quotation_IndicatorPos>())
      : Quotation_IndicatorBase(std::move(pos), 2) {}
  void setUp(const QRectF& rc, double max, double min, std::int64_t textHeight) {
    m_rc = rc;
    m_max = max;
    m_min = min;
    fontHeight = textHeight;
    m_iTextH = textHeight;
    m_font = platform::ui::systemFont(10);
    m_fontReady = true;
    m_scheme = colorScheme();
  }
  void setLines(std::string name, std::vector<std::string> names, std::vector<Line> lines) {
    m_strIndicatorName = std::move(name);
    m_strParamName = std::move(names);
    m_data = std::move(lines);
  }
  using Quotation_IndicatorBase::DrawCoordinate;
  using Quotation_IndicatorBase::DrawLine;
  using Quotation_IndicatorBase::halfBarWidth;
};

std::vector<RecordingCanvas::Op> dashedLines(const RecordingCanvas& canvas) {
  std::vector<RecordingCanvas::Op> found;
  for (const auto& op : canvas.opsOf(Kind::Line))
    if (!op.state.dashLengths.empty()) found.push_back(op);
  return found;
}

QStringList texts(const RecordingCanvas& canvas) {
  QStringList found;
  for (const auto& op : canvas.opsOf(Kind::Text)) found << op.text;
  return found;
}

TEST(IndicatorValueAxis, StepsFirstValueAndSkippedLines) {
  // 0 to 100 over 200 points with a text height of 12, axis decimals 0: step
  // 33, first value 99 (too near the top), then 66 at y 75, 33 and 0 at the
  // bottom edge.
  {
    FrameProbe probe;
    probe.setUp(QRectF(50, 0, 200, 200), 100, 0, 12);
    RecordingCanvas canvas;
    probe.DrawCoordinate(canvas, 0);
    const auto lines = dashedLines(canvas);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].points[0], QPointF(50, 75));
    EXPECT_EQ(lines[0].points[1], QPointF(250, 75));
    EXPECT_EQ(lines[1].points[0].y(), 137);
    EXPECT_EQ(lines[2].points[0].y(), 200);
    EXPECT_EQ(texts(canvas), (QStringList{"66", "33", "0"}));
    const auto labels = canvas.opsOf(Kind::Text);
    EXPECT_EQ(labels[0].rect.topLeft(), QPointF(37, 69));  // right-aligned to x - 3, centred on the line
    EXPECT_EQ(canvas.opsOf(Kind::Line).size(), 6u);        // each with its tick
  }
  // 0.02 to 0.08, decimals 2: step 0.1 and first value 0, below the range.
  {
    FrameProbe probe;
    probe.setUp(QRectF(50, 0, 200, 200), 0.08, 0.02, 12);
    RecordingCanvas canvas;
    probe.DrawCoordinate(canvas, 2);
    EXPECT_TRUE(canvas.ops().empty());
  }
  // A range wholly below zero has its axis, from the highest multiple of the
  // step at or below its top: W%R from -97 to -3.2 (decimals 2, step 20)
  // from -20, and -10 to -5.5 (decimals 0, step 1) from -6.
  {
    FrameProbe probe;
    probe.setUp(QRectF(50, 0, 200, 200), -3.2, -97, 12);
    RecordingCanvas canvas;
    probe.DrawCoordinate(canvas, 2);
    EXPECT_EQ(texts(canvas), (QStringList{"-20.00", "-40.00", "-60.00", "-80.00"}));
    ASSERT_EQ(dashedLines(canvas).size(), 4u);
    EXPECT_EQ(dashedLines(canvas)[0].points[0].y(), 45);
  }
  {
    FrameProbe probe;
    probe.setUp(QRectF(50, 0, 200, 200), -5.5, -10, 12);
    RecordingCanvas canvas;
    probe.DrawCoordinate(canvas, 0);
    EXPECT_EQ(texts(canvas), (QStringList{"-6", "-7", "-8", "-9", "-10"}));
  }
}

TEST(IndicatorValueAxis, WalkEndsAndLabelsStopShrinking) {
  // Around 1e8 the step of 0.5 no longer changes a float: the walk ends
  // after its first line.
  FrameProbe high;
  high.setUp(QRectF(50, 0, 200, 200), 1e8 + 1, 1e8 - 1, 12);
  RecordingCanvas canvas;
  high.DrawCoordinate(canvas, 2);
  EXPECT_EQ(dashedLines(canvas).size(), 1u);

  // No room left of the area: the label font stops at 1 point.
  FrameProbe narrow;
  narrow.setUp(QRectF(2, 0, 200, 200), 100, 0, 12);
  RecordingCanvas small;
  narrow.DrawCoordinate(small, 0);
  const auto labels = small.opsOf(Kind::Text);
  ASSERT_FALSE(labels.empty());
  for (const auto& label : labels) EXPECT_EQ(label.font.pixelSize(), 1);
}

TEST(IndicatorLines, SegmentsOutsideTheRangeAreLeftOut) {
  auto pos = std::make_shared<Quotation_IndicatorPos>();
  pos->setRatio(10);
  pos->setBegin(0);
  pos->setEnd(4);
  FrameProbe probe(pos);
  probe.setUp(QRectF(0, 0, 100, 112), 25, 0, 12);  // 0.25 per point
  probe.setData(indicator_fixtures::share(indicator_fixtures::flat(5)));
  const Quotation_IndicatorBase::Line line = {5, 30, 5, 5, -3};
  RecordingCanvas canvas;
  probe.DrawLine(canvas, &line, 0, Qt::red);
  const auto segments = canvas.opsOf(Kind::Line);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].points[0], QPointF(25, 92));
  EXPECT_EQ(segments[0].points[1], QPointF(35, 92));

  // From a first bar past the bars, or over an area no higher than the title strip: nothing.
  RecordingCanvas none;
  probe.DrawLine(none, &line, 6, Qt::red);
  probe.setUp(QRectF(0, 0, 100, 12), 25, 0, 12);
  probe.DrawLine(none, &line, 0, Qt::red);
  EXPECT_TRUE(none.ops().empty());
}

TEST(IndicatorTitle, ValuesOfTheChosenBarUntilTheRightEdge) {
  struct Case {
    double width;
    std::int64_t index;
    std::vector<Quotation_IndicatorBase::Line> lines;
    QStringList shown;
    std::vector<double> xs;
  };
  const std::vector<Quotation_IndicatorBase::Line> lines = {{1, 2, 3}, {4, 5, 6}, {7}};
  const Case cases[] = {
      {200, 1, lines, {"T", "A:2.00", "5.00"}, {1, 18, 60}},
      // Past the last bar, or negative: the last bar.
      {200, 99, lines, {"T", "A:3.00", "6.00"}, {1, 18, 60}},
      {200, -1, lines, {"T", "A:3.00", "6.00"}, {1, 18, 60}},
      // "5.00" would end at 80, right of 70: it and all after it are left out.
      {70, 1, lines, {"T", "A:2.00"}, {1, 18}},
      {200, 0, {{}}, {"T"}, {1}},
      {200, 0, {}, {"T"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " index " << c.index);
    FrameProbe probe;
    probe.setUp(QRectF(0, 10, c.width, 100), 10, 0, 12);
    probe.setLines("T", {"A", "", "B"}, c.lines);
    RecordingCanvas canvas;
    probe.DrawTitle(canvas, c.index);
    EXPECT_EQ(texts(canvas), c.shown);
    const auto drawn = canvas.opsOf(Kind::Text);
    for (std::size_t i = 0; i < drawn.size() && i < c.xs.size(); ++i) {
      EXPECT_EQ(drawn[i].rect.x(), c.xs[i]);
      EXPECT_EQ(drawn[i].rect.y(), 10);
    }
    // The strip is cleared and filled first.
    ASSERT_EQ(canvas.opsOf(Kind::ClearRect).size(), 1u);
    EXPECT_EQ(canvas.opsOf(Kind::ClearRect)[0].rect, QRectF(1, 11, c.width - 2, 10));
  }
}

TEST(IndicatorBars, CandleHalfWidthIsOdd) {
  struct Case { std::int64_t zoom; std::int64_t half; };
  // Ratio 8: trunc(9 / 3) = 3; ratio 11: 4 made 3; ratio 2: wicks only.
  for (const Case c : {Case{18, 3}, Case{21, 3}, Case{12, 0}, Case{13, 1}, Case{15, 1}, Case{16, 1}, Case{60, 17}}) {
    auto pos = std::make_shared<Quotation_IndicatorPos>();
    pos->setVirtualRatio(c.zoom);
    pos->getScreen(300, 10);
    EXPECT_EQ(FrameProbe(pos).halfBarWidth(), c.half) << "ratio " << pos->ratio();
  }
}

TEST(IndicatorTable, TitlesLinesDecimalsAndKeys) {
  struct Row {
    const char* key;
    const char* title;
    std::vector<std::string> names;
    std::int64_t decimals;  // with price decimals 5 handed in
  };
  const Row rows[Quotation_IndicatorTable::kCount] = {
      {"Indicator_ASI", "ASI", {}, 2},
      {"Indicator_BIAS", "BIAS(6,12)", {"BIAS1", "BIAS2"}, 2},
      {"Indicator_BRAR", "BRAR(26)", {"AR", "BR"}, 2},
      {"Indicator_BOLL", "BOLL(10)", {"MID", "UPPER", "LOWER"}, 2},
      {"Indicator_CCI", "CCI", {}, 2},
      {"Indicator_CR", "CR(26,10,20,40)", {"CR", "a", "b", "c"}, 2},
      {"Indicator_DMA", "DMA(10,50)", {"DMA", "AMA"}, 2},
      {"Indicator_DMI", "DMI(7,6,5)", {"+DI", "-DI", "ADX", "ADXR"}, 2},
      {"Indicator_EMV", "EMV(14,9)", {"", "EMVMA"}, 2},
      {"Indicator_EXPMA", "EXPMA", {"MA5", "MA20", "MA50"}, 5},
      {"Indicator_KDJ", "KDJ(9,3,3)", {"K", "D", "J"}, 2},
      {"Indicator_MACD", "MACD(12,26,9)", {"DIF", "DEA", "MACD"}, 2},
      {"Indicator_MIKE", "MIKE(12)", {"WR", "MR", "SR", "WS", "MS", "SS"}, 5},
      {"Indicator_OBV", "OBV", {"", "MA12"}, 2},
      {"Indicator_PSY", "PSY", {"PSY12", "PSY24"}, 2},
      {"Indicator_ROC", "ROC(12,6)", {"", "ROCMA"}, 2},
      {"Indicator_RSI", "RSI(6,12,24)", {"RSI1", "RSI2", "RSI3"}, 2},
      {"Indicator_SAR", "SAR(5)", {""}, 5},
      {"Indicator_TRIX", "TRIX(12,9)", {"", ""}, 2},
      {"Indicator_VR", "VR(25,5)", {"", "MA"}, 2},
      {"Indicator_WR", "W%R(14,6)", {"WR1", "WR2"}, 2},
      {"Indicator_WVAD", "WVAD(6)", {""}, 2},
      {"Indicator_ORDER", "ORDER", {"MA5", "MA10"}, 0},
  };
  auto pos = std::make_shared<Quotation_IndicatorPos>();
  for (std::int64_t i = 0; i < Quotation_IndicatorTable::kCount; ++i) {
    const auto painter = Quotation_IndicatorTable::createIndicator(i, pos, 5);
    ASSERT_NE(painter, nullptr) << i;
    EXPECT_EQ(Quotation_IndicatorTable::keyOf(i), rows[i].key);
    EXPECT_EQ(painter->indicatorName(), rows[i].title);
    EXPECT_EQ(painter->paramNames(), rows[i].names) << rows[i].title;
    EXPECT_EQ(painter->precision(), rows[i].decimals) << rows[i].title;
    EXPECT_EQ(painter->pos(), pos);
  }
  for (const std::int64_t outside : {-1LL, 23LL}) {
    EXPECT_EQ(Quotation_IndicatorTable::createIndicator(outside, pos, 2), nullptr);
    EXPECT_TRUE(Quotation_IndicatorTable::keyOf(outside).empty());
  }
  const Quotation_MA ma(pos, Quotation_KLine::kBars, 3);
  EXPECT_EQ(ma.indicatorName(), "MA");
  EXPECT_EQ(ma.paramNames(), (std::vector<std::string>{"MA5", "MA10", "MA20", "MA30", "MA60"}));
  EXPECT_EQ(ma.precision(), 3);
  EXPECT_EQ(ma.lineType(), Quotation_KLine::kBars);
  const Quotation_VOL vol(pos, 4);
  EXPECT_EQ(vol.indicatorName(), "VOL");
  EXPECT_EQ(vol.paramNames(), (std::vector<std::string>{"MA5", "MA10"}));
  EXPECT_EQ(vol.precision(), 0);
}

}  // namespace
