// The values of the indicator lines: known answers worked out apart from this
// code (bit for bit), the short, flat and gapped series of every painter, and
// the guards.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QV_Quotation/indicators/Quotation_Oscillators.h"
#include "QV_Quotation/indicators/IndicatorFixtures.h"

namespace {

using namespace indicator_fixtures;

struct PointValue {
  std::int64_t bar;
  float value;
};

// One line of the 80-bar fixture: the first bar with a non-zero value (all
// before it are 0) and the exact float at some bars.
struct KnownLine {
  std::int64_t painter;
  std::size_t line;
  std::int64_t firstValue;
  std::vector<PointValue> values;
};

// Floats as hexadecimal literals, so a changed bit fails.
const KnownLine kKnownLines[] = {
    {-1, 0, 4, {{4, 0x1.8b999ap+6f}, {5, 0x1.8c999ap+6f}, {79, 0x1.91p+6f}}},  // MA
    {-1, 1, 9, {{9, 0x1.8db334p+6f}, {10, 0x1.8eb334p+6f}, {79, 0x1.8ee666p+6f}}},  // MA
    {-1, 2, 19, {{19, 0x1.91e666p+6f}, {20, 0x1.92b334p+6f}, {79, 0x1.8f4cccp+6f}}},  // MA
    {-1, 3, 29, {{29, 0x1.8fb334p+6f}, {30, 0x1.909112p+6f}, {79, 0x1.8ff778p+6f}}},  // MA
    {-1, 4, 59, {{59, 0x1.910888p+6f}, {60, 0x1.91d556p+6f}, {79, 0x1.902aaap+6f}}},  // MA
    {-2, 0, 4, {{4, 0x1.383334p+10f}, {5, 0x1.5bb334p+10f}, {79, 0x1.56ccccp+10f}}},  // VOL
    {-2, 1, 9, {{9, 0x1.64d99ap+10f}, {10, 0x1.70199ap+10f}, {79, 0x1.69e666p+10f}}},  // VOL
    {0, 0, 1, {{1, 0x1.237cf4p+7f}, {2, 0x1.35af5p+7f}, {79, 0x1.4837f2p+8f}}},  // ASI
    {1, 0, 5, {{5, -0x1.d95d66p+2f}, {6, 0x1.1d36f4p+2f}, {79, -0x1.be2264p+2f}}},  // BIAS
    {1, 1, 11, {{11, 0x1.a0483cp+2f}, {12, -0x1.f09eecp+1f}, {79, -0x1.c32938p+2f}}},  // BIAS
    {2, 0, 26, {{26, 0x1.c71a2p+6f}, {27, 0x1.87069p+6f}, {79, 0x1.84924ap+6f}}},  // BRAR
    {2, 1, 26, {{26, 0x1.c71a2p+6f}, {27, 0x1.87069p+6f}, {79, 0x1.84924ap+6f}}},  // BRAR
    {3, 0, 9, {{9, 0x1.8db334p+6f}, {10, 0x1.8eb334p+6f}, {79, 0x1.8ee666p+6f}}},  // BOLL
    {3, 1, 18, {{18, 0x1.c45964p+6f}, {19, 0x1.c564f6p+6f}, {79, 0x1.bb9662p+6f}}},  // BOLL
    {3, 2, 18, {{18, 0x1.65d9dp+6f}, {19, 0x1.66ce3ep+6f}, {79, 0x1.62366ap+6f}}},  // BOLL
    {4, 0, 20, {{20, -0x1.1dddcap+6f}, {21, 0x1.24eac4p+5f}, {79, -0x1.bcdef2p+6f}}},  // CCI
    {4, 1, 20, {{20, 0x1.90f3dp+6f}, {21, 0x1.92cf3cp+6f}, {79, 0x1.91a69ap+6f}}},  // CCI
    {5, 0, 26, {{26, 0x1.e667c4p+6f}, {27, 0x1.ea5ddap+6f}, {79, 0x1.ba6b64p+6f}}},  // CR
    {5, 1, 35, {{35, 0x1.c93f54p+6f}, {36, 0x1.c9a00ap+6f}, {79, 0x1.d2e978p+6f}}},  // CR
    {5, 2, 45, {{45, 0x1.c9c88cp+6f}, {46, 0x1.c7439ap+6f}, {79, 0x1.ce4a6ep+6f}}},  // CR
    {5, 3, 65, {{65, 0x1.cbe7bp+6f}, {66, 0x1.cac932p+6f}, {79, 0x1.cc3962p+6f}}},  // CR
    {6, 0, 9, {{9, 0x1.8db334p+6f}, {10, 0x1.8eb334p+6f}, {79, -0x1.1eb9p-1f}}},  // DMA
    {6, 1, 49, {{49, 0x1.90fae2p+6f}, {50, 0x1.91d1ecp+6f}, {79, -0x1.3127p-1f}}},  // DMA
    {7, 0, 7, {{7, 0x1.0aaaacp+4f}, {8, 0x1.220ef8p+4f}, {79, 0x1.9ed098p+3f}}},  // DMI
    {7, 1, 7, {{7, 0x1.220ef8p+3f}, {8, 0x1.220ef8p+3f}, {79, 0x1.638e3ap+4f}}},  // DMI
    {7, 2, 1, {{1, 0x1.ep+3f}, {2, 0x1.48p+3f}, {79, 0x1.5dea96p+4f}}},  // DMI
    {7, 3, 1, {{1, 0x1.ep+1f}, {2, 0x1p-1f}, {79, 0x1.2baddap+4f}}},  // DMI
    {7, 4, 5, {{5, 0x1.fp+2f}, {6, 0.0f}, {79, 0x1.a50d7cp+4f}}},  // DMI
    {8, 0, 14, {{14, 0x1.e92p+6f}, {15, 0x1.eap+2f}, {79, -0x1.cd4p+6f}}},  // EMV
    {8, 1, 22, {{22, 0x1.f49c72p+4f}, {23, 0x1.8b8e38p+2f}, {79, -0x1.46638ep+4f}}},  // EMV
    {9, 0, 0, {{0, 0x1.64p+6f}, {1, 0x1.77p+6f}, {79, 0x1.88b824p+6f}}},  // EXPMA
    {9, 1, 0, {{0, 0x1.64p+6f}, {1, 0x1.696db6p+6f}, {79, 0x1.8e64p+6f}}},  // EXPMA
    {9, 2, 0, {{0, 0x1.64p+6f}, {1, 0x1.663c3cp+6f}, {79, 0x1.8e3edp+6f}}},  // EXPMA
    {10, 0, 8, {{8, 0x1.7d2d2ep+6f}, {9, 0x1.464648p+6f}, {79, 0x1.5937e8p+5f}}},  // KDJ
    {10, 1, 8, {{8, 0x1.7d2d2ep+6f}, {9, 0x1.6ae038p+6f}, {79, 0x1.93fd44p+5f}}},  // KDJ
    {10, 2, 8, {{8, 0x1.7d2d2ep+6f}, {9, 0x1.fa24dp+5f}, {79, 0x1.c75a6p+4f}}},  // KDJ
    {11, 0, 26, {{26, 0x1.278p-5f}, {27, -0x1.ac8p-6f}, {79, -0x1.1283p-1f}}},  // MACD
    {11, 1, 34, {{34, -0x1.cb18e4p-3f}, {35, -0x1.e54184p-3f}, {79, -0x1.b91ebp-3f}}},  // MACD
    {11, 2, 26, {{26, 0x1.278p-5f}, {27, -0x1.ac8p-6f}, {79, -0x1.4876a8p-2f}}},  // MACD
    {12, 0, 11, {{11, 0x1.c9p+6f}, {12, 0x1.afp+6f}, {79, 0x1.a5p+6f}}},  // MIKE
    {12, 1, 11, {{11, 0x1.ebp+6f}, {12, 0x1.dep+6f}, {79, 0x1.dbp+6f}}},  // MIKE
    {12, 2, 11, {{11, 0x1.068p+7f}, {12, 0x1.068p+7f}, {79, 0x1.088p+7f}}},  // MIKE
    {12, 3, 11, {{11, 0x1.74p+6f}, {12, 0x1.5ap+6f}, {79, 0x1.4dp+6f}}},  // MIKE
    {12, 4, 11, {{11, 0x1.41p+6f}, {12, 0x1.34p+6f}, {79, 0x1.2bp+6f}}},  // MIKE
    {12, 5, 11, {{11, 0x1.0ep+6f}, {12, 0x1.0ep+6f}, {79, 0x1.09p+6f}}},  // MIKE
    {13, 0, 1, {{1, 0x1p+0f}, {2, 0.0f}, {79, -0x1.1p+4f}}},  // OBV
    {13, 1, 12, {{12, -0x1p-1f}, {13, -0x1.555556p-1f}, {79, -0x1.e55556p+3f}}},  // OBV
    {14, 0, 12, {{12, 0x1.4d5556p+5f}, {13, 0x1.4d5556p+5f}, {79, 0x1.0aaaaap+5f}}},  // PSY
    {14, 1, 24, {{24, 0x1.4d5556p+5f}, {25, 0x1.2cp+5f}, {79, 0x1.2cp+5f}}},  // PSY
    {15, 0, 12, {{12, 0x1.f75ee4p+2f}, {13, 0x1.b1e5eep+2f}, {79, -0x1.db2c88p+3f}}},  // ROC
    {15, 1, 12, {{12, 0x1.4f9498p+0f}, {13, 0x1.386c46p+1f}, {79, -0x1.e64218p+1f}}},  // ROC
    {16, 0, 5, {{5, 0x1.98f7f6p+5f}, {6, 0x1.e89248p+5f}, {79, 0x1.617d06p+5f}}},  // RSI
    {16, 1, 11, {{11, 0x1.c62434p+5f}, {12, 0x1.a4f94ap+5f}, {79, 0x1.5ep+5f}}},  // RSI
    {16, 2, 23, {{23, 0x1.91311p+5f}, {24, 0x1.a521dp+5f}, {79, 0x1.823bb6p+5f}}},  // RSI
    {17, 0, 4, {{4, 0x1.b5p+6f}, {5, 0x1.b4199ap+6f}, {79, 0x1.6ac0ecp+6f}}},  // SAR
    {17, 1, 4, {{4, 0x1.1p+4f}, {5, 0x1p+0f}, {79, 0.0f}}},  // SAR
    {18, 0, 0, {{0, 0x1.64p+6f}, {1, 0x1.6cc4ecp+6f}, {79, 0x1.92171cp+6f}}},  // TRIX
    {18, 1, 22, {{22, 0x1.90972ep+6f}, {23, 0x1.90d542p+6f}, {79, 0x1.92730ep+6f}}},  // TRIX
    {19, 0, 23, {{23, 0x1.9p+6f}, {24, 0x1.1042c6p+6f}, {79, 0x1.c8a63p+5f}}},  // VR
    {19, 1, 29, {{29, 0x1.d66aacp+5f}, {30, 0x1.d2d8fap+5f}, {79, 0x1.02ccap+6f}}},  // VR
    {20, 0, 13, {{13, -0x1.22e8bap+1f}, {14, -0x1.5aaaaap+5f}, {79, -0x1.505d16p+6f}}},  // WR
    {20, 1, 5, {{5, -0x1.72bb52p+6f}, {6, -0x1.72bb52p+4f}, {79, -0x1.64a064p+6f}}},  // WR
    {21, 0, 0, {{0, -0x1.8p+2f}, {1, 0x1.17127p+3f}, {79, -0x1.b366f4p+0f}}},  // WVAD
    {22, 0, 4, {{4, 0x1.3c6666p+12f}, {5, 0x1.3d3p+12f}, {79, 0x1.3b0334p+12f}}},  // ORDER
    {22, 1, 9, {{9, 0x1.3c0b34p+12f}, {10, 0x1.3c4p+12f}, {79, 0x1.3ac99ap+12f}}},  // ORDER
};

TEST(IndicatorKnownAnswers, EveryLineMatchesBitForBit) {
  for (const KnownLine& known : kKnownLines) {
    const Painter p = computed(known.painter, knownAnswerBars());
    SCOPED_TRACE(p->indicatorName() + " line " + std::to_string(known.line));
    ASSERT_LT(known.line, p->data().size());
    const auto& line = p->data()[known.line];
    ASSERT_EQ(line.size(), 80u);
    for (std::int64_t k = 0; k < known.firstValue; ++k) EXPECT_EQ(line[k], 0.0f) << "bar " << k;
    for (const PointValue& v : known.values) EXPECT_EQ(line[v.bar], v.value) << "bar " << v.bar;
  }
}

// ---- short, flat and gapped series ------------------------------------------

struct LinePoint {
  std::size_t line;
  std::int64_t bar;
  float value;
};

// A painter over one series: the size of each line, the first bar of each
// line with a non-zero value (-1: all 0; not checked when the list is
// empty) and some values.
struct SeriesCase {
  const char* what;
  std::int64_t painter;
  Bars bars;
  std::vector<std::size_t> sizes;
  std::vector<std::int64_t> firstValues;
  std::vector<LinePoint> values;
};

void checkSeries(const SeriesCase& c) {
  SCOPED_TRACE(c.what);
  const Painter p = computed(c.painter, c.bars);
  ASSERT_EQ(p->data().size(), c.sizes.size());
  for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(p->data()[i].size(), c.sizes[i]) << "line " << i;
  for (std::size_t i = 0; i < c.firstValues.size(); ++i) {
    const auto& line = p->data()[i];
    std::int64_t first = -1;
    for (std::size_t k = 0; k < line.size() && first < 0; ++k)
      if (line[k] != 0) first = static_cast<std::int64_t>(k);
    EXPECT_EQ(first, c.firstValues[i]) << "line " << i;
  }
  for (const LinePoint& v : c.values) {
    ASSERT_LT(v.line, p->data().size());
    ASSERT_LT(static_cast<std::size_t>(v.bar), p->data()[v.line].size());
    EXPECT_FLOAT_EQ(p->data()[v.line][v.bar], v.value) << "line " << v.line << " bar " << v.bar;
  }
  EXPECT_TRUE(allFinite(*p));
}

Bars withVolumes(Bars bars, const std::vector<std::int64_t>& volumes) {
  for (std::size_t k = 0; k < bars.size() && k < volumes.size(); ++k) bars[k].totalAmount = volumes[k];
  return bars;
}

Bars zeroBars(int n) { return Bars(static_cast<std::size_t>(n), bar(0, 0, 0, 0, 0, 0)); }

// Closes 10, 11, ... with bar 3's close 0.
Bars risingWithZeroClose(int n) {
  Bars bars = rising(n);
  bars[3].closePrice = 0;
  return bars;
}

constexpr std::size_t kNoLine = 0;  // readability of the size lists below

TEST(IndicatorSeries, PriceOverlays) {
  const SeriesCase cases[] = {
      {"MA, 4 bars", kMA, rising(4), {4, 4, 4, 4, 4}, {-1, -1, -1, -1, -1}, {}},
      {"MA, 5 bars", kMA, rising(5), {5, 5, 5, 5, 5}, {4, -1, -1, -1, -1}, {{0, 4, 12}}},
      {"BOLL, 18 bars", 3, rising(18), {kNoLine, kNoLine, kNoLine}, {}, {}},
      {"BOLL, 19 bars", 3, rising(19), {19, 19, 19}, {9, 18, 18},
       {{0, 18, 23.5f}, {1, 18, 23.5f + 4.5f * 1.805f}, {2, 18, 23.5f - 4.5f * 1.805f}}},
      {"BOLL, flat", 3, flat(30), {30, 30, 30}, {9, 18, 18}, {{0, 29, 10}, {1, 29, 10}, {2, 29, 10}}},
      {"EXPMA, flat", 9, flat(30), {30, 30, 30}, {0, 0, 0}, {{0, 0, 10}, {1, 29, 10}, {2, 29, 10}}},
      {"MIKE, 11 bars", 12, rising(11), {kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine}, {}, {}},
      // Lowest low 9, highest high 22, close 21: TYP 52/3.
      {"MIKE, 12 bars", 12, rising(12), {12, 12, 12, 12, 12, 12}, {11, 11, 11, 11, 11, 11},
       {{0, 11, 52.0f / 3 + (52.0f / 3 - 9)}, {2, 11, 35}, {4, 11, 52.0f / 3 - 13}, {5, 11, -4}}},
      {"SAR, 4 bars", 17, rising(4), {}, {}, {}},
      // Rising start: the seed is the lowest low of the first five bars.
      {"SAR, 5 bars", 17, rising(5), {5, 5}, {4, -1}, {{0, 4, 9}, {1, 4, Quotation_SAR::SAR_UP}}},
      // A close below the SAR turns it to the highest high of the last five bars.
      {"SAR, turn", 17, fromCloses({10, 11, 12, 13, 14, 15, 5}), {7, 7}, {4, 6},
       {{0, 5, 9.12f}, {0, 6, 16}, {1, 6, Quotation_SAR::SAR_CDOWN}}},
  };
  for (const SeriesCase& c : cases) checkSeries(c);
}

TEST(IndicatorSeries, VolumeAndFlow) {
  const SeriesCase cases[] = {
      {"VOL, 4 bars", kVOL, rising(4), {kNoLine, kNoLine}, {}, {}},
      {"VOL, 5 bars", kVOL, rising(5), {5, kNoLine}, {4}, {{0, 4, 1000}}},
      {"VOL, 10 bars", kVOL, rising(10), {10, 10}, {4, 9}, {}},
      {"ORDER, 10 bars", 22, rising(10), {10, 10}, {4, 9}, {{0, 4, 5000}, {1, 9, 5000}}},
      // Volume 999 on a rise adds 0; -1500 on a rise adds -1; 2500 on a fall
      // takes 2; an unchanged close keeps it.
      {"OBV, truncated thousands", 13, withVolumes(fromCloses({10, 11, 12, 11, 11}), {1000, 999, -1500, 2500, 7000}),
       {5, 5}, {2, -1}, {{0, 1, 0}, {0, 2, -1}, {0, 3, -3}, {0, 4, -3}}},
      {"WVAD, 5 bars", 21, rising(5), {}, {}, {}},
      // Terms: 0 at bar 0, then (1 / 3) x 1000 / 1000; bar 4 is its own term times 6.
      {"WVAD, 6 bars", 21, rising(6), {6}, {1}, {{0, 4, 2}, {0, 5, 5.0f / 3}}},
      // high = low: each term is trunc(volume / 1000).
      {"WVAD, flat", 21, flat(8), {8}, {0}, {{0, 0, 6}, {0, 7, 6}}},
      {"VR, 24 bars", 19, rising(24), {24, 24}, {-1, -1}, {}},
      // All rises: the denominator is 0, so 100 repeats.
      {"VR, 25 bars", 19, rising(25), {25, 25}, {23, -1}, {{0, 23, 100}, {0, 24, 100}}},
      {"ASI, one bar", 0, rising(1), {1}, {-1}, {}},
      {"ASI, flat", 0, flat(5), {5}, {-1}, {}},
  };
  for (const SeriesCase& c : cases) checkSeries(c);
}

TEST(IndicatorSeries, TrendOscillators) {
  const SeriesCase cases[] = {
      {"MACD, 25 bars", 11, rising(25), {kNoLine, kNoLine, kNoLine}, {}, {}},
      {"MACD, 26 bars", 11, rising(26), {26, 26, 26}, {-1, -1, -1}, {}},
      {"MACD, 35 bars", 11, rising(35), {35, 35, 35}, {26, 34, 26}, {}},
      {"DMA, 49 bars", 6, rising(49), {kNoLine, kNoLine}, {}, {}},
      // DMA[49] = 54.5 - 34.5; AMA[49] is still the 50-bar close average.
      {"DMA, 50 bars", 6, rising(50), {50, 50}, {9, 49}, {{0, 49, 20}, {1, 49, 34.5f}}},
      {"DMA, 59 bars", 6, rising(59), {59, 59}, {9, 49}, {{1, 57, 42.5f}, {1, 58, 20}}},
      {"DMI, flat", 7, flat(20), {20, 20, 20, 20, 20}, {-1, -1, -1, -1, -1}, {}},
      {"DMI, 6 bars", 7, rising(6), {6, 6, 6, 6, 6}, {-1, -1, -1, -1, -1}, {}},
      {"TRIX, 22 bars", 18, rising(22), {22, 22}, {0, -1}, {{0, 0, 10}}},
      {"TRIX, 33 bars", 18, rising(33), {33, 33}, {0, 22}, {}},
      {"EMV, 14 bars", 8, rising(14), {14, 14}, {-1, -1}, {}},
      // ((25 + 22) - 11 - 9) x 0.5 x (25 - 22).
      {"EMV, 15 bars", 8, rising(15), {15, 15}, {14, -1}, {{0, 14, 40.5f}}},
      {"EMV, no volume", 8, withVolumes(rising(15), std::vector<std::int64_t>(15, 0)), {15, 15}, {-1, -1}, {}},
  };
  for (const SeriesCase& c : cases) checkSeries(c);
}

TEST(IndicatorSeries, MomentumOscillators) {
  const SeriesCase cases[] = {
      {"KDJ, 8 bars", 10, rising(8), {kNoLine, kNoLine, kNoLine}, {}, {}},
      // Close 18 in a window from low 9 to high 19.
      {"KDJ, 9 bars", 10, rising(9), {9, 9, 9}, {8, 8, 8}, {{0, 8, 90}, {1, 8, 90}, {2, 8, 90}}},
      {"KDJ, flat", 10, flat(12), {12, 12, 12}, {8, 8, 8}, {{0, 8, 50}, {0, 11, 50}, {2, 11, 50}}},
      {"RSI, flat", 16, flat(30), {30, 30, 30}, {5, 11, 23}, {{0, 5, 50}, {0, 29, 50}, {2, 29, 50}}},
      {"RSI, 5 bars", 16, rising(5), {5, 5, 5}, {-1, -1, -1}, {}},
      {"W%R, flat", 20, flat(20), {20, 20}, {-1, -1}, {}},
      {"BIAS, 5 bars", 1, rising(5), {kNoLine, kNoLine}, {}, {}},
      {"BIAS, 6 bars", 1, rising(6), {6, kNoLine}, {5}, {{0, 5, (15 - 12.5f) / 12.5f * 100}}},
      {"BIAS, 12 bars", 1, rising(12), {12, 12}, {5, 11}, {}},
      {"BIAS, zero closes", 1, zeroBars(12), {12, 12}, {-1, -1}, {}},
      {"PSY, 12 bars", 14, rising(12), {12, 12}, {-1, -1}, {}},
      {"PSY, 13 bars", 14, rising(13), {13, 13}, {12, -1}, {{0, 12, 100}}},
  };
  for (const SeriesCase& c : cases) checkSeries(c);
}

TEST(IndicatorSeries, OtherOscillators) {
  const SeriesCase cases[] = {
      {"ROC, 11 bars", 15, rising(11), {kNoLine, kNoLine}, {}, {}},
      {"ROC, 12 bars", 15, rising(12), {12, 12}, {-1, -1}, {}},
      // ROC[15] would divide by bar 3's zero close: it repeats ROC[14].
      {"ROC, zero close", 15, risingWithZeroClose(16), {16, 16}, {12, 12},
       {{0, 12, 120}, {0, 14, (24.0f / 12 - 1) * 100}, {0, 15, (24.0f / 12 - 1) * 100}}},
      {"CCI, 20 bars", 4, rising(20), {kNoLine, kNoLine}, {}, {}},
      {"CCI, 21 bars", 4, rising(21), {21, 21}, {20, 20}, {}},
      {"CCI, flat", 4, flat(30), {30, 30}, {-1, 20}, {{1, 29, 10}}},
      {"BRAR, 26 bars", 2, rising(26), {26, 26}, {-1, -1}, {}},
      {"BRAR, flat", 2, flat(40), {40, 40}, {-1, -1}, {}},
      {"CR, 35 bars", 5, rising(35), {35, 35, 35, 35}, {26, -1, -1, -1}, {{0, 34, 500}}},
      {"CR, 36 bars", 5, rising(36), {36, 36, 36, 36}, {26, 35, -1, -1}, {}},
      {"CR, 46 bars", 5, rising(46), {46, 46, 46, 46}, {26, 35, 45, -1}, {}},
      {"CR, 66 bars", 5, rising(66), {66, 66, 66, 66}, {26, 35, 45, 65}, {}},
  };
  for (const SeriesCase& c : cases) checkSeries(c);
}

// Every painter over flat bars, over no-trade gaps and price jumps, and over
// no bars at all: lines as long as the bars (or absent), and finite.
TEST(IndicatorSeries, FlatGapsAndNoBarsStayFinite) {
  for (std::int64_t id = kVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    for (const Bars& bars : {flat(90), withGaps(90), Bars{}}) {
      const Painter p = computed(id, bars);
      SCOPED_TRACE(p->indicatorName() + " over " + std::to_string(bars.size()) + " bars");
      for (const auto& line : p->data()) EXPECT_TRUE(line.empty() || line.size() == bars.size());
      EXPECT_TRUE(allFinite(*p));
    }
  }
}

// ---- guards and exact arithmetic --------------------------------------------

// A steadily rising close: every bar continues the trend and the factor runs
// 0.02, 0.04, ..., 0.18, 0.19999997 and then stays at the float just below
// 0.22 (the comparison with 0.2 lets one more step through). Worked out
// independently; a factor accumulated in double differs from bar 12 on.
TEST(IndicatorExactArithmetic, SarFactorInSinglePrecision) {
  const Painter p = computed(17, rising(20));
  const float expected[] = {0x1.2p+3f,     0x1.23d70ap+3f, 0x1.2ca57ap+3f, 0x1.3b3f64p+3f, 0x1.501b9ap+3f,
                            0x1.6b4c0ap+3f, 0x1.8c805ap+3f, 0x1.b31238p+3f, 0x1.de198ap+3f, 0x1.0642cap+4f,
                            0x1.1e9bd4p+4f, 0x1.378e06p+4f, 0x1.4e886p+4f,  0x1.63f9bcp+4f, 0x1.78388ep+4f,
                            0x1.8b8846p+4f};
  ASSERT_EQ(p->data().size(), 2u);
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(p->data()[0][4 + k], expected[k]) << "bar " << 4 + k;
    EXPECT_EQ(p->data()[1][4 + k], Quotation_SAR::SAR_UP) << "bar " << 4 + k;
  }
}

// A quarter-step walk whose SAR at bar 7 comes out one bit lower when
// S + a x (high - S) is contracted into a fused multiply-add.
TEST(IndicatorExactArithmetic, SarWithoutContraction) {
  const Painter p = computed(17, fromCloses({101.25f, 101.75f, 101, 103.5f, 105, 105, 104.25f, 105.75f, 105, 106.75f,
                                             106.75f, 106, 104.75f, 104.5f, 106.75f, 108.5f}));
  const float expected[] = {0x1.9p+6f,      0x1.907ae2p+6f, 0x1.916bbap+6f, 0x1.92c68cp+6f,
                            0x1.94b6aap+6f, 0x1.96f132p+6f, 0x1.99d44p+6f,  0x1.9ccb04p+6f,
                            0x1.9fb4c6p+6f, 0x1.a1eb46p+6f, 0x1.a2ef6cp+6f, 0x1.a596e8p+6f};
  ASSERT_EQ(p->data().size(), 2u);
  for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(p->data()[0][4 + k], expected[k]) << "bar " << 4 + k;
}

// Eleven varying closes, then twenty at 100.51: by bar 30 the running float
// sum of squares has come out a hair below 0 (-1.2e-7), which would make the
// band NaN. The band is then as wide as 0.
TEST(IndicatorExactArithmetic, BollingerSumBelowZeroGivesZeroWidth) {
  std::vector<float> closes = {94.61f, 93.53f, 93.47f, 100.20f, 97.19f, 100.27f,
                               101.20f, 109.90f, 98.91f, 98.29f, 100.51f};
  closes.resize(31, 100.51f);
  const Painter p = computed(3, fromCloses(closes));
  ASSERT_EQ(p->data().size(), 3u);
  EXPECT_TRUE(allFinite(*p));
  EXPECT_EQ(p->data()[0][30], 100.51f);
  EXPECT_EQ(p->data()[1][30], p->data()[0][30]);
  EXPECT_EQ(p->data()[2][30], p->data()[0][30]);
}

struct AverageProbe : Quotation_IndicatorBase {
  AverageProbe() : Quotation_IndicatorBase(nullptr, 2) {}
  using Quotation_IndicatorBase::Average;
};

// The moving average of part of a line into another line: each entry from
// the first full window on is the mean of its window, the entries before it
// stay, and a span shorter than n (or n below 1) writes nothing.
TEST(IndicatorExactArithmetic, AverageOfPartOfALineIntoAnother) {
  const Quotation_IndicatorBase::Line source = {3.5f, -1.25f, 7.1f, 0.3f, 9.9f, -4.4f, 2.2f, 6.6f, 1.1f, 0.7f, 5.5f, 8.8f};
  struct Case { std::int64_t start, count, n; };
  for (const Case c : {Case{0, 12, 3}, Case{2, 12, 5}, Case{0, 12, 1}, Case{0, 12, 12}, Case{1, 10, 4},
                       Case{5, 12, 8}, Case{0, 12, 0}, Case{3, 12, 10}}) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.count << " " << c.n);
    AverageProbe probe;
    Quotation_IndicatorBase::Line means(12, -7.0f);
    probe.Average(c.start, c.count, c.n, &source, &means, 0);
    const bool writes = c.n >= 1 && c.count - c.start >= c.n;
    for (std::int64_t k = 0; k < 12; ++k) {
      if (!writes || k < c.start + c.n - 1 || k >= c.count) {
        EXPECT_EQ(means[k], -7.0f) << "bar " << k;
        continue;
      }
      double sum = 0;  // these sums are exact in double
      for (std::int64_t j = k - c.n + 1; j <= k; ++j) sum += source[j];
      EXPECT_EQ(means[k], static_cast<float>(sum / static_cast<double>(c.n))) << "bar " << k;
    }
  }
}

// A flat stretch after 1,000 varying bars: where exact sums of rises and
// falls (or up and down terms) would be 0, the float running sums keep a
// residue, and the ratio of two residues is what the stretch shows. Every
// value stays finite and inside the band of its ratio; VR, whose flat volume
// dominates, settles at 100.
TEST(IndicatorExactArithmetic, RunningSumRatiosOverAFlatStretch) {
  const Bars bars = varyingThenFlat(1000, 200);
  struct Band {
    std::int64_t painter;
    float low, high;
  };
  for (const Band band : {Band{16, 0, 100}, Band{19, 0, 1e6f}, Band{2, 0, 1e6f}, Band{5, 0, 1e6f}}) {
    const Painter p = computed(band.painter, bars);
    SCOPED_TRACE(p->indicatorName());
    EXPECT_TRUE(allFinite(*p));
    for (std::size_t i = 0; i < p->data().size(); ++i)
      for (std::size_t k = 1000; k < bars.size(); ++k) {
        EXPECT_GE(p->data()[i][k], band.low) << "line " << i << " bar " << k;
        EXPECT_LE(p->data()[i][k], band.high) << "line " << i << " bar " << k;
      }
  }
  EXPECT_NEAR(computed(19, bars)->data()[0].back(), 100, 1e-3);
}
}  // namespace
