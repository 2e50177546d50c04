// A news row's brief and the places of the list advertisements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News/News_ListRows.h"

// Checks how a news row's brief is shortened and where advertisements land among the rows. Both
// are plain functions on strings and vectors, so tables of inputs and expected results are enough
// and no screen or server is needed.
TEST(NewsListRows, BriefIsCutAtThirtyCharacters) {
  // 29 of these characters take 87 bytes in UTF-8, so a limit counted in bytes would cut the text
  // far too early.
  const std::string chinese29 = [] {
    std::string s;
    for (int i = 0; i < 29; ++i) s += "金";
    return s;
  }();
  // The limit is already reached at 30: 29 characters stay whole, 30 get the ellipsis, and 29 + 2
  // lose the last one. An empty brief gets no line break either.
  struct Case {
    std::string brief, shown;
  } cases[] = {
      {"", ""},
      {std::string(29, 'a'), std::string(29, 'a') + "\n"},
      {std::string(30, 'a'), std::string(30, 'a') + "…\n"},
      {std::string(45, 'a'), std::string(30, 'a') + "…\n"},
      {chinese29, chinese29 + "\n"},
      {chinese29 + "银价", chinese29 + "银…\n"},  // cut by characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(News_ListRows::briefText(c.brief), c.shown) << c.brief;
}

// Places count from 1 in the finished list, advertisements included, and are filled in ascending
// order: 1, then 3, then 7. Index 9 lies past the end and is appended, as are zero, negative and
// unreadable indexes.
TEST(NewsListRows, AdvertisementsGoToTheirIndexElseTheEnd) {
  struct Case {
    std::vector<std::string> indexes;
    std::vector<std::string> rows;
  } cases[] = {
      {{"3", "1", "7"}, {"ad1", "n1", "ad3", "n2", "n3", "n4", "ad7", "n5"}},
      {{"3", "1", "9"}, {"ad1", "n1", "ad3", "n2", "n3", "n4", "n5", "ad9"}},
      {{"0", "x", "-2", "2"}, {"n1", "ad2", "n2", "n3", "n4", "n5", "ad-2", "ad0", "adx"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows{"n1", "n2", "n3", "n4", "n5"};
    // The first function reads the index from an advertisement, the second turns it into a row, so
    // plain strings can stand in for both.
    News_ListRows::placeAdvertisements(
        rows, c.indexes, [](const std::string& index) { return index; },
        [](const std::string& index) { return "ad" + index; });
    EXPECT_EQ(rows, c.rows) << c.indexes.front();
  }
}
