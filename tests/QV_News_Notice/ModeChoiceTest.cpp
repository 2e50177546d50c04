// The news modes the tabs show, when the news home rebuilds its tabs, and
// the choice grid's layout per phone width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News/News_ModeChoice.h"

namespace {

// Checks the decisions behind the news tabs apart from any screen: which modes are shown and which
// are left over, whether a changed choice calls for new tabs, and how the choice grid is laid out.
// Modes come in as plain records and choices as optional lists of ids, where no list means that
// nothing was ever stored. The tables run each decision over its ordinary and its empty inputs.
std::vector<News_ModelLineInfo> modeChoiceTestModes(const std::vector<std::string>& ids) {
  std::vector<News_ModelLineInfo> modes;
  for (const auto& id : ids) {
    News_ModelLineInfo mode;
    mode.modelID = id;
    mode.name = "mode " + id;
    modes.push_back(mode);
  }
  return modes;
}

}  // namespace

// A stored choice sets both the selection and its order. If it leaves no known mode, because it is
// empty or its ids have vanished, all modes are shown, so the tabs are not left empty.
TEST(NewsModeChoice, TabsFollowTheStoredChoiceElseEveryMode) {
  const auto all = modeChoiceTestModes({"1", "2", "3", "4"});
  struct Case {
    const char* what;
    News_ModeChoice::StoredIDs stored;
    std::vector<std::string> tabs;
  } cases[] = {
      {"nothing stored", std::nullopt, {"1", "2", "3", "4"}},
      {"stored order wins", std::vector<std::string>{"3", "1"}, {"3", "1"}},
      {"unknown ids skipped", std::vector<std::string>{"9", "2", "7"}, {"2"}},
      {"all ids vanished", std::vector<std::string>{"8", "9"}, {"1", "2", "3", "4"}},
      {"empty choice", std::vector<std::string>{}, {"1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    const auto chosen = News_ModeChoice::chosenModes(all, c.stored);
    EXPECT_EQ(News_ModeChoice::idsOf(chosen), c.tabs) << c.what;
    // The other list holds exactly the rest, in the order of all modes.
    const auto others = News_ModeChoice::otherModes(all, chosen);
    EXPECT_EQ(chosen.size() + others.size(), all.size()) << c.what;
  }
  // With no modes known there is nothing to fall back on, so the result is empty in spite of the
  // stored id.
  EXPECT_TRUE(News_ModeChoice::chosenModes({}, std::vector<std::string>{"1"}).empty());
  // The chosen modes are passed as 3, 1, yet the rest keeps the order of the full list.
  EXPECT_EQ(News_ModeChoice::idsOf(News_ModeChoice::otherModes(all, modeChoiceTestModes({"3", "1"}))),
            (std::vector<std::string>{"2", "4"}));
}

// The list the tabs were built with is compared with the stored one, order included. Having
// nothing stored counts as a value too: two such states are equal, while a first stored choice
// differs even if it names one mode.
TEST(NewsModeChoice, TabsAreRebuiltOnlyWhenTheStoredListChanged) {
  using Ids = std::vector<std::string>;
  struct Case {
    const char* what;
    bool builtOnce;
    News_ModeChoice::StoredIDs builtWith, stored;
    bool rebuild;
  } cases[] = {
      {"first appearance", false, std::nullopt, std::nullopt, true},
      {"same list", true, Ids{"1", "2"}, Ids{"1", "2"}, false},
      {"reordered", true, Ids{"1", "2"}, Ids{"2", "1"}, true},
      {"one more", true, Ids{"1", "2"}, Ids{"1", "2", "3"}, true},
      {"one changed", true, Ids{"1", "2"}, Ids{"1", "3"}, true},
      {"still nothing stored", true, std::nullopt, std::nullopt, false},
      {"first choice stored", true, std::nullopt, Ids{"1"}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(News_ModeChoice::tabsNeedRebuild(c.builtOnce, c.builtWith, c.stored), c.rebuild) << c.what;
}

// Cells per row depend on the width, rows on the number of chosen modes: 7 modes at 5 per row need
// 2 rows, 11 need 3. Each further row adds 36 points to the height, 43, 79, 115.
TEST(NewsModeChoice, GridLayoutPerPhoneWidth) {
  struct Case {
    double width, height;
    std::size_t chosen, others;
    int perRow, rows;
    double gridHeight;
  } cases[] = {
      {320, 568, 4, 0, 4, 1, 43},
      {375, 667, 7, 0, 5, 2, 79},
      {414, 736, 11, 0, 5, 3, 115},  // 6 would leave 2 points between cells
  };
  for (const auto& c : cases) {
    const auto layout = News_ModeChoice::gridLayout(c.width, c.height, c.chosen, c.others);
    EXPECT_EQ(layout.perRow, c.perRow) << c.width;
    EXPECT_EQ(layout.rows, c.rows) << c.width;
    EXPECT_DOUBLE_EQ(layout.gridHeight, c.gridHeight) << c.width;
    // The list takes what the grid and a fixed 178.5 points leave, plus 44. On the 568 point
    // screen that is 568 - 221.5 + 44 = 390.5.
    EXPECT_DOUBLE_EQ(layout.listHeight, c.height - (c.gridHeight + 178.5) + 44) << c.width;
  }
  // The list scrolls only when its rows do not fit the rest of the screen.
  const double rest = 667 - (79 + 178.5);  // 409.5: 9 rows fit, 10 do not
  // Nine and ten rows are the two sides of the limit, so a shift of one row in the calculation
  // fails one of the two checks.
  EXPECT_TRUE(News_ModeChoice::gridLayout(375, 667, 7, 9).listFits) << rest;
  EXPECT_FALSE(News_ModeChoice::gridLayout(375, 667, 7, 10).listFits) << rest;
}
