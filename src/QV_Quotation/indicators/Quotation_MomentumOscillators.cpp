#include <algorithm>
#include <cmath>

#include "QV_Quotation/indicators/Quotation_Oscillators.h"

namespace {

// The single-precision 1e38 of W%R's open range, widened.
constexpr double kMomentumOpenRange = 1e38f;
// The painters' periods. They are constants, so the window scans have a
// length the compiler knows and unrolls.
constexpr std::int64_t kKdjWindow = 9;
constexpr std::int64_t kKdjSmoothing = 3;  // of K and of D
constexpr std::int64_t kWrWindows[] = {14, 6};

// Highest high and lowest low of bars from..to, each window scanned afresh.
struct MomentumWindow {
  float high;
  float low;
};
inline MomentumWindow momentumWindowExtremes(const float* highs, const float* lows, std::int64_t from,
                                             std::int64_t to) {
  MomentumWindow w{highs[from], lows[from]};
  for (std::int64_t k = from + 1; k <= to; ++k) {
    w.high = Quotation_IndicatorBase::maxOf(w.high, highs[k]);
    w.low = Quotation_IndicatorBase::minOf(w.low, lows[k]);
  }
  return w;
}

}  // namespace

// ---- KDJ --------------------------------------------------------------------

Quotation_KDJ::Quotation_KDJ(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {kKdjWindow, kKdjSmoothing, kKdjSmoothing};
  m_strIndicatorName = titleWithParams("KDJ", m_iParam);
  m_strParamName = {"K", "D", "J"};
}

void Quotation_KDJ::Calculate() {
  const std::int64_t count = barCount();
  constexpr std::int64_t p0 = kKdjWindow;
  if (count == 0 || p0 > count) return emptyLines(3);
  sizeLines(3);
  for (Line& line : m_data) zeroUpTo(line, p0 - 1);
  takeColumns({&Quotation_KLineData::closePrice, &Quotation_KLineData::highPrice, &Quotation_KLineData::lowPrice});
  float* K = m_data[0].data();
  float* D = m_data[1].data();
  float* J = m_data[2].data();
  const float* close = closes().data();
  const float* highest = highs().data();
  const float* lowest = lows().data();
  constexpr auto sf = static_cast<float>(kKdjSmoothing);
  constexpr auto xf = static_cast<float>(kKdjSmoothing);
  constexpr auto sKept = static_cast<float>(kKdjSmoothing - 1);
  constexpr auto xKept = static_cast<float>(kKdjSmoothing - 1);

  // A flat window falls back to the value before the latest one. The two
  // are kept in slots 0 and 1.
  float rsv = 0;
  float previous = 0;
  std::int64_t i = p0;
  if (computeFrom() > i) {
    restore(0, rsv, previous);
    i = computeFrom();
  } else {
    const MomentumWindow start = momentumWindowExtremes(highest, lowest, 0, p0 - 1);
    const float first =
        start.high > start.low ? (close[p0 - 1] - start.low) / (start.high - start.low) * 100 : 50.0f;
    K[p0 - 1] = D[p0 - 1] = J[p0 - 1] = first;
    rsv = first;
    previous = first;
  }
  // The last K and D, carried in registers.
  float k = i < count ? K[i - 1] : 0.0f;
  float d = i < count ? D[i - 1] : 0.0f;
  stepsKeepingLast(
      i, count,
      [&](std::int64_t bar) {
        const auto [high, low] = momentumWindowExtremes(highest, lowest, bar - p0 + 1, bar);
        if (high > low) {
          previous = rsv;
          rsv = (close[bar] - low) / (high - low) * 100;
        } else {
          rsv = previous;
        }
        k = rsv / sf + sKept * k / sf;
        d = k / xf + xKept * d / xf;
        K[bar] = k;
        D[bar] = d;
        J[bar] = 3 * k + (-2) * d;
      },
      [&] { keep(0, rsv, previous); });
  completed();
}

void Quotation_KDJ::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  const std::int64_t p2 = m_iParam[2];
  PaintLines(canvas, 0, 10000, 2, {{0, p0, p0}, {1, p1, p1}, {2, p2, p2}});
}

// ---- RSI --------------------------------------------------------------------

Quotation_RSI::Quotation_RSI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {6, 12, 24};
  m_strIndicatorName = titleWithParams("RSI", m_iParam);
  m_strParamName = {"RSI1", "RSI2", "RSI3"};
}

void Quotation_RSI::Calculate() {
  if (bars().empty()) return emptyLines(0);
  sizeLines(m_iParam.size());
  for (std::size_t i = 0; i < m_iParam.size(); ++i) GetRSI(m_iParam[i], m_data[i], 2 * i);
  completed();
}

void Quotation_RSI::GetRSI(std::int64_t n, Line& rsi, std::size_t slot) {
  const std::int64_t count = barCount();
  zeroUpTo(rsi, n >= 1 && count >= n ? n - 1 : count);
  if (n < 1 || count < n) return;
  const float* c = closes().data();
  float* out = rsi.data();
  // The change from bar j to j + 1 is a rise or a fall (an unchanged close
  // adds 0 to the falls). Plain running sums in float, kept in slots `slot`
  // and `slot` + 1. Adding or taking off 0 leaves a sum's bits as they are
  // (neither sum is ever -0), so both sums take a term on every change, the
  // other term 0: the rise is the change's positive part (+0 unless the
  // close rose, a NaN included), the fall the opposite change unless that
  // is below 0 (a NaN kept), each one instruction with no branch to
  // mispredict on a random walk.
  const auto rise = [c](std::int64_t j) { return maxOf(0.0f, c[j + 1] - c[j]); };
  const auto fall = [c](std::int64_t j) { return maxOf(c[j] - c[j + 1], 0.0f); };
  float rises = 0;
  float falls = 0;
  std::int64_t d = n;
  if (computeFrom() > d) {
    restore(slot, rises, falls);
    d = computeFrom();
  } else {
    for (std::int64_t j = 0; j <= n - 2; ++j) {
      rises += rise(j);
      falls += fall(j);
    }
    out[n - 1] = rises + falls == 0 ? 50.0f : rises / (rises + falls) * 100;
  }
  float previous = d < count ? out[d - 1] : 0.0f;
  stepsKeepingLast(
      d, count,
      [&](std::int64_t e) {
        // Bar n adds its change only; every later bar also takes off the
        // one that leaves the window.
        if (e > n) {
          rises -= rise(e - n - 1);
          falls -= fall(e - n - 1);
        }
        rises += rise(e - 1);
        falls += fall(e - 1);
        if (rises + falls != 0) previous = rises / (rises + falls) * 100;
        out[e] = previous;
      },
      [&] { keep(slot, rises, falls); });
}

void Quotation_RSI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  const std::int64_t p2 = m_iParam[2];
  PaintLines(canvas, 0, 10000, 2, {{0, p0, p0}, {1, p1, p1}, {2, p2, p2}});
}

// ---- W%R --------------------------------------------------------------------

Quotation_W_R::Quotation_W_R(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {kWrWindows[0], kWrWindows[1]};
  m_strIndicatorName = titleWithParams("W%R", m_iParam);
  m_strParamName = prefixedNames("WR", {1, 2});  // numbered lines, not periods
}

void Quotation_W_R::Calculate() {
  if (bars().empty()) return emptyLines(0);
  sizeLines(m_iParam.size());
  takeColumns({&Quotation_KLineData::closePrice, &Quotation_KLineData::highPrice, &Quotation_KLineData::lowPrice});
  GetW_R<kWrWindows[0]>(m_data[0]);
  GetW_R<kWrWindows[1]>(m_data[1]);
  completed();
}

template <std::int64_t n>
void Quotation_W_R::GetW_R(Line& wms) const {
  const std::int64_t count = barCount();
  zeroUpTo(wms, count >= n ? n - 1 : count);
  if (count < n) return;
  const float* close = closes().data();
  const float* highest = highs().data();
  const float* lowest = lows().data();
  float* out = wms.data();
  const std::int64_t first = std::max(n - 1, computeFrom());
  // A flat window repeats the previous value (0 before the first bar).
  float previous = first > 0 ? out[first - 1] : 0.0f;
  for (std::int64_t i = first; i < count; ++i) {
    const auto [high, low] = momentumWindowExtremes(highest, lowest, i - n + 1, i);
    if (high - low != 0) previous = (high - close[i]) / (high - low) * -100;
    out[i] = previous;
  }
}

void Quotation_W_R::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  PaintLines(canvas, -kMomentumOpenRange, kMomentumOpenRange, 2, {{0, p0, p0}, {1, p1, p1}});
}

// ---- BIAS -------------------------------------------------------------------

Quotation_BIAS::Quotation_BIAS(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {6, 12};
  m_strIndicatorName = titleWithParams("BIAS", m_iParam);
  m_strParamName = prefixedNames("BIAS", {1, 2});  // numbered lines, not periods
}

void Quotation_BIAS::Calculate() {
  if (bars().empty()) return emptyLines(m_iParam.size());
  sizeLines(m_iParam.size());
  // A line needs as many bars as its period.
  for (std::size_t i = 0; i < m_iParam.size(); ++i) {
    if (i < 2 && barCount() >= m_iParam[i]) GetBIAS(m_iParam[i], m_data[i], i);
    else m_data[i].clear();
  }
  completed();
}

void Quotation_BIAS::GetBIAS(std::int64_t n, Line& bias, std::size_t slot) {
  const std::int64_t count = barCount();
  // The close's average and its distance from it, taken in one pass.
  zeroUpTo(bias, n >= 1 && count >= n ? n - 1 : count);
  if (n < 1 || count < n) return;
  const float* close = closes().data();
  float* out = bias.data();
  runningMean(
      n - 1, computeFrom(), count, n, kept(slot), [close](std::int64_t k) { return close[k]; },
      [close, out](std::int64_t e, float average) {
        // Over a zero average (a window of zero closes) the distance is 0.
        out[e] = average == 0 ? 0.0f : (close[e] - average) / average * 100;
      });
}

void Quotation_BIAS::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  PaintLines(canvas, -10000, 10000, 2, {{0, p0 - 1, p0 - 1}, {1, p1 - 1, p1 - 1}});
}

// ---- PSY --------------------------------------------------------------------

Quotation_PSY::Quotation_PSY(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {12, 24};
  m_strIndicatorName = "PSY";
  m_strParamName = prefixedNames("PSY", m_iParam);
}

void Quotation_PSY::Calculate() {
  if (bars().empty()) return emptyLines(0);
  sizeLines(m_iParam.size());
  for (std::size_t i = 0; i < m_iParam.size(); ++i) {
    const bool computed = barCount() >= m_iParam[i] && m_iParam[i] >= 1;
    zeroUpTo(m_data[i], computed ? m_iParam[i] : barCount());
    if (computed) GetPSY(m_iParam[i], m_data[i], i);
  }
  completed();
}

void Quotation_PSY::GetPSY(std::int64_t n, Line& psy, std::size_t slot) {
  const float* c = closes().data();
  float* out = psy.data();
  const std::int64_t count = barCount();
  // The count of rises in the window (a whole number, so counting it in
  // integers gives the same double), kept in slot `slot`.
  const auto rose = [c](std::int64_t i) { return static_cast<std::int64_t>(c[i] > c[i - 1]); };
  std::int64_t rises = 0;
  std::int64_t i = n;
  if (computeFrom() > i) {
    rises = static_cast<std::int64_t>(kept(slot));
    i = computeFrom();
  } else {
    for (std::int64_t k = 1; k <= n - 1; ++k) rises += rose(k);
  }
  const auto dn = static_cast<double>(n);
  stepsKeepingLast(
      i, count,
      [&](std::int64_t k) {
        const std::int64_t e = rises + rose(k);
        out[k] = static_cast<float>(static_cast<double>(e) / dn * 100);
        rises = e - rose(k - n + 1);
      },
      [&] { kept(slot) = static_cast<double>(rises); });
}

void Quotation_PSY::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  const std::int64_t p1 = m_iParam[1];
  PaintLines(canvas, -10000, 10000, 2, {{0, p0, p0}, {1, p1, p1}});
}
