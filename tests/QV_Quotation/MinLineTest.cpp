// The minute-line chart and page: the price scale and its rows, the time
// axis over the trading sections, the open-interest range, the trace (flat
// up to the market's clock without touching the cache), the cursor and its
// box, the page's layout and title, its requests, and the store's choice of
// the server's minute interval.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawMinLine.h"
#include "QV_Quotation/Page/Quotation_PageMinLine.h"
#include "StoreFixture.h"
#include "platform/ui/Canvas.h"
#include "support/ChartHost.h"

using platform::ui::RecordingCanvas;
namespace minline_test_text = Quotation_ChartText;

namespace {

// The three keys cover the cases the chart draws differently: an ordinary commodity, an index,
// which gets no average line, and a commodity on a quote market, whose cursor box is shorter. The
// types and the status in the notes take effect only through the deliveries in SetUp.
const Quotation_CommodityInfo kMinLineKey("01", "0101");       // market type 2
const Quotation_CommodityInfo kMinLineIndexKey("01", "0199");  // status 2
const Quotation_CommodityInfo kMinLineQuoteKey("02", "0201");  // market type 3
// One trading day serves points, sections, clocks and quotes alike, so no cached point falls
// outside the day being drawn unless a test gives it another date.
constexpr std::int32_t kMinLineDay = 20240105;

// The total is cumulative over the day, and the chart derives a point's own volume from the
// difference to the point before: totals 5 and 9 mean volumes 5 and 4. Price and average start out
// equal.
Quotation_MinLineData minLinePoint(std::int32_t hhmmss, float price, std::int64_t total, std::int32_t reserve = 500) {
  Quotation_MinLineData p;
  p.tradeDate = kMinLineDay;
  p.time = hhmmss;
  p.curPrice = p.averPrice = price;
  p.totalAmount = total;
  p.reserveCount = reserve;
  return p;
}

// Spans are in HHmm, while points and clocks use HHmmss: nine o'clock is 900 here and 90000 there.
struct MinLineSpan {
  std::int32_t begin;  // HHmm
  std::int32_t end;
};

// Each test puts the store into a state by delivering server answers, or by writing minute points
// straight into the cache, then paints into a recording canvas and examines the recorded
// operations. Layout getters such as rcPrice() and priceRows() are read after a paint, because
// they describe the last one.
class MinLineTest : public QuotationStoreTest {
 protected:
  // The base fixture has to run first, since it supplies the store used here. The default day has
  // 150 morning and 90 afternoon minutes, 240 in all, and the clock at 10:30:00 stands 90 minutes
  // after the open.
  void SetUp() override {
    QuotationStoreTest::SetUp();
    store->initializeData();  // the feed is made, not started: requests wait in its queue
    store->setRhColor(std::make_shared<Quotation_RHColor>(1));  // volume, reserve and price colours all differ
    // Tests tell the price trace, volume, grid and cursor apart by stroke colour alone, so they
    // compare against the same colour set the painters take from the store.
    colors = store->rhColor();
    deliver(marketListAnswer({{"01", 2}, {"02", 3}}));
    for (const char* market : {"01", "02"}) {
      setSections(market, {{900, 1130}, {1330, 1500}});
      setClock(market, 103000);
    }
    deliverProperty(kMinLineKey);
    deliverProperty(kMinLineIndexKey, 2);
    deliverProperty(kMinLineQuoteKey);
    store->setCurCommodityInfo(kMinLineKey);
  }

  // Sections are numbered from 1 to match the numbers 1 and 2 that deliverProperty gives each
  // commodity. With a single span number 2 has no section, and the axis counts just the one there
  // is: 900 to 1035 gives 95 minutes.
  void setSections(const std::string& market, const std::vector<MinLineSpan>& spans) {
    auto answer = std::make_shared<Quotation_TradeSectionResponseVO>();
    answer->marketID = market;
    int order = 0;
    for (const MinLineSpan& s : spans)
      answer->tradeSetionArray.push_back({++order, kMinLineDay, s.begin, kMinLineDay, s.end, kMinLineDay, 1});
    deliver(answer);
  }

  // The market clock decides how far the trace runs: points are filled up to it even where the
  // cache ends earlier. A test that needs a known number of points sets the clock before painting.
  void setClock(const std::string& market, std::int32_t hhmmss) {
    auto answer = std::make_shared<Quotation_DateTimeResponseVO>();
    answer->marketID = market;
    answer->date = kMinLineDay;
    answer->time = hhmmss;
    deliver(answer);
  }

  // A minFloat of 0.01 makes one tick a hundredth, which the price scale relies on for its two
  // decimals and for rounding each row to whole ticks. Delivering again for the same key replaces
  // the name, as the title test does.
  void deliverProperty(const Quotation_CommodityInfo& key, std::int32_t status = 1, const std::string& name = "白银") {
    auto answer = std::make_shared<Quotation_CommodityPropertyResponseVO>();
    Quotation_CommodityProperty p;
    p.marketID = key.marketID;
    p.commodityID = key.commodityID;
    p.commodityName = name;
    p.status = status;
    p.minFloat = 0.01;  // precision 2
    p.tradeSecNoArray = {1, 2};
    answer->commodityPropertyArray.push_back(p);
    deliver(answer);
  }

  // The reference is stored both as yesterday's balance price and as the opening price, so the two
  // agree unless a test separates them. The edit runs last and can therefore override any field
  // set here, including the fixed time of 10:30:00, which does not follow setClock.
  void deliverQuote(const Quotation_CommodityInfo& key, float reference, float high, float low,
                    const std::function<void(Quotation_Quote&)>& edit = {}) {
    auto answer = quoteAnswer(*key.marketID, *key.commodityID, reference);
    answer->quote.yesterBalancePrice = reference;
    answer->quote.openPrice = reference;
    answer->quote.highPrice = high;
    answer->quote.lowPrice = low;
    answer->quote.tradeDate = kMinLineDay;
    answer->quote.tradeTime = 103000;
    answer->quote.reserveCount = 500;
    if (edit) edit(answer->quote);
    deliver(answer);
  }

  // Writes the cache directly instead of delivering an answer. The whole array is replaced by a
  // new immutable one, so a pointer taken earlier still shows the old points, and an empty vector
  // leaves an empty array rather than a null pointer.
  void setMinLine(const Quotation_CommodityInfo& key, std::vector<Quotation_MinLineData> points) {
    store->caches().updateCommodity(key, [&](Quotation_CommodityData& d) {
      d.minLineArray = std::make_shared<const std::vector<Quotation_MinLineData>>(std::move(points));
      return true;
    });
  }

  // A full paint also lays the chart out for the given rectangle and builds the series, so it must
  // come before any tap, coordinate conversion or overlay call in a test.
  std::vector<RecordingCanvas::Op> paint(Quotation_DrawMinLine& painter, const QRectF& rc) {
    RecordingCanvas canvas;
    painter.paintWithContextRef(canvas, rc);
    return canvas.ops();
  }

  // The cursor is drawn in a pass of its own that takes no rectangle: it uses the layout left by
  // the last full paint. With no cursor shown it records nothing.
  static std::vector<RecordingCanvas::Op> overlay(Quotation_DrawMinLine& painter) {
    RecordingCanvas canvas;
    painter.paintOther(canvas);
    return canvas.ops();
  }

  // A chart rectangle of width 375 whose price area holds `rows` rows (an
  // even number) and whose volume area holds `volumeRows`, when both fit one
  // height; the price rows win otherwise.
  static QRectF rectForPriceRows(const Quotation_DrawMinLine& painter, int rows) {
    // Works backwards from the rows to the chart height, taking the price area as 70 percent of
    // the chart less half a text line. With a font height of 12 and 6 rows the price area needs
    // 108 + 1 = 109, and (109 + 6) / 0.7 rounds up to 165. Callers assert priceRows() afterwards,
    // since the result depends on that split.
    const int f = painter.fontHeight();
    const double priceHeight = std::ceil(1.5 * rows * f) + 1;
    return QRectF(0, 0, 375, std::ceil((priceHeight + f / 2) / 0.7));
  }

  // Returns two entries per line, in drawing order: segment i starts at index 2i and ends at 2i +
  // 1. Six segments therefore give 12 points.
  std::vector<QPointF> segmentsIn(const std::vector<RecordingCanvas::Op>& ops, const QColor& color) const {
    std::vector<QPointF> ends;
    for (const auto& op : ops)
      if (op.kind == RecordingCanvas::Kind::Line && op.state.strokeColor == color) {
        ends.push_back(op.points[0]);
        ends.push_back(op.points[1]);
      }
    return ends;
  }

  // The value drawn right after a caption of the cursor box.
  static QString boxValue(const std::vector<RecordingCanvas::Op>& ops, const char* key) {
    // Depends on the box drawing each value directly after its caption, with no other operation in
    // between. A missing caption yields a marker text, so the comparison fails with a readable
    // message.
    const QString caption = minline_test_text::localized(key);
    for (std::size_t i = 0; i + 1 < ops.size(); ++i)
      if (ops[i].kind == RecordingCanvas::Kind::Text && ops[i].text == caption) return ops[i + 1].text;
    return QStringLiteral("<none>");
  }

  // A touch in the middle of the price area over point i (touches count in
  // whole points).
  static QPointF tapOver(const Quotation_DrawMinLine& painter, double i) {
    // Inverts the axis: the first point lies one inside the left edge and the last one inside the
    // right. With an area at x 40, 302 wide and 241 points, index 60 gives 41 + 60 * 300 / 240 =
    // 116. The index may lie beyond the last traded point, but the axis needs at least two points
    // and a finished paint.
    const QRectF& price = painter.rcPrice();
    return QPointF(std::ceil(price.x() + 1 + i * (price.width() - 2) / static_cast<double>(painter.minLineNum() - 1)),
                   price.center().y());
  }

  static bool hasText(const std::vector<RecordingCanvas::Op>& ops, const QString& text) {
    return std::any_of(ops.begin(), ops.end(), [&](const auto& op) { return op.text == text; });
  }

  std::shared_ptr<const Quotation_RHColor> colors;
};

}  // namespace

// ---- scales ------------------------------------------------------------------------

TEST_F(MinLineTest, WorkedExampleRowsColoursAndPercentages) {
  // The high is 0.30 from the reference and the low only 0.05. The larger distance is applied to
  // both sides, giving 9.70 to 10.30 with the reference in the middle row.
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  setMinLine(kMinLineKey, {minLinePoint(90100, 10.0f, 5)});
  Quotation_DrawMinLine painter(kMinLineKey, store);
  const QRectF rc = rectForPriceRows(painter, 6);
  const auto ops = paint(painter, rc);
  ASSERT_EQ(painter.priceRows(), 6);
  EXPECT_NEAR(painter.maxPrice(), 10.30, 1e-5);
  EXPECT_NEAR(painter.minPrice(), 9.70, 1e-5);

  std::vector<QString> labels;
  std::vector<QString> rates;
  std::vector<QColor> labelColours;
  const QRectF price = painter.rcPrice();
  for (const auto& op : ops) {
    // Position tells the texts apart: anything lower than the price area belongs to the volume
    // part or the time axis, texts left of the area are prices, and those at its right edge are
    // percentages.
    if (op.kind != RecordingCanvas::Kind::Text || op.points[0].y() > price.bottom()) continue;
    if (op.points[0].x() < price.x()) {
      labels.push_back(op.text);
      labelColours.push_back(op.color);
    } else if (op.points[0].x() == std::trunc(price.right() + 2)) {
      rates.push_back(op.text);
      // Holds only if each row draws its price before its percentage, because the last colour
      // collected must belong to the same row.
      EXPECT_EQ(op.color, labelColours.back()) << "the percentage takes its row's colour";
    }
  }
  EXPECT_EQ(labels, (std::vector<QString>{"10.30", "10.20", "10.10", "10.00", "9.90", "9.80", "9.70"}));
  // Percentages on the scale carry no sign: 9.70 against 10.00 shows 3.00%, and only the colour
  // tells a fall from a rise. The cursor box, by contrast, does show a minus.
  EXPECT_EQ(rates, (std::vector<QString>{"3.00%", "2.00%", "1.00%", "0.00%", "1.00%", "2.00%", "3.00%"}));
  const std::vector<QColor> expected{colors->clIncrease(), colors->clIncrease(), colors->clIncrease(),
                                     colors->clEqual(),    colors->clDecrease(), colors->clDecrease(),
                                     colors->clDecrease()};
  EXPECT_EQ(labelColours, expected);
  // The reference row has a second grid line one point under its own.
  const double referenceRow = price.y() + 3 * price.height() / 6;
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const auto& op) {
    return op.kind == RecordingCanvas::Kind::Line && op.state.strokeColor == colors->clGrid() &&
           op.points[0] == QPointF(price.x(), referenceRow + 1);
  }));

  // The first range, before the grid widens it to whole ticks per row.
  painter.getMaxMinPrice();
  // The span of 0.60 is 60 ticks, 10 for each of the 6 rows, so there was nothing to widen and the
  // first range equals the final one.
  EXPECT_NEAR(painter.maxPrice(), 10.30, 1e-5);
  EXPECT_NEAR(painter.minPrice(), 9.70, 1e-5);
}

TEST_F(MinLineTest, RangeBeforeTheFirstTradeAndCentreOnTheOpening) {
  // The first range and the centre are checked separately because they can differ: with a quote at
  // 09:00:00 the first range stays 9.70 to 10.30 around the reference, while the final one is
  // centred on the opening price of 10.10.
  struct Case {
    const char* name;
    float high, low, cur, open;
    std::int32_t time;
    double firstMax, firstMin;  // getMaxMinPrice
    double centre;              // of the final range
  };
  // Without a trade there is no high or low to measure, so the first range runs from zero to twice
  // the reference. The last two rows show that centring on the opening needs both a current price
  // and a time of exactly 90000.
  const Case cases[] = {
      {"no trade yet", 0, 0, 0, 0, 103000, 20.00, 0.00, 10.00},
      {"quote at 09:00:00 centres on the opening", 10.30f, 9.95f, 10.05f, 10.10f, 90000, 10.30, 9.70, 10.10},
      {"09:00:00 without a price keeps the reference", 10.30f, 9.95f, 0, 10.10f, 90000, 10.30, 9.70, 10.00},
      {"a later quote keeps the reference", 10.30f, 9.95f, 10.05f, 10.10f, 90001, 10.30, 9.70, 10.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deliverQuote(kMinLineKey, 10.00f, c.high, c.low, [&](Quotation_Quote& q) {
      q.curPrice = c.cur;
      q.openPrice = c.open;
      q.tradeTime = c.time;
    });
    Quotation_DrawMinLine painter(kMinLineKey, store);
    paint(painter, rectForPriceRows(painter, 6));
    ASSERT_EQ(painter.priceRows(), 6);
    EXPECT_NEAR((painter.maxPrice() + painter.minPrice()) / 2, c.centre, 1e-4);
    const double ticks = (painter.maxPrice() - painter.minPrice()) * 100;
    // Rounding comes before the remainder because the prices are not exact in binary. In the case
    // without trades the first span is 2000 ticks, which 6 does not divide, so the final one must
    // have at least 2004.
    EXPECT_NEAR(std::fmod(std::round(ticks), 6.0), 0.0, 1e-9) << "whole ticks per row: " << ticks;
    EXPECT_GE(painter.maxPrice() - painter.minPrice(), c.firstMax - c.firstMin - 1e-4);
    // Calling this after the paint puts the unwidened range back into the painter, so the checks
    // of the final range have to stand above it.
    painter.getMaxMinPrice();
    EXPECT_NEAR(painter.maxPrice(), c.firstMax, 1e-5);
    EXPECT_NEAR(painter.minPrice(), c.firstMin, 1e-5);
  }
}

TEST_F(MinLineTest, OpenInterestConstantAt500WithTwoVolumeRows) {
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  setMinLine(kMinLineKey, {minLinePoint(90100, 10.0f, 5), minLinePoint(90200, 10.1f, 9)});
  Quotation_DrawMinLine painter(kMinLineKey, store);
  const QRectF rc(0, 0, 375, 20 * painter.fontHeight());
  const auto ops = paint(painter, rc);
  ASSERT_EQ(painter.volumeRows(), 2);
  // A constant open interest would give a range of zero height, so it is opened by one on either
  // side: 500 becomes 499 to 501. The two rows are then labelled 501 and 500, and the lower bound
  // gets no label.
  EXPECT_EQ(painter.maxReserveCount(), 501);
  EXPECT_EQ(painter.minReserveCount(), 499);
  std::vector<QString> reserveLabels;
  for (const auto& op : ops)
    if (op.kind == RecordingCanvas::Kind::Text && op.points[0].x() == std::trunc(painter.rcVolume().right() + 1)) {
      reserveLabels.push_back(op.text);
      EXPECT_EQ(op.color, colors->clReserve());
    }
  EXPECT_EQ(reserveLabels, (std::vector<QString>{"501", "500"}));
  // The cumulative totals 5 and 9 are volumes of 5 and 4, so the maximum is 5 and not the day's
  // total of 9.
  EXPECT_EQ(painter.maxVolume(), 5) << "the largest volume of one point";
}

// ---- time axis ----------------------------------------------------------------------

TEST_F(MinLineTest, TimeAxisOverTheTradeSections) {
  // Positions are counted in trading minutes from the open, so the lunch break takes no room:
  // minute 150 is both 11:30 and 13:30 and carries a joint label.
  struct Case {
    const char* name;
    std::vector<MinLineSpan> spans;
    std::int64_t total;
    std::vector<std::int64_t> solid;   // minute candidates with a solid line
    std::vector<std::int64_t> dashed;  // with a dashed one
    std::vector<QString> labels;       // among those drawn
  };
  // Solid lines mark the ends of the sections and dashed ones the half hours between. In the
  // second case minute 90 would be a half hour, but it lies 5 minutes before the end at 95, so
  // neither list contains it.
  const Case cases[] = {
      {"morning and afternoon",
       {{900, 1130}, {1330, 1500}},
       240,
       {0, 150, 240},
       {30, 60, 90, 120, 180, 210},
       {"09:00", "09:30", "11:30/13:30", "15:00"}},
      {"a candidate 5 minutes before the end is the end", {{900, 1035}}, 95, {0, 95}, {30, 60}, {"09:00", "10:35"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSections("01", c.spans);
    deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
    Quotation_DrawMinLine painter(kMinLineKey, store);
    const auto ops = paint(painter, QRectF(0, 0, 375, 400));
    ASSERT_EQ(painter.totalMinNum(), c.total);

    // The x of a candidate: the end of its minute, the ends one point outside.
    const auto xOf = [&](std::int64_t t) {
      // Time indexes count minutes from 0, so the end of minute t has index t - 1. The open has no
      // minute before it and borrows index 0, and both outer lines are then moved one point
      // outwards.
      double x = static_cast<double>(painter.getXFromTimeIndex(t > 0 ? t - 1 : 0));
      if (t == 0) x -= 1;
      if (t == c.total) x += 1;
      return x;
    };
    std::set<double> solid;
    std::set<double> dashed;
    for (const auto& op : ops) {
      // Only vertical lines in the grid colour count, and an empty dash pattern means a solid
      // line. Sets are used so that a line drawn more than once at the same x counts once.
      if (op.kind != RecordingCanvas::Kind::Line || op.state.strokeColor != colors->clGrid()) continue;
      if (op.points[0].x() != op.points[1].x()) continue;
      (op.state.dashLengths.empty() ? solid : dashed).insert(op.points[0].x());
    }
    std::set<double> expectedSolid;
    for (const std::int64_t t : c.solid) expectedSolid.insert(xOf(t));
    std::set<double> expectedDashed;
    for (const std::int64_t t : c.dashed) expectedDashed.insert(xOf(t));
    EXPECT_EQ(solid, expectedSolid);
    EXPECT_EQ(dashed, expectedDashed);
    for (const QString& label : c.labels) EXPECT_TRUE(hasText(ops, label)) << label.toStdString();
  }
}

// ---- trace --------------------------------------------------------------------------

TEST_F(MinLineTest, TheLineRunsFlatToTheMarketClockWithoutTouchingTheCache) {
  struct Case {
    const char* name;
    std::vector<Quotation_MinLineData> cached;
    std::int32_t minuteDate, minuteTime;  // of the next minute request
  };
  const Case cases[] = {
      {"empty minute line", {}, 0, 0},
      {"two real points", {minLinePoint(90100, 10.0f, 3), minLinePoint(90200, 10.0f, 3)}, kMinLineDay, 90200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first point of the day is 09:01:00 at index 0, so 09:06:00 is index 5 and six points are
    // expected, however few are cached.
    setClock("01", 90600);  // point index 5
    deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
    setMinLine(kMinLineKey, c.cached);
    // Keeping this pointer allows the later comparison by identity: a painter that stored its
    // filled points would have put a new array in the cache, even if the contents looked alike.
    const auto before = store->getCommodityDataWithCommodityInfo(kMinLineKey)->minLineArray;

    Quotation_DrawMinLine painter(kMinLineKey, store);
    const auto ops = paint(painter, QRectF(0, 0, 375, 400));
    EXPECT_EQ(painter.curMinLineNum(), 6);
    const auto prices = segmentsIn(ops, colors->clMinLine());
    // Six points give six segments, each with a start and an end. All ends share one height
    // because the cached prices and the reference are both 10.00.
    ASSERT_EQ(prices.size(), 12u);
    const auto flat = static_cast<double>(painter.getYFromPrice(10.0));
    for (std::size_t k = 0; k < prices.size(); ++k) EXPECT_EQ(prices[k].y(), flat) << k;
    for (std::int64_t i = 0; i < 6; ++i)
      EXPECT_EQ(prices[static_cast<std::size_t>(2 * i + 1)].x(), static_cast<double>(painter.getXFromMinLineIndex(i)));
    EXPECT_EQ(painter.series().at(5).reserveCount, 500);

    const auto after = store->getCommodityDataWithCommodityInfo(kMinLineKey)->minLineArray;
    EXPECT_EQ(after, before) << "the cache entry is not written";
    EXPECT_EQ(after->size(), c.cached.size());

    // The next request must continue from the last point the server really sent. Had the filled
    // points been cached, it would start at 09:06:00 instead of 09:02:00, and the true minutes
    // between would never be fetched.
    Quotation_PageMinLine page(QRectF(0, 0, 375, 667));
    const std::size_t queued = store->feed()->sendThread().pendingRequests().size();
    page.askForDataOnce();
    const auto requests = store->feed()->sendThread().pendingRequests();
    // The first set of requests is a quote, the deals and the minute points, with the minute
    // request queued last, which is why the last entry is examined.
    ASSERT_EQ(requests.size(), queued + 3);
    const auto* minutes = dynamic_cast<const Quotation_MinDataRequestVO*>(requests.back().get());
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->date, c.minuteDate);
    EXPECT_EQ(minutes->time, c.minuteTime);
  }
}

TEST_F(MinLineTest, PointsWithoutAPriceOrOutsideTheDayAndTheIndexAverage) {
  setClock("01", 90400);
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  // The second price exceeds the day's high of 10.30, the third point has no price, and the fourth
  // repeats the total of 6, so it has no volume of its own.
  const std::vector<Quotation_MinLineData> points{minLinePoint(90100, 10.0f, 2), minLinePoint(90200, 10.5f, 4),
                                                  minLinePoint(90300, 0.0f, 6), minLinePoint(90400, 10.1f, 6)};
  setMinLine(kMinLineKey, points);
  Quotation_DrawMinLine painter(kMinLineKey, store);
  const auto ops = paint(painter, QRectF(0, 0, 375, 400));
  const auto prices = segmentsIn(ops, colors->clMinLine());
  ASSERT_EQ(prices.size(), 8u);
  EXPECT_EQ(prices[3].y(), prices[1].y()) << "10.50 lies above the day's high: the line stays level";
  EXPECT_EQ(prices[5].y(), static_cast<double>(painter.getYFromPrice(10.0))) << "no price: the reference";
  EXPECT_EQ(prices[7].y(), static_cast<double>(painter.getYFromPrice(10.1f)));
  EXPECT_EQ(painter.series().at(2).averPrice, 10.0f);

  // Volume bars for the points that traded; the average line point by point.
  std::size_t bars = 0;
  std::size_t average = 0;
  // Bars and the average line share the volume colour. A bar is recognised by being vertical and
  // starting just above the bottom of the volume area; every other segment is counted as part of
  // the average.
  const auto volumeLines = segmentsIn(ops, colors->clVolume());
  for (std::size_t k = 0; k + 1 < volumeLines.size(); k += 2) {
    const bool vertical =
        volumeLines[k].x() == volumeLines[k + 1].x() && volumeLines[k].y() == painter.rcVolume().bottom() - 1;
    (vertical ? bars : average) += 1;
  }
  EXPECT_EQ(bars, 3u);
  EXPECT_EQ(average, 4u);

  // An index has no average line.
  deliverQuote(kMinLineIndexKey, 10.00f, 10.30f, 9.95f);
  setMinLine(kMinLineIndexKey, points);
  Quotation_DrawMinLine index(kMinLineIndexKey, store);
  // Two ends for each of the three bars and nothing else in that colour, which shows that the
  // average line is missing.
  EXPECT_EQ(segmentsIn(paint(index, QRectF(0, 0, 375, 400)), colors->clVolume()).size(), 2 * bars);
}

// ---- cursor -------------------------------------------------------------------------

TEST_F(MinLineTest, CursorByTapLongPressAndDrag) {
  setClock("01", 91000);
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  std::vector<Quotation_MinLineData> points;
  // Adding 100 to an HHmmss time moves it one minute, which works here because the minutes stay
  // below 60. Prices rise by 0.01 a point, so the price under the cursor identifies its index.
  for (int i = 0; i < 10; ++i) points.push_back(minLinePoint(90100 + 100 * i, 10.0f + 0.01f * i, i + 1));
  setMinLine(kMinLineKey, points);
  int overlays = 0;
  Quotation_DrawMinLine painter(kMinLineKey, store, [&] { ++overlays; });
  paint(painter, QRectF(0, 0, 375, 400));
  ASSERT_EQ(painter.curMinLineNum(), 10);
  const auto at = [&](double i) { return tapOver(painter, i); };

  enum class Act { Tap, LongPress, Drag };
  // The steps share one painter and build on each other: each begins with the cursor the previous
  // one left, so neither their order nor a single step can be changed in isolation. An x of -1
  // means that no cursor is shown.
  struct Step {
    const char* name;
    Act act;
    QPointF point;
    std::int64_t x;  // curXPos afterwards
    bool redraws;    // the overlay
  };
  // A drag asks for an overlay redraw even when the cursor stays put, whereas a long press with a
  // cursor already shown asks for none.
  const Step steps[] = {
      {"a tap without a cursor shows it", Act::Tap, at(3), 3, true},
      {"a tap with a cursor hides it", Act::Tap, at(7), -1, true},
      {"a long press right of the last point takes the last", Act::LongPress, at(100), 9, true},
      {"dragging moves it", Act::Drag, at(5), 5, true},
      {"dragging right of the last point leaves it", Act::Drag, at(60), 5, true},
      {"a long press while shown changes nothing", Act::LongPress, at(2), 5, false},
      {"a finger above the chart changes nothing", Act::Drag, QPointF(at(1).x(), painter.rcPrice().y() - 1), 5, true},
      {"a finger under the chart changes nothing", Act::Drag, QPointF(at(1).x(), painter.rcVolume().bottom() + 1), 5,
       true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int overlaysBefore = overlays;
    // Starts as true so that an action missing from the switch would fail the check below it.
    bool repaint = true;
    switch (s.act) {
      case Act::Tap:
        repaint = painter.onSingleTapUp(s.point);
        break;
      case Act::LongPress:
        repaint = painter.onLongPress(s.point);
        break;
      case Act::Drag:
        repaint = painter.onPanVelocity(s.point);
        break;
    }
    EXPECT_FALSE(repaint) << "a cursor never repaints the chart";
    EXPECT_EQ(painter.curXPos(), s.x);
    if (s.x >= 0) {
      EXPECT_EQ(painter.curYPos(), painter.getYFromPrice(10.0f + 0.01f * static_cast<float>(s.x)));
    }
    EXPECT_EQ(overlays, overlaysBefore + (s.redraws ? 1 : 0));
  }

  // The cross-hair in the difference blend, the box over the chart.
  const auto ops = overlay(painter);
  // The last steps left the cursor on index 5, so the cross-hair is two lines and the box shows
  // 10.00 + 5 * 0.01 = 10.05.
  const auto lines = std::count_if(ops.begin(), ops.end(), [&](const auto& op) {
    return op.kind == RecordingCanvas::Kind::Line && op.state.blendMode == platform::ui::BlendMode::Difference &&
           op.state.strokeColor == colors->clCursor();
  });
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(boxValue(ops, "Price"), "10.05");
  painter.hideCursor();
  EXPECT_TRUE(overlay(painter).empty());
}

TEST_F(MinLineTest, CursorBoxByIntervalPriceAndTradeMode) {
  struct Case {
    const char* name;
    Quotation_CommodityInfo key;
    std::optional<std::string> tradeMode;
    std::int32_t interval;
    float price;  // of the point under the cursor; the reference is 10
    QString time, upRate, reserveCaption;
    int lines;  // box height in text lines
  };
  // The time follows from the index and the interval, not from the point's own time. Index 3 is
  // the end of the fourth interval: 4 * 60 seconds after nine is 09:04, and 4 * 30 seconds is
  // 09:02:00. The rate is signed: (9.875 - 10) / 10 is -1.25%.
  const Case cases[] = {
      {"minutes, at the reference", kMinLineKey, std::string("1"), 60, 10.0f, "09:04", "0.00%", "Storage", 15},
      {"30-second points, below", kMinLineKey, std::string("4"), 30, 9.875f, "09:02:00", "-1.25%", "Order", 15},
      {"quote trade mode", kMinLineQuoteKey, std::string("3"), 60, 10.1f, "09:04", "1.00%", "", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->setCurTradeModeID(c.tradeMode);
    auto interval = std::make_shared<Quotation_MinLineIntervalResponseVO>();
    interval->timeInterval = c.interval;
    deliver(interval);
    deliverQuote(c.key, 10.00f, 10.30f, 9.70f);
    std::vector<Quotation_MinLineData> points;
    // Only the point under the cursor takes the case's price. Totals grow by 2, so every point has
    // a volume of 2, the value expected in the box.
    for (int i = 0; i < 8; ++i) points.push_back(minLinePoint(90100 + 100 * i, i == 3 ? c.price : 10.0f, 2 * i + 2));
    setMinLine(c.key, points);
    Quotation_DrawMinLine painter(c.key, store);
    paint(painter, QRectF(0, 0, 375, 400));
    EXPECT_EQ(painter.rcLabel().height(), c.lines * painter.fontHeight());
    painter.onSingleTapUp(tapOver(painter, 3));
    ASSERT_EQ(painter.curXPos(), 3);
    const auto ops = overlay(painter);
    EXPECT_EQ(boxValue(ops, "Time"), c.time);
    EXPECT_EQ(boxValue(ops, "UpRate"), c.upRate);
    if (c.reserveCaption.isEmpty()) {
      EXPECT_FALSE(hasText(ops, minline_test_text::localized("Balance"))) << "a quote market shows four pairs";
    } else {
      EXPECT_EQ(boxValue(ops, c.reserveCaption.toUtf8().constData()), "500");
      EXPECT_EQ(boxValue(ops, "Volume"), "2");
    }
  }

  // A reference of 0 has no rate to show.
  Quotation_DrawMinLine painter(kMinLineKey, store);
  // The commodity still has the points cached by the second case. The chart is first drawn with a
  // valid reference so that there is a cursor to show, and only then does the reference drop to 0,
  // which cannot serve as a divisor.
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.70f);
  paint(painter, QRectF(0, 0, 375, 400));
  painter.onSingleTapUp(tapOver(painter, 3));
  deliverQuote(kMinLineKey, 0.0f, 10.30f, 9.70f);
  paint(painter, QRectF(0, 0, 375, 400));  // no trace: the points drawn last stay
  EXPECT_EQ(boxValue(overlay(painter), "UpRate"), "--");
}

TEST_F(MinLineTest, CoordinatesOfDegenerateAxesUseTheLeftEdge) {
  // With a single point, the usual divisor of point count minus one is zero. Both conversions to x
  // then fall back to the left edge, and every x maps to index 0.
  setSections("01", {{900, 901}});  // one trading minute
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  Quotation_DrawMinLine painter(kMinLineKey, store);
  paint(painter, QRectF(0, 0, 375, 400));
  ASSERT_EQ(painter.totalMinNum(), 1);
  const auto left = static_cast<std::int64_t>(painter.rcPrice().x() + 1);
  EXPECT_EQ(painter.getXFromTimeIndex(0), left);
  EXPECT_EQ(painter.getXFromMinLineIndex(0), left);
  EXPECT_EQ(painter.getMinLineIndexFromX(left + 50), 0);

  // A chart narrower than its margins: no division by its inner width.
  setSections("01", {{900, 1130}});
  Quotation_DrawMinLine narrow(kMinLineKey, store);
  paint(narrow, QRectF(0, 0, narrow.fontWidth() * 9 + 30, 400));
  // The conversions work with the area's width less 2, so this asserts that the chart really is
  // narrow enough for that inner width to be zero or negative before the fallback is tested.
  ASSERT_LE(narrow.rcPrice().width(), 2);
  EXPECT_EQ(narrow.getMinLineIndexFromX(200), 0);
  EXPECT_EQ(narrow.getXFromMinLineIndex(50), static_cast<std::int64_t>(narrow.rcPrice().x() + 1));
}

// ---- the page -----------------------------------------------------------------------

TEST_F(MinLineTest, PageLayoutByOrientation) {
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  setMinLine(kMinLineKey, {minLinePoint(90100, 10.0f, 5)});
  struct Case {
    const char* name;
    QRectF rect;
    bool landscape;
  };
  // Landscape requires the width to exceed the height, so equal sides count as portrait.
  const Case cases[] = {
      {"portrait", QRectF(0, 0, 375, 667), false},
      {"landscape", QRectF(0, 0, 667, 375), true},
      {"square is portrait", QRectF(0, 0, 400, 400), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is given only a rectangle and takes its commodity from the store's current one, set
    // in SetUp. Its areas are compared after a paint.
    Quotation_PageMinLine page(c.rect);
    ASSERT_NE(page.drawQuote(), nullptr);
    RecordingCanvas canvas;
    Quotation_PaintContext context(canvas);
    page.paint(context);
    const double t = minline_test_text::lineHeight(page.titleFont());
    const double w = c.rect.width();
    const double h = c.rect.height();
    EXPECT_EQ(page.isH(), c.landscape);
    // In landscape the quote panel keeps its own width on the right with the title above it, and
    // the chart takes the full height of what is left. In portrait title, panel and chart are
    // stacked.
    if (c.landscape) {
      const double q = page.drawQuote()->getWidth();
      EXPECT_EQ(page.rcMinLine(), QRectF(0, 0, w - q, h));
      EXPECT_EQ(page.rcTitle(), QRectF(w - q, 0, q, t));
      EXPECT_EQ(page.rcQuote(), QRectF(w - q, t, q, h - t));
    } else {
      const double p = page.drawQuote()->getHeight();
      EXPECT_EQ(page.rcTitle(), QRectF(0, 0, w, t));
      EXPECT_EQ(page.rcQuote(), QRectF(0, t, w, p));
      EXPECT_EQ(page.rcMinLine().top(), page.rcQuote().bottom() + 1) << "one point below the panel";
      EXPECT_EQ(page.rcMinLine().height(), h - p - t - 1);
    }
    // The scroll zone covers the title and the quote panel together in both orientations and
    // leaves out the chart, where gestures move the cursor.
    EXPECT_EQ(page.scorllZoneRect(),
              QRectF(page.rcTitle().topLeft(), QSizeF(page.rcTitle().width(), t + page.rcQuote().height())));
    EXPECT_TRUE(hasText(canvas.ops(), "白银"));
    EXPECT_TRUE(hasText(canvas.ops(), "0101"));
  }
}

TEST_F(MinLineTest, PageTurnsHideTheCursorAndATitleShrinksForOnePaint) {
  deliverProperty(kMinLineKey, 1, "很长的商品名称很长的商品名称");
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  setMinLine(kMinLineKey, {minLinePoint(90100, 10.0f, 5), minLinePoint(90200, 10.1f, 8)});
  Quotation_PageMinLine page(QRectF(0, 0, 375, 667));
  // Repaints the page in a new rectangle and returns the pixel size used for the long name, or -1
  // if no text starts with it, so a title that was not drawn cannot pass for a small one.
  const auto titleSize = [&](const QRectF& rect) {
    page.setRect(rect);
    RecordingCanvas canvas;
    Quotation_PaintContext context(canvas);
    page.paint(context);
    for (const auto& op : canvas.ops())
      if (op.kind == RecordingCanvas::Kind::Text && op.text.startsWith(QStringLiteral("很长")))
        return op.font.pixelSize();
    return -1;
  };
  const int full = page.titleFont().pixelSize();
  EXPECT_EQ(titleSize(QRectF(0, 0, 375, 667)), full);
  Quotation_DrawMinLine& chart = *page.drawMinLine();
  page.onSingleTapUp(tapOver(chart, 1));
  ASSERT_EQ(chart.curXPos(), 1);

  // In landscape the title is only as wide as the quote panel, so the same text that fitted 375
  // points must shrink. The reduced size belongs to that paint; the page's own font is checked to
  // be unchanged.
  const int narrow = titleSize(QRectF(0, 0, 667, 375));
  EXPECT_LT(narrow, full) << "the name and code do not fit the panel's width";
  EXPECT_GE(narrow, 1);
  EXPECT_EQ(chart.curXPos(), -1) << "turned to landscape";
  EXPECT_EQ(page.titleFont().pixelSize(), full);
  EXPECT_EQ(titleSize(QRectF(0, 0, 375, 667)), full) << "the next paint starts from the page's font";

  // A title in a line of no width shrinks to 1 point and no further.
  EXPECT_EQ(titleSize(QRectF(0, 0, 2, 10)), 1);
}

TEST_F(MinLineTest, PageWaitsForThePropertyBeforeItsPanel) {
  const Quotation_CommodityInfo fresh("02", "0299");
  // This commodity has no property in the store yet. It must be made current before the page is
  // constructed, so that the page starts in its waiting state with the placeholder name and the
  // loading text.
  store->setCurCommodityInfo(fresh);
  Quotation_PageMinLine page(QRectF(0, 0, 375, 667));
  RecordingCanvas canvas;
  Quotation_PaintContext context(canvas);
  page.paint(context);
  EXPECT_TRUE(hasText(canvas.ops(), QString::fromUtf8(Quotation_PageMinLine::kNoName)));
  EXPECT_TRUE(hasText(canvas.ops(), minline_test_text::localized("LoadingData")));
  const Quotation_DrawMinLine* before = page.drawMinLine();

  deliverProperty(fresh, 1, "原油");
  canvas.clear();
  page.paint(context);
  EXPECT_NE(page.drawMinLine(), before) << "new painters once the property is known";
  EXPECT_TRUE(hasText(canvas.ops(), "原油"));
  EXPECT_FALSE(hasText(canvas.ops(), minline_test_text::localized("LoadingData")));
}

TEST_F(MinLineTest, RequestsOfTheFirstSetAndOfTheTimer) {
  // Sorts the queued requests by type: the quote's time, the deals' start, end and join flag, and
  // the date and time after which minute points are wanted.
  struct Asked {
    std::vector<std::string> quoteTimes;
    std::vector<std::tuple<std::int64_t, std::int64_t, bool>> bills;
    std::vector<std::pair<std::int32_t, std::int32_t>> minutes;
  };
  Quotation_PageMinLine page(QRectF(0, 0, 375, 667));
  // The feed is not running, so nothing leaves the queue. Remembering its length beforehand and
  // reading from there on isolates the requests of this one call.
  const auto ask = [&](bool once) {
    const std::size_t queued = store->feed()->sendThread().pendingRequests().size();
    once ? page.askForDataOnce() : page.askForDataOnTimer();
    Asked asked;
    const auto requests = store->feed()->sendThread().pendingRequests();
    for (std::size_t i = queued; i < requests.size(); ++i) {
      const auto* r = requests[i].get();
      if (const auto* q = dynamic_cast<const Quotation_QuoteRequestVO*>(r))
        asked.quoteTimes.push_back(q->time.value_or(""));
      if (const auto* b = dynamic_cast<const Quotation_BillDataRequestVO*>(r))
        asked.bills.emplace_back(b->startNum, b->endNum, b->isJoinCalculate);
      if (const auto* m = dynamic_cast<const Quotation_MinDataRequestVO*>(r)) {
        EXPECT_EQ(m->oneOrManyType, 1);
        EXPECT_EQ(m->commodityArray, std::vector<Quotation_CommodityInfo>{kMinLineKey});
        asked.minutes.emplace_back(m->date, m->time);
      }
    }
    return asked;
  };
  using Bill = std::tuple<std::int64_t, std::int64_t, bool>;
  using Minute = std::pair<std::int32_t, std::int32_t>;

  Asked first = ask(true);
  EXPECT_EQ(first.quoteTimes, std::vector<std::string>{"0"});
  // With no deals cached the start is -1 and the end 18. Once deals 1 to 25 are known, the request
  // starts at 26 and has the open end -1. The timer's requests differ from the first set in the
  // join flag.
  EXPECT_EQ(first.bills, std::vector<Bill>{Bill(-1, 18, false)});
  EXPECT_EQ(first.minutes, std::vector<Minute>{Minute(0, 0)});
  Asked timer = ask(false);
  EXPECT_EQ(timer.bills, std::vector<Bill>{Bill(-1, 18, true)});
  EXPECT_EQ(timer.minutes, std::vector<Minute>{Minute(0, 0)}) << "no point cached yet";

  // With a quote, deals 1 to 25 and two minute points cached.
  deliverQuote(kMinLineKey, 10.00f, 10.30f, 9.95f);
  const auto detail = std::make_shared<testsupport::DetailScreenDouble>();
  // Must precede the delivery of the deals; otherwise they would not be kept and the next request
  // could not continue at 26.
  store->setCommodityDetailVC(detail);  // deals are kept for an open detail screen
  auto deals = std::make_shared<Quotation_BillDataResponseVO>();
  deals->marketID = kMinLineKey.marketID;
  deals->commodityID = kMinLineKey.commodityID;
  for (int n = 1; n <= 25; ++n) {
    Quotation_BillData d;
    d.num = n;
    d.tradeDate = kMinLineDay;
    d.tradeTime = 90000 + n;
    d.curPrice = 10;
    deals->billDataArray.push_back(d);
  }
  deliver(deals);
  setMinLine(kMinLineKey, {minLinePoint(90100, 10.0f, 5), minLinePoint(90200, 10.1f, 8)});
  first = ask(true);
  // The time of the cached quote is sent as date and time joined into 14 digits; without a quote
  // it is "0".
  EXPECT_EQ(first.quoteTimes, std::vector<std::string>{"20240105103000"});
  EXPECT_EQ(first.bills, std::vector<Bill>{Bill(26, -1, false)});
  EXPECT_EQ(first.minutes, std::vector<Minute>{Minute(kMinLineDay, 90200)}) << "after the last point";
  timer = ask(false);
  EXPECT_EQ(timer.quoteTimes, std::vector<std::string>{"20240105103000"});
  EXPECT_EQ(timer.bills, std::vector<Bill>{Bill(26, -1, true)});
  // The timer asks for minute points only while none are cached, as the earlier call with (0, 0)
  // shows. The first set asks in both situations.
  EXPECT_TRUE(timer.minutes.empty()) << "the deals move a cached line";
}

// ---- the store ----------------------------------------------------------------------

TEST_F(MinLineTest, TheStoreTakesOnlyIntervalsThatDivideTheMinute) {
  struct Case {
    std::int32_t answer;
    std::int32_t kept;
  };
  // The answers go to one store in turn, and a rejected one leaves the previous interval in force:
  // 0 keeps 30, -5 keeps 60, and 7 and 90 keep 1. The closing 60 shows that a valid interval is
  // still taken after rejections.
  const Case cases[] = {{30, 30}, {0, 30}, {60, 60}, {-5, 60}, {1, 1}, {7, 1}, {90, 1}, {60, 60}};
  ASSERT_EQ(store->minlineInterval(), 60);
  for (const Case& c : cases) {
    auto answer = std::make_shared<Quotation_MinLineIntervalResponseVO>();
    answer->timeInterval = c.answer;
    deliver(answer);
    EXPECT_EQ(store->minlineInterval(), c.kept) << c.answer;
  }
}
