// Member search filter: the search texts, matching, and delivery of results.
#include <gtest/gtest.h>

#include "QV_FrameWork/Utils/MemberSearch/Framework_ArraySearchManager.h"
#include "platform/foundation/Dispatch.h"
#include "support/Pump.h"

namespace {

using SearchManager = Framework_ArraySearchManager;

// Fills only the ID, the markets and the name. Both arguments after the ID's are optional so that
// a case can leave a field absent, which differs from empty: the table below expects ";;;" to
// become "" but absent marketIDs to stay absent.
AllMemberInfoVO searchedMember(std::optional<std::string> marketIDs, std::optional<std::string> name,
                       const std::string& id = "m") {
  AllMemberInfoVO m;
  m.memberID = id;
  m.marketIDs = std::move(marketIDs);
  m.name = std::move(name);
  return m;
}

// Pairs of market ID and the name that stands for it in the search text, so "M1|0012" reads as
// A0012. M9, used in the table below, has no entry.
const SearchManager::MarketNames kMarkets{{"M1", "A"}, {"M2", "B"}, {"M3", "Gold"}};

// A missing ID becomes "?" instead of being skipped, so the list keeps its length and the
// comparison shows the gap.
std::vector<std::string> idsOf(const std::vector<AllMemberInfoVO>& members) {
  std::vector<std::string> ids;
  for (const auto& m : members) ids.push_back(m.memberID.value_or("?"));
  return ids;
}

// The expected text is the known market names joined by commas, then the codes joined by
// semicolons, then the member's name: M1|0012 and M2|0034 with name C give "A,B" + "0012;0034" +
// "C".
TEST(MemberSearchTest, SearchTextTable) {
  struct Case {
    std::optional<std::string> marketIDs;
    std::optional<std::string> name;
    const char* text;
    // The record's marketIDs after the call: semicolons at both ends are gone, those between items
    // stay.
    std::optional<std::string> trimmed;
  };
  const Case cases[] = {
      {";M1|0012;M2|0034;", "C", "A,B0012;0034C", "M1|0012;M2|0034"},
      {"M9|0099;M2|0034", "C", "B0099;0034C", "M9|0099;M2|0034"},  // unknown market: its code still counts
      {"M1;M2|0034", "C", "B0034C", "M1;M2|0034"},                 // an item without "|" adds nothing
      {"M1|1|2;M3|77", "C", "Gold77C", "M1|1|2;M3|77"},            // three parts: skipped
      {";;;", "C", "C", ""},
      {std::nullopt, "C", "C", std::nullopt},
      {"M1|0012", std::nullopt, "A0012", "M1|0012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A named record rather than a temporary, because searchTextOf also trims the marketIDs in
    // place and the second check reads them back.
    AllMemberInfoVO m = searchedMember(c.marketIDs, c.name);
    EXPECT_EQ(SearchManager::searchTextOf(m, kMarkets), c.text);
    EXPECT_EQ(m.marketIDs, c.trimmed);
  }
}

// Positions are indexes into texts, in ascending order, and equal texts at 0 and 3 are both
// reported. The typed text must occur as one unbroken run: "b,0" finds nothing, since in "A,B0012"
// the comma stands before the B.
TEST(MemberSearchTest, MatchingIsCaseInsensitiveContains) {
  const std::vector<QString> texts = {"A,B0012;0034C", "Gold77华信商贸", "gold", "A,B0012;0034C"};
  struct Case {
    const char* typed;
    std::vector<std::size_t> positions;
  };
  const Case cases[] = {
      {"a,b0", {0, 3}}, {"0012;0", {0, 3}}, {"b,0", {}}, {"GOLD", {1, 2}}, {"华信", {1}}, {"zzz", {}}, {"c", {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(SearchManager::matchingPositions(texts, QString::fromUtf8(c.typed)), c.positions);
  }
}

// With kMarkets the three search texts are "A,B0012;0034华信商贸" for 1001 and 1003, and
// "Gold0077鼎盛贵金属" for 1002.
class MemberSearchManagerTest : public ::testing::Test {
 protected:
  std::vector<AllMemberInfoVO> members{searchedMember(";M1|0012;M2|0034;", "华信商贸", "1001"),
                                       searchedMember(";M3|0077;", "鼎盛贵金属", "1002"),
                                       searchedMember(";M1|0012;M2|0034;", "华信商贸", "1003")};  // same text as 1001
  // One entry for each call of the finish block, so a search without matches still counts as a
  // delivery, with an empty list.
  std::vector<std::vector<std::string>> delivered;
  int offMainDeliveries = 0;

  // The block keeps a pointer to the fixture. That holds because each manager is a local of a test
  // body and is gone before the fixture is.
  SearchManager::SearchFinishBlock recorder() {
    return [this](std::vector<AllMemberInfoVO> found) {
      if (!platform::dispatch::isMainThread()) ++offMainDeliveries;
      delivered.push_back(idsOf(found));
    };
  }
  // The count is a minimum. A test that needs an exact number must check delivered.size() itself.
  bool waitForDeliveries(std::size_t count) {
    return testsupport::pumpUntil([&] { return delivered.size() >= count; });
  }
};

TEST_F(MemberSearchManagerTest, SearchesDeliverMatchesInListOrderOnTheMainQueue) {
  const auto original = members;
  SearchManager manager(members, nullptr, recorder(), kMarkets);

  struct Case {
    const char* typed;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"a,b0", {"1001", "1003"}},  // equal texts: both members, each once
      {"0012;0", {"1001", "1003"}},   {"gold0077", {"1002"}}, {"鼎盛", {"1002"}}, {"nothing", {}},
      {"", {"1001", "1002", "1003"}},  // clearing the text shows everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without this the wait below would be met at once by the previous case's delivery.
    delivered.clear();
    manager.searchWithText(c.typed);
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_EQ(delivered.back(), c.ids);
  }
  EXPECT_EQ(offMainDeliveries, 0);
  // The caller's records are untouched; the manager trimmed its own copy.
  EXPECT_EQ(members[0].marketIDs, original[0].marketIDs);
  EXPECT_EQ(manager.allInfoArray()[0].marketIDs, "M1|0012;M2|0034");
}

// Five searches are started with no pumping in between, and only the last, which matches 1002, may
// deliver.
TEST_F(MemberSearchManagerTest, NewestSearchWins) {
  SearchManager manager(members, nullptr, recorder(), kMarkets);
  for (const char* typed : {"华", "华信", "华信商", "鼎", "鼎盛"}) manager.searchWithText(typed);
  ASSERT_TRUE(waitForDeliveries(1));
  // Gives the superseded searches time to arrive, so that a size of 1 means they were dropped and
  // not merely late.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], (std::vector<std::string>{"1002"}));
}

TEST_F(MemberSearchManagerTest, NothingIsDeliveredAfterTheManagerIsGone) {
  {
    // The inner block destroys the manager right after the search starts, before the test pumps
    // for results.
    SearchManager manager(members, nullptr, recorder(), kMarkets);
    manager.searchWithText("华信");
  }
  testsupport::pumpFor(std::chrono::milliseconds(150));
  EXPECT_TRUE(delivered.empty());
}

TEST_F(MemberSearchManagerTest, SearchBarDrivesTheSearch) {
  platform::ui::SearchBar bar;
  // Handing over the bar makes the manager its delegate, so typing alone starts a search; this
  // test never calls searchWithText.
  SearchManager manager(members, &bar, recorder(), kMarkets);
  EXPECT_EQ(bar.delegate(), &manager);

  bar.typeText("鼎");
  ASSERT_TRUE(waitForDeliveries(1));
  EXPECT_EQ(delivered.back(), (std::vector<std::string>{"1002"}));

  // Beginning to edit again with text in the bar searches that text again.
  delivered.clear();
  EXPECT_TRUE(manager.searchBarShouldBeginEditing(bar));
  ASSERT_TRUE(waitForDeliveries(1));
  EXPECT_EQ(delivered.back(), (std::vector<std::string>{"1002"}));

  bar.setShowsCancelButton(true);
  EXPECT_TRUE(manager.searchBarShouldEndEditing(bar));
  EXPECT_FALSE(bar.showsCancelButton());
}

}  // namespace
