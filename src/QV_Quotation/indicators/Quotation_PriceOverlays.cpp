/*
 * Draws the price bars as candles, open-high-low-close bars or a close line, and computes and
 * draws the MA, BOLL, EXPMA, MIKE and SAR overlays above them. The overlays derive from
 * Quotation_KLine: Calculate fills the lines in m_data, and Paint runs Quotation_KLine::Paint
 * before it draws those lines. That base Paint calls GetMaxMin, where some overlays widen m_max
 * and m_min past the prices, so bars and lines share one scale. BOLL and SAR also carry running
 * state from one Calculate to the next, which has to match the bar where computeFrom() resumes.
 */
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace {

constexpr std::int64_t kBollPeriod = 10;
constexpr float kBollWidthFactor = 1.805f;
constexpr std::int64_t kMikePeriod = 12;
constexpr std::int64_t kSarPeriod = 5;
constexpr float kSarStartFactor = 0.02f;
constexpr float kSarFactorStep = 0.02f;
constexpr float kSarFactorLimit = 0.2f;
// Start value of the SAR scans, negated for the highest high, so that the first bar scanned
// replaces it.
constexpr float kSarNoExtreme = 1e36f;

}  // namespace

// ---- price bars -------------------------------------------------------------

Quotation_KLine::Quotation_KLine(std::shared_ptr<Quotation_IndicatorPos> pos, std::uint64_t iLineType,
                                 std::int64_t iPrecision)
    : Quotation_IndicatorBase(std::move(pos), iPrecision), m_iLineType(iLineType) {
  m_strIndicatorName = "KLine";
}

// The bar drawing turns prices into positions through m_max and m_min, so GetMaxMin has to run
// before it. A line type other than kBars and kCloseLine is drawn as candles.
void Quotation_KLine::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  GetMaxMin();
  DrawCoordinate(canvas, m_iPrecision);
  // Bars whose prices lie outside the range (no-trade bars with zero prices)
  // stay inside the area.
  canvas.saveState();
  canvas.clipToRect(m_rc);
  if (m_iLineType == kBars) drawUSA(canvas);
  else if (m_iLineType == kCloseLine) drawPolyLine(canvas);
  else drawKLine(canvas);
  canvas.restoreState();
}

// BOLL, EXPMA, MIKE and SAR have their own versions, which call GetPriceMaxMin first and then
// widen its result with GetValueMaxMin.
void Quotation_KLine::GetMaxMin() { GetPriceMaxMin(); }

// Scans the visible bars, raising m_max from 0 and lowering m_min from 1e8. If no bar has a
// positive price, m_max stays below m_min, and the m_max - m_min > 0 test in the drawing methods
// then draws nothing.
void Quotation_KLine::GetPriceMaxMin() {
  m_max = 0;
  if (m_pos->begin() > m_pos->end()) {
    m_min = 0;
    return;
  }
  m_min = 1e8;
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (visibleSpan(0, bars().size(), k0, k1)) {
    for (std::int64_t k = k0; k <= k1; ++k) {
      const Quotation_KLineData& b = bars()[k];
      // Bars without a positive price stay out of the range.
      const float hi = m_iLineType == kCloseLine ? b.closePrice : b.highPrice;
      const float lo = m_iLineType == kCloseLine ? b.closePrice : b.lowPrice;
      // Written as a negation so that a NaN price is skipped too.
      if (!(hi > 0)) continue;
      m_max = std::max<double>(m_max, hi);
      m_min = std::min<double>(m_min, lo);
    }
  }
  // A single flat price would leave a range without height to divide by, so it is opened by half
  // the price on both sides: 10 alone gives 5 to 15.
  if (m_max == m_min) {
    const double v = m_max;
    m_max = v + v * 0.5;
    m_min = v - v * 0.5;
  }
}

// Here unit is the price span of one point and x advances by ratio points per bar. Prices map to
// positions counted downwards from the top, cut to whole points by Trunc.
void Quotation_KLine::drawKLine(platform::ui::Canvas& canvas) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!(m_max - m_min > 0) || !hasValueArea() || !visibleSpan(m_pos->begin(), bars().size(), k0, k1)) return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  const auto h = static_cast<double>(halfBarWidth());
  const auto y = [&](float price) { return static_cast<double>(Trunc(valueY(price, unit))); };
  float x = barX(k0);
  for (std::int64_t k = k0; k <= k1; ++k, x += ratio) {
    const Quotation_KLineData& b = bars()[k];
    const auto xc = static_cast<double>(Trunc(x));
    canvas.setLineWidth(1);
    // With open equal to close the body has no height, so a horizontal stroke of the body's width
    // stands in for it.
    if (b.openPrice == b.closePrice) {
      canvas.setStrokeColor(m_scheme->clKLineEqual());
      canvas.strokeLine(QPointF(xc - h, y(b.openPrice)), QPointF(xc + h, y(b.closePrice)));
      canvas.strokeLine(QPointF(x, y(b.highPrice)), QPointF(x, y(b.lowPrice)));
    } else if (b.openPrice > b.closePrice) {
      canvas.setStrokeColor(m_scheme->clKLineDown());
      canvas.strokeLine(QPointF(xc, y(b.highPrice)), QPointF(xc, y(b.lowPrice)));
      canvas.setFillColor(m_scheme->clKLineDown());
      // Positions grow downwards, so with the open above the close the height y(close) - y(open)
      // does not go negative.
      canvas.fillRect(QRectF(xc - h, y(b.openPrice), 2 * h, y(b.closePrice) - y(b.openPrice)));
    } else {
      canvas.setStrokeColor(m_scheme->clKLineUp());
      // The rising body is only outlined, so the wick is drawn in two pieces, above and below it;
      // a single stroke from high to low would show through the body.
      canvas.strokeLine(QPointF(xc, y(b.highPrice)), QPointF(xc, y(b.closePrice)));
      canvas.strokeLine(QPointF(xc, y(b.openPrice)), QPointF(xc, y(b.lowPrice)));
      canvas.strokeRect(QRectF(xc - h, y(b.closePrice), 2 * h, y(b.openPrice) - y(b.closePrice)));
    }
  }
}

// The open is a tick to the left of the high-low stroke and the close a tick to the right. The
// colour does not depend on the bar's direction, so it is set once before the loop.
void Quotation_KLine::drawUSA(platform::ui::Canvas& canvas) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!(m_max - m_min > 0) || !hasValueArea() || !visibleSpan(m_pos->begin(), bars().size(), k0, k1)) return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  const auto h = static_cast<double>(halfBarWidth());
  const auto y = [&](float price) { return static_cast<double>(Trunc(valueY(price, unit))); };
  canvas.setStrokeColor(m_scheme->clUSALine());
  canvas.setLineWidth(1);
  float x = barX(k0);
  for (std::int64_t k = k0; k <= k1; ++k, x += ratio) {
    const Quotation_KLineData& b = bars()[k];
    const auto xc = static_cast<double>(Trunc(x));
    canvas.strokeLine(QPointF(xc, y(b.highPrice)), QPointF(xc, y(b.lowPrice)));
    canvas.strokeLine(QPointF(xc - h, y(b.openPrice)), QPointF(xc, y(b.openPrice)));
    canvas.strokeLine(QPointF(xc + h + 1, y(b.closePrice)), QPointF(xc, y(b.closePrice)));
  }
}

void Quotation_KLine::drawPolyLine(platform::ui::Canvas& canvas) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!(m_max - m_min > 0) || !hasValueArea() || !visibleSpan(m_pos->begin(), bars().size(), k0, k1)) return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  canvas.setStrokeColor(m_scheme->clPolyLine());
  canvas.setLineWidth(1);
  // -1 stands for no previous point: the first visible bar only records its position, and strokes
  // begin with the second.
  double px = -1;
  double py = -1;
  float x = barX(k0);
  for (std::int64_t k = k0; k <= k1; ++k, x += ratio) {
    const auto xc = static_cast<double>(Trunc(x));
    const auto y = static_cast<double>(Trunc(valueY(bars()[k].closePrice, unit)));
    if (px != -1 && py != -1) {
      // Three strokes side by side make the line three points thick.
      canvas.strokeLine(QPointF(px, py), QPointF(xc, y));
      const double run = x - px;
      // The two extra strokes are shifted across the line's main direction. With bars 8 points
      // apart, a move of 20 points is steep and shifts them sideways, while a move of 5 shifts
      // them up and down; shifting a steep line vertically would mostly cover itself.
      if (py - y > run || y - py > run) {
        canvas.strokeLine(QPointF(px - 1, py), QPointF(xc - 1, y));
        canvas.strokeLine(QPointF(px + 1, py), QPointF(xc + 1, y));
      } else {
        canvas.strokeLine(QPointF(px, py - 1), QPointF(xc, y - 1));
        canvas.strokeLine(QPointF(px, py + 1), QPointF(xc, y + 1));
      }
    }
    px = xc;
    py = y;
  }
}

// Draws a horizontal line at the close of the bar iPos places after the first visible one, using
// the range left by the last GetMaxMin. With a range of 8 to 12, a height of 110 and a text height
// of 10, a close of 11 lies 10 + 1 * 100 / 4 = 35 points below the top.
void Quotation_KLine::DrawCursor(platform::ui::Canvas& canvas, std::int64_t iPos) {
  beginDrawing(canvas);
  const std::int64_t k = m_pos->begin() + iPos;
  // Rejects positions outside the loaded bars, and an empty range, which would divide by zero
  // below.
  if (k < 0 || k >= barCount() || m_max == m_min) return;
  const double th = static_cast<double>(m_iTextH);
  const auto y = static_cast<double>(
      Trunc(m_rc.y() + th + (m_max - bars()[k].closePrice) * (m_rc.height() - th) / (m_max - m_min)));
  canvas.setStrokeColor(m_scheme->clCursor());
  canvas.setLineWidth(1);
  // Difference blending makes the line contrast with whatever lies under it; the mode is set back
  // afterwards so that later drawing is not affected.
  canvas.setBlendMode(platform::ui::BlendMode::Difference);
  canvas.strokeLine(QPointF(m_rc.x(), y), QPointF(m_rc.x() + m_rc.width(), y));
  canvas.setBlendMode(platform::ui::BlendMode::Normal);
}

// ---- moving averages --------------------------------------------------------

Quotation_MA::Quotation_MA(std::shared_ptr<Quotation_IndicatorPos> pos, std::uint64_t iLineType,
                           std::int64_t iPrecision)
    : Quotation_KLine(std::move(pos), iLineType, iPrecision) {
  m_strIndicatorName = "MA";
  m_iParam = {5, 10, 20, 30, 60};
  m_strParamName = prefixedNames("MA", m_iParam);
}

// The first m_iParam[i] - 1 entries have no full window behind them and are zeroed, so MA5 has its
// first value at index 4, which is also where Paint starts that line.
void Quotation_MA::Calculate() {
  sizeLines(m_iParam.size());
  for (std::size_t i = 0; i < m_iParam.size(); ++i) {
    zeroUpTo(m_data[i], m_iParam[i] - 1);
    AverageClose(m_iParam[i], m_data[i], i);
  }
  completed();
}

void Quotation_MA::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_KLine::Paint(canvas, rc);
  // The colour index wraps round, so a period list longer than kIndicatorColors still finds a
  // colour for every line.
  for (std::size_t i = 0; i < m_iParam.size(); ++i)
    DrawLine(canvas, line(i), m_iParam[i] - 1, m_scheme->clIndicator()[i % Quotation_RHColor::kIndicatorColors]);
}

// ---- Bollinger band ---------------------------------------------------------

Quotation_BOLL::Quotation_BOLL(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision)
    : Quotation_KLine(std::move(pos), kBars, iPrecision) {
  m_iPrecision = 2;
  m_iParam = {kBollPeriod};
  m_strIndicatorName = titleWithParams("BOLL", m_iParam);
  m_strParamName = {"MID", "UPPER", "LOWER"};
}

// Each squared distance needs an average, which itself needs n closes, so mid starts at bar n - 1
// and the band at 2n - 2. With n = 10 these are indexes 9 and 18, and fewer than 19 bars give
// empty lines.
void Quotation_BOLL::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t count = barCount();
  if (n < 1 || count < n || 2 * n - 2 >= count) return emptyLines(3);
  sizeLines(3);
  float* mid = m_data[0].data();
  float* upper = m_data[1].data();
  float* lower = m_data[2].data();
  const float* close = closes().data();
  const std::int64_t bandFrom = 2 * n - 2;
  zeroUpTo(m_data[0], n - 1);
  zeroUpTo(m_data[1], bandFrom);
  zeroUpTo(m_data[2], bandFrom);
  // The average's running sum in double and the sum of squared distances
  // from it in float, kept in slots 0 and 1, run side by side in one pass
  // from the band's first bar on; before it, the average alone.
  const auto dn = static_cast<double>(n);
  const auto fn = static_cast<float>(n);
  double sum = 0;
  float squares = 0;
  std::int64_t i = bandFrom;
  // The restored sums must belong to the windows ending just before computeFrom(), because the
  // first step removes the oldest term and then adds the new one. Earlier mid entries must survive
  // as well, since the step reads mid[k - n].
  if (computeFrom() > i) {
    restore(0, sum, squares);
    i = computeFrom();
  } else {
    for (std::int64_t k = 0; k < n - 1; ++k) sum += close[k];
    for (std::int64_t k = n - 1; k < bandFrom; ++k) {
      if (k > n - 1) sum -= close[k - n];
      sum += close[k];
      mid[k] = static_cast<float>(sum / dn);
    }
    // Loads n - 1 squared distances, bars 9 to 17 for n = 10, so that bar 18 completes the first
    // window with nothing to remove.
    for (std::int64_t j = n - 1; j <= 2 * n - 3; ++j) {
      const float d = close[j] - mid[j];
      squares += d * d;
    }
  }
  stepsKeepingLast(
      i, count,
      [&](std::int64_t k) {
        if (k > n - 1) sum -= close[k - n];
        sum += close[k];
        const auto average = static_cast<float>(sum / dn);
        mid[k] = average;
        // The distance is measured from this bar's own average, not from the newest one. A term
        // therefore keeps its value while it is in the window, and the same amount can be
        // subtracted n bars later; the result is not the plain standard deviation of the window.
        const float d = close[k] - average;
        squares = squares + d * d;
        if (k > bandFrom) {
          const float out = close[k - n] - mid[k - n];
          squares = squares - out * out;
        }
        // After a flat stretch the running sum may end a hair below 0; the
        // band then has width 0 rather than no value.
        const float w = std::sqrt((squares > 0 ? squares : 0.0f) / fn) * kBollWidthFactor;
        // With n = 10, squares = 40 and an average of 100, w is sqrt(4) * 1.805 = 3.61, so the
        // band runs from 96.39 to 103.61.
        upper[k] = average + w;
        lower[k] = average - w;
      },
      [&] { keep(0, sum, squares); });
  completed();
}

// The lines count only from index 2n - 2 on, so the zeros in front of the band do not pull the
// minimum down to 0.
void Quotation_BOLL::GetMaxMin() {
  GetPriceMaxMin();
  const std::int64_t from = 2 * m_iParam[0] - 2;
  for (std::size_t i = 0; i < 3; ++i) GetValueMaxMin(line(i), from);
}

// All three lines start with the band, so the mid values computed before index 2n - 2 are not
// drawn.
void Quotation_BOLL::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_KLine::Paint(canvas, rc);
  const std::int64_t from = 2 * m_iParam[0] - 2;
  for (std::size_t i = 0; i < 3; ++i) DrawLine(canvas, line(i), from, m_scheme->clIndicator()[i]);
}

// ---- exponential averages ---------------------------------------------------

Quotation_EXPMA::Quotation_EXPMA(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision)
    : Quotation_KLine(std::move(pos), kCandles, iPrecision) {
  m_strIndicatorName = "EXPMA";
  m_iParam = {5, 20, 50};
  m_strParamName = prefixedNames("MA", m_iParam);
}

// Periods and lines are matched by position: period i fills m_data[i], and GetMaxMin and Paint
// rely on the same index.
void Quotation_EXPMA::Calculate() {
  sizeLines(3);
  GetEXPMA<3>({m_iParam[0], m_iParam[1], m_iParam[2]}, {&m_data[0], &m_data[1], &m_data[2]});
  completed();
}

// Values before a line's first full period do not widen the range, although Paint draws the line
// from index 0.
void Quotation_EXPMA::GetMaxMin() {
  GetPriceMaxMin();
  for (std::size_t i = 0; i < m_iParam.size(); ++i) GetValueMaxMin(line(i), m_iParam[i] - 1);
}

void Quotation_EXPMA::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_KLine::Paint(canvas, rc);
  for (std::size_t i = 0; i < m_iParam.size(); ++i) DrawLine(canvas, line(i), 0, m_scheme->clIndicator()[i]);
}

// ---- MIKE -------------------------------------------------------------------

Quotation_MIKE::Quotation_MIKE(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision)
    : Quotation_KLine(std::move(pos), kBars, iPrecision) {
  m_iParam = {kMikePeriod};
  m_strIndicatorName = titleWithParams("MIKE", m_iParam);
  m_strParamName = {"WR", "MR", "SR", "WS", "MS", "SS"};
}

// The scan uses kMikePeriod and not m_iParam[0]. The two agree because the constructor copies the
// constant, so a different period has to be set in the constant.
void Quotation_MIKE::Calculate() {
  // The period is a constant: the window scan has a length the compiler knows.
  constexpr std::int64_t n = kMikePeriod;
  const std::int64_t count = barCount();
  if (count < n) return emptyLines(6);
  sizeLines(6);
  std::array<float*, 6> out{};
  for (std::size_t j = 0; j < 6; ++j) {
    zeroUpTo(m_data[j], n - 1);
    out[j] = m_data[j].data();
  }
  takeColumns({&Quotation_KLineData::lowPrice, &Quotation_KLineData::highPrice, &Quotation_KLineData::closePrice});
  const float* low = lows().data();
  const float* high = highs().data();
  const float* close = closes().data();
  // Each bar rescans its own window, so a resumed run needs no kept state.
  for (std::int64_t i = std::max(n - 1, computeFrom()); i < count; ++i) {
    // The n-bar lowest low and highest high, as min_element and max_element
    // find them (the first of equal values).
    float L = low[i - n + 1];
    float H = high[i - n + 1];
    for (std::int64_t k = i - n + 2; k <= i; ++k) {
      L = minOf(L, low[k]);
      H = maxOf(H, high[k]);
    }
    const float C = close[i];
    const float typ = (L + (C + H)) / 3;
    // For L = 8, H = 12 and C = 10, typ is 10 and the six lines are 12, 14, 16 above and 8, 6, 4
    // below.
    out[0][i] = typ + (typ - L);  // WR
    out[1][i] = (H - L) + typ;    // MR
    out[2][i] = (H + H) - L;      // SR
    out[3][i] = typ - (H - typ);  // WS
    out[4][i] = typ - (H - L);    // MS
    out[5][i] = (L + L) - H;      // SS
  }
  completed();
}

void Quotation_MIKE::GetMaxMin() {
  GetPriceMaxMin();
  for (std::size_t i = 0; i < 6; ++i) GetValueMaxMin(line(i), m_iParam[0]);
}

void Quotation_MIKE::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_KLine::Paint(canvas, rc);
  for (std::size_t i = 0; i < 6; ++i) DrawLine(canvas, line(i), m_iParam[0], m_scheme->clIndicator()[i]);
}

// ---- stop and reverse -------------------------------------------------------

Quotation_SAR::Quotation_SAR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision)
    : Quotation_KLine(std::move(pos), kCandles, iPrecision) {
  m_iParam = {kSarPeriod};
  m_strIndicatorName = titleWithParams("SAR", m_iParam);
  m_strParamName = {""};
}

// Follows the trend with a stop value per bar, below the price while rising and above it while
// falling. A close beyond the stop turns the trend; otherwise the stop moves towards the previous
// bar's high or low by the factor a.
void Quotation_SAR::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t count = barCount();
  // The starting trend is read from three closes, hence at least three bars in the period.
  if (count == 0 || n < 3 || count < n) return emptyLines(0);
  // The second line is not a curve: it holds each bar's trend marker, which the next step and
  // DrawSAR read.
  sizeLines(2);
  zeroUpTo(m_data[0], n - 1);
  zeroUpTo(m_data[1], n - 1);
  float* value = m_data[0].data();
  float* sign = m_data[1].data();
  // One pass over the bars themselves: a turn rescans the last n of them.
  const Quotation_KLineData* b = bars().data();
  const auto highest = [b](std::int64_t from, std::int64_t to) {
    float v = -kSarNoExtreme;
    for (std::int64_t k = from; k <= to; ++k) v = maxOf(v, b[k].highPrice);
    return v;
  };
  const auto lowest = [b](std::int64_t from, std::int64_t to) {
    float v = kSarNoExtreme;
    for (std::int64_t k = from; k <= to; ++k) v = minOf(v, b[k].lowPrice);
    return v;
  };

  // The factor grows on every bar that continues the trend; kept in slot 0.
  float a = kSarStartFactor;
  std::int64_t i = n;
  // Only the factor needs a slot, since the stop and marker of bar i - 1 are still in the two
  // lines. It must be the factor that bar i is about to use.
  if (computeFrom() > i) {
    a = static_cast<float>(kept(0));
    i = computeFrom();
  } else {
    // The last three closes of the first n bars set the starting marker. Closes 10, 11, 10.5 rise
    // and then fall, giving SAR_CDOWN, while three equal closes keep SAR_CUP. The stop then starts
    // at the highest high for a falling marker and at the lowest low for a rising one.
    const std::int64_t m = n - 1;
    const float c0 = b[m].closePrice;
    const float c1 = b[m - 1].closePrice;
    const float c2 = b[m - 2].closePrice;
    float start = SAR_CUP;
    if (c0 < c1) start = c1 <= c2 ? SAR_DOWN : SAR_CDOWN;
    else if (c0 > c1) start = c1 >= c2 ? SAR_UP : SAR_CUP;
    else if (c1 < c2) start = SAR_DOWN;
    else if (c1 > c2) start = SAR_UP;
    sign[m] = start;
    value[m] = (start == SAR_DOWN || start == SAR_CDOWN) ? highest(0, m) : lowest(0, m);
  }
  // The last value and marker, carried in registers.
  float s = value[i - 1];
  float mark = sign[i - 1];
  stepsKeepingLast(
      i, count,
      [&](std::int64_t k) {
        const bool rising = mark == SAR_UP || mark == SAR_CUP;
        // The comparison is strict, here and in the falling case, so a close exactly on the stop
        // continues the trend.
        if (rising && b[k].closePrice < s) {
          s = highest(k - n + 1, k);
          mark = SAR_CDOWN;
          a = kSarStartFactor;
        } else if (rising) {
          // The factor is used before it grows. After a turn to a stop of 10 with a previous high
          // of 12, the stop becomes 10 + 0.02 * 2 = 10.04, and the next bar that continues the
          // trend uses 0.04.
          s = s + a * (b[k - 1].highPrice - s);
          mark = SAR_UP;
          if (a < kSarFactorLimit) a = a + kSarFactorStep;
        } else if (b[k].closePrice > s) {
          s = lowest(k - n + 1, k);
          mark = SAR_CUP;
          a = kSarStartFactor;
        } else {
          s = s + a * (b[k - 1].lowPrice - s);
          mark = SAR_DOWN;
          if (a < kSarFactorLimit) a = a + kSarFactorStep;
        }
        value[k] = s;
        sign[k] = mark;
      },
      [&] { kept(0) = a; });
  completed();
}

void Quotation_SAR::GetMaxMin() {
  GetPriceMaxMin();
  // Calculate may have left no lines when there were too few bars.
  if (!m_data.empty()) GetValueMaxMin(line(0), m_iParam[0]);
  if (hasValueArea()) {
    // Room for dots of radius ratio / 2 at both ends.
    const auto r = static_cast<float>(m_max - m_min);
    // Converts the dot radius into a price: a range of 10 over 200 points with a ratio of 8 gives
    // 10 * 4 / 200 = 0.2 at each end.
    const double margin = r * (m_pos->ratio() / 2) / (m_rc.height() - static_cast<double>(m_iTextH));
    m_max += margin;
    m_min -= margin;
  }
}

void Quotation_SAR::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_KLine::Paint(canvas, rc);
  if (m_data.size() < 2) return;
  canvas.saveState();
  canvas.clipToRect(m_rc);
  DrawSAR(canvas, m_iParam[0] - 1, m_data[0], m_data[1]);
  canvas.restoreState();
}

void Quotation_SAR::DrawSAR(platform::ui::Canvas& canvas, std::int64_t iBegin, const Line& data, const Line& sign) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  // The shorter of the two lines limits the span, because value and marker are read at the same
  // index.
  if (!hasValueArea() || !(m_max - m_min > 0) || !visibleSpan(iBegin, std::min(data.size(), sign.size()), k0, k1))
    return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  const double radius = m_pos->ratio() / 2;
  // This is the left edge of the bar's slot; adding the radius, half of ratio, puts the dot in the
  // middle of it.
  float x = static_cast<float>(m_rc.x() + static_cast<double>(k0 - m_pos->begin()) * m_pos->ratio());
  for (std::int64_t k = k0; k <= k1; ++k, x += ratio) {
    const auto y = static_cast<float>(m_rc.y() + static_cast<double>(m_iTextH) + (m_max - data[k]) / unit);
    const QPointF centre(static_cast<double>(Trunc(static_cast<double>(Trunc(x)) + radius)),
                         static_cast<double>(Trunc(y)));
    // A falling trend gives filled dots and a rising one hollow dots; the bars where the trend
    // turned, in either direction, fall through to the last case with a colour of their own.
    if (sign[k] == SAR_DOWN) {
      canvas.setFillColor(m_scheme->clDecrease());
      canvas.fillCircle(centre, radius);
    } else if (sign[k] == SAR_UP) {
      canvas.setStrokeColor(m_scheme->clIncrease());
      canvas.strokeCircle(centre, radius);
    } else {
      canvas.setStrokeColor(m_scheme->clEqual());
      canvas.strokeCircle(centre, radius);
    }
  }
}
