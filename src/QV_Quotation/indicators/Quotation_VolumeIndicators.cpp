#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"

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
  m_data = std::vector<Line>(m_iParam.size());
  for (std::size_t i = 0; i < m_iParam.size(); ++i) AverageVolume(i);
}

void Quotation_VOL::AverageVolume(std::size_t i) {
  const std::int64_t n = m_iParam[i];
  const std::int64_t count = barCount();
  if (count == 0 || n <= 0 || count < n) return;
  Line& data = m_data[i];
  data.assign(bars().size(), 0);
  const Bars& b = bars();
  const auto amount = m_amount;
  double sum = 0;
  for (std::int64_t k = 0; k < n - 1; ++k) sum += static_cast<double>(b[k].*amount);
  for (std::int64_t k = n - 1; k < count; ++k) {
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
  m_data = std::vector<Line>(2);
  const std::int64_t count = barCount();
  if (count == 0) return;
  m_data = zeroLines(2, bars().size());
  Line& obv = m_data[0];
  const float* closing = closes().data();
  for (std::int64_t k = 1; k < count; ++k) {
    const float close = closing[k];
    const float before = closing[k - 1];
    const auto thousands = static_cast<float>(bars()[k].totalAmount / 1000);
    if (close > before) obv[k] = obv[k - 1] + thousands;
    else if (close < before) obv[k] = obv[k - 1] - thousands;
    else obv[k] = obv[k - 1];
  }
  Average(1, count, m_iParam[0], &m_data[0], &m_data[1]);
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
  m_data.clear();
  const std::int64_t n = m_iParam[0];
  const std::int64_t count = barCount();
  if (count == 0 || n <= 0 || count < n) return;
  m_data = zeroLines(1, bars().size());
  Line& wvad = m_data[0];
  for (std::int64_t k = 0; k < count; ++k) {
    const Quotation_KLineData& b = bars()[k];
    const float spread = b.highPrice - b.lowPrice;
    if (spread > 0)
      wvad[k] = (b.closePrice - b.openPrice) / spread * static_cast<float>(b.totalAmount) / 1000.0f;
    else
      wvad[k] = static_cast<float>(b.totalAmount / 1000);
  }
  // The sum of the last n terms: their mean, in place, times n.
  Average(0, count, n, &wvad, &wvad);
  for (float& v : wvad) v = v * static_cast<float>(n);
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
  m_data = zeroLines(2, bars().size());
  if (count < n || n < 2) return;
  Line& vr = m_data[0];
  const Bars& b = bars();
  float up = 0;
  float down = 0;
  float flat = 0;
  // A pair is bar k against bar k - 1: its volume counts as up, down or flat.
  const auto pairSum = [&](std::int64_t k) -> float& {
    if (b[k].closePrice > b[k - 1].closePrice) return up;
    if (b[k].closePrice < b[k - 1].closePrice) return down;
    return flat;
  };
  const auto volume = [&](std::int64_t k) { return static_cast<float>(b[k].totalAmount); };
  const auto ratioOr = [&](float previous) {
    const float denominator = down + flat / 2;
    return denominator == 0 ? previous : (up + flat / 2) / denominator * 100;
  };

  vr[n - 2] = 100;
  for (std::int64_t k = 1; k <= n - 1; ++k) {
    float& sum = pairSum(k);
    sum = sum + volume(k);
  }
  vr[n - 1] = ratioOr(vr[n - 2]);
  for (std::int64_t i = n; i < count; ++i) {
    float& in = pairSum(i);
    in = in + volume(i);
    vr[i] = ratioOr(vr[i - 1]);
    float& out = pairSum(i - n + 1);
    out = out - volume(i - n + 1);
  }
  Average(n, count, m, &m_data[0], &m_data[1]);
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
  m_data = zeroLines(1, bars().size());
  const Bars& b = bars();
  if (b.empty()) return;
  Line& asi = m_data[0];
  for (std::size_t i = 1; i < b.size(); ++i) {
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
}

void Quotation_ASI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  PaintLines(canvas, -kVolumeOpenRange, kVolumeOpenRange, 0, {{0, 1, 0}});
}
