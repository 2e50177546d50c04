// The news and notice tables of velk.db: keys, awkward texts, 64-bit ids,
// stored pages with their placeholders, the runs the lists read, the
// rebuild of a damaged file, and many threads at once.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "util/Database/VelkDatabase.h"

namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::int64_t>;

// Runs the cache against a real database file, a new one in a temporary folder for each test.
// Small builders make rows shaped like the server's, the store calls write them as pages, and the
// find and run calls read them back. Results are reduced to their ids, so one comparison covers
// which rows came, their order and the placeholders between them. Raw SQL counts look at the
// tables without going through the cache's own readers. Ids run from high to low throughout, in
// the pages, in the ranges asked for and in the rows returned.
News_Notice_News newsItem(std::int64_t id, const std::string& title = "标题") {
  News_Notice_News item;
  item.newsID = std::to_string(id);
  item.newsTitle = title;
  item.newsBrief = "简介";
  item.imageURL = "news/image/1.png";
  item.createTime = "2024-03-01 09:00:00";
  item.newsDetailURL = "news/" + std::to_string(id) + ".html";
  return item;
}

std::vector<News_Notice_News> newsPage(const Ids& ids) {
  std::vector<News_Notice_News> page;
  for (std::int64_t id : ids) page.push_back(newsItem(id));
  return page;
}

// The notice ID is set apart from the number by 50000, so a test can tell which of the two was
// stored: notice 20 carries the ID 50020, while a placeholder for 19 carries 19.
News_Notice_Notice noticeItem(std::int64_t number) {
  News_Notice_Notice item;
  item.noticeID = std::to_string(50000 + number);
  item.noticeTitle = "公告" + std::to_string(number);
  item.createTime = "2024-03-01";
  item.detailURL = "notice/" + std::to_string(number) + ".html";
  item.noticetType = "1";
  item.marketID = "other";   // the page's market wins
  item.marketName = "other";
  item.number = std::to_string(number);
  return item;
}

// Takes a pointer to the member to read, so news can be listed by newsID and notices by number.
// The field must be set in every row and hold a number: an empty optional is dereferenced
// unchecked, and std::stoll throws on other text.
template <class Row>
Ids idsOf(const std::vector<Row>& rows, std::optional<std::string> Row::*field) {
  Ids ids;
  for (const auto& row : rows) ids.push_back(std::stoll(*(row.*field)));
  return ids;
}

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<VelkDatabase>(fs::path(dir.path().toStdString()) / VelkDatabase::kFileName);
    cache = std::make_unique<News_NoticeDBManager>(db);
    ASSERT_TRUE(cache->isReady());
  }

  // A real count is never negative, so -1 marks a query that gave no row and cannot be mistaken
  // for an empty table.
  std::int64_t count(const char* sql) {
    return db->perform<std::int64_t>(-1, [&](SqlConnection& c) {
      auto select = c.prepare(sql);
      return select.step() == SqlResult::Row ? select.columnInt64(0) : -1;
    });
  }

  // Declared first and so destroyed last: the cache and the database let go of the file before its
  // folder is deleted.
  QTemporaryDir dir;
  std::shared_ptr<VelkDatabase> db;
  std::unique_ptr<News_NoticeDBManager> cache;
};

TEST_F(CacheTest, ADuplicateIsRefusedAndTheFirstRowStaysWhileOneIdLivesInTwoModes) {
  EXPECT_TRUE(cache->saveNews_DataWithModeID("1", 100, std::string("first"), {}, {}, {}, {}, "Y"));
  // Mode and news ID together form the key. The same pair is refused and its title stays "first",
  // while ID 100 under mode "2" is a row of its own.
  EXPECT_FALSE(cache->saveNews_DataWithModeID("1", 100, std::string("second"), {}, {}, {}, {}, "Y"));
  EXPECT_TRUE(cache->saveNews_DataWithModeID("2", 100, std::string("other mode"), {}, {}, {}, {}, "Y"));
  // Ranges are given from high to low and include the lower end, so {101, 100} finds row 100.
  const auto one = cache->findNews_WithModeID("1", {101, 100});
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->at(0).newsTitle, "first");
  EXPECT_EQ(one->at(0).imageURL, "") << "a missing picture path reads as empty";
  EXPECT_EQ(cache->findNews_WithModeID("2", {101, 100})->at(0).newsTitle, "other mode");

  EXPECT_TRUE(cache->saveNotice_DataWithNoticeID(1, std::string("n"), {}, {}, {}, "1001", {}, 5, "Y"));
  // The notice ID differs here, 2 against 1, yet the row is refused: what must be unique is the
  // market together with the number.
  EXPECT_FALSE(cache->saveNotice_DataWithNoticeID(2, std::string("m"), {}, {}, {}, "1001", {}, 5, "Y"));
  EXPECT_EQ(cache->findNotice_WithMarketID("1001", {6, 5})->at(0).noticeTitle, "n");
}

TEST_F(CacheTest, MaxIsZeroWithoutRowsAndIdsAbove32BitsComeBackWhole) {
  EXPECT_EQ(cache->findNews_maxNumberByModeID("empty"), 0);
  EXPECT_EQ(cache->findNotice_maxNumberByMarketID("empty"), 0);
  // 2^33 + 7 is 8589934599. Cut to 32 bits it would come back as 7, so a narrow column read or
  // variable anywhere on the way shows up.
  const std::int64_t big = (std::int64_t{1} << 33) + 7;
  // The page skips big - 1, which is therefore stored as a placeholder with status N and has to
  // keep its full width as well.
  ASSERT_TRUE(cache->storeNewsReply("1", newsPage({big, big - 2})));
  EXPECT_EQ(cache->findNews_maxNumberByModeID("1"), big);
  const auto rows = cache->findNews_WithModeID("1", {big + 1, big - 2});
  ASSERT_TRUE(rows);
  EXPECT_EQ(idsOf(*rows, &News_Notice_newVO::newsID), (Ids{big, big - 1, big - 2}));
  EXPECT_EQ(rows->at(1).status, "N");
  EXPECT_EQ(rows->at(0).status, "Y");
}

TEST_F(CacheTest, AwkwardTextsAreStoredAndMatchedAsThemselves) {
  // Holds both kinds of quote, a backslash, the LIKE wildcards and a tail that would end a
  // statement and drop the table if the text were pasted into the SQL. It serves as mode, title
  // and address alike.
  const std::string awkward = "a\"b'c%d_e\\f\"); drop table news; --";
  ASSERT_TRUE(cache->saveNews_DataWithModeID(awkward, 1, awkward, awkward, awkward, awkward, awkward, "Y"));
  const auto rows = cache->findNews_WithModeID(awkward, {2, 1});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->at(0).newsTitle, awkward);
  EXPECT_EQ(rows->at(0).newsDetailURL, awkward);
  EXPECT_EQ(rows->at(0).modelID, awkward);
  EXPECT_EQ(cache->findLocalNewsLikeNewsTitle("%d_e\\f\"").size(), 1u);
  // As a wildcard, % would let "c%e" match the stored "c%d_e". Likewise "d?e" below would match
  // "d_e" if ? stood for any one character.
  EXPECT_EQ(cache->findLocalNewsLikeNewsTitle("c%e").size(), 0u) << "% is no wildcard";
  EXPECT_EQ(cache->findLocalNewsLikeNewsTitle("d?e").size(), 0u);
  // The count also shows that the table still exists: had it been dropped, there would be no 1 to
  // read.
  EXPECT_EQ(count("select count(*) from news"), 1);
}

TEST_F(CacheTest, AStoredPageWritesItsPlaceholdersCappedPerGap) {
  // The ids between neighbours are filled in: 49 and 48 between 50 and 47, then 46 between 47 and
  // 45.
  ASSERT_TRUE(cache->storeNewsReply("1", newsPage({50, 47, 45})));
  const auto rows = cache->findNews_WithModeID("1", {51, 45});
  EXPECT_EQ(idsOf(*rows, &News_Notice_newVO::newsID), (Ids{50, 49, 48, 47, 46, 45}));
  std::vector<std::string> statuses;
  for (const auto& row : *rows) statuses.push_back(*row.status);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Y", "N", "N", "Y", "N", "Y"}));
  EXPECT_EQ(rows->at(1).newsTitle, "") << "placeholders hold empty texts";

  // Between 2000000000 and 1 lie almost two thousand million ids. The cap leaves 1000 placeholders
  // for the gap, so a wild id from the server cannot flood the table.
  ASSERT_TRUE(cache->storeNewsReply("2", newsPage({2000000000, 1})));
  EXPECT_EQ(count("select count(*) from news where modeID = '2' and status = 'N'"), 1000);
  EXPECT_EQ(count("select count(*) from news where modeID = '2' and status = 'Y'"), 2);

  // The rows name the market "other", but are looked up under 1001 below, so the arguments of the
  // store call decide the market, for real rows and placeholders alike.
  ASSERT_TRUE(cache->storeNoticeReply("1001", std::string("华东"), {noticeItem(20), noticeItem(17), noticeItem(16)}));
  const auto notices = cache->findNotice_WithMarketID("1001", {21, 16});
  ASSERT_TRUE(notices);
  EXPECT_EQ(idsOf(*notices, &News_Notice_NoticeVO::number), (Ids{20, 19, 18, 17, 16}));
  EXPECT_EQ(notices->at(1).noticeID, "19") << "a placeholder's notice ID is its number";
  EXPECT_EQ(notices->at(1).marketName, "华东");
  EXPECT_EQ(notices->at(0).marketID, "1001") << "stored under the page's market";
  EXPECT_EQ(notices->at(0).noticeID, "50020");
}

TEST_F(CacheTest, AFailureInsideAPageLeavesNoneOfIt) {
  // The trigger makes SQLite refuse a single row in the middle of a page. raise(abort) undoes just
  // the failing insert, so rows written before it disappear only if the whole page is one
  // transaction.
  ASSERT_TRUE(db->perform<bool>(false, [](SqlConnection& c) {
    return c.exec(
        "create trigger refuse_13 before insert on news when new.newsID = 13 "
        "begin select raise(abort, 'refused'); end;");
  }));
  EXPECT_FALSE(cache->storeNewsReply("1", newsPage({15, 14, 13, 12})));
  EXPECT_EQ(count("select count(*) from news"), 0);
  // A row already stored is no failure: the rest of the page is kept.
  ASSERT_TRUE(cache->storeNewsReply("1", newsPage({20, 19})));
  // Rows 20 and 19 are already there: 20 comes again in the page, and 19 lies in its gap between
  // 20 and 18. Neither is added twice, which leaves 21, 20, 19 and 18.
  EXPECT_TRUE(cache->storeNewsReply("1", newsPage({21, 20, 18})));
  EXPECT_EQ(count("select count(*) from news"), 4);
}

TEST_F(CacheTest, RunsStopAtGapsAndPassOverPlaceholders) {
  // Two separate replies leave 18 without even a placeholder, because gaps are filled only within
  // one page. The run has to stop there and report 18 as the next id to ask for.
  ASSERT_TRUE(cache->storeNewsReply("m", newsPage({20, 19})));
  ASSERT_TRUE(cache->storeNewsReply("m", newsPage({17})));
  const auto run = cache->newsRun("m", cache->findNews_maxNumberByModeID("m"), 10);
  EXPECT_EQ(idsOf(run.rows, &News_Notice_newVO::newsID), (Ids{20, 19}));
  EXPECT_TRUE(run.gap);
  EXPECT_EQ(run.next, 18);

  // Here 28 is a placeholder, an id known to have no news. The run leaves it out of the rows and
  // goes on to 27.
  ASSERT_TRUE(cache->storeNewsReply("p", newsPage({30, 29, 27})));
  EXPECT_EQ(idsOf(cache->newsRun("p", 30, 10).rows, &News_Notice_newVO::newsID), (Ids{30, 29, 27}));
  // With false as the last argument the placeholder ends the run, so 27 is no longer reached.
  EXPECT_EQ(idsOf(cache->newsRun("p", 30, 10, false).rows, &News_Notice_newVO::newsID), (Ids{30, 29}));

  ASSERT_TRUE(cache->storeNoticeReply("1001", {}, {noticeItem(20), noticeItem(17), noticeItem(16)}));
  const auto notices = cache->noticeRun("1001", 20, 10);
  EXPECT_EQ(idsOf(notices.rows, &News_Notice_NoticeVO::number), (Ids{20, 17, 16}));
}

TEST_F(CacheTest, DamagedFilesComeBackWithTheTables) {
  ASSERT_TRUE(cache->storeNewsReply("1", newsPage({3, 2})));
  // Both owners of the database are released before the file is overwritten, the cache first
  // because it shares the database. The path is copied in between, while the database can still be
  // asked for it.
  cache.reset();
  const fs::path file = db->file();
  db.reset();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string(4096, '\x07');
  }
  // A leftover write-ahead log belongs to the old file and must not be applied to the damaged one.
  // fs::remove simply returns false when there is no such file.
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix);
  db = std::make_shared<VelkDatabase>(file);
  cache = std::make_unique<News_NoticeDBManager>(db);
  EXPECT_TRUE(cache->isReady());
  EXPECT_EQ(db->rebuildCount(), 1);
  // A rebuild brings back empty tables, not the old rows: ids 3 and 2 are gone and the highest id
  // is 0 again.
  EXPECT_EQ(cache->findNews_maxNumberByModeID("1"), 0);
  EXPECT_TRUE(cache->storeNewsReply("1", newsPage({3})));
  EXPECT_EQ(cache->findLocalNewsLikeNewsTitle("标题").size(), 1u);
}

TEST_F(CacheTest, ManyListsAtOnceLoseNothing) {
  constexpr int kLists = 4;
  constexpr int kPages = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int list = 0; list < kLists; ++list) {
    // The list number is captured by value because the loop variable changes while the thread
    // runs. The rest is captured by reference and outlives the threads, which are joined before
    // the test returns.
    threads.emplace_back([&, list] {
      const std::string mode = "mode" + std::to_string(list);
      for (int page = 0; page < kPages; ++page) {
        // Page 0 stores 1000 and 998 with a placeholder for 999, page 1 starts at 997, and page 24
        // ends at 926.
        const std::int64_t top = 1000 - page * 3;  // pages follow each other without gaps
        if (!cache->storeNewsReply(mode, newsPage({top, top - 2}))) ++failures;
        if (!cache->storeNoticeReply(mode, std::string("m"), {noticeItem(top)})) ++failures;
        (void)cache->newsRun(mode, cache->findNews_maxNumberByModeID(mode), 10);
        (void)cache->findLocalNewsLikeNewsTitle("标题");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Each page: two rows and one placeholder.
  EXPECT_EQ(count("select count(*) from news"), kLists * kPages * 3);
  // A page of a single notice has no neighbours and so no gap, which leaves one row per page: 4 *
  // 25 = 100.
  EXPECT_EQ(count("select count(*) from notice"), kLists * kPages);
  // The run crosses all 25 pages of a list without a gap and gives 50 rows, since the 25
  // placeholders are left out.
  for (int list = 0; list < kLists; ++list)
    EXPECT_EQ(cache->newsRun("mode" + std::to_string(list), 1000, 1000).rows.size(), std::size_t{kPages * 2});
}

}  // namespace
