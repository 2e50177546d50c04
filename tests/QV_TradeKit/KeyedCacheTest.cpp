// The kit's keyed caches, on the fake module's fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "FakeModule.h"

namespace {

using namespace fake;

std::vector<Fake_FillInfo> fillRows(std::initializer_list<const char*> numbersGiven) {
  std::vector<Fake_FillInfo> out;
  for (const char* number : numbersGiven) out.push_back(fill(number));
  return out;
}

Fake_FillInfo keyedCacheUnsetFill() {
  Fake_FillInfo row = fill("");
  row.fillNO.reset();
  return row;
}

TEST(TradeKitKeyedCache, MergesByKeyHighestNumberFirst) {
  struct Case {
    const char* name;
    std::vector<Fake_FillInfo> cached;
    std::vector<Fake_FillInfo> merged;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"between", fillRows({"10", "8"}), fillRows({"9"}), {"10", "9", "8"}},
      {"by number, not text", fillRows({"99"}), fillRows({"100", "9"}), {"100", "99", "9"}},
      {"unsorted reply", fillRows({"5"}), fillRows({"1", "7", "3"}), {"7", "5", "3", "1"}},
      {"a cached key replaced, not added", fillRows({"10", "8"}), fillRows({"8", "8"}), {"10", "8"}},
      {"beyond 32 bits", fillRows({"4294967296"}), fillRows({"4294967297"}), {"4294967297", "4294967296"}},
      {"into an empty cache", {}, fillRows({"2", "3"}), {"3", "2"}},
      {"one number, other texts: other keys", fillRows({"7", " 7"}), fillRows({"007", "7", "7x"}),
       {"7x", "7", "007", " 7"}},
      {"an unset key and an empty one: one key", {keyedCacheUnsetFill()}, fillRows({"", "0"}), {"0", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
    cache.replace(c.cached);
    cache.merge(c.merged);
    EXPECT_EQ(numbers(*cache.snapshot()), c.expected);
  }
}

TEST(TradeKitKeyedCache, TheRowGivenLastWinsAndAnEmptyListChangesNothing) {
  TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
  cache.merge({fill("10", "1.0"), fill("8", "1.0")});
  cache.merge({fill("8", "2.0"), fill("12", "3.0"), fill("8", "4.0")});
  const auto after = cache.snapshot();
  EXPECT_EQ(numbers(*after), (std::vector<std::string>{"12", "10", "8"}));
  EXPECT_DOUBLE_EQ((*after)[2].price(), 4.0);

  cache.merge({});
  EXPECT_EQ(cache.snapshot(), after) << "an empty list leaves the very same snapshot";

  // A snapshot taken earlier never changes.
  cache.merge({fill("8", "5.0")});
  EXPECT_DOUBLE_EQ((*after)[2].price(), 4.0);
  EXPECT_DOUBLE_EQ((*cache.snapshot())[2].price(), 5.0);
  EXPECT_EQ(&(*cache.snapshot())[0], &(*after)[0]) << "unchanged rows are shared, not copied";
}

// "number/price" of a row, and of each row in order.
std::string tagOf(const Fake_FillInfo& row) { return row.fillNO.value_or("") + "/" + row.PR.value_or(""); }

template <class Rows>
std::vector<std::string> listed(const Rows& rows) {
  std::vector<std::string> out;
  for (const Fake_FillInfo& row : rows) out.push_back(tagOf(row));
  return out;
}

// Rows from "number" (at `price`) or "number/price" texts.
std::vector<Fake_FillInfo> priced(std::initializer_list<const char*> tags, const char* price) {
  std::vector<Fake_FillInfo> out;
  for (const std::string tag : tags) {
    const std::size_t slash = tag.find('/');
    out.push_back(slash == std::string::npos ? fill(tag.c_str(), price)
                                             : fill(tag.substr(0, slash).c_str(), tag.substr(slash + 1).c_str()));
  }
  return out;
}

// Pages above the first cached row or below the last go beside the list;
// a page on a cached key or between cached rows is merged in. Either way the
// list is in order, each cached key's row replaced by the page's (and
// reported once), and the snapshot taken before stays as it was.
TEST(TradeKitKeyedCache, PagesAtEitherEndOnACachedKeyOrBetween) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> cached;
    std::initializer_list<const char*> page;
    std::vector<std::string> expected;
    std::vector<std::string> repeated;
  };
  const Case cases[] = {
      {"newer page", {"30", "29", "28"}, {"32", "31"}, {"32/2", "31/2", "30/1", "29/1", "28/1"}, {}},
      {"one row just above the first", {"30", "29", "28"}, {"31"}, {"31/2", "30/1", "29/1", "28/1"}, {}},
      {"older page", {"30", "29", "28"}, {"27", "26"}, {"30/1", "29/1", "28/1", "27/2", "26/2"}, {}},
      {"one row just below the last", {"30", "29", "28"}, {"27"}, {"30/1", "29/1", "28/1", "27/2"}, {}},
      {"both ends at once", {"30", "29", "28"}, {"26", "32", "31", "27"},
       {"32/2", "31/2", "30/1", "29/1", "28/1", "27/2", "26/2"}, {}},
      {"beside one cached row", {"5"}, {"4", "6"}, {"6/2", "5/1", "4/2"}, {}},
      {"newer page on the first row", {"30", "29", "28"}, {"31", "30"}, {"31/2", "30/2", "29/1", "28/1"},
       {"30/1"}},
      {"older page on the last row", {"30", "29", "28"}, {"28", "27"}, {"30/1", "29/1", "28/2", "27/2"},
       {"28/1"}},
      {"the whole list and more", {"30", "29"}, {"31", "30", "29", "28"}, {"31/2", "30/2", "29/2", "28/2"},
       {"30/1", "29/1"}},
      {"a row between and one above", {"30", "28"}, {"31", "29"}, {"31/2", "30/1", "29/2", "28/1"}, {}},
      {"above and below by text at one number", {"7"}, {"007", "7x"}, {"7x/2", "7/1", "007/2"}, {}},
      {"a page key given twice, the later wins", {"30"}, {"31/0", "32", "31"}, {"32/2", "31/2", "30/1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
    cache.replace(priced(c.cached, "1"));
    const auto before = cache.snapshot();
    const std::vector<std::string> listedBefore = listed(*before);
    std::vector<std::string> repeated;
    const std::size_t repeats =
        cache.merge(priced(c.page, "2"), [&](const Fake_FillInfo& row) { repeated.push_back(tagOf(row)); });
    EXPECT_EQ(listed(*cache.snapshot()), c.expected);
    EXPECT_EQ(repeated, c.repeated);
    EXPECT_EQ(repeats, c.repeated.size());
    EXPECT_EQ(listed(*before), listedBefore) << "the earlier snapshot is untouched";
  }
}

// Many pages in turn, newer, older, on an end, between cached rows and
// repeated, checked against a plain ordered map after each: the free slots
// at both ends fill up and the list moves to new ones again and again, and
// no snapshot taken on the way ever changes.
TEST(TradeKitKeyedCache, ManyPagesMatchAnOrderedMapAndEarlierSnapshotsStay) {
  std::mt19937 random(66);
  const auto below = [&](std::uint32_t n) { return static_cast<std::int64_t>(random() % n); };
  TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
  std::map<std::int64_t, std::string, std::greater<>> model;
  const auto modelListed = [&] {
    std::vector<std::string> out;
    for (const auto& [number, price] : model) out.push_back(std::to_string(number) + "/" + price);
    return out;
  };
  std::vector<Fake_FillInfo> first;
  for (std::int64_t n = 1000; n < 1008; ++n) {
    first.push_back(fill(std::to_string(n).c_str(), "0"));
    model[n] = "0";
  }
  cache.replace(first);
  std::vector<std::pair<TradeKit_KeyedCache<Fake_FillInfo>::Snapshot, std::vector<std::string>>> taken;
  for (int round = 1; round <= 300; ++round) {
    const std::int64_t top = model.begin()->first;
    const std::int64_t bottom = model.rbegin()->first;
    const std::int64_t size = 1 + below(12);
    std::int64_t from = 0;  // the page's lowest number
    switch (below(6)) {
      case 0: case 1: from = top + 1 + below(2); break;           // newer, maybe with a gap
      case 2: case 3: from = bottom - size - below(2); break;     // older, maybe with a gap
      case 4: from = (below(2) ? top : bottom - size + 1); break;  // on an end by one row
      default: from = bottom + below(static_cast<std::uint32_t>(top - bottom + 1)); break;  // anywhere
    }
    std::vector<Fake_FillInfo> page;
    const std::string price = std::to_string(round);
    for (std::int64_t n = from; n < from + size; ++n) page.push_back(fill(std::to_string(n).c_str(), price.c_str()));
    if (below(3) == 0) std::shuffle(page.begin(), page.end(), random);
    std::size_t expectedRepeats = 0;
    for (const Fake_FillInfo& row : page) {
      const std::int64_t number = TradeKit_int64Of(row.fillNO);
      if (model.count(number)) ++expectedRepeats;
      model[number] = price;
    }
    std::size_t seen = 0;
    const std::size_t repeats = cache.merge(std::move(page), [&](const Fake_FillInfo&) { ++seen; });
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(repeats, expectedRepeats);
    EXPECT_EQ(seen, expectedRepeats);
    const auto now = cache.snapshot();
    ASSERT_EQ(listed(*now), modelListed());
    ASSERT_EQ(now->front().fillNO, std::to_string(model.begin()->first));
    ASSERT_EQ(now->back().fillNO, std::to_string(model.rbegin()->first));
    if (round % 7 == 0) taken.emplace_back(now, listed(*now));
  }
  for (const auto& [snapshot, listing] : taken) EXPECT_EQ(listed(*snapshot), listing);
}

// One row at a time at either end: every count of free slots is met, so the
// last free slot on each side is filled and then one past it asked for
// (a slot written past the end shows under AddressSanitizer).
TEST(TradeKitKeyedCache, SingleRowsAtEitherEndCrossEveryEndOfTheFreeSlots) {
  TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
  cache.replace({fill("0")});
  std::vector<std::string> expected{"0"};
  for (int k = 1; k <= 150; ++k) {
    cache.merge({fill(std::to_string(k).c_str())});
    cache.merge({fill(std::to_string(-k).c_str())});
    expected.insert(expected.begin(), std::to_string(k));
    expected.push_back(std::to_string(-k));
    ASSERT_EQ(numbers(*cache.snapshot()), expected) << "after " << k << " rows on each side";
  }
}

// Run under ThreadSanitizer: merges from two threads while readers walk snapshots.
TEST(TradeKitKeyedCache, MergesDuringSnapshotReads) {
  TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
  std::atomic<bool> done{false};
  std::atomic<int> unsorted{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const auto snapshot = cache.snapshot();
        for (std::size_t i = 1; i < snapshot->size(); ++i)
          if (TradeKit_int64Of((*snapshot)[i - 1].fillNO) <= TradeKit_int64Of((*snapshot)[i].fillNO)) ++unsorted;
      }
    });
  }
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      for (int round = 0; round < 200; ++round) {
        std::vector<Fake_FillInfo> batch;
        for (int k = 0; k < 10; ++k) batch.push_back(fill(std::to_string(w + 2 * (round * 10 + k) % 600).c_str()));
        cache.merge(std::move(batch));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(unsorted.load(), 0);
  EXPECT_EQ(cache.size(), 600u);
}

// Run under ThreadSanitizer: one thread adds newer pages, another older ones
// (into the free slots beside the rows that readers are walking), while
// readers check each snapshot's order and rows.
TEST(TradeKitKeyedCache, PagesAtBothEndsDuringSnapshotReads) {
  TradeKit_KeyedCache<Fake_FillInfo> cache(&Fake_FillInfo::fillNO);
  cache.replace({fill("0", "0")});
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const auto snapshot = cache.snapshot();
        for (std::size_t i = 0; i < snapshot->size(); ++i) {
          const std::int64_t number = TradeKit_int64Of((*snapshot)[i].fillNO);
          if (std::to_string(number) != (*snapshot)[i].PR) ++wrong;
          if (i > 0 && TradeKit_int64Of((*snapshot)[i - 1].fillNO) != number + 1) ++wrong;
        }
      }
    });
  }
  std::vector<std::thread> writers;
  for (const int step : {1, -1}) {
    writers.emplace_back([&, step] {
      for (int page = 0; page < 150; ++page) {
        std::vector<Fake_FillInfo> rows;
        for (int k = 1; k <= 20; ++k) {
          const std::string number = std::to_string(step * (page * 20 + k));
          rows.push_back(fill(number.c_str(), number.c_str()));
        }
        cache.merge(std::move(rows));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(cache.size(), 6001u);
}

}  // namespace
