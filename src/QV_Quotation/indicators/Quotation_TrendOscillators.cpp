/*
 * Computes and paints five trend indicators from the price bars: MACD, DMI, DMA, TRIX and EMV.
 * Each constructor sets the periods and titles, Calculate turns the bars into the lines of m_data,
 * and Paint works out from the same periods where each line begins, so a start changed in one has
 * to be changed in the other. Calculate writes from computeFrom() on and relies on what the
 * previous run left: the earlier entries of its lines and the running sums held in numbered slots.
 */
#include <algorithm>
#include <cmath>

#include "QV_Quotation/indicators/Quotation_Oscillators.h"
#include "platform/ui/Canvas.h"

// ---- MACD -------------------------------------------------------------------

Quotation_MACD::Quotation_MACD(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {12, 26, 9};
  m_strIndicatorName = titleWithParams("MACD", m_iParam);
  m_strParamName = {"DIF", "DEA", "MACD"};
}

// Each average starts as a plain mean and goes on exponentially. With periods 12, 26 and 9 the
// short average is seeded at bar 11 and the long one at bar 25, DIF is taken from bar 26 on, and
// DEA is seeded at bar 34 with the mean of the nine DIF values of bars 26 to 34. From bar 35 on,
// nothing is left to fill and the short loop takes over.
void Quotation_MACD::Calculate() {
  const std::int64_t count = barCount();
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  const std::int64_t p2 = m_iParam[2];
  if (count == 0) return emptyLines(3);
  // A period below 1 has no mean to start from, and one longer than the bars never reaches its
  // seed. p1 + p2 may still exceed count: DEA then stays 0 and the MACD line equals DIF.
  for (const std::int64_t p : m_iParam)
    if (p < 1 || p > count) return emptyLines(3);
  // Every entry from computeFrom() on is written below.
  sizeLines(3);
  float* dif = m_data[0].data();
  float* dea = m_data[1].data();
  float* macd = m_data[2].data();
  const float f0 = 2.0f / static_cast<float>(p0 + 1);
  const float f1 = 2.0f / static_cast<float>(p1 + 1);
  // The running values, kept in slots 0 to 4, and the last DEA.
  float sum0 = 0;
  float sum1 = 0;
  float sum2 = 0;
  float shortAvg = 0;
  float longAvg = 0;
  std::int64_t n = computeFrom();
  if (n > 0) restore(0, sum0, sum1, sum2, shortAvg, longAvg);
  // DEA needs no slot, since its line still holds the value of bar n - 1. The short and long
  // averages do need slots, because DIF keeps only their difference.
  float lastDea = n > 0 ? dea[n - 1] : 0.0f;
  const float* close = closes().data();
  const auto keepState = [&] { keep(0, sum0, sum1, sum2, shortAvg, longAvg); };
  // While any of the sums still fills, each bar takes every case.
  const std::int64_t settled = std::min(std::max(p0, p1 + p2), count);
  for (; n < settled; ++n) {
    // Stored before the bar is taken, so the slots describe the bars up to count - 2. A later run
    // that starts at this bar can then take its close again without counting it twice.
    if (n == count - 1) keepState();
    const float c = close[n];
    if (n < p0) {
      sum0 += c;
      shortAvg = n == p0 - 1 ? sum0 / static_cast<float>(p0) : 0.0f;
    } else {
      shortAvg = shortAvg + (c - shortAvg) * f0;
    }
    if (n < p1) {
      sum1 += c;
      longAvg = n == p1 - 1 ? sum1 / static_cast<float>(p1) : 0.0f;
    } else {
      longAvg = longAvg + (c - longAvg) * f1;
    }
    // The long average is ready at bar p1 - 1, but DIF is still 0 there, so sum2 gathers exactly
    // p2 values, those of bars p1 to p1 + p2 - 1.
    const float d = (n < p0 - 1 || n < p1) ? 0.0f : shortAvg - longAvg;
    if (n < p1 + p2) {
      sum2 += d;
      lastDea = n == p1 + p2 - 1 ? sum2 / static_cast<float>(p2) : 0.0f;
    } else {
      // The constant factor 0.2, its product taken in double.
      lastDea = lastDea + static_cast<float>(static_cast<double>(d - lastDea) * 0.2);
    }
    dif[n] = d;
    dea[n] = lastDea;
    macd[n] = d - lastDea;
  }
  // Then the three exponential averages alone.
  stepsKeepingLast(
      n, count,
      [&](std::int64_t k) {
        // These steps repeat the else branches of the loop above and must stay equal to them, or a
        // bar's value would depend on which loop took it.
        const float c = close[k];
        shortAvg = shortAvg + (c - shortAvg) * f0;
        longAvg = longAvg + (c - longAvg) * f1;
        const float d = shortAvg - longAvg;
        lastDea = lastDea + static_cast<float>(static_cast<double>(d - lastDea) * 0.2);
        dif[k] = d;
        dea[k] = lastDea;
        macd[k] = d - lastDea;
      },
      keepState);
  completed();
}

void Quotation_MACD::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p1 = m_iParam[1];
  const std::int64_t p2 = m_iParam[2];
  // Starting the maximum at 0 matters to drawVertLine, which measures the zero level down from
  // m_max.
  m_max = 0;
  m_min = 10000;
  GetValueMaxMin(line(0), p1 - 1);
  GetValueMaxMin(line(1), p1 + p2 - 2);
  GetValueMaxMin(line(2), p1 + p2 - 2);
  // The zero level the bars stand on lies inside the range.
  m_min = std::min(m_min, 0.0);
  DrawCoordinate(canvas, 2);
  DrawLine(canvas, line(0), p1 - 1, m_scheme->clIndicator()[0]);
  DrawLine(canvas, line(1), p1 + p2 - 2, m_scheme->clIndicator()[1]);
  drawVertLine(canvas, line(2), p1 + p2 - 2, m_scheme->clIncrease(), m_scheme->clDecrease());
}

// Draws one vertical line per bar from the zero level to the bar's value; values of 0 and below
// take the down colour. unit is the value one pixel stands for. With m_max 3, m_min -1 and 256
// pixels below the title strip, zero lies 192 pixels down, unit is 4 / 256 = 0.015625, and a value
// of 1 reaches 64 pixels up.
void Quotation_MACD::drawVertLine(platform::ui::Canvas& canvas, const Line* data, std::int64_t iFirst,
                                  const QColor& up, const QColor& down) {
  const auto fh = static_cast<double>(fontHeight);
  // The checks are written as !(a > 0) so that a NaN range or height is turned away along with
  // zero and negative ones, before either is used as a divisor.
  if (!data || barCount() < iFirst || !(m_max - m_min > 0) || !(m_rc.height() - fh > 0)) return;
  std::int64_t a = 0;
  std::int64_t e = 0;
  if (!visibleSpan(iFirst, data->size(), a, e)) return;
  const double ratio = m_pos->ratio();
  const std::int64_t zero = Trunc(m_rc.y() + fh) + Trunc(m_max * (m_rc.height() - fh) / (m_max - m_min));
  const auto unit = static_cast<float>((m_max - m_min) / (m_rc.height() - fh));
  // Bars end inside the area below the title strip.
  const auto top = static_cast<double>(Trunc(m_rc.y() + fh));
  const double bottom = m_rc.y() + m_rc.height();
  const auto inArea = [&](double y) { return std::clamp(y, top, bottom); };
  // Half a bar width in, so the line stands in the middle of its bar. x gathers the fractional
  // widths and only the drawn X is cut to a whole pixel, which keeps the rounding from adding up.
  auto x = static_cast<float>(m_rc.x() + ratio * 0.5 + static_cast<double>(a - m_pos->begin()) * ratio);
  for (std::int64_t i = a; i <= e; ++i) {
    const float v = (*data)[i];
    canvas.setStrokeColor(v > 0 ? up : down);
    canvas.setLineWidth(1);
    const auto X = static_cast<double>(Trunc(x));
    canvas.strokeLine(QPointF(X, inArea(static_cast<double>(zero))),
                      QPointF(X, inArea(static_cast<double>(zero - Trunc(v / unit)))));
    x = static_cast<float>(x + ratio);
  }
}

// ---- DMI --------------------------------------------------------------------

Quotation_DMI::Quotation_DMI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {7, 6, 5};
  m_strIndicatorName = titleWithParams("DMI", m_iParam);
  m_strParamName = {"+DI", "-DI", "ADX", "ADXR"};
}

// Sums true range, +DM and -DM over a sliding window of p0 bars, takes +DI and -DI as percentages
// of the true range, and derives DX from those two. ADX averages DX over p1 bars, and ADXR is the
// mean of ADX now and p2 bars earlier. With periods 7, 6 and 5 the DI lines start at bar 7, ADX at
// bar 12 and ADXR at bar 17.
void Quotation_DMI::Calculate() {
  const std::int64_t count = barCount();
  if (count == 0) return emptyLines(5);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  const std::int64_t p2 = m_iParam[2];
  if (count < p0) return prepareLines(5);
  // Every entry from computeFrom() on is written below, so the lines are
  // only sized.
  sizeLines(5);
  const std::int64_t from = computeFrom();
  float* pdi = m_data[0].data();
  float* mdi = m_data[1].data();
  float* adx = m_data[2].data();   // each bar's true range before the ADX begins
  float* adxr = m_data[3].data();  // each bar's +DM before the ADXR begins
  float* dx = m_data[4].data();    // each bar's -DM before the DX begins
  for (std::int64_t k = from; k < p0; ++k) pdi[k] = mdi[k] = 0;
  if (from == 0) dx[0] = adx[0] = adxr[0] = 0;
  // Each bar's terms in lines of their own: the window sums take them off
  // again once the shown lines hold other values there.
  sizeLine(m_trueRange);
  sizeLine(m_plusDM);
  sizeLine(m_minusDM);
  float* trueRange = m_trueRange.data();
  float* plusDM = m_plusDM.data();
  float* minusDM = m_minusDM.data();
  const Quotation_KLineData* b = bars().data();
  // Bar n's terms, into the lines of the terms: those of the window's first
  // bars here, each later bar's as the window takes it.
  const auto terms = [=](std::int64_t n) {
    const float H = b[n].highPrice;
    const float L = b[n].lowPrice;
    const float prevClose = b[n - 1].closePrice;
    trueRange[n] = maxOf(maxOf(std::fabs(H - L), std::fabs(H - prevClose)), std::fabs(L - prevClose));
    // Only the larger move counts, and equal moves count for neither side. If the high goes from
    // 10 to 12 and the low from 9 to 8, up is 2 and down is 1, so +DM is 2 and -DM is 0.
    const float up = positivePart(H - b[n - 1].highPrice);
    const float down = positivePart(b[n - 1].lowPrice - L);
    plusDM[n] = up > down ? up : 0.0f;
    minusDM[n] = down > up ? down : 0.0f;
  };
  for (std::int64_t n = std::max<std::int64_t>(from, 1); n < std::min(p0, count); ++n) terms(n);

  // The window sums and the last +DI and -DI, kept in slots 0 to 4.
  float trSum = 0;
  float plusSum = 0;
  float minusSum = 0;
  float plus = 0;
  float minus = 0;
  std::int64_t k = p0;
  if (from > k) {
    restore(0, trSum, plusSum, minusSum, plus, minus);
    k = from;
  } else {
    // Only p0 - 1 terms are summed here, because each step adds its own bar before it takes the
    // oldest off. Bar 0 is left out as it has no previous bar: with p0 = 7 the first step covers
    // bars 1 to 7.
    for (std::int64_t j = 1; j <= p0 - 1; ++j) {
      trSum += trueRange[j];
      plusSum += plusDM[j];
      minusSum += minusDM[j];
    }
  }
  stepsKeepingLast(
      k, count,
      [&](std::int64_t j) {
        terms(j);
        trSum += trueRange[j];
        plusSum += plusDM[j];
        minusSum += minusDM[j];
        // A zero true range keeps the previous values.
        if (trSum != 0) {
          plus = plusSum / trSum * 100;
          minus = minusSum / trSum * 100;
        }
        pdi[j] = plus;
        mdi[j] = minus;
        // The oldest bar leaves after the DI values are taken, so p0 - 1 terms remain for the next
        // step. In a resumed run this bar lies before from, so the term lines must still hold the
        // entries of the previous run.
        const std::int64_t out = j - p0 + 1;
        trSum -= trueRange[out];
        plusSum -= plusDM[out];
        minusSum -= minusDM[out];
        // The DX is the gap between the two as a share of their sum: +DI 30 and -DI 10 give 20 /
        // 40 * 100 = 50. Two zeros would divide by zero and give 0 instead.
        dx[j] = plus + minus == 0 ? 0.0f
                                  : static_cast<float>(std::fabs(static_cast<double>(plus) - minus) /
                                                       std::fabs(static_cast<double>(plus) + minus) * 100);
      },
      [&] { keep(0, trSum, plusSum, minusSum, plus, minus); });
  // Slot 5 follows the five values kept above. Sharing one of those slots would spoil the sums of
  // a resumed run.
  Average(p0, count, p1, &m_data[4], &m_data[2], 5);
  const std::int64_t adxrFrom = p0 + p1 + p2 - 1;
  for (std::int64_t j = std::max(adxrFrom, from); j < count; ++j) adxr[j] = (adx[j] + adx[j - p2]) * 0.5f;
  // Before the DX, the ADX and the ADXR begin, the lines show the terms.
  const std::int64_t adxFrom = count - p0 >= p1 ? p0 + p1 - 1 : count;
  // These fills end where the computed values begin. If there are fewer than p1 DX values, adxFrom
  // is count and the true range fills the ADX line to its end. Bar 0 is skipped because it was set
  // to 0 above.
  for (std::int64_t n = std::max<std::int64_t>(from, 1); n < std::min(p0, count); ++n) dx[n] = minusDM[n];
  for (std::int64_t n = std::max<std::int64_t>(from, 1); n < adxFrom; ++n) adx[n] = trueRange[n];
  for (std::int64_t n = std::max<std::int64_t>(from, 1); n < std::min(adxrFrom, count); ++n) adxr[n] = plusDM[n];
  completed();
}

// The fifth line, DX, only feeds the ADX and is not painted.
void Quotation_DMI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t adxFrom = p0 + m_iParam[1] - 1;
  const std::int64_t adxrFrom = adxFrom + m_iParam[2];
  PaintLines(canvas, -10000, 10000, 2, {{0, p0, p0}, {1, p0, p0}, {2, adxFrom, adxFrom}, {3, adxrFrom, adxrFrom}});
}

// ---- DMA --------------------------------------------------------------------

Quotation_DMA::Quotation_DMA(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {10, 50};
  m_strIndicatorName = titleWithParams("DMA", m_iParam);
  m_strParamName = {"DMA", "AMA"};
}

// The two lines first take the short and the long average of the close. The short one then becomes
// the difference, and the long one is overwritten last with the average of that difference. With
// periods 10 and 50 the difference starts at bar 49 and its average at bar 58.
void Quotation_DMA::Calculate() {
  const std::int64_t count = barCount();
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  if (count == 0 || static_cast<double>(count) < std::max(static_cast<double>(p0), static_cast<double>(p1)))
    return emptyLines(2);
  sizeLines(2);
  Line& dma = m_data[0];
  Line& ama = m_data[1];
  zeroUpTo(dma, p0 - 1);
  zeroUpTo(ama, p1 - 1);
  AverageClose(p0, dma, 0);
  AverageClose(p1, ama, 1);
  float* d = dma.data();
  const float* a = ama.data();
  // Must run before the Average call, which replaces the long averages this loop subtracts. It
  // must not reach below computeFrom() either: those entries are differences already, and the
  // second line holds their averages there.
  for (std::int64_t i = std::max({p1 - 1, std::int64_t{0}, computeFrom()}); i < count; ++i) d[i] = d[i] - a[i];
  Average(p1 - 1, count, p0, &dma, &ama, 2);
  completed();
}

void Quotation_DMA::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t dmaFrom = m_iParam[1] - 1;
  const std::int64_t amaFrom = m_iParam[0] + m_iParam[1] - 2;
  PaintLines(canvas, -10000, 10000, 2, {{0, dmaFrom, dmaFrom}, {1, amaFrom, amaFrom}});
}

// ---- TRIX -------------------------------------------------------------------

Quotation_TRIX::Quotation_TRIX(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {12, 9};
  m_strIndicatorName = titleWithParams("TRIX", m_iParam);
  m_strParamName = {"", ""};
}

// Three averages follow one another, each starting where the one before it has its first value.
// With periods 12 and 9 the first runs from bar 11 and is complete at bar 22, the second at bar 33
// and the last at bar 41; Paint starts its lines at 33 and 41.
void Quotation_TRIX::Calculate() {
  const std::int64_t count = barCount();
  if (count == 0) return emptyLines(0);
  sizeLines(m_iParam.size());
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  Line& trix = m_data[0];
  Line& average = m_data[1];
  // The exponential average, then its average over p0 (each in a line of
  // its own), that average's average over p0 into the first line and that
  // one's average over p1 into the second. Before its first value, the
  // first line shows the exponential average and the second the first
  // average.
  sizeLine(m_expma);
  sizeLine(m_firstAverage);
  GetEXPMA<1>({p0}, {&m_expma});
  zeroUpTo(m_firstAverage, Average(p0 - 1, count, p0, &m_expma, &m_firstAverage, 0));
  // The Average call is an argument, so it writes its line first and its result then bounds the
  // copy, which fills just the bars before the first average.
  copyUpTo(m_expma, trix, Average(2 * p0 - 2, count, p0, &m_firstAverage, &trix, 1));
  copyUpTo(m_firstAverage, average, Average(3 * p0 - 3, count, p1, &trix, &average, 2));
  completed();
}

void Quotation_TRIX::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t trixFrom = 3 * m_iParam[0] - 3;
  const std::int64_t averageFrom = trixFrom + m_iParam[1] - 1;
  PaintLines(canvas, -10000, 10000, 2, {{0, trixFrom, trixFrom}, {1, averageFrom, averageFrom}});
}

// ---- EMV --------------------------------------------------------------------

Quotation_EMV::Quotation_EMV(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {14, 9};
  m_strIndicatorName = titleWithParams("EMV", m_iParam);
  m_strParamName = {"", "EMVMA"};
}

// Each value is the rise of the bar's midpoint over p0 bars times the bar's own high-low range. A
// bar of 12 to 10 against one of 10 to 8 gives (22 - 18) * 0.5 * 2 = 4. The traded amount is only
// tested for zero trade and does not scale the result.
void Quotation_EMV::Calculate() {
  const std::int64_t count = barCount();
  if (count == 0) return emptyLines(2);
  sizeLines(2);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  zeroUpTo(m_data[0], std::max<std::int64_t>(p0, 0));
  float* emv = m_data[0].data();
  const Quotation_KLineData* b = bars().data();
  for (std::int64_t i = std::max({p0, std::int64_t{0}, computeFrom()}); i < count; ++i) {
    const std::int64_t k = i - p0;
    const float term = ((b[i].highPrice + b[i].lowPrice) - b[k].highPrice - b[k].lowPrice) * 0.5f *
                       (b[i].highPrice - b[i].lowPrice);
    emv[i] = b[i].totalAmount < 1 ? 0.0f : term;  // no trade: 0
  }
  // With an unusable p1 the second line is zeroed in full, and Paint repeats the same test to
  // leave it out.
  zeroUpTo(m_data[1], p1 >= 1 && count >= p1 ? Average(p0, count, p1, &m_data[0], &m_data[1], 0) : count);
  completed();
}

void Quotation_EMV::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  if (p1 >= 1 && barCount() >= p1)
    PaintLines(canvas, -10000, 10000, 2, {{0, p0, p0}, {1, p0 + p1 - 1, p0 + p1 - 1}});
  else
    PaintLines(canvas, -10000, 10000, 2, {{0, p0, p0}});
}
