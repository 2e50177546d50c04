/*
 * Computes and paints indicators built on traded amounts, together with a swing index taken from
 * prices alone. Calculate fills the lines from computeFrom() on, and Paint then sets the value
 * range and draws them. OBV and ASI add each bar to the previous total, so their own line is all
 * they need to resume. The volume averages, WVAD and VR slide a window over the bars and also need
 * a stored running sum, which has to match the entries that earlier runs left in the lines.
 */
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace {

// The open range of OBV, WVAD and ASI: single-precision 1e38 widened.
constexpr double kVolumeOpenRange = 1e38f;

}  // namespace

// ---- volume and open-interest bars ------------------------------------------

Quotation_VOL::Quotation_VOL(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 0) {
  m_strIndicatorName = "VOL";
  m_iParam = {5, 10};
  m_strParamName = prefixedNames("MA", m_iParam);
}

void Quotation_VOL::Calculate() {
  m_data.resize(m_iParam.size());
  for (std::size_t i = 0; i < m_iParam.size(); ++i) AverageVolume(i);
  completed();
}

// Fills line i with the mean amount of the last n bars. With n = 5 the first mean is at bar 4,
// from bars 0 to 4; at bar 5 the sum gains bar 5 and loses bar 0. The amount is read through
// m_amount, so the same code serves whichever field a subclass selects.
void Quotation_VOL::AverageVolume(std::size_t i) {
  const std::int64_t n = m_iParam[i];
  const std::int64_t count = barCount();
  Line& data = m_data[i];
  // A line needs as many bars as its period.
  if (count == 0 || n <= 0 || count < n) return data.clear();
  sizeLine(data);
  zeroUpTo(data, n - 1);
  float* out = data.data();
  const Quotation_KLineData* b = bars().data();
  const auto field = m_amount;
  const auto amount = [b, field](std::int64_t k) { return static_cast<double>(b[k].*field); };
  const auto dn = static_cast<double>(n);
  // The running sum, kept in slot i. The amount entering the window is
  // added before the one leaving it is taken off.
  double sum = 0;
  std::int64_t k = n - 1;
  // Past the first full window the stored sum is picked up where the last run left it. Otherwise
  // the sum is built anew from bar 0.
  if (computeFrom() > k) {
    sum = kept(i);
    k = computeFrom();
  } else {
    for (std::int64_t j = 0; j < n - 1; ++j) sum += amount(j);
    // Stored before bar k is added, as the slot must hold the sum without the last bar. A later
    // run starting at that bar adds its amount itself.
    if (k == count - 1) kept(i) = sum;
    sum = sum + amount(k);
    out[k] = static_cast<float>(sum / dn);
    ++k;
  }
  stepsKeepingLast(
      k, count,
      [&](std::int64_t j) {
        sum = sum + amount(j);
        sum = sum - amount(j - n);
        out[j] = static_cast<float>(sum / dn);
      },
      [&] { kept(i) = sum; });
}

// The minimum is fixed at 0 so that the bars stand on the bottom edge. Negative amounts do not
// lower it, and a window without positive amounts leaves an empty range, for which DrawVolume
// draws nothing.
void Quotation_VOL::GetMaxMin() {
  m_min = 0;
  m_max = 0;
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!visibleSpan(0, bars().size(), k0, k1)) return;
  for (std::int64_t k = k0; k <= k1; ++k) m_max = std::max(m_max, static_cast<double>(bars()[k].*m_amount));
}

void Quotation_VOL::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  GetMaxMin();
  // The averages can rise above every visible bar, since at the left edge they include bars before
  // the window. The range is therefore widened by them before the axis and the bars use it.
  for (std::size_t i = 0; i < m_iParam.size(); ++i) GetValueMaxMin(line(i), m_iParam[i] - 1);
  DrawCoordinate(canvas, 0);
  // The clip holds for the bars alone. DrawVolume has early returns of its own, so the save and
  // restore stay out here, where they are matched on every path.
  canvas.saveState();
  canvas.clipToRect(m_rc);
  DrawVolume(canvas);
  canvas.restoreState();
  for (std::size_t i = 0; i < m_iParam.size(); ++i) DrawLine(canvas, line(i), m_iParam[i] - 1, m_scheme->clIndicator()[i]);
}

// Draws a bar for each visible amount, 2 * h wide around its centre and ending one pixel above the
// bottom. Falling bars are filled; rising and unchanged ones are only outlined, in colours of
// their own.
void Quotation_VOL::DrawVolume(platform::ui::Canvas& canvas) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!(m_max - m_min > 0) || !hasValueArea() || !visibleSpan(m_pos->begin(), bars().size(), k0, k1)) return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  const auto h = static_cast<double>(halfBarWidth());
  const double bottom = m_rc.y() + m_rc.height();
  float x = barX(k0);
  for (std::int64_t k = k0; k <= k1; ++k, x += ratio) {
    const Quotation_KLineData& b = bars()[k];
    const std::int64_t amount = b.*m_amount;
    // The first negative amount ends the drawing, so the bars after it are not drawn either.
    if (amount < 0 && m_stopsAtNegative) return;
    const auto xc = static_cast<double>(Trunc(x));
    const auto y = static_cast<double>(Trunc(valueY(static_cast<double>(amount), unit)));
    const QRectF bar(xc - h, y, 2 * h, bottom - y - 1);
    if (b.openPrice > b.closePrice) {
      canvas.setFillColor(m_scheme->clKLineDown());
      canvas.fillRect(bar);
    } else {
      canvas.setStrokeColor(b.openPrice < b.closePrice ? m_scheme->clKLineUp() : m_scheme->clKLineEqual());
      canvas.strokeRect(bar);
    }
  }
}

// Reuses the averages, range and drawing of the volume painter by pointing m_amount at another
// field. A negative count does not stop the drawing here.
Quotation_Reserve::Quotation_Reserve(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision)
    : Quotation_VOL(std::move(pos), iPrecision) {
  m_strIndicatorName = "ORDER";
  m_amount = &Quotation_KLineData::reserveCount;
  m_stopsAtNegative = false;
}

// ---- on-balance volume ------------------------------------------------------

Quotation_OBV::Quotation_OBV(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_strIndicatorName = "OBV";
  m_iParam = {12};
  m_strParamName = {"", "MA" + std::to_string(m_iParam[0])};
}

// Adds a bar's amount in thousands when the close rises and takes it off when it falls. Closes of
// 10, 11 and 10.5 with 5000 and 3000 traded on the last two bars give 0, 5 and 2.
void Quotation_OBV::Calculate() {
  const std::int64_t count = barCount();
  if (count == 0) return emptyLines(2);
  sizeLines(2);
  zeroUpTo(m_data[0], 1);
  float* obv = m_data[0].data();
  const float* closing = closes().data();
  const Quotation_KLineData* b = bars().data();
  const std::int64_t first = std::max<std::int64_t>(1, computeFrom());
  // The total goes on from the entry before the first bar to compute, so no slot is needed for it.
  // On a full run that entry is the 0 just written at bar 0.
  float last = first < count ? obv[first - 1] : 0.0f;
  for (std::int64_t k = first; k < count; ++k) {
    const float close = closing[k];
    const float before = closing[k - 1];
    const auto thousands = static_cast<float>(b[k].totalAmount / 1000);
    // Up, down or kept: the thousands times 1, -1 or 0 (exact; OBV is never
    // -0, so adding a 0 keeps it), with no branch on the close.
    const auto direction = static_cast<float>(static_cast<int>(close > before) - static_cast<int>(close < before));
    last = last + thousands * direction;
    obv[k] = last;
  }
  // Averaging starts at bar 1, the first with a previous close, so a period of 12 gives its first
  // value at bar 12, the start Paint uses.
  zeroUpTo(m_data[1], Average(1, count, m_iParam[0], &m_data[0], &m_data[1], 0));
  completed();
}

void Quotation_OBV::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  PaintLines(canvas, -kVolumeOpenRange, kVolumeOpenRange, 2, {{0, 0, 0}, {1, -1, m_iParam[0]}});
}

// ---- Williams' accumulation and distribution --------------------------------

Quotation_WVAD::Quotation_WVAD(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {6};
  m_strIndicatorName = titleWithParams("WVAD", m_iParam);
  m_strParamName = {""};
}

// Weights each bar's amount by the share of its range that lies between open and close, then sums
// the last n results. An open of 10, close of 11, high of 12 and low of 8 with 8000 traded give 1
// / 4 * 8000 / 1000 = 2. The terms have a line of their own because the sliding window needs them
// again after wvad holds sums.
void Quotation_WVAD::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t count = barCount();
  if (count == 0 || n <= 0 || count < n) return emptyLines(0);
  sizeLines(1);
  const std::int64_t from = computeFrom();
  float* wvad = m_data[0].data();
  sizeLine(m_terms);
  float* terms = m_terms.data();
  const Quotation_KLineData* b = bars().data();
  for (std::int64_t k = from; k < count; ++k) {
    const float spread = b[k].highPrice - b[k].lowPrice;
    // A bar without a range would divide by zero, so its amount counts in full and as positive.
    if (spread > 0)
      terms[k] = (b[k].closePrice - b[k].openPrice) / spread * static_cast<float>(b[k].totalAmount) / 1000.0f;
    else
      terms[k] = static_cast<float>(b[k].totalAmount / 1000);
  }
  // The sum of the last n terms: their mean times n (before bar n - 1, the
  // bar's own term times n).
  const auto times = static_cast<float>(n);
  for (std::int64_t k = from; k < n - 1; ++k) wvad[k] = terms[k] * times;
  runningMean(
      n - 1, from, count, n, kept(0), [terms](std::int64_t k) { return terms[k]; },
      [wvad, times](std::int64_t k, float mean) { wvad[k] = mean * times; });
  completed();
}

void Quotation_WVAD::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty() || m_data.empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  PaintLines(canvas, -kVolumeOpenRange, kVolumeOpenRange, 2, {{0, m_iParam[0], m_iParam[0]}});
}

// ---- volume ratio -----------------------------------------------------------

Quotation_VR::Quotation_VR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {25, 5};
  m_strIndicatorName = titleWithParams("VR", m_iParam);
  m_strParamName = {"", "MA"};
}

// Relates the volume of rising pairs to that of falling ones, with flat volume split evenly
// between them. With n = 25 the value at bar 24 covers the 24 pairs there are by then, and from
// bar 25 on each value covers 25. The early return also protects the write to vr[n - 2].
void Quotation_VR::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t m = m_iParam[1];
  const std::int64_t count = barCount();
  if (count < n || n < 2) return prepareLines(2);
  sizeLines(2);
  zeroUpTo(m_data[0], n - 2);
  float* vr = m_data[0].data();
  const Quotation_KLineData* b = bars().data();
  const float* close = closes().data();
  // The volume sums of up, down and flat pairs, kept in slots 0 to 2. A
  // pair is bar k against bar k - 1: its volume counts as up, down or flat.
  // Each pair's volume is split once into three terms, its volume in the
  // sum it belongs to and 0 in the others, and every sum takes every
  // pair's term: adding or taking off 0 leaves a sum's bits as they are (no
  // sum is ever -0), so the sums stay in registers and a random walk
  // mispredicts nothing.
  sizeLine(m_upVolume);
  sizeLine(m_downVolume);
  sizeLine(m_flatVolume);
  float* upTerm = m_upVolume.data();
  float* downTerm = m_downVolume.data();
  float* flatTerm = m_flatVolume.data();
  for (std::int64_t k = std::max<std::int64_t>(computeFrom(), 1); k < count; ++k) {
    const auto volume = static_cast<float>(b[k].totalAmount);
    const bool rises = close[k] > close[k - 1];
    const bool falls = close[k] < close[k - 1];
    upTerm[k] = keptIf(volume, rises);
    downTerm[k] = keptIf(volume, falls);
    flatTerm[k] = keptIf(volume, !rises && !falls);
  }
  float up = 0;
  float down = 0;
  float flat = 0;
  const auto add = [&](std::int64_t k) {
    up = up + upTerm[k];
    down = down + downTerm[k];
    flat = flat + flatTerm[k];
  };
  const auto takeOff = [&](std::int64_t k) {
    up = up - upTerm[k];
    down = down - downTerm[k];
    flat = flat - flatTerm[k];
  };
  // Up 300, down 100 and flat 200 give (300 + 100) / (100 + 100) * 100 = 200. If nothing fell and
  // nothing was flat, the ratio has no divisor and the previous value is repeated.
  const auto ratioOr = [&](float previous) {
    const float denominator = down + flat / 2;
    return denominator == 0 ? previous : (up + flat / 2) / denominator * 100;
  };

  std::int64_t i = n;
  if (computeFrom() > i) {
    restore(0, up, down, flat);
    i = computeFrom();
  } else {
    // This 100 is the value repeated if the very first ratio has no divisor.
    vr[n - 2] = 100;
    for (std::int64_t k = 1; k <= n - 1; ++k) add(k);
    vr[n - 1] = ratioOr(vr[n - 2]);
  }
  // The last ratio comes from the line itself, so only the three sums take up slots. On a full run
  // this is the value just written at bar n - 1.
  float previous = vr[i - 1];
  stepsKeepingLast(
      i, count,
      [&](std::int64_t k) {
        add(k);
        previous = ratioOr(previous);
        vr[k] = previous;
        // Taken off after the ratio, which leaves n - 1 pairs for the next bar to complete. In a
        // resumed run this pair's terms come from the previous run.
        takeOff(k - n + 1);
      },
      [&] { keep(0, up, down, flat); });
  zeroUpTo(m_data[1], Average(n, count, m, &m_data[0], &m_data[1], 3));
  completed();
}

void Quotation_VR::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t n = m_iParam[0];
  PaintLines(canvas, -10000, 10000, 2, {{0, n, n}, {1, -1, n + m_iParam[1] - 1}});
}

// ---- accumulation swing index -----------------------------------------------

Quotation_ASI::Quotation_ASI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_strIndicatorName = "ASI";
}

// Adds up a swing value per bar from the bar and the one before it. After a bar with open 10,
// close 10 and low 9, a bar with open 10, high 13, low 10 and close 12 has AA 3, BB 0, CC 4 and DD
// 0, so R is 4, X is 3, K is 3 and the total grows by 50 * 3 / 4 * 3 / 3 = 37.5.
void Quotation_ASI::Calculate() {
  sizeLines(1);
  zeroUpTo(m_data[0], 1);
  const Quotation_KLineData* b = bars().data();
  const auto count = static_cast<std::int64_t>(bars().size());
  float* asi = m_data[0].data();
  const std::int64_t first = std::max<std::int64_t>(1, computeFrom());
  float last = first < count ? asi[first - 1] : 0.0f;
  for (std::int64_t i = first; i < count; ++i) {
    const float C = b[i].closePrice;
    const float O = b[i].openPrice;
    const float H = b[i].highPrice;
    const float L = b[i].lowPrice;
    const float LC = b[i - 1].closePrice;
    const float LO = b[i - 1].openPrice;
    const float LL = b[i - 1].lowPrice;
    const float AA = std::fabs(H - LC);
    const float BB = std::fabs(L - LC);
    const float CC = std::fabs(H - LL);
    const float DD = std::fabs(LC - LO);
    // The three candidates all taken and one chosen by mask: which one is
    // a coin toss on a random walk.
    const bool byCC = CC >= BB && CC >= AA;
    // The masks exclude one another, so exactly one of the three products below is kept and the
    // sum equals that candidate. On a tie CC comes first, then BB.
    const bool byBB = !byCC && BB >= AA && BB >= CC;
    const float R = keptIf(CC + DD / 4, byCC) + keptIf(BB + AA / 2 + DD / 4, byBB) +
                    keptIf(AA + BB / 2 + DD / 4, !byCC && !byBB);
    const float X = (C - LC) + (C - O) / 2 + (LC - LO);
    const float K = maxOf(BB, AA);  // AA > BB ? AA : BB
    // The test on K also guards the division by R: if K is above 0, so is the largest of AA, BB
    // and CC, and R is at least that large.
    const double SI = K != 0 ? 50.0 * X / R * K / 3 : 0.0;
    last = static_cast<float>(last + SI);
    asi[i] = last;
  }
  completed();
}

void Quotation_ASI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  PaintLines(canvas, -kVolumeOpenRange, kVolumeOpenRange, 0, {{0, 1, 0}});
}
