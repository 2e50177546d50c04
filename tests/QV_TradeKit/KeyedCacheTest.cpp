// The kit's keyed caches, on the fake module's fills.
#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
