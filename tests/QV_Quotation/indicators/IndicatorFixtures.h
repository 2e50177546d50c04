#pragma once

// Bar series and painter helpers of the indicator tests.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"

namespace indicator_fixtures {

using Bars = Quotation_IndicatorBase::Bars;
using BarList = Quotation_IndicatorBase::BarList;
using Painter = std::unique_ptr<Quotation_IndicatorBase>;

// Painter ids of the tables: 0 to 22 as in the indicator table, and the two
// fixed painters of the K-line page.
constexpr std::int64_t kMA = -1;
constexpr std::int64_t kVOL = -2;

inline Quotation_KLineData bar(float open, float high, float low, float close, std::int64_t volume = 1000,
                               std::int64_t reserve = 5000) {
  Quotation_KLineData b;
  b.openPrice = open;
  b.highPrice = high;
  b.lowPrice = low;
  b.closePrice = close;
  b.totalAmount = volume;
  b.reserveCount = reserve;
  return b;
}

// The 80-bar fixture whose values were worked out independently: closes
// jump around 100 in quarter steps, each bar opens at the previous close,
// volumes vary (some not multiples of 10).
inline Bars knownAnswerBars() {
  Bars bars;
  double previous = 100;
  for (int k = 0; k < 80; ++k) {
    const double close = 100 + ((k * 37) % 23) - 11 + (k % 4) * 0.25;
    const double open = previous;
    std::int64_t volume = 1000 + ((k * 53) % 97) * 10;
    if (k % 9 == 4) volume = 1000 + k;
    bars.push_back(bar(static_cast<float>(open), static_cast<float>(std::max(open, close) + (k % 3) * 0.5),
                       static_cast<float>(std::min(open, close) - (k % 5) * 0.25), static_cast<float>(close), volume,
                       5000 + ((k * 29) % 31) * 3));
    previous = close;
  }
  return bars;
}

// A series from a close per bar: open at the previous close, high and low
// one above and below the body.
inline Bars fromCloses(const std::vector<float>& closes, std::int64_t volume = 1000) {
  Bars bars;
  float previous = closes.empty() ? 0 : closes.front();
  for (const float c : closes) {
    bars.push_back(bar(previous, std::max(previous, c) + 1, std::min(previous, c) - 1, c, volume));
    previous = c;
  }
  return bars;
}

// n bars rising by 1 from 10.
inline Bars rising(int n) {
  std::vector<float> closes;
  for (int k = 0; k < n; ++k) closes.push_back(10.0f + static_cast<float>(k));
  return fromCloses(closes);
}

// n identical bars at 10.
inline Bars flat(int n) { return Bars(static_cast<std::size_t>(n), bar(10, 10, 10, 10)); }

// A varying series with gaps: no-trade bars with zero prices and volume,
// bars with zero volume, and price jumps.
inline Bars withGaps(int n) {
  Bars bars;
  float close = 50;
  for (int k = 0; k < n; ++k) {
    if (k % 7 == 3) {
      bars.push_back(bar(0, 0, 0, 0, 0, 0));
      continue;
    }
    float next = close + static_cast<float>((k * 13) % 7) - 3;
    if (k % 11 == 5) next *= 3;
    if (k % 11 == 6) next /= 3;
    const std::int64_t volume = k % 5 == 1 ? 0 : 500 + (k * 71) % 300;
    bars.push_back(bar(close, std::max(close, next) + 0.5f, std::min(close, next) - 0.5f, next, volume, 2000 + k));
    close = next;
  }
  return bars;
}

// `varying` bars of a wandering series, then `flatCount` bars at its last close.
inline Bars varyingThenFlat(int varying, int flatCount) {
  Bars bars;
  float close = 100;
  for (int k = 0; k < varying; ++k) {
    const float next = close + static_cast<float>(std::sin(k * 0.37) * 3.1 + std::cos(k * 1.7) * 0.77);
    bars.push_back(bar(close, std::max(close, next) + 0.37f, std::min(close, next) - 0.29f, next,
                       800 + (k * 7919) % 1200));
    close = next;
  }
  for (int k = 0; k < flatCount; ++k) bars.push_back(bar(close, close, close, close, 900 + k % 3));
  return bars;
}

// `steps` bars of a random walk from 100 (seeded, so every run sees the same
// walk): each close moves by a quarter step in [-2, 2], the bar's extremes
// reach up to a point beyond open and close, volumes and open interest vary.
// Then `flatCount` bars at the walk's last close, with the same volume.
inline Bars randomWalk(int steps, int flatCount = 0, std::uint32_t seed = 20240105) {
  Bars bars;
  std::uint32_t state = seed;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  float close = 100;
  for (int k = 0; k < steps; ++k) {
    const float open = close;
    close = std::max(1.0f, close + static_cast<float>(static_cast<int>(next() % 17) - 8) * 0.25f);
    const float high = std::max(open, close) + static_cast<float>(next() % 5) * 0.25f;
    const float low = std::min(open, close) - static_cast<float>(next() % 5) * 0.25f;
    bars.push_back(bar(open, high, low, close, 500 + next() % 2000, 4000 + next() % 500));
  }
  for (int k = 0; k < flatCount; ++k) bars.push_back(bar(close, close, close, close, 1000, 4200));
  return bars;
}

inline BarList share(Bars bars) { return std::make_shared<const Bars>(std::move(bars)); }

// A painter of the table (or MA with candles, or VOL) over its own window.
inline Painter painterFor(std::int64_t id, std::int64_t precision = 2,
                          std::shared_ptr<Quotation_IndicatorPos> pos = std::make_shared<Quotation_IndicatorPos>()) {
  if (id == kMA) return std::make_unique<Quotation_MA>(std::move(pos), Quotation_KLine::kCandles, precision);
  if (id == kVOL) return std::make_unique<Quotation_VOL>(std::move(pos), 0);
  return Quotation_IndicatorTable::createIndicator(id, std::move(pos), precision);
}

// The painter with its lines computed over `bars`.
inline Painter computed(std::int64_t id, Bars bars) {
  Painter p = painterFor(id);
  p->setData(share(std::move(bars)));
  return p;
}

inline bool allFinite(const Quotation_IndicatorBase& p) {
  for (const auto& line : p.data())
    for (const float v : line)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace indicator_fixtures
