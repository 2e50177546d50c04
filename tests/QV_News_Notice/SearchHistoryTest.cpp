// The news search history: most recent first, three entries, each once, kept
// in an atomically written property list that survives a missing or broken file.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "QV_News_Notice/Controller/Search/News_SearchHistory.h"

TEST(NewsSearchHistory, RecordsKeepTheThreeMostRecentOnce) {
  using Ids = std::vector<std::string>;
  struct Case {
    Ids searches, history;
  } cases[] = {
      {{"A", "B", "A", "C", "D"}, {"D", "C", "A"}},
      {{"A", "A"}, {"A"}},
      {{"gold", ""}, {"", "gold"}},  // an empty search is recorded too
  };
  for (const auto& c : cases) {
    Ids history;
    for (const auto& keyword : c.searches) News_SearchHistory::record(history, keyword);
    EXPECT_EQ(history, c.history);
  }
}

TEST(NewsSearchHistory, FileRoundTripAndDamage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "Documents" / "searchHistory.plist";

  EXPECT_TRUE(News_SearchHistory::read(path).empty());  // missing file: empty history
  for (const char* keyword : {"A", "B", "A", "C", "D"}) News_SearchHistory::recordInFile(path, keyword);
  EXPECT_EQ(News_SearchHistory::read(path), (std::vector<std::string>{"D", "C", "A"}));

  // Markup in a keyword stays text.
  News_SearchHistory::recordInFile(path, "<b>&\"gold\"");
  EXPECT_EQ(News_SearchHistory::read(path).front(), "<b>&\"gold\"");

  // A clear writes an empty array.
  ASSERT_TRUE(News_SearchHistory::write(path, {}));
  EXPECT_TRUE(News_SearchHistory::read(path).empty());

  // A broken file reads as empty, and the next search writes a sound one.
  std::ofstream(path) << "<plist><array><string>A</string>";
  EXPECT_TRUE(News_SearchHistory::read(path).empty());
  News_SearchHistory::recordInFile(path, "B");
  EXPECT_EQ(News_SearchHistory::read(path), (std::vector<std::string>{"B"}));
}
