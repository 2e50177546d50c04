// The technical indicators under the default heap, on a smooth series and on
// a random walk (where every branch on a rise or a fall is a coin toss):
//
// - Compute/<name>/<bars>/<series>: a full computation of one painter, its
//   lines and columns kept from the computation before; beside
//   Bare/<name>/<bars>/<series>: the plainest fast loops of the same lines,
//   written from their arithmetic (not from the painter's code): the prices
//   they read copied into columns in one pass, one loop per line or pass
//   with its running values in locals, into buffers made beforehand. Each
//   Bare checks once, before it is timed, that its lines equal the
//   painter's bit for bit. Target: Compute within 1.3 times Bare.
// - LastBar/<bars>: a quote that changes the last bar, taken by all 25
//   painters (each computes from the last bar on). Target: LastBar/100000
//   within 1.2 times LastBar/1000.
//
// Built, like the indicators, without floating-point contraction.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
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
      "compares", "Compute/<painter>: a full computation of one painter, lines kept, vs Bare/<painter>: the plainest "
                  "fast loops of the same lines (checked bit for bit) into ready buffers (target 1.3x); LastBar/100000 vs "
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
  d.out.assign(8, BenchLine(size));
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

// Each bare loop below is written from the arithmetic of its lines: one
// plain loop per line or pass, its running values in locals, the window's
// first entry before the loop rather than a test in it, a value kept
// rather than read back from the line just written.

// std::max and std::min of floats in one instruction where there is one:
// GCC compiles the library's to a comparison and a jump, a coin toss on a
// random walk.
float benchMax(float a, float b) {
#if defined(__SSE__) && defined(__GNUC__)
  asm("maxss %1, %0" : "+x"(b) : "x"(a));
  return b;
#else
  return std::max(a, b);
#endif
}
float benchMin(float a, float b) {
#if defined(__SSE__) && defined(__GNUC__)
  asm("minss %1, %0" : "+x"(b) : "x"(a));
  return b;
#else
  return std::min(a, b);
#endif
}

// v when v > 0, else +0.
float benchPositive(float v) { return benchMax(0.0f, v); }

// The mean of src[i - p + 1 .. i] for i from `first` on, summed in double:
// the entry leaving the window taken off before the one entering it is added.
void benchMean(const float* src, float* dst, std::int64_t first, std::int64_t n, std::int64_t p) {
  const auto dp = static_cast<double>(p);
  double sum = 0;
  for (std::int64_t k = first - p + 1; k < first; ++k) sum += src[k];
  sum += src[first];
  dst[first] = static_cast<float>(sum / dp);
  for (std::int64_t i = first + 1; i < n; ++i) {
    sum -= src[i - p];
    sum += src[i];
    dst[i] = static_cast<float>(sum / dp);
  }
}

// VOL's mean of whole amounts: the entering amount added before the leaving one is taken off.
void benchAmountMean(const std::int64_t* src, float* dst, std::int64_t n, std::int64_t p) {
  const auto dp = static_cast<double>(p);
  double sum = 0;
  for (std::int64_t k = 0; k < p; ++k) sum += static_cast<double>(src[k]);
  dst[p - 1] = static_cast<float>(sum / dp);
  for (std::int64_t i = p; i < n; ++i) {
    sum = sum + static_cast<double>(src[i]);
    sum = sum - static_cast<double>(src[i - p]);
    dst[i] = static_cast<float>(sum / dp);
  }
}

// The exponential average of the close with factor 2 / (p + 1).
void benchEma(const float* c, float* e, std::int64_t n, std::int64_t p) {
  const float f = 2.0f / static_cast<float>(p + 1);
  float x = c[0];
  e[0] = x;
  for (std::int64_t i = 1; i < n; ++i) {
    x = f * (c[i] - x) + x;
    e[i] = x;
  }
}

// 100 times the ratio of the sums of up(k) and down(k) over the last p bars,
// from bar p on (the previous value where the down sum is 0).
template <class Up, class Down>
void benchRatio(float* line, std::int64_t n, std::int64_t p, Up up, Down down) {
  float u = 0;
  float dn = 0;
  for (std::int64_t k = 1; k < p; ++k) {
    u += up(k);
    dn += down(k);
  }
  float last = 0;
  for (std::int64_t k = p; k < n; ++k) {
    u += up(k);
    dn += down(k);
    if (dn != 0) last = u / dn * 100;
    line[k] = last;
    u -= up(k - p + 1);
    dn -= down(k - p + 1);
  }
}

void bareMA(BenchColumns& d) {
  take(d, kC);
  const std::int64_t periods[] = {5, 10, 20, 30, 60};
  for (int j = 0; j < 5; ++j) benchMean(d.c.data(), d.out[j].data(), periods[j] - 1, d.n, periods[j]);
}

void bareVOL(BenchColumns& d) {
  take(d, kV);
  benchAmountMean(d.v.data(), d.out[0].data(), d.n, 5);
  benchAmountMean(d.v.data(), d.out[1].data(), d.n, 10);
}

void bareORDER(BenchColumns& d) {
  take(d, kR);
  benchAmountMean(d.r.data(), d.out[0].data(), d.n, 5);
  benchAmountMean(d.r.data(), d.out[1].data(), d.n, 10);
}

void bareASI(BenchColumns& d) {
  take(d, kO | kH | kL | kC);
  const float *o = d.o.data(), *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* asi = d.out[0].data();
  float a = 0;
  asi[0] = a;
  for (std::int64_t i = 1; i < d.n; ++i) {
    const float lc = c[i - 1];
    const float lo = o[i - 1];
    const float aa = std::fabs(h[i] - lc);
    const float bb = std::fabs(l[i] - lc);
    const float cc = std::fabs(h[i] - l[i - 1]);
    const float dd = std::fabs(lc - lo);
    float r = 0;
    if (cc >= bb && cc >= aa) r = cc + dd / 4;
    else if (bb >= aa && bb >= cc) r = bb + aa / 2 + dd / 4;
    else r = aa + bb / 2 + dd / 4;
    const float x = (c[i] - lc) + (c[i] - o[i]) / 2 + (lc - lo);
    const float k = benchMax(bb, aa);
    a = static_cast<float>(a + (k != 0 ? 50.0 * x / r * k / 3 : 0.0));
    asi[i] = a;
  }
}

void bareBIAS(BenchColumns& d) {
  take(d, kC);
  const float* c = d.c.data();
  const std::int64_t periods[] = {6, 12};
  for (int j = 0; j < 2; ++j) {
    const std::int64_t p = periods[j];
    const auto dp = static_cast<double>(p);
    float* bias = d.out[j].data();
    const auto put = [&](std::int64_t i, double sum) {
      const auto m = static_cast<float>(sum / dp);
      bias[i] = m == 0 ? 0.0f : (c[i] - m) / m * 100;
    };
    double sum = 0;
    for (std::int64_t k = 0; k < p; ++k) sum += c[k];
    put(p - 1, sum);
    for (std::int64_t i = p; i < d.n; ++i) {
      sum -= c[i - p];
      sum += c[i];
      put(i, sum);
    }
  }
}

void bareBRAR(BenchColumns& d) {
  take(d, kO | kH | kL | kC);
  const float *o = d.o.data(), *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  benchRatio(d.out[0].data(), d.n, 26, [=](std::int64_t k) { return h[k] - o[k]; },
             [=](std::int64_t k) { return o[k] - l[k]; });
  benchRatio(d.out[1].data(), d.n, 26, [=](std::int64_t k) { return benchPositive(h[k] - c[k - 1]); },
             [=](std::int64_t k) { return benchPositive(c[k - 1] - l[k]); });
}

void bareBOLL(BenchColumns& d) {
  take(d, kC);
  const std::int64_t p = 10;
  const float* c = d.c.data();
  float* mid = d.out[0].data();
  benchMean(c, mid, p - 1, d.n, p);
  float sq = 0;
  for (std::int64_t j = p - 1; j <= 2 * p - 3; ++j) sq += (c[j] - mid[j]) * (c[j] - mid[j]);
  const auto band = [&](std::int64_t i) {
    const float w = std::sqrt((sq > 0 ? sq : 0.0f) / static_cast<float>(p)) * 1.805f;
    d.out[1][i] = mid[i] + w;
    d.out[2][i] = mid[i] - w;
  };
  sq = sq + (c[2 * p - 2] - mid[2 * p - 2]) * (c[2 * p - 2] - mid[2 * p - 2]);
  band(2 * p - 2);
  for (std::int64_t i = 2 * p - 1; i < d.n; ++i) {
    const float in = c[i] - mid[i];
    const float out = c[i - p] - mid[i - p];
    sq = sq + in * in;
    sq = sq - out * out;
    band(i);
  }
}

void bareCCI(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 21;
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* tp = d.out[2].data();
  float* mean = d.out[1].data();
  float* cci = d.out[0].data();
  for (std::int64_t k = 0; k < d.n; ++k) tp[k] = (h[k] + l[k] + c[k]) / 3;
  benchMean(tp, mean, p - 1, d.n, p);
  float last = 0;
  for (std::int64_t j = p - 1; j < d.n; ++j) {
    double md = 0;
    for (std::int64_t k = j - p + 1; k <= j; ++k) md += std::fabs(tp[k] - mean[j]);
    if (md != 0) last = static_cast<float>((static_cast<double>(tp[j]) - mean[j]) / (md * 0.015 / p));
    cci[j] = last;
  }
}

void bareCR(BenchColumns& d) {
  take(d, kH | kL);
  const float *h = d.h.data(), *l = d.l.data();
  float* cr = d.out[0].data();
  benchRatio(cr, d.n, 26, [=](std::int64_t k) { return benchPositive(h[k] - (h[k - 1] + l[k - 1]) * 0.5f); },
             [=](std::int64_t k) { return benchPositive((h[k - 1] + l[k - 1]) * 0.5f - l[k]); });
  const std::int64_t periods[] = {10, 20, 40};
  for (int j = 0; j < 3; ++j) benchMean(cr, d.out[j + 1].data(), 26 + periods[j] - 1, d.n, periods[j]);
}

void bareDMA(BenchColumns& d) {
  take(d, kC);
  float* dma = d.out[0].data();
  float* ama = d.out[1].data();
  benchMean(d.c.data(), dma, 9, d.n, 10);
  benchMean(d.c.data(), ama, 49, d.n, 50);
  for (std::int64_t i = 49; i < d.n; ++i) dma[i] = dma[i] - ama[i];
  benchMean(dma, ama, 58, d.n, 10);
}

void bareDMI(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p0 = 7, p1 = 6, p2 = 5;
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* pdi = d.out[0].data();
  float* mdi = d.out[1].data();
  float* adx = d.out[2].data();
  float* adxr = d.out[3].data();
  float* dx = d.out[4].data();
  float* tr = d.out[5].data();
  float* pdm = d.out[6].data();
  float* mdm = d.out[7].data();
  for (std::int64_t k = 1; k < d.n; ++k) {
    tr[k] = benchMax(benchMax(std::fabs(h[k] - l[k]), std::fabs(h[k] - c[k - 1])), std::fabs(l[k] - c[k - 1]));
    const float up = benchPositive(h[k] - h[k - 1]);
    const float down = benchPositive(l[k - 1] - l[k]);
    pdm[k] = up > down ? up : 0.0f;
    mdm[k] = down > up ? down : 0.0f;
  }
  float trs = 0, ps = 0, ms = 0, plus = 0, minus = 0;
  for (std::int64_t k = 1; k < p0; ++k) {
    trs += tr[k];
    ps += pdm[k];
    ms += mdm[k];
  }
  for (std::int64_t k = p0; k < d.n; ++k) {
    trs += tr[k];
    ps += pdm[k];
    ms += mdm[k];
    if (trs != 0) {
      plus = ps / trs * 100;
      minus = ms / trs * 100;
    }
    pdi[k] = plus;
    mdi[k] = minus;
    trs -= tr[k - p0 + 1];
    ps -= pdm[k - p0 + 1];
    ms -= mdm[k - p0 + 1];
    dx[k] = plus + minus == 0 ? 0.0f
                              : static_cast<float>(std::fabs(static_cast<double>(plus) - minus) /
                                                   std::fabs(static_cast<double>(plus) + minus) * 100);
  }
  benchMean(dx, adx, p0 + p1 - 1, d.n, p1);
  for (std::int64_t k = p0 + p1 + p2 - 1; k < d.n; ++k) adxr[k] = (adx[k] + adx[k - p2]) * 0.5f;
  // Before their own values begin, the lines show the terms.
  for (std::int64_t k = 1; k < p0; ++k) dx[k] = mdm[k];
  for (std::int64_t k = 1; k < p0 + p1 - 1; ++k) adx[k] = tr[k];
  for (std::int64_t k = 1; k < p0 + p1 + p2 - 1; ++k) adxr[k] = pdm[k];
}

void bareEMV(BenchColumns& d) {
  take(d, kH | kL | kV);
  const float *h = d.h.data(), *l = d.l.data();
  float* emv = d.out[0].data();
  for (std::int64_t b = 14; b < d.n; ++b)
    emv[b] = d.v[b] < 1 ? 0.0f : ((h[b] + l[b]) - h[b - 14] - l[b - 14]) * 0.5f * (h[b] - l[b]);
  benchMean(emv, d.out[1].data(), 22, d.n, 9);
}

void bareEXPMA(BenchColumns& d) {
  take(d, kC);
  benchEma(d.c.data(), d.out[0].data(), d.n, 5);
  benchEma(d.c.data(), d.out[1].data(), d.n, 20);
  benchEma(d.c.data(), d.out[2].data(), d.n, 50);
}

// The n-bar highest high and lowest low ending at bar i.
struct BenchRange {
  float high, low;
};
BenchRange benchRange(const float* h, const float* l, std::int64_t i, std::int64_t p) {
  BenchRange r{h[i - p + 1], l[i - p + 1]};
  for (std::int64_t w = i - p + 2; w <= i; ++w) {
    r.high = benchMax(r.high, h[w]);
    r.low = benchMin(r.low, l[w]);
  }
  return r;
}

void bareKDJ(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 9;
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* kl = d.out[0].data();
  float* dl = d.out[1].data();
  float* jl = d.out[2].data();
  const BenchRange r0 = benchRange(h, l, p - 1, p);
  float rsv = r0.high > r0.low ? (c[p - 1] - r0.low) / (r0.high - r0.low) * 100 : 50.0f;
  float previous = rsv;
  float k = rsv;
  float dd = rsv;
  kl[p - 1] = dl[p - 1] = jl[p - 1] = rsv;
  for (std::int64_t i = p; i < d.n; ++i) {
    const BenchRange r = benchRange(h, l, i, p);
    if (r.high > r.low) {
      previous = rsv;
      rsv = (c[i] - r.low) / (r.high - r.low) * 100;
    } else {
      rsv = previous;
    }
    k = rsv / 3 + 2 * k / 3;
    dd = k / 3 + 2 * dd / 3;
    kl[i] = k;
    dl[i] = dd;
    jl[i] = 3 * k + (-2) * dd;
  }
}

void bareMACD(BenchColumns& d) {
  take(d, kC);
  const float* c = d.c.data();
  float* dif = d.out[0].data();
  float* dea = d.out[1].data();
  float* macd = d.out[2].data();
  const float f0 = 2.0f / 13, f1 = 2.0f / 27;
  // The averages start as plain means of their first 12 and 26 closes, the
  // DEA as the mean of the first 9 DIF values (bars 26 to 34).
  float s0 = 0, s1 = 0;
  for (std::int64_t i = 0; i < 12; ++i) s0 += c[i];
  for (std::int64_t i = 0; i < 26; ++i) s1 += c[i];
  float fast = s0 / 12;
  for (std::int64_t i = 12; i < 26; ++i) fast = fast + (c[i] - fast) * f0;
  float slow = s1 / 26;
  float s2 = 0;
  for (std::int64_t i = 26; i < 35; ++i) {
    fast = fast + (c[i] - fast) * f0;
    slow = slow + (c[i] - slow) * f1;
    dif[i] = fast - slow;
    s2 += dif[i];
    dea[i] = 0;
    macd[i] = dif[i];
  }
  float signal = s2 / 9;
  dea[34] = signal;
  macd[34] = dif[34] - signal;
  for (std::int64_t i = 35; i < d.n; ++i) {
    fast = fast + (c[i] - fast) * f0;
    slow = slow + (c[i] - slow) * f1;
    const float x = fast - slow;
    signal = signal + static_cast<float>(static_cast<double>(x - signal) * 0.2);
    dif[i] = x;
    dea[i] = signal;
    macd[i] = x - signal;
  }
}

void bareMIKE(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 12;
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  for (std::int64_t i = p - 1; i < d.n; ++i) {
    const BenchRange r = benchRange(h, l, i, p);
    const float typ = (r.low + (c[i] + r.high)) / 3;
    d.out[0][i] = typ + (typ - r.low);
    d.out[1][i] = (r.high - r.low) + typ;
    d.out[2][i] = (r.high + r.high) - r.low;
    d.out[3][i] = typ - (r.high - typ);
    d.out[4][i] = typ - (r.high - r.low);
    d.out[5][i] = (r.low + r.low) - r.high;
  }
}

void bareOBV(BenchColumns& d) {
  take(d, kC | kV);
  const float* c = d.c.data();
  float* obv = d.out[0].data();
  float x = 0;
  obv[0] = x;
  for (std::int64_t k = 1; k < d.n; ++k) {
    const auto q = static_cast<float>(d.v[k] / 1000);
    x = x + (c[k] > c[k - 1] ? q : c[k] < c[k - 1] ? -q : 0.0f);
    obv[k] = x;
  }
  benchMean(obv, d.out[1].data(), 12, d.n, 12);
}

void barePSY(BenchColumns& d) {
  take(d, kC);
  const float* c = d.c.data();
  const std::int64_t periods[] = {12, 24};
  for (int j = 0; j < 2; ++j) {
    const std::int64_t p = periods[j];
    std::int64_t rises = 0;
    for (std::int64_t i = 1; i <= p; ++i) rises += c[i] > c[i - 1];
    d.out[j][p] = static_cast<float>(static_cast<double>(rises) / static_cast<double>(p) * 100);
    for (std::int64_t i = p + 1; i < d.n; ++i) {
      rises += (c[i] > c[i - 1]) - (c[i - p] > c[i - p - 1]);
      d.out[j][i] = static_cast<float>(static_cast<double>(rises) / static_cast<double>(p) * 100);
    }
  }
}

void bareROC(BenchColumns& d) {
  take(d, kC);
  const float* c = d.c.data();
  float* roc = d.out[0].data();
  float last = 0;
  for (std::int64_t i = 12; i < d.n; ++i) {
    if (c[i - 12] != 0) last = (c[i] / c[i - 12] - 1) * 100;
    roc[i] = last;
  }
  benchMean(roc, d.out[1].data(), 6, d.n, 6);
}

void bareRSI(BenchColumns& d) {
  take(d, kC);
  const float* c = d.c.data();
  const std::int64_t periods[] = {6, 12, 24};
  for (int j = 0; j < 3; ++j) {
    const std::int64_t p = periods[j];
    float* rsi = d.out[j].data();
    const auto rise = [c](std::int64_t k) { return benchMax(0.0f, c[k + 1] - c[k]); };
    const auto fall = [c](std::int64_t k) { return benchMax(c[k] - c[k + 1], 0.0f); };
    float up = 0, down = 0;
    for (std::int64_t k = 0; k <= p - 2; ++k) {
      up += rise(k);
      down += fall(k);
    }
    float last = up + down == 0 ? 50.0f : up / (up + down) * 100;
    rsi[p - 1] = last;
    up += rise(p - 1);
    down += fall(p - 1);
    if (up + down != 0) last = up / (up + down) * 100;
    rsi[p] = last;
    for (std::int64_t e = p + 1; e < d.n; ++e) {
      up -= rise(e - p - 1);
      down -= fall(e - p - 1);
      up += rise(e - 1);
      down += fall(e - 1);
      if (up + down != 0) last = up / (up + down) * 100;
      rsi[e] = last;
    }
  }
}

void bareSAR(BenchColumns& d) {
  take(d, kH | kL | kC);
  const std::int64_t p = 5;
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* value = d.out[0].data();
  float* sign = d.out[1].data();
  const auto highest = [h](std::int64_t from, std::int64_t to) {
    float v = -1e36f;
    for (std::int64_t k = from; k <= to; ++k) v = benchMax(v, h[k]);
    return v;
  };
  const auto lowest = [l](std::int64_t from, std::int64_t to) {
    float v = 1e36f;
    for (std::int64_t k = from; k <= to; ++k) v = benchMin(v, l[k]);
    return v;
  };
  // The series start the same way: the first trend from the last three closes of the first window.
  float mark = 16;
  if (c[p - 1] < c[p - 2]) mark = c[p - 2] <= c[p - 3] ? 1 : 17;
  else if (c[p - 1] > c[p - 2]) mark = c[p - 2] >= c[p - 3] ? 0 : 16;
  else if (c[p - 2] < c[p - 3]) mark = 1;
  else if (c[p - 2] > c[p - 3]) mark = 0;
  float s = mark == 1 || mark == 17 ? highest(0, p - 1) : lowest(0, p - 1);
  value[p - 1] = s;
  sign[p - 1] = mark;
  float a = 0.02f;
  for (std::int64_t i = p; i < d.n; ++i) {
    const bool rising = mark == 0 || mark == 16;
    if (rising && c[i] < s) {
      s = highest(i - p + 1, i);
      mark = 17;
      a = 0.02f;
    } else if (rising) {
      s = s + a * (h[i - 1] - s);
      mark = 0;
      if (a < 0.2f) a = a + 0.02f;
    } else if (c[i] > s) {
      s = lowest(i - p + 1, i);
      mark = 16;
      a = 0.02f;
    } else {
      s = s + a * (l[i - 1] - s);
      mark = 1;
      if (a < 0.2f) a = a + 0.02f;
    }
    value[i] = s;
    sign[i] = mark;
  }
}

void bareTRIX(BenchColumns& d) {
  take(d, kC);
  // The exponential average, its average over 12, that one's over 12 and that one's over 9.
  float* e = d.out[2].data();
  float* a1 = d.out[3].data();
  float* trix = d.out[0].data();
  benchEma(d.c.data(), e, d.n, 12);
  benchMean(e, a1, 22, d.n, 12);
  benchMean(a1, trix, 33, d.n, 12);
  benchMean(trix, d.out[1].data(), 41, d.n, 9);
}

void bareVR(BenchColumns& d) {
  take(d, kC | kV);
  const std::int64_t p = 25;
  const float* c = d.c.data();
  float* vr = d.out[0].data();
  float up = 0, down = 0, flat = 0;
  const auto add = [&](std::int64_t k, float sign) {
    const float v = sign * static_cast<float>(d.v[k]);
    up = up + (c[k] > c[k - 1] ? v : 0.0f);
    down = down + (c[k] < c[k - 1] ? v : 0.0f);
    flat = flat + (c[k] == c[k - 1] ? v : 0.0f);
  };
  float last = 100;
  const auto ratio = [&] {
    const float den = down + flat / 2;
    if (den != 0) last = (up + flat / 2) / den * 100;
  };
  vr[p - 2] = last;
  for (std::int64_t k = 1; k < p; ++k) add(k, 1);
  ratio();
  vr[p - 1] = last;
  for (std::int64_t i = p; i < d.n; ++i) {
    add(i, 1);
    ratio();
    vr[i] = last;
    add(i - p + 1, -1);
  }
  benchMean(vr, d.out[1].data(), p + 4, d.n, 5);
}

void bareWR(BenchColumns& d) {
  take(d, kH | kL | kC);
  const float *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  const std::int64_t periods[] = {14, 6};
  for (int j = 0; j < 2; ++j) {
    const std::int64_t p = periods[j];
    float* wr = d.out[j].data();
    float last = 0;
    for (std::int64_t i = p - 1; i < d.n; ++i) {
      const BenchRange r = benchRange(h, l, i, p);
      if (r.high - r.low != 0) last = (r.high - c[i]) / (r.high - r.low) * -100;
      wr[i] = last;
    }
  }
}

void bareWVAD(BenchColumns& d) {
  take(d, kO | kH | kL | kC | kV);
  const std::int64_t p = 6;
  const float *o = d.o.data(), *h = d.h.data(), *l = d.l.data(), *c = d.c.data();
  float* t = d.out[1].data();
  float* w = d.out[0].data();
  for (std::int64_t k = 0; k < d.n; ++k) {
    const float spread = h[k] - l[k];
    t[k] = spread > 0 ? (c[k] - o[k]) / spread * static_cast<float>(d.v[k]) / 1000.0f
                      : static_cast<float>(d.v[k] / 1000);
  }
  for (std::int64_t k = 0; k < p - 1; ++k) w[k] = t[k] * static_cast<float>(p);
  double sum = 0;
  for (std::int64_t k = 0; k < p; ++k) sum += t[k];
  w[p - 1] = static_cast<float>(sum / p) * static_cast<float>(p);
  for (std::int64_t k = p; k < d.n; ++k) {
    sum -= t[k - p];
    sum += t[k];
    w[k] = static_cast<float>(sum / p) * static_cast<float>(p);
  }
}

// The first bar of each line a bare loop computes, in the painter's line
// order: the lines it is checked against the painter from (its own
// lines past these are scratch).
struct BenchBare {
  void (*loop)(BenchColumns&);
  std::vector<std::int64_t> from;
};

// Where the bare loop's lines differ from the painter's, bit for bit ("" when nowhere).
std::string bareDifference(const BenchColumns& d, const BenchBare& bare, std::int64_t id) {
  const auto painter = benchPainter(id);
  painter->setData(std::make_shared<const BenchBars>(d.bars));
  for (std::size_t j = 0; j < bare.from.size(); ++j) {
    if (j >= painter->data().size()) return "the painter has " + std::to_string(painter->data().size()) + " lines";
    const auto& line = painter->data()[j];
    for (auto k = static_cast<std::size_t>(bare.from[j]); k < line.size(); ++k)
      if (std::bit_cast<std::uint32_t>(line[k]) != std::bit_cast<std::uint32_t>(d.out[j][k]))
        return "line " + std::to_string(j) + " bar " + std::to_string(k) + ": " + std::to_string(d.out[j][k]) +
               ", the painter " + std::to_string(line[k]);
  }
  return "";
}

void Bare(benchmark::State& state, std::int64_t id, BenchBare bare) {
  BenchColumns columns = benchColumns(state.range(0), state.range(1));
  bare.loop(columns);
  if (const std::string difference = bareDifference(columns, bare, id); !difference.empty()) {
    state.SkipWithError(("not the painter's lines: " + difference).c_str());
    return;
  }
  for (auto _ : state) {
    bare.loop(columns);
    benchmark::DoNotOptimize(columns.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define VELK_BENCH_INDICATOR(name, id, loop, ...)                                                        \
  BENCHMARK_CAPTURE(Compute, name, id)->ArgsProduct({{10000, 100000}, {kSmooth, kRandomWalk}});          \
  BENCHMARK_CAPTURE(Bare, name, id, BenchBare{loop, {__VA_ARGS__}})                                       \
      ->ArgsProduct({{10000, 100000}, {kSmooth, kRandomWalk}})

VELK_BENCH_INDICATOR(MA, kBenchMA, bareMA, 4, 9, 19, 29, 59);
VELK_BENCH_INDICATOR(VOL, kBenchVOL, bareVOL, 4, 9);
VELK_BENCH_INDICATOR(ASI, 0, bareASI, 0);
VELK_BENCH_INDICATOR(BIAS, 1, bareBIAS, 5, 11);
VELK_BENCH_INDICATOR(BRAR, 2, bareBRAR, 26, 26);
VELK_BENCH_INDICATOR(BOLL, 3, bareBOLL, 9, 18, 18);
VELK_BENCH_INDICATOR(CCI, 4, bareCCI, 20, 20);
VELK_BENCH_INDICATOR(CR, 5, bareCR, 26, 35, 45, 65);
VELK_BENCH_INDICATOR(DMA, 6, bareDMA, 9, 49);
VELK_BENCH_INDICATOR(DMI, 7, bareDMI, 7, 7, 1, 1, 1);
VELK_BENCH_INDICATOR(EMV, 8, bareEMV, 14, 22);
VELK_BENCH_INDICATOR(EXPMA, 9, bareEXPMA, 0, 0, 0);
VELK_BENCH_INDICATOR(KDJ, 10, bareKDJ, 8, 8, 8);
VELK_BENCH_INDICATOR(MACD, 11, bareMACD, 26, 34, 26);
VELK_BENCH_INDICATOR(MIKE, 12, bareMIKE, 11, 11, 11, 11, 11, 11);
VELK_BENCH_INDICATOR(OBV, 13, bareOBV, 0, 12);
VELK_BENCH_INDICATOR(PSY, 14, barePSY, 12, 24);
VELK_BENCH_INDICATOR(ROC, 15, bareROC, 12, 6);
VELK_BENCH_INDICATOR(RSI, 16, bareRSI, 5, 11, 23);
VELK_BENCH_INDICATOR(SAR, 17, bareSAR, 4, 4);
VELK_BENCH_INDICATOR(TRIX, 18, bareTRIX, 33, 41);
VELK_BENCH_INDICATOR(VR, 19, bareVR, 23, 29);
VELK_BENCH_INDICATOR(WR, 20, bareWR, 13, 5);
VELK_BENCH_INDICATOR(WVAD, 21, bareWVAD, 0);
VELK_BENCH_INDICATOR(ORDER, 22, bareORDER, 4, 9);

#undef VELK_BENCH_INDICATOR

BENCHMARK(LastBar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
