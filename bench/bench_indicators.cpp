// The technical indicators under the default heap, on a smooth series and on
// a random walk (where every branch on a rise or a fall is a coin toss):
//
// - Compute/<name>/<bars>/<series>: a full computation of one painter, its
//   lines and columns kept from the computation before; beside
//   Bare/<name>/<bars>/<series>: plain loops computing the same lines from
//   the same bars (the prices they read copied into columns in one pass, as
//   the painter does), into buffers made beforehand. Target: Compute within
//   1.5 times Bare.
// - LastBar/<bars>: a quote that changes the last bar, taken by all 25
//   painters (each computes from the last bar on). Target: LastBar/100000
//   within 1.2 times LastBar/1000.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"

namespace {

using BenchBars = std::vector<Quotation_KLineData>;
using BenchLine = std::vector<float>;

constexpr std::int64_t kBenchMA = -1;
constexpr std::int64_t kBenchVOL = -2;

[[maybe_unused]] const bool benchSaysWhatItCompares = [] {
  benchmark::AddCustomContext(
      "compares", "Compute/<painter>: a full computation of one painter, lines kept, vs Bare/<painter>: plain loops "
                  "of the same lines from the bars into ready buffers (target 1.5x); LastBar/100000 vs "
                  "LastBar/1000: a last-bar quote through all 25 painters (target 1.2x); default heap");
  return true;
}();

enum BenchSeries : std::int64_t { kSmooth = 0, kRandomWalk = 1 };

// A day-bar series with volume and open interest: a smooth wander, or a
// random walk of quarter steps (seeded, the same in every run).
BenchBars benchBars(std::int64_t n, std::int64_t series = kSmooth) {
  BenchBars bars;
  bars.reserve(static_cast<std::size_t>(n));
  float close = 100;
  std::uint32_t random = 20240105;
  const auto next = [&random] {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random;
  };
  for (std::int64_t k = 0; k < n; ++k) {
    const float step = series == kSmooth ? static_cast<float>(std::sin(k * 0.37) * 2.3 + std::cos(k * 1.3) * 0.9)
                                         : static_cast<float>(static_cast<int>(next() % 17) - 8) * 0.25f;
    const float nextClose = std::max(1.0f, close + step);
    Quotation_KLineData b;
    b.date = 20000101 + k;
    b.openPrice = close;
    b.closePrice = nextClose;
    b.highPrice = std::max(close, nextClose) + static_cast<float>(k % 5) * 0.1f;
    b.lowPrice = std::min(close, nextClose) - static_cast<float>(k % 3) * 0.1f;
    b.totalAmount = 1000 + (k * 7919) % 5000;
    b.reserveCount = 20000 + (k * 104729) % 3000;
    bars.push_back(b);
    close = nextClose;
  }
  return bars;
}

std::unique_ptr<Quotation_IndicatorBase> benchPainter(std::int64_t id) {
  auto pos = std::make_shared<Quotation_IndicatorPos>();
  if (id == kBenchMA) return std::make_unique<Quotation_MA>(pos, Quotation_KLine::kCandles, 2);
  if (id == kBenchVOL) return std::make_unique<Quotation_VOL>(pos, 0);
  return Quotation_IndicatorTable::createIndicator(id, pos, 2);
}

void Compute(benchmark::State& state, std::int64_t id) {
  const auto bars = std::make_shared<const BenchBars>(benchBars(state.range(0), state.range(1)));
  const auto painter = benchPainter(id);
  painter->setData(bars);
  for (auto _ : state) {
    painter->setData(bars);
    benchmark::DoNotOptimize(painter->data().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every painter of the table, MA and VOL over a random walk, then quotes
// that move the last bar's close back and forth.
void LastBar(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  BenchBars bars = benchBars(n, kRandomWalk);
  const auto first = std::make_shared<const BenchBars>(bars);
  Quotation_KLineData& last = bars.back();
  last.closePrice += 0.5f;
  last.highPrice = std::max(last.highPrice, last.closePrice);
  last.totalAmount += 40;
  const auto second = std::make_shared<const BenchBars>(std::move(bars));
  std::vector<std::unique_ptr<Quotation_IndicatorBase>> painters;
  for (std::int64_t id = kBenchVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    painters.push_back(benchPainter(id));
    painters.back()->setData(first);
  }
  const auto unchanged = static_cast<std::size_t>(n - 1);
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    for (const auto& painter : painters) painter->updateData(odd ? second : first, unchanged);
    benchmark::ClobberMemory();
  }
  if (painters.front()->recomputedFrom() != n - 1) state.SkipWithError("a quote computed more than the last bar");
}

// ---- the bare loops ---------------------------------------------------------

// The bars and, made from them by each bare loop in one pass, the columns
// of the fields it reads; the columns and the output lines are made once.
struct BenchColumns {
  BenchBars bars;
  std::int64_t n = 0;
  BenchLine o, h, l, c;
  std::vector<std::int64_t> v, r;
  std::vector<BenchLine> out;
};

enum BenchField : unsigned { kO = 1, kH = 2, kL = 4, kC = 8, kV = 16, kR = 32 };

BenchColumns benchColumns(std::int64_t n, std::int64_t series) {
  BenchColumns d;
  d.bars = benchBars(n, series);
  d.n = n;
  const auto size = static_cast<std::size_t>(n);
  for (BenchLine* column : {&d.o, &d.h, &d.l, &d.c}) column->resize(size);
  d.v.resize(size);
  d.r.resize(size);
  d.out.assign(6, BenchLine(size));
  return d;
}

// The fields a bare loop reads, copied from the bars in one pass.
void take(BenchColumns& d, unsigned fields) {
  const Quotation_KLineData* b = d.bars.data();
  for (std::int64_t k = 0; k < d.n; ++k) {
    if (fields & kO) d.o[k] = b[k].openPrice;
    if (fields & kH) d.h[k] = b[k].highPrice;
    if (fields & kL) d.l[k] = b[k].lowPrice;
    if (fields & kC) d.c[k] = b[k].closePrice;
    if (fields & kV) d.v[k] = b[k].totalAmount;
    if (fields & kR) d.r[k] = b[k].reserveCount;
  }
}

// v when `keep`, else 0, with no branch (a rise or a fall is a coin toss on a
// random walk, and GCC turns a select or a product with the condition into one).
float benchKept(float v, bool keep) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & (0u - static_cast<std::uint32_t>(keep)));
}
float benchPositive(float v) { return benchKept(v, v > 0); }

template <class Src>
void benchMean(std::int64_t n, std::int64_t p, const Src& src, float* dst, std::int64_t from = 0) {
  double sum = 0;
  for (std::int64_t i = from; i < from + p - 1; ++i) sum += static_cast<double>(src[i]);
  for (std::int64_t i = from + p - 1; i < n; ++i) {
    if (i - p >= from) sum -= static_cast<double>(src[i - p]);
    sum += static_cast<double>(src[i]);
    dst[i] = static_cast<float>(sum / static_cast<double>(p));
  }
}

void benchEma(const BenchColumns& d, std::int64_t p, float* e) {
  const float f = 2.0f / static_cast<float>(p + 1);
  e[0] = d.c[0];
  for (std::int64_t i = 1; i < d.n; ++i) e[i] = f * (d.c[i] - e[i - 1]) + e[i - 1];
}

template <class Up, class Down>
void benchRatio(std::int64_t n, std::int64_t p, float* line, Up up, Down down) {
  float u = 0;
  float dn = 0;
  for (std::int64_t k = 1; k < p; ++k) {
    u += up(k);
    dn += down(k);
  }
  for (std::int64_t c = p; c < n; ++c) {
    u += up(c);
    dn += down(c);
    line[c] = dn != 0 ? u / dn * 100 : line[c - 1];
    u -= up(c - p + 1);
    dn -= down(c - p + 1);
  }
}

void bareMA(BenchColumns& d) {
  take(d, kC);
  const std::int64_t periods[] = {5, 10, 20, 30, 60};
  for (int i = 0; i < 5; ++i) benchMean(d.n, periods[i], d.c, d.out[i].data());
}

void bareVOL(BenchColumns& d) {
  take(d, kV);
  benchMean(d.n, 5, d.v, d.out[0].data());
  benchMean(d.n, 10, d.v, d.out[1].data());
}

void bareORDER(BenchColumns& d) {
  take(d, kR);
  benchMean(d.n, 5, d.r, d.out[0].data());
  benchMean(d.n, 10, d.r, d.out[1].data());
}

void bareASI(BenchColumns& d) {
  take(d, kO | kH | kL | kC);
  float* asi = d.out[0].data();
  asi[0] = 0;
  for (std::int64_t i = 1; i < d.n; ++i) {
    const float lc = d.c[i - 1];
    const float lo = d.o[i - 1];
    const float aa = std::fabs(d.h[i] - lc);
    const float bb = std::fabs(d.l[i] - lc);
    const float cc = std::fabs(d.h[i] - d.l[i - 1]);
    const float dd = std::fabs(lc - lo);
    float r = 0;
    if (cc >= bb && cc >= aa) r = cc + dd / 4;
    else if (bb >= aa && bb >= cc) r = bb + aa / 2 + dd / 4;
    else r = aa + bb / 2 + dd / 4;
    const float x = (d.c[i] - lc) + (d.c[i] - d.o[i]) / 2 + (lc - lo);
    const float k = std::max(aa, bb);
    asi[i] = static_cast<float>(asi[i - 1] + (k != 0 ? 50.0 * x / r * k / 3 : 0.0));
  }
}

void bareBIAS(BenchColumns& d) {
  take(d, kC);
  const std::int64_t periods[] = {6, 12};
  for (int j = 0; j < 2; ++j) {
    float* b = d.out[j].data();
    benchMean(d.n, periods[j], d.c, b);
    for (std::int64_t e = periods[j] - 1; e < d.n; ++e) b[e] = b[e] == 0 ? 0 : (d.c[e] - b[e]) / b[e] * 100;
  }
}

void bareBRAR(BenchColumns& d) {
  take(d, kO | kH | kL | kC);
  benchRatio(d.n, 26, d.out[0].data(), [&](std::int64_t k) { return d.h[k] - d.o[k]; },
             [&](std::int64_t k) { return d.o[k] - d.l[k]; });
  benchRatio(d.n, 26, d.out[1].data(), [&](std::int64_t k) { return benchPositive(d.h[k] - d.c[k - 1]); },
             [&](std::int64_t k) { return benchPositive(d.c[k - 1] - d.l[k]); });
}

void bareBOLL(BenchColumns& d) {
  take(d, kC);
  const std::int64_t p = 10;
  float* mid = d.out[0].data();
  benchMean(d.n, p, d.c, mid);
  float sum = 0;
  for (std::int64_t j = p - 1; j <= 2 * p - 3; ++j) sum += (d.c[j] - mid[j]) * (d.c[j] - mid[j]);
  for (std::int64_t i = 2 * p - 2; i < d.n; ++i) {
    const float di = d.c[i] - mid[i];
    sum = sum + di * di;
    if (i > 2 * p - 2) sum = sum - (d.c[i - p] - mid[i - p]) * (d.c[i - p] - mid[i - p]);
    const float w = std::sqrt((sum > 0 ? sum : 0.0f) / static_cast<float>(p)) * 1.805f;
    d.out[1][i] = mid[i] + w;
    d.out[2][i] = mid[i] - w;
  }
}

void bareCCI(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 21;
  float* tp = d.out[2].data();
  float* t = d.out[1].data();
  float* cci = d.out[0].data();
  for (std::int64_t k = 0; k < d.n; ++k) tp[k] = (d.h[k] + d.l[k] + d.c[k]) / 3;
  benchMean(d.n, p, d.out[2], t);
  for (std::int64_t j = p - 1; j < d.n; ++j) {
    double md = 0;
    for (std::int64_t k = j - p + 1; k <= j; ++k) md += std::fabs(tp[k] - t[j]);
    cci[j] = md != 0 ? static_cast<float>((static_cast<double>(tp[j]) - t[j]) / (md * 0.015 / p)) : cci[j - 1];
  }
}

void bareCR(BenchColumns& d) {
  take(d, kH | kL);
  const auto mid = [&](std::int64_t k) { return (d.h[k] + d.l[k]) * 0.5f; };
  benchRatio(d.n, 26, d.out[0].data(), [&](std::int64_t k) { return benchPositive(d.h[k] - mid(k - 1)); },
             [&](std::int64_t k) { return benchPositive(mid(k - 1) - d.l[k]); });
  const std::int64_t periods[] = {10, 20, 40};
  for (int j = 0; j < 3; ++j) benchMean(d.n, periods[j], d.out[0], d.out[j + 1].data(), 26);
}

void bareDMA(BenchColumns& d) {
  take(d, kC);
  float* dma = d.out[0].data();
  float* ama = d.out[1].data();
  benchMean(d.n, 10, d.c, dma);
  benchMean(d.n, 50, d.c, ama);
  for (std::int64_t i = 49; i < d.n; ++i) dma[i] = dma[i] - ama[i];
  benchMean(d.n, 10, d.out[0], ama, 49);
}

void bareDMI(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p0 = 7, p1 = 6, p2 = 5;
  float* pdi = d.out[0].data();
  float* mdi = d.out[1].data();
  float* adx = d.out[2].data();
  float* adxr = d.out[3].data();
  float* dx = d.out[4].data();
  for (std::int64_t n = 1; n < d.n; ++n) {
    adx[n] = std::max(std::max(std::fabs(d.h[n] - d.l[n]), std::fabs(d.h[n] - d.c[n - 1])),
                      std::fabs(d.l[n] - d.c[n - 1]));
    const float up = benchPositive(d.h[n] - d.h[n - 1]);
    const float down = benchPositive(d.l[n - 1] - d.l[n]);
    adxr[n] = benchKept(up, up > down);
    dx[n] = benchKept(down, down > up);
  }
  float tr = 0, ps = 0, ms = 0, plus = 0, minus = 0;
  for (std::int64_t k = 1; k < p0; ++k) {
    tr += adx[k];
    ps += adxr[k];
    ms += dx[k];
  }
  for (std::int64_t k = p0; k < d.n; ++k) {
    tr += adx[k];
    ps += adxr[k];
    ms += dx[k];
    if (tr != 0) {
      plus = ps / tr * 100;
      minus = ms / tr * 100;
    }
    pdi[k] = plus;
    mdi[k] = minus;
    tr -= adx[k - p0 + 1];
    ps -= adxr[k - p0 + 1];
    ms -= dx[k - p0 + 1];
  }
  for (std::int64_t j = p0; j < d.n; ++j)
    dx[j] = pdi[j] + mdi[j] == 0 ? 0
                                 : static_cast<float>(std::fabs(static_cast<double>(pdi[j]) - mdi[j]) /
                                                      std::fabs(static_cast<double>(pdi[j]) + mdi[j]) * 100);
  benchMean(d.n, p1, d.out[4], adx, p0);
  for (std::int64_t k = p0 + p1 + p2 - 1; k < d.n; ++k) adxr[k] = (adx[k] + adx[k - p2]) * 0.5f;
}

void bareEMV(BenchColumns& d) {
  take(d, kH | kL | kV);
  float* emv = d.out[0].data();
  for (std::int64_t b = 14; b < d.n; ++b)
    emv[b] = d.v[b] < 1 ? 0 : ((d.h[b] + d.l[b]) - d.h[b - 14] - d.l[b - 14]) * 0.5f * (d.h[b] - d.l[b]);
  benchMean(d.n, 9, d.out[0], d.out[1].data(), 14);
}

void bareEXPMA(BenchColumns& d) {
  take(d, kC);
  benchEma(d, 5, d.out[0].data());
  benchEma(d, 20, d.out[1].data());
  benchEma(d, 50, d.out[2].data());
}

void bareKDJ(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 9;
  float* k = d.out[0].data();
  float* dl = d.out[1].data();
  float* j = d.out[2].data();
  float rsv = 50, previous = 50;
  for (std::int64_t i = p - 1; i < d.n; ++i) {
    float hh = d.h[i - p + 1], ll = d.l[i - p + 1];
    for (std::int64_t w = i - p + 2; w <= i; ++w) {
      hh = std::max(hh, d.h[w]);
      ll = std::min(ll, d.l[w]);
    }
    if (i == p - 1) {
      rsv = previous = hh > ll ? (d.c[i] - ll) / (hh - ll) * 100 : 50;
      k[i] = dl[i] = j[i] = rsv;
      continue;
    }
    if (hh > ll) {
      previous = rsv;
      rsv = (d.c[i] - ll) / (hh - ll) * 100;
    } else {
      rsv = previous;
    }
    k[i] = rsv / 3 + 2 * k[i - 1] / 3;
    dl[i] = k[i] / 3 + 2 * dl[i - 1] / 3;
    j[i] = 3 * k[i] + (-2) * dl[i];
  }
}

void bareMACD(BenchColumns& d) {
  take(d, kC);
  float* dif = d.out[0].data();
  float* dea = d.out[1].data();
  float* macd = d.out[2].data();
  const float f0 = 2.0f / 13, f1 = 2.0f / 27;
  float a0 = 0, a1 = 0, a2 = 0, s = 0, g = 0;
  for (std::int64_t n = 0; n < d.n; ++n) {
    const float c = d.c[n];
    if (n < 12) {
      a0 += c;
      s = n == 11 ? a0 / 12 : 0;
    } else {
      s = s + (c - s) * f0;
    }
    if (n < 26) {
      a1 += c;
      g = n == 25 ? a1 / 26 : 0;
    } else {
      g = g + (c - g) * f1;
    }
    dif[n] = n < 26 ? 0 : s - g;
    if (n < 35) {
      a2 += dif[n];
      dea[n] = n == 34 ? a2 / 9 : 0;
    } else {
      dea[n] = dea[n - 1] + static_cast<float>(static_cast<double>(dif[n] - dea[n - 1]) * 0.2);
    }
    macd[n] = dif[n] - dea[n];
  }
}

void bareMIKE(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 12;
  for (std::int64_t i = p - 1; i < d.n; ++i) {
    float lo = d.l[i - p + 1], hi = d.h[i - p + 1];
    for (std::int64_t w = i - p + 2; w <= i; ++w) {
      lo = std::min(lo, d.l[w]);
      hi = std::max(hi, d.h[w]);
    }
    const float typ = (lo + (d.c[i] + hi)) / 3;
    d.out[0][i] = typ + (typ - lo);
    d.out[1][i] = (hi - lo) + typ;
    d.out[2][i] = (hi + hi) - lo;
    d.out[3][i] = typ - (hi - typ);
    d.out[4][i] = typ - (hi - lo);
    d.out[5][i] = (lo + lo) - hi;
  }
}

void bareOBV(BenchColumns& d) {
  take(d, kC | kV);
  float* obv = d.out[0].data();
  obv[0] = 0;
  for (std::int64_t k = 1; k < d.n; ++k) {
    const auto q = static_cast<float>(d.v[k] / 1000);
    obv[k] = obv[k - 1] + q * static_cast<float>((d.c[k] > d.c[k - 1]) - (d.c[k] < d.c[k - 1]));
  }
  benchMean(d.n, 12, d.out[0], d.out[1].data(), 1);
}

void barePSY(BenchColumns& d) {
  take(d, kC);
  const std::int64_t periods[] = {12, 24};
  for (int j = 0; j < 2; ++j) {
    const std::int64_t p = periods[j];
    std::int64_t rises = 0;
    for (std::int64_t i = 1; i < p; ++i) rises += d.c[i] > d.c[i - 1];
    for (std::int64_t i = p; i < d.n; ++i) {
      const std::int64_t e = rises + (d.c[i] > d.c[i - 1]);
      d.out[j][i] = static_cast<float>(static_cast<double>(e) / static_cast<double>(p) * 100);
      rises = e - (d.c[i - p + 1] > d.c[i - p]);
    }
  }
}

void bareROC(BenchColumns& d) {
  take(d, kC);
  float* roc = d.out[0].data();
  for (std::int64_t i = 12; i < d.n; ++i) roc[i] = d.c[i - 12] != 0 ? (d.c[i] / d.c[i - 12] - 1) * 100 : roc[i - 1];
  benchMean(d.n, 6, d.out[0], d.out[1].data(), 1);
}

void bareRSI(BenchColumns& d) {
  take(d, kC);
  const std::int64_t periods[] = {6, 12, 24};
  for (int j = 0; j < 3; ++j) {
    const std::int64_t p = periods[j];
    float* rsi = d.out[j].data();
    float up = 0, down = 0;
    const auto change = [&](std::int64_t k, float sign) {
      const float step = d.c[k + 1] - d.c[k];
      up += sign * benchPositive(step);
      down += sign * benchPositive(-step);
    };
    for (std::int64_t k = 0; k <= p - 2; ++k) change(k, 1);
    rsi[p - 1] = up + down == 0 ? 50 : up / (up + down) * 100;
    for (std::int64_t e = p; e < d.n; ++e) {
      if (e > p) change(e - p - 1, -1);
      change(e - 1, 1);
      rsi[e] = up + down != 0 ? up / (up + down) * 100 : rsi[e - 1];
    }
  }
}

void bareSAR(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 5;
  float* value = d.out[0].data();
  float* sign = d.out[1].data();
  sign[p - 1] = 0;
  value[p - 1] = *std::min_element(d.l.begin(), d.l.begin() + p);
  float a = 0.02f;
  for (std::int64_t i = p; i < d.n; ++i) {
    const float s = value[i - 1];
    const bool rising = sign[i - 1] == 0 || sign[i - 1] == 16;
    if (rising && d.c[i] < s) {
      value[i] = *std::max_element(d.h.begin() + (i - p + 1), d.h.begin() + i + 1);
      sign[i] = 17;
      a = 0.02f;
    } else if (rising) {
      value[i] = s + a * (d.h[i - 1] - s);
      sign[i] = 0;
      if (a < 0.2f) a = a + 0.02f;
    } else if (d.c[i] > s) {
      value[i] = *std::min_element(d.l.begin() + (i - p + 1), d.l.begin() + i + 1);
      sign[i] = 16;
      a = 0.02f;
    } else {
      value[i] = s + a * (d.l[i - 1] - s);
      sign[i] = 1;
      if (a < 0.2f) a = a + 0.02f;
    }
  }
}

void bareTRIX(BenchColumns& d) {
  take(d, kC);
  benchEma(d, 12, d.out[0].data());
  benchMean(d.n, 12, d.out[0], d.out[1].data(), 11);
  benchMean(d.n, 12, d.out[1], d.out[0].data(), 22);
  benchMean(d.n, 9, d.out[0], d.out[1].data(), 33);
}

void bareVR(BenchColumns& d) {
  take(d, kC | kV);
  const std::int64_t p = 25;
  float* vr = d.out[0].data();
  float sums[3] = {0, 0, 0};  // up, down, flat
  const auto kind = [&](std::int64_t k) { return 2 - 2 * (d.c[k] > d.c[k - 1]) - (d.c[k] < d.c[k - 1]); };
  const auto ratio = [&](float previous) {
    const float den = sums[1] + sums[2] / 2;
    return den == 0 ? previous : (sums[0] + sums[2] / 2) / den * 100;
  };
  vr[p - 2] = 100;
  for (std::int64_t k = 1; k < p; ++k) sums[kind(k)] += static_cast<float>(d.v[k]);
  vr[p - 1] = ratio(vr[p - 2]);
  for (std::int64_t i = p; i < d.n; ++i) {
    sums[kind(i)] += static_cast<float>(d.v[i]);
    vr[i] = ratio(vr[i - 1]);
    sums[kind(i - p + 1)] -= static_cast<float>(d.v[i - p + 1]);
  }
  benchMean(d.n, 5, d.out[0], d.out[1].data(), p);
}

void bareWR(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t periods[] = {14, 6};
  for (int j = 0; j < 2; ++j) {
    const std::int64_t p = periods[j];
    float* wr = d.out[j].data();
    for (std::int64_t i = p - 1; i < d.n; ++i) {
      float hh = d.h[i - p + 1], ll = d.l[i - p + 1];
      for (std::int64_t w = i - p + 2; w <= i; ++w) {
        hh = std::max(hh, d.h[w]);
        ll = std::min(ll, d.l[w]);
      }
      wr[i] = hh - ll != 0 ? (hh - d.c[i]) / (hh - ll) * -100 : (i > 0 ? wr[i - 1] : 0);
    }
  }
}

void bareWVAD(BenchColumns& d) {
  take(d, kO | kH | kL | kC | kV);
  const std::int64_t p = 6;
  float* t = d.out[1].data();
  float* w = d.out[0].data();
  for (std::int64_t k = 0; k < d.n; ++k) {
    const float spread = d.h[k] - d.l[k];
    t[k] = spread > 0 ? (d.c[k] - d.o[k]) / spread * static_cast<float>(d.v[k]) / 1000.0f
                      : static_cast<float>(d.v[k] / 1000);
  }
  benchMean(d.n, p, d.out[1], w);
  for (std::int64_t k = 0; k < d.n; ++k) w[k] = (k < p - 1 ? t[k] : w[k]) * static_cast<float>(p);
}

void Bare(benchmark::State& state, void (*loop)(BenchColumns&)) {
  BenchColumns columns = benchColumns(state.range(0), state.range(1));
  for (auto _ : state) {
    loop(columns);
    benchmark::DoNotOptimize(columns.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define VELK_BENCH_INDICATOR(name, id, loop)                                                              \
  BENCHMARK_CAPTURE(Compute, name, id)->ArgsProduct({{10000, 100000}, {kSmooth, kRandomWalk}});          \
  BENCHMARK_CAPTURE(Bare, name, loop)->ArgsProduct({{10000, 100000}, {kSmooth, kRandomWalk}})

VELK_BENCH_INDICATOR(MA, kBenchMA, bareMA);
VELK_BENCH_INDICATOR(VOL, kBenchVOL, bareVOL);
VELK_BENCH_INDICATOR(ASI, 0, bareASI);
VELK_BENCH_INDICATOR(BIAS, 1, bareBIAS);
VELK_BENCH_INDICATOR(BRAR, 2, bareBRAR);
VELK_BENCH_INDICATOR(BOLL, 3, bareBOLL);
VELK_BENCH_INDICATOR(CCI, 4, bareCCI);
VELK_BENCH_INDICATOR(CR, 5, bareCR);
VELK_BENCH_INDICATOR(DMA, 6, bareDMA);
VELK_BENCH_INDICATOR(DMI, 7, bareDMI);
VELK_BENCH_INDICATOR(EMV, 8, bareEMV);
VELK_BENCH_INDICATOR(EXPMA, 9, bareEXPMA);
VELK_BENCH_INDICATOR(KDJ, 10, bareKDJ);
VELK_BENCH_INDICATOR(MACD, 11, bareMACD);
VELK_BENCH_INDICATOR(MIKE, 12, bareMIKE);
VELK_BENCH_INDICATOR(OBV, 13, bareOBV);
VELK_BENCH_INDICATOR(PSY, 14, barePSY);
VELK_BENCH_INDICATOR(ROC, 15, bareROC);
VELK_BENCH_INDICATOR(RSI, 16, bareRSI);
VELK_BENCH_INDICATOR(SAR, 17, bareSAR);
VELK_BENCH_INDICATOR(TRIX, 18, bareTRIX);
VELK_BENCH_INDICATOR(VR, 19, bareVR);
VELK_BENCH_INDICATOR(WR, 20, bareWR);
VELK_BENCH_INDICATOR(WVAD, 21, bareWVAD);
VELK_BENCH_INDICATOR(ORDER, 22, bareORDER);

#undef VELK_BENCH_INDICATOR

BENCHMARK(LastBar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
