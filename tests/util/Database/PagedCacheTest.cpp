// The paging scheme of the cached lists: the cached run, the placeholders a
// stored page writes, and the merge of a newer page.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "util/Database/PagedCache.h"

namespace {

struct CachedRow {
  std::int64_t id;
  bool placeholder;
};

// A cache of ids ("N" rows are placeholders) read the way a table is: the
// rows at or below an id, highest first, at most `limit`; the reads are counted.
struct FakeTable {
  // Sorted highest first, so lower_bound(top) finds the first id at or below top: with 20, 19 and
  // 17 stored, top 18 gives 17.
  std::map<std::int64_t, bool, std::greater<>> rows;  // id -> placeholder
  int reads = 0;

  std::vector<CachedRow> readAtMost(std::int64_t top, std::size_t limit) {
    ++reads;
    std::vector<CachedRow> out;
    for (auto it = rows.lower_bound(top); it != rows.end() && out.size() < limit; ++it)
      out.push_back({it->first, it->second});
    return out;
  }

  // Hands readRun() the counted reader and the two lambdas that tell it a row's id and whether it
  // is a placeholder.
  pagedcache::Run<CachedRow> run(std::int64_t from, std::size_t count, bool skip) {
    return pagedcache::readRun<CachedRow>(
        from, count, skip, [this](std::int64_t top, std::size_t limit) { return readAtMost(top, limit); },
        [](const CachedRow& r) { return r.id; }, [](const CachedRow& r) { return r.placeholder; });
  }
};

std::vector<std::int64_t> idsOf(const std::vector<CachedRow>& rows) {
  std::vector<std::int64_t> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

TEST(PagedCacheRun, WalksConsecutiveIdsDownToTheFirstGap) {
  struct Case {
    const char* name;
    std::map<std::int64_t, bool, std::greater<>> rows;
    std::int64_t from;
    std::size_t count;
    bool skip;
    std::vector<std::int64_t> taken;
    std::int64_t next;
    bool gap;
  };
  // The next id is where a later walk would go on, and a gap means that the walk stopped there for
  // want of a usable row. From 30 with 28 a placeholder, skipping takes 30, 29 and 27 and stops at
  // the missing 26; without skipping it stops at 28. A reached count is no gap, even if more rows
  // follow, and neither is running out of ids below 1. Passed placeholders do not use up the
  // count.
  const Case cases[] = {
      {"gap at 18", {{20, false}, {19, false}, {17, false}}, 20, 10, true, {20, 19}, 18, true},
      {"placeholder passed over", {{30, false}, {29, false}, {28, true}, {27, false}}, 30, 10, true, {30, 29, 27}, 26, true},
      {"placeholder ends the run", {{30, false}, {29, false}, {28, true}, {27, false}}, 30, 10, false, {30, 29}, 28, true},
      {"count reached", {{30, false}, {29, false}, {28, false}}, 30, 2, true, {30, 29}, 28, false},
      {"placeholders do not count", {{5, true}, {4, false}, {3, true}, {2, false}}, 5, 2, true, {4, 2}, 1, false},
      {"ends after id 1", {{2, false}, {1, false}}, 2, 10, true, {2, 1}, 0, false},
      {"nothing stored at the start", {{9, false}}, 10, 10, true, {}, 10, true},
      {"below the lowest id", {}, 0, 10, true, {}, 0, false},
  };
  for (const auto& c : cases) {
    FakeTable table{c.rows};
    const auto run = table.run(c.from, c.count, c.skip);
    EXPECT_EQ(idsOf(run.rows), c.taken) << c.name;
    EXPECT_EQ(run.next, c.next) << c.name;
    EXPECT_EQ(run.gap, c.gap) << c.name;
  }
}

TEST(PagedCacheRun, LongRunsAreReadInBatchesNotOneIdAtATime) {
  FakeTable table;
  // Ids divisible by 3 are placeholders, so two of three rows count and the hundredth item is id
  // 851. One read per id would make 150 reads, against the 6 allowed.
  for (std::int64_t id = 1000; id >= 1; --id) table.rows[id] = (id % 3 == 0);
  const auto run = table.run(1000, 100, true);
  ASSERT_EQ(run.rows.size(), 100u);
  EXPECT_FALSE(run.gap);
  EXPECT_LE(table.reads, 6) << "a hundred items from a thousand rows in a few reads";
  // Strictly falling ids show that no row is taken twice where two batches meet.
  for (std::size_t i = 1; i < run.rows.size(); ++i) EXPECT_LT(run.rows[i].id, run.rows[i - 1].id);
}

std::vector<std::pair<std::int64_t, bool>> planOf(const std::vector<std::int64_t>& ids, std::size_t cap = 1000) {
  std::vector<std::pair<std::int64_t, bool>> out;  // (id, placeholder)
  // A step without a reply index has no row of the page behind it, which makes it a placeholder.
  for (const auto& step : pagedcache::storePlan(ids, cap)) out.emplace_back(step.id, !step.replyIndex.has_value());
  return out;
}

TEST(PagedCacheStorePlan, PlaceholdersFillTheGapsBetweenRowsOfOnePage) {
  using Plan = std::vector<std::pair<std::int64_t, bool>>;
  // Between 30 and 27 the missing 29 and 28 are written in falling order; 27 and 26 are neighbours
  // and need nothing.
  EXPECT_EQ(planOf({30, 27, 26}), (Plan{{30, false}, {29, true}, {28, true}, {27, false}, {26, false}}));
  EXPECT_EQ(planOf({50, 47, 45}), (Plan{{50, false}, {49, true}, {48, true}, {47, false}, {46, true}, {45, false}}));
  EXPECT_EQ(planOf({20, 17, 16}), (Plan{{20, false}, {19, true}, {18, true}, {17, false}, {16, false}}));
  EXPECT_EQ(planOf({3, 5}), (Plan{{3, false}, {5, false}})) << "a row above its predecessor gets none";
  EXPECT_EQ(planOf({7, 7}), (Plan{{7, false}, {7, false}}));
  EXPECT_TRUE(planOf({}).empty());
}

TEST(PagedCacheStorePlan, AGapIsCutAtAThousandPlaceholdersBelowTheHigherRow) {
  // The plan holds 1 + 1000 + 1 steps: the first row, placeholders from 1999999999 down to
  // 1999999000, and the last row. The ids below that stay unstored, so a later walk meets a gap
  // there. The last step's reply index 1 is its place in the page.
  const auto plan = pagedcache::storePlan({2000000000, 1});
  ASSERT_EQ(plan.size(), 1002u);
  EXPECT_EQ(plan[1].id, 1999999999);
  EXPECT_EQ(plan[1000].id, 1999999000);
  EXPECT_FALSE(plan[1000].replyIndex.has_value());
  EXPECT_EQ(plan.back().id, 1);
  EXPECT_EQ(plan.back().replyIndex, 1u);

  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // The distance between these two ids does not fit a signed 64-bit number, so a plain subtraction
  // would overflow. With a cap of 3 the plan is 1 + 3 + 1 steps.
  const auto extremes = pagedcache::storePlan({kMax, kMin}, 3);
  ASSERT_EQ(extremes.size(), 5u) << "no overflow at the ends of the id range";
  EXPECT_EQ(extremes[1].id, kMax - 1);
  EXPECT_EQ(extremes[3].id, kMax - 3);
}

TEST(PagedCacheMerge, ANewerPageJoinsOnlyWhenItEndsRightAboveTheShownRows) {
  using Ids = std::vector<std::int64_t>;
  auto merge = [](Ids current, Ids fresh) {
    return pagedcache::mergePage(std::move(current), std::move(fresh), [](std::int64_t id) { return id; });
  };
  // 27, the lowest new id, is exactly one above 26, the highest shown, so nothing can be missing
  // between them.
  EXPECT_EQ(merge({26, 25}, {28, 27}), (Ids{28, 27, 26, 25}));
  EXPECT_EQ(merge({26, 25}, {28}), (Ids{28})) << "27 missing: the shown rows are dropped";
  EXPECT_EQ(merge({40, 39}, {45, 44, 43, 42, 41}), (Ids{45, 44, 43, 42, 41, 40, 39}));
  EXPECT_EQ(merge({40}, {45, 44, 43}), (Ids{45, 44, 43}));
  // With one side empty there is nothing to join, and the other side comes back as it is.
  EXPECT_EQ(merge({}, {3, 2}), (Ids{3, 2}));
  EXPECT_EQ(merge({3, 2}, {}), (Ids{3, 2}));
  EXPECT_EQ(merge({}, {}), Ids{});
}

}  // namespace
