// Data changes of the indicator painters: a quote that changes the last bar
// and an appended bar compute from the old last bar on and leave every line
// as a full computation gives it, bit for bit; a list that replaces the bars
// computes in full.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Quotation/indicators/IndicatorFixtures.h"

namespace {

using namespace indicator_fixtures;

// Where two painters' lines differ bit for bit ("" when nowhere).
std::string updateDifference(const Quotation_IndicatorBase& live, const Quotation_IndicatorBase& full) {
  if (live.data().size() != full.data().size())
    return std::to_string(live.data().size()) + " lines, not " + std::to_string(full.data().size());
  for (std::size_t i = 0; i < live.data().size(); ++i) {
    const auto& a = live.data()[i];
    const auto& b = full.data()[i];
    if (a.size() != b.size())
      return "line " + std::to_string(i) + " has " + std::to_string(a.size()) + " values, not " +
             std::to_string(b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
      if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k]))
        return "line " + std::to_string(i) + " bar " + std::to_string(k) + ": " + std::to_string(a[k]) + ", not " +
               std::to_string(b[k]);
  }
  return "";
}

// The bar as a later quote shows it: the close moved by `step` quarters,
// the extremes widened to it, more volume and open interest.
Quotation_KLineData updateRequoted(Quotation_KLineData b, int step) {
  b.closePrice += static_cast<float>(step) * 0.25f;
  b.highPrice = std::max(b.highPrice, b.closePrice);
  b.lowPrice = std::min(b.lowPrice, b.closePrice);
  b.totalAmount += 37 * step * step;
  b.reserveCount += step;
  return b;
}

Bars updatePrefix(const Bars& bars, std::size_t count) {
  return Bars(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(count));
}

struct UpdateSeries {
  const char* name;
  Bars bars;
};

const std::vector<UpdateSeries>& updateSeries() {
  static const std::vector<UpdateSeries> series = {
      {"smooth", varyingThenFlat(220, 0)},
      {"random walk", randomWalk(220)},
      {"flat after a walk", randomWalk(120, 100)},
  };
  return series;
}

// Each painter grows bar by bar over each series from one bar: before every
// other new bar, quotes change the last bar twice; the new bar comes with
// the old last bar final (after quotes) or as it stood. After each change
// every line equals a fresh painter's full computation of the same bars,
// and once the short start is past, the change computed from the old last
// bar only. Then each painter takes a random walk of 10,000 bars, whose
// passes run as they do over long histories: quotes of its last bar, a bar
// appended and five appended at once.
TEST(IndicatorUpdates, QuotesAndAppendedBarsEqualAFullComputation) {
  for (std::int64_t id = kVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    for (const UpdateSeries& series : updateSeries()) {
      const Painter live = painterFor(id);
      SCOPED_TRACE(live->indicatorName() + " over the " + series.name + " series");
      live->setData(share(updatePrefix(series.bars, 1)));
      for (std::size_t count = 2; count <= series.bars.size(); ++count) {
        const std::size_t last = count - 2;  // the old last bar
        const bool quoted = count % 2 == 0;
        if (quoted) {
          for (const int step : {3, -5}) {
            Bars requoted = updatePrefix(series.bars, count - 1);
            requoted.back() = updateRequoted(requoted.back(), step);
            live->updateData(share(requoted), last);
            const std::string difference = updateDifference(*live, *computed(id, requoted));
            ASSERT_EQ(difference, "") << "quote " << step << " of bar " << last;
            if (count > 70) {
              ASSERT_EQ(live->recomputedFrom(), static_cast<std::int64_t>(last));
            }
          }
        }
        const Bars grown = updatePrefix(series.bars, count);
        live->updateData(share(grown), quoted ? last : last + 1);
        const std::string difference = updateDifference(*live, *computed(id, grown));
        ASSERT_EQ(difference, "") << "bar " << count - 1 << " appended";
        if (count > 70) {
          ASSERT_EQ(live->recomputedFrom(), static_cast<std::int64_t>(last));
        }
      }
    }
  }

  const Bars walk = randomWalk(10000);
  const std::size_t start = walk.size() - 6;
  for (std::int64_t id = kVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    const Painter live = painterFor(id);
    SCOPED_TRACE(live->indicatorName() + " over a walk of 10,000 bars");
    live->setData(share(updatePrefix(walk, start)));
    for (const int step : {3, -5}) {
      Bars requoted = updatePrefix(walk, start);
      requoted.back() = updateRequoted(requoted.back(), step);
      live->updateData(share(requoted), start - 1);
      ASSERT_EQ(updateDifference(*live, *computed(id, requoted)), "") << "quote " << step << " of the last bar";
      ASSERT_EQ(live->recomputedFrom(), static_cast<std::int64_t>(start - 1));
    }
    for (const std::size_t count : {start + 1, walk.size()}) {
      const Bars grown = updatePrefix(walk, count);
      const std::size_t before = live->kData()->size();
      live->updateData(share(grown), before - 1);
      ASSERT_EQ(updateDifference(*live, *computed(id, grown)), "") << count - before << " bars appended";
      ASSERT_EQ(live->recomputedFrom(), static_cast<std::int64_t>(before - 1));
    }
  }
}

// Painters that followed a series bar by bar, then a change that keeps less
// than the old list but its last bar: a new list (another cycle), history
// put in front, an earlier bar changed, a bar gone. Each computes every bar
// and equals a fresh painter's computation. A quote keeps every line's memory.
TEST(IndicatorUpdates, AReplacedBarListComputesInFull) {
  const Bars walk = randomWalk(160);
  Bars prepended = randomWalk(30, 0, 7);
  prepended.insert(prepended.end(), walk.begin(), walk.end());
  Bars earlierChanged = walk;
  earlierChanged[40] = updateRequoted(earlierChanged[40], 6);
  struct Change {
    const char* what;
    Bars bars;
    std::size_t unchanged;
    bool viaUpdate;
  };
  const Change changes[] = {
      {"another list", varyingThenFlat(150, 20), 0, false},
      {"history in front", prepended, 0, true},
      {"bar 40 changed", earlierChanged, 40, true},
      {"the last bar gone", updatePrefix(walk, walk.size() - 1), walk.size() - 1, true},
      {"two bars changed", [&] {
         Bars b = walk;
         b[b.size() - 2] = updateRequoted(b[b.size() - 2], 1);
         b.back() = updateRequoted(b.back(), 2);
         return b;
       }(), walk.size() - 2, true},
  };
  for (std::int64_t id = kVOL; id < Quotation_IndicatorTable::kCount; ++id) {
    for (const Change& change : changes) {
      const Painter live = painterFor(id);
      SCOPED_TRACE(live->indicatorName() + ", " + change.what);
      live->setData(share(updatePrefix(walk, 100)));
      for (std::size_t count = 101; count <= walk.size(); ++count)
        live->updateData(share(updatePrefix(walk, count)), count - 1);
      ASSERT_EQ(live->recomputedFrom(), static_cast<std::int64_t>(walk.size()) - 2);

      std::vector<const float*> buffers;
      for (const auto& line : live->data()) buffers.push_back(line.data());
      Bars quoted = walk;
      quoted.back() = updateRequoted(quoted.back(), -1);
      live->updateData(share(quoted), walk.size() - 1);
      for (std::size_t i = 0; i < buffers.size(); ++i) EXPECT_EQ(live->data()[i].data(), buffers[i]) << "line " << i;

      if (change.viaUpdate) live->updateData(share(change.bars), change.unchanged);
      else live->setData(share(change.bars));
      EXPECT_EQ(live->recomputedFrom(), 0);
      EXPECT_EQ(updateDifference(*live, *computed(id, change.bars)), "");
    }
  }
}

}  // namespace
