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

void Quotation_VOL::AverageVolume(std::size_t i) {
  const std::int64_t n = m_iParam[i];
  const std::int64_t count = barCount();
  Line& data = m_data[i];
  // A line needs as many bars as its period.
  if (count == 0 || n <= 0 || count < n) return data.clear();
  prepareLine(data);
  const Bars& b = bars();
  const auto amount = m_amount;
  // The running sum, kept in slot i.
  double sum = 0;
  std::int64_t k = n - 1;
  if (computeFrom() > k) {
    sum = kept(i);
    k = computeFrom();
  } else {
    for (std::int64_t j = 0; j < n - 1; ++j) sum += static_cast<double>(b[j].*amount);
  }
  for (; k < count; ++k) {
    if (k == count - 1) kept(i) = sum;
    sum = sum + static_cast<double>(b[k].*amount);
    if (k >= n) sum = sum - static_cast<double>(b[k - n].*amount);
    data[k] = static_cast<float>(sum / static_cast<double>(n));
  }
}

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
  for (std::size_t i = 0; i < m_iParam.size(); ++i) GetValueMaxMin(line(i), m_iParam[i] - 1);
  DrawCoordinate(canvas, 0);
  canvas.saveState();
  canvas.clipToRect(m_rc);
  DrawVolume(canvas);
  canvas.restoreState();
  for (std::size_t i = 0; i < m_iParam.size(); ++i) DrawLine(canvas, line(i), m_iParam[i] - 1, m_scheme->clIndicator()[i]);
}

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

void Quotation_OBV::Calculate() {
  const std::int64_t count = barCount();
  if (count == 0) return emptyLines(2);
  prepareLines(2);
  Line& obv = m_data[0];
  const float* closing = closes().data();
  for (std::int64_t k = std::max<std::int64_t>(1, computeFrom()); k < count; ++k) {
    const float close = closing[k];
    const float before = closing[k - 1];
    const auto thousands = static_cast<float>(bars()[k].totalAmount / 1000);
    // Up, down or kept: the thousands times 1, -1 or 0 (exact; OBV is never
    // -0, so adding a 0 keeps it), with no branch on the close.
    const auto direction = static_cast<float>(static_cast<int>(close > before) - static_cast<int>(close < before));
    obv[k] = obv[k - 1] + thousands * direction;
  }
  Average(1, count, m_iParam[0], &m_data[0], &m_data[1], 0);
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

void Quotation_WVAD::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t count = barCount();
  if (count == 0 || n <= 0 || count < n) return emptyLines(0);
  prepareLines(1);
  const std::int64_t from = computeFrom();
  Line& wvad = m_data[0];
  sizeLine(m_terms);
  for (std::int64_t k = from; k < count; ++k) {
    const Quotation_KLineData& b = bars()[k];
    const float spread = b.highPrice - b.lowPrice;
    if (spread > 0)
      m_terms[k] = (b.closePrice - b.openPrice) / spread * static_cast<float>(b.totalAmount) / 1000.0f;
    else
      m_terms[k] = static_cast<float>(b.totalAmount / 1000);
  }
  // The sum of the last n terms: their mean times n (before bar n - 1, the
  // bar's own term times n).
  std::copy(m_terms.begin() + from, m_terms.end(), wvad.begin() + from);
  Average(0, count, n, &m_terms, &wvad, 0);
  for (std::int64_t k = from; k < count; ++k) wvad[k] = wvad[k] * static_cast<float>(n);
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

void Quotation_VR::Calculate() {
  const std::int64_t n = m_iParam[0];
  const std::int64_t m = m_iParam[1];
  const std::int64_t count = barCount();
  prepareLines(2);
  if (count < n || n < 2) return;
  Line& vr = m_data[0];
  const Bars& b = bars();
  const float* close = closes().data();
  // The volume sums of up, down and flat pairs, kept in slots 0 to 2.
  float sums[3] = {0, 0, 0};
  float& up = sums[0];
  float& down = sums[1];
  float& flat = sums[2];
  // A pair is bar k against bar k - 1: its volume counts as up, down or flat
  // (chosen by index, so a random walk mispredicts nothing).
  const auto pairSum = [&](std::int64_t k) -> float& {
    const int rises = close[k] > close[k - 1] ? 1 : 0;
    const int falls = close[k] < close[k - 1] ? 1 : 0;
    return sums[2 - 2 * rises - falls];
  };
  const auto volume = [&](std::int64_t k) { return static_cast<float>(b[k].totalAmount); };
  const auto ratioOr = [&](float previous) {
    const float denominator = down + flat / 2;
    return denominator == 0 ? previous : (up + flat / 2) / denominator * 100;
  };

  std::int64_t i = n;
  if (computeFrom() > i) {
    restore(0, up, down, flat);
    i = computeFrom();
  } else {
    vr[n - 2] = 100;
    for (std::int64_t k = 1; k <= n - 1; ++k) {
      float& sum = pairSum(k);
      sum = sum + volume(k);
    }
    vr[n - 1] = ratioOr(vr[n - 2]);
  }
  for (; i < count; ++i) {
    if (i == count - 1) keep(0, up, down, flat);
    float& in = pairSum(i);
    in = in + volume(i);
    vr[i] = ratioOr(vr[i - 1]);
    float& out = pairSum(i - n + 1);
    out = out - volume(i - n + 1);
  }
  Average(n, count, m, &m_data[0], &m_data[1], 3);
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

void Quotation_ASI::Calculate() {
  prepareLines(1);
  const Bars& b = bars();
  Line& asi = m_data[0];
  for (auto i = std::max<std::size_t>(1, static_cast<std::size_t>(computeFrom())); i < b.size(); ++i) {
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
    float R = 0;
    if (CC >= BB && CC >= AA) R = CC + DD / 4;
    else if (BB >= AA && BB >= CC) R = BB + AA / 2 + DD / 4;
    else R = AA + BB / 2 + DD / 4;
    const float X = (C - LC) + (C - O) / 2 + (LC - LO);
    const float K = AA > BB ? AA : BB;
    const double SI = K != 0 ? 50.0 * X / R * K / 3 : 0.0;
    asi[i] = static_cast<float>(asi[i - 1] + SI);
  }
  completed();
}

void Quotation_ASI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  PaintLines(canvas, -kVolumeOpenRange, kVolumeOpenRange, 0, {{0, 1, 0}});
}
