#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <cmath>

#include "QV_Quotation/indicators/Quotation_Oscillators.h"

namespace {

// f(i) for i = 0 .. kCount - 1, each with i a constant: the values a pass
// keeps per ratio stay in registers.
template <std::size_t kCount, class F>
[[gnu::always_inline]] inline void forEachOf(F f) {
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (f(std::integral_constant<std::size_t, i>{}), ...);
  }(std::make_index_sequence<kCount>{});
}

// The window sums kept for the next update: a call, made once per data
// change, so that the compiler does not pack the sums together on every bar
// for the sake of this one store of them all.
template <class... Sums>
[[gnu::noinline]] void keepWindowSums(double* kept, Sums... sums) {
  ((*kept++ = sums), ...);
}

// Ratios of an up sum to a down sum of per-bar terms over the last n bars,
// times 100, from bar n on (bar 0 never counts), for kRatios pairs of terms
// in one pass: terms(k) gives bar k's up and down term of each pair, in
// that order. A zero down sum repeats the previous entry. Plain running
// sums in float, kept in kept[0 ..] before the last bar (up and down of
// each pair) and resumed there when `from` > n.
template <std::size_t kRatios, class Terms>
void oscillatorWindowRatios(std::int64_t from, std::int64_t count, std::int64_t n,
                            const std::array<Quotation_IndicatorBase::Line*, kRatios>& lines, double* kept,
                            Terms terms) {
  if (count < n || n < 1) return;
  std::array<float, 2 * kRatios> sums{};
  std::array<float, kRatios> previous{};
  std::array<float*, kRatios> out{};
  std::int64_t c = n;
  if (from > c) {
    forEachOf<2 * kRatios>([&](auto j) { sums[j] = static_cast<float>(kept[j]); });
    c = from;
  } else {
    for (std::int64_t k = 1; k <= n - 1; ++k) {
      const auto t = terms(k);
      forEachOf<2 * kRatios>([&](auto j) { sums[j] += t[j]; });
    }
  }
  forEachOf<kRatios>([&](auto r) {
    out[r] = lines[r]->data();
    previous[r] = c < count ? out[r][c - 1] : 0.0f;
  });
  for (std::int64_t k = c; k < count; ++k) {
    if (k == count - 1) {
      [&]<std::size_t... j>(std::index_sequence<j...>) {
        keepWindowSums(kept, static_cast<double>(sums[j])...);
      }(std::make_index_sequence<2 * kRatios>{});
    }
    const auto in = terms(k);
    const auto leaving = terms(k - n + 1);
    forEachOf<kRatios>([&](auto r) {
      float& up = sums[2 * r];
      float& down = sums[2 * r + 1];
      up += in[2 * r];
      down += in[2 * r + 1];
      if (down != 0) previous[r] = up / down * 100;
      out[r][k] = previous[r];
      up -= leaving[2 * r];
      down -= leaving[2 * r + 1];
    });
  }
}

}  // namespace

// ---- ROC --------------------------------------------------------------------

Quotation_ROC::Quotation_ROC(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {12, 6};
  m_strIndicatorName = titleWithParams("ROC", m_iParam);
  m_strParamName = {"", "ROCMA"};
}

void Quotation_ROC::Calculate() {
  const std::int64_t count = barCount();
  const std::int64_t p0 = m_iParam[0];
  if (count == 0 || p0 < 1 || count < p0) return emptyLines(2);
  sizeLines(2);
  zeroUpTo(m_data[0], p0);
  float* roc = m_data[0].data();
  const float* close = closes().data();
  const std::int64_t first = std::max(p0, computeFrom());
  float previous = first < count ? roc[first - 1] : 0.0f;
  for (std::int64_t i = first; i < count; ++i) {
    const float base = close[i - p0];
    // A zero close p0 bars back repeats the previous value.
    if (base != 0) previous = (close[i] / base - 1) * 100;
    roc[i] = previous;
  }
  zeroUpTo(m_data[1], Average(1, count, m_iParam[1], &m_data[0], &m_data[1], 0));
  completed();
}

void Quotation_ROC::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  if (bars().empty()) return;
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  PaintLines(canvas, -10000, 10000, 2, {{0, p0 + 1, p0 + 1}, {1, -1, p0 + m_iParam[1]}});
}

// ---- CCI --------------------------------------------------------------------

Quotation_CCI::Quotation_CCI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_strIndicatorName = "CCI";
  m_iParam = {21};
}

void Quotation_CCI::Calculate() {
  const std::int64_t count = barCount();
  const std::int64_t n = m_iParam[0];
  if (count == 0 || n <= 1 || count < n) return emptyLines(2);
  sizeLines(2);
  const std::int64_t from = computeFrom();
  zeroUpTo(m_data[0], n - 1);
  zeroUpTo(m_data[1], n - 1);
  float* cci = m_data[0].data();
  float* average = m_data[1].data();
  const Quotation_KLineData* b = bars().data();
  sizeLine(m_typical);
  float* typical = m_typical.data();
  for (std::int64_t k = from; k < count; ++k) typical[k] = (b[k].highPrice + b[k].lowPrice + b[k].closePrice) / 3;
  RunningMean(from, count, n, m_data[1], kept(0), [typical](std::int64_t i) { return typical[i]; });
  // The mean deviation of each window, its terms summed in order. The sums
  // of four windows run side by side (each in the order of its own terms,
  // so each gives the bits it gives alone): four chains of additions
  // instead of one.
  const auto dn = static_cast<double>(n);
  const auto value = [&](std::int64_t j, double deviation, float previous) {
    // No deviation at all repeats the previous value.
    return deviation != 0 ? static_cast<float>((static_cast<double>(typical[j]) - average[j]) /
                                               (deviation * 0.015 / dn))
                          : previous;
  };
  std::int64_t j = std::max(n - 1, from);
  float previous = j < count ? cci[j - 1] : 0.0f;
  for (; j + 4 <= count; j += 4) {
    const float* t = typical + (j - n + 1);
    const float a0 = average[j];
    const float a1 = average[j + 1];
    const float a2 = average[j + 2];
    const float a3 = average[j + 3];
    double d0 = 0;
    double d1 = 0;
    double d2 = 0;
    double d3 = 0;
    for (std::int64_t k = 0; k < n; ++k) {
      d0 += std::fabs(t[k] - a0);
      d1 += std::fabs(t[k + 1] - a1);
      d2 += std::fabs(t[k + 2] - a2);
      d3 += std::fabs(t[k + 3] - a3);
    }
    cci[j] = previous = value(j, d0, previous);
    cci[j + 1] = previous = value(j + 1, d1, previous);
    cci[j + 2] = previous = value(j + 2, d2, previous);
    cci[j + 3] = previous = value(j + 3, d3, previous);
  }
  for (; j < count; ++j) {
    double deviation = 0;
    for (std::int64_t k = j - n + 1; k <= j; ++k) deviation += std::fabs(typical[k] - average[j]);
    cci[j] = previous = value(j, deviation, previous);
  }
  completed();
}

void Quotation_CCI::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t from = m_iParam[0] - 1;
  PaintLines(canvas, -10000, 10000, 2, {{0, from, from}});
}

// ---- BRAR -------------------------------------------------------------------

Quotation_BRAR::Quotation_BRAR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {26};
  m_strIndicatorName = titleWithParams("BRAR", m_iParam);
  m_strParamName = {"AR", "BR"};
}

void Quotation_BRAR::Calculate() {
  if (bars().empty()) return emptyLines(2);
  sizeLines(2);
  const std::int64_t n = m_iParam[0];
  for (Line& line : m_data) zeroUpTo(line, n >= 1 && barCount() >= n ? n : barCount());
  // AR (sums kept in slots 0 and 1) and BR (slots 2 and 3) in one pass
  // over the bars themselves.
  const Quotation_KLineData* b = bars().data();
  oscillatorWindowRatios<2>(computeFrom(), barCount(), n, {&m_data[0], &m_data[1]}, &kept(0), [b](std::int64_t k) {
    const Quotation_KLineData& bar = b[k];
    const float before = b[k - 1].closePrice;
    return std::array<float, 4>{bar.highPrice - bar.openPrice, bar.openPrice - bar.lowPrice,
                                positivePart(bar.highPrice - before), positivePart(before - bar.lowPrice)};
  });
  completed();
}

void Quotation_BRAR::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t from = m_iParam[0] + 1;
  PaintLines(canvas, -10000, 10000, 2, {{0, from, from}, {1, from, from}});
}

// ---- CR ---------------------------------------------------------------------

Quotation_CR::Quotation_CR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t)
    : Quotation_IndicatorBase(std::move(pos), 2) {
  m_iParam = {26, 10, 20, 40};
  m_strIndicatorName = titleWithParams("CR", m_iParam);
  m_strParamName = {"CR", "a", "b", "c"};
}

void Quotation_CR::Calculate() {
  if (bars().empty()) return emptyLines(4);
  sizeLines(4);
  const std::int64_t p0 = m_iParam[0];
  zeroUpTo(m_data[0], p0 >= 1 && barCount() >= p0 ? p0 : barCount());
  GetCR(p0, m_data[0]);
  for (std::size_t i = 1; i < 4; ++i)
    zeroUpTo(m_data[i], Average(p0, barCount(), m_iParam[i], &m_data[0], &m_data[i], i + 1));
  completed();
}

void Quotation_CR::GetCR(std::int64_t n, Line& cr) {
  const Quotation_KLineData* b = bars().data();
  oscillatorWindowRatios<1>(computeFrom(), barCount(), n, {&cr}, &kept(0), [b](std::int64_t k) {
    const float middle = (b[k - 1].highPrice + b[k - 1].lowPrice) * 0.5f;
    return std::array<float, 2>{positivePart(b[k].highPrice - middle), positivePart(middle - b[k].lowPrice)};
  });
}

void Quotation_CR::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  Quotation_IndicatorBase::Paint(canvas, rc);
  const std::int64_t p0 = m_iParam[0];
  PaintLines(canvas, -10000, 10000, 2,
             {{0, p0, p0}, {1, p0 + m_iParam[1], p0 + m_iParam[1]}, {2, p0 + m_iParam[2], p0 + m_iParam[2]},
              {3, p0 + m_iParam[3], p0 + m_iParam[3]}});
}
