// The news search: every keyword gives what a plain scan of the titles gives
// (received rows of every mode, ASCII letters in any case, "%" and "_" as
// themselves, newest first), and keywords of three characters or more go
// through the title index.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "util/Database/VelkDatabase.h"

namespace {

// One received row as the tests expect it. The id alone does not identify it, since 10 occurs in
// modes "1" and "2"; the pair of mode and id does.
struct Stored {
  std::string mode;
  std::int64_t id;
  std::string title;
  std::string time;
};

// The titles cover what a search can trip over: letter case, Chinese text without spaces, the
// pattern characters "%" and "_", both kinds of quotes, a backslash and letters outside ASCII.
// Rows 13 and 14 share a day, so the hour decides their order.
const std::vector<Stored> kStored = {
    {"1", 10, "Gold price rises", "2024-03-01 09:00"},
    {"1", 11, "GOLDEN week ahead", "2024-03-02 09:00"},
    {"2", 10, "gold and silver", "2024-03-03 09:00"},
    {"2", 12, "上海黄金交易所开市", "2024-03-04 09:00"},
    {"3", 13, "黄金交易量创新高", "2024-03-05 09:00"},
    {"3", 14, "白银走弱 黄金企稳", "2024-03-05 10:00"},
    {"4", 15, "仓位 50% 调整", "2024-03-06 09:00"},
    {"4", 16, "仓位_调整 说明", "2024-03-06 10:00"},
    {"4", 17, "He said \"buy\" and 'sell'", "2024-03-07 09:00"},
    {"4", 18, "path a\\b for 黄金", "2024-03-08 09:00"},
    {"5", 19, "ÄÖÜ große Nachricht", "2024-03-09 09:00"},
};

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of UTF-8 text may be where char is signed. In the "C" locale those bytes stay as they are,
// so "ÄÖÜ" and "äöü" remain different.
std::string asciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What a scan of every received title gives: (mode, id) newest first.
std::vector<std::pair<std::string, std::int64_t>> scan(const std::string& keyword) {
  std::vector<const Stored*> hits;
  for (const auto& row : kStored)
    if (asciiLower(row.title).find(asciiLower(keyword)) != std::string::npos) hits.push_back(&row);
  // Time and id are compared with a and b swapped, which sorts them descending; the mode is not
  // swapped and sorts ascending. "gold" thus gives ("2", 10), ("1", 11), ("1", 10).
  std::sort(hits.begin(), hits.end(), [](const Stored* a, const Stored* b) {
    return std::tie(b->time, b->id, a->mode) < std::tie(a->time, a->id, b->mode);
  });
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const Stored* row : hits) out.emplace_back(row->mode, row->id);
  return out;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<VelkDatabase>(std::filesystem::path(dir.path().toStdString()) / VelkDatabase::kFileName);
    cache = std::make_unique<News_NoticeDBManager>(db);
    for (const auto& row : kStored)
      ASSERT_TRUE(cache->saveNews_DataWithModeID(row.mode, row.id, row.title, std::string("b"), {}, row.time,
                                                 std::string("d"), "Y"));
    // Placeholders have empty titles and are no news.
    ASSERT_TRUE(cache->saveNews_DataWithModeID("1", 9, std::string(), std::string(), std::string(), std::string(),
                                               std::string(), "N"));
  }

  // Brings the cache's rows into the form scan() gives, with the id as a number, so both results
  // can be compared directly. Each hit must also have status "Y", which keeps the placeholder out.
  std::vector<std::pair<std::string, std::int64_t>> search(const std::string& keyword) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& row : cache->findLocalNewsLikeNewsTitle(keyword)) {
      EXPECT_EQ(row.status, "Y");
      out.emplace_back(*row.modelID, std::stoll(*row.newsID));
    }
    return out;
  }

  // Declared first and so destroyed last: the cache and the database are released before the
  // directory with their file is removed.
  QTemporaryDir dir;
  std::shared_ptr<VelkDatabase> db;
  std::unique_ptr<News_NoticeDBManager> cache;
};

TEST_F(SearchTest, EveryKeywordGivesWhatTheScanGives) {
  const std::vector<std::string> keywords = {
      "gold", "GOLD", "Gold price", "go", "黄金", "黄金交", "金交易", "上海黄金交易所开市", "50%", "%", "_", "仓位_",
      "\"buy\"", "'sell'", "a\\b", "ÄÖÜ", "äöü", "große", "x", "not there at all", "",
  };
  // Whole vectors are compared, so the order of the hits counts as well as their number.
  for (const auto& keyword : keywords) EXPECT_EQ(search(keyword), scan(keyword)) << "keyword [" << keyword << "]";
  EXPECT_EQ(search("").size(), kStored.size()) << "an empty keyword lists every received row, no placeholder";
  // Fixed counts check the scan too, which could otherwise be wrong in the same way as the search.
  EXPECT_EQ(search("gold").size(), 3u);
  EXPECT_EQ(search("黄金").size(), 4u) << "in every mode";
}

TEST_F(SearchTest, ThreeCharactersOrMoreGoThroughTheTitleIndex) {
  // The limit counts characters, not bytes: "黄金" takes six bytes in UTF-8 but is two characters
  // and stays off the index, while "50%" is three and uses it.
  const std::pair<std::string, bool> cases[] = {
      {"gold", true}, {"黄金交", true}, {"50%", true}, {"黄金", false}, {"go", false}, {"", false},
  };
  for (const auto& [keyword, indexed] : cases) {
    const std::string plan = cache->searchQueryPlan(keyword);
    EXPECT_EQ(plan.find("news_title_index VIRTUAL TABLE INDEX") != std::string::npos, indexed)
        << "[" << keyword << "]\n" << plan;
  }
}

TEST_F(SearchTest, AnOlderFileWithoutTheIndexIsIndexedOnce) {
  // In FTS5 an insert into the column named after the table is a command. 'delete-all' empties the
  // index while the news rows stay, which is the state of a file that has rows but no index
  // entries.
  ASSERT_TRUE(db->perform<bool>(false, [](SqlConnection& c) {
    return c.exec("insert into news_title_index(news_title_index) values('delete-all');");
  }));
  EXPECT_TRUE(search("gold").empty()) << "the index is empty now";
  // Constructing a manager over the same database fills the index from the stored rows. The search
  // below still goes through the first manager, which sees the result because both share the
  // database.
  News_NoticeDBManager reopened(db);
  EXPECT_EQ(search("gold"), scan("gold"));
}

}  // namespace
