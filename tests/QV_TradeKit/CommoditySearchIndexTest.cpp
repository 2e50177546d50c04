// The kit's commodity search: keys of code and pinyin initials, searched as
// case-free substrings, results by position, off the main thread.
#include <gtest/gtest.h>

#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"
#include "support/Pump.h"

namespace {

using Positions = std::vector<std::size_t>;

TradeKit_CommoditySearchIndex searchIndexOfDemo() {
  return TradeKit_CommoditySearchIndex({{"A01", "苹果"}, {"801", "白糖"}, {"B02", "梨 子"}, {"A01", "苹果"}});
}

TEST(CommoditySearchIndex, KeysAreCodeThenNameInitials) {
  const auto index = searchIndexOfDemo();
  EXPECT_EQ(index.keys(), (std::vector<std::string>{"A01pg", "801bt", "B02lz", "A01pg"}));
}

TEST(CommoditySearchIndex, FindsCaseFreeSubstringsAndEqualKeysBoth) {
  const auto index = searchIndexOfDemo();
  const struct {
    const char* text;
    Positions found;
  } cases[] = {
      {"a01", {0, 3}},      // code, any case; the two equal keys are both found
      {"pg", {0, 3}},       // initials of the name
      {"1p", {0, 3}},       // across the end of the code and the initials
      {"01B", {1}},         // 801bt
      {"pingguo", {}},      // full pinyin is not a key
      {"苹果", {}},         // Chinese text never matches
      {"", {}},             // nothing typed: no results
      {"0", {0, 1, 2, 3}},  // every key holding a 0, in list order
  };
  for (const auto& c : cases) EXPECT_EQ(index.search(c.text), c.found) << c.text;
  EXPECT_EQ(index.all(), (Positions{0, 1, 2, 3}));
  // The keys are searched as one text: a match never runs from one key into the next.
  EXPECT_EQ(index.search(std::string_view("g\0" "8", 3)), Positions{});
  EXPECT_EQ(TradeKit_CommoditySearchIndex::fromKeys({"", "Ab", "", "b", "bb"}).search("B"), (Positions{1, 3, 4}));
}

TEST(CommoditySearchIndex, SearcherDeliversOnlyTheLatestTextsResult) {
  TradeKit_CommoditySearcher searcher;
  searcher.setIndex(std::make_shared<const TradeKit_CommoditySearchIndex>(searchIndexOfDemo()));
  std::vector<Positions> delivered;
  searcher.search("a", [&](Positions p) { delivered.push_back(std::move(p)); });
  searcher.search("bt", [&](Positions p) { delivered.push_back(std::move(p)); });
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !delivered.empty(); }));
  testsupport::pumpFor(std::chrono::milliseconds(50));
  ASSERT_EQ(delivered.size(), 1u) << "the earlier text's result is never shown";
  EXPECT_EQ(delivered[0], (Positions{1}));
}

}  // namespace
