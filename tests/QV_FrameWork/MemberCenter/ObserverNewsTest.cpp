// The observer news cache (table economicOberser of velk.db) and the loads
// of one member's list over it: first load, pull-down merge, pull-up paging.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDBManager.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverNews.h"
#include "util/Database/VelkDatabase.h"

namespace {

using ObserverItems = Framework_EconomicObserverNews::Items;
using ObserverIds = std::vector<std::int64_t>;

// Drives the observer news cache and the list loads above it against a scripted server and a real
// database file. The helpers build items from bare ids and read ids back, so a test can state a
// whole list as numbers. The fixture's news objects share one cache and one script: a load reads
// the cache, calls the scripted fetch, and the test then checks both the list it gives and the
// request it made. Answers are used up in the order they were queued, so each must be pushed
// before the load that needs it.
Framework_MemberImportNewsResponseRecVO observerItem(std::int64_t id, std::string title = "") {
  Framework_MemberImportNewsResponseRecVO item;
  item.newsID = std::to_string(id);
  item.title = title.empty() ? "title " + std::to_string(id) : title;
  item.introduce = "intro " + std::to_string(id);
  item.createTime = "2024-03-01 09:30";
  item.detailAddress = "news/" + std::to_string(id) + ".html";
  item.imageAddress = "image/" + std::to_string(id) + ".png";
  return item;
}

ObserverItems observerItems(const ObserverIds& ids) {
  ObserverItems items;
  for (const auto id : ids) items.push_back(observerItem(id));
  return items;
}

ObserverIds observerIdsOf(const ObserverItems& items) {
  ObserverIds ids;
  for (const auto& item : items) ids.push_back(Framework_EconomicObserverNews::idOf(item));
  return ids;
}

// What the fake server was asked, and what it answers next.
struct ObserverServerScript {
  // Requests in the order they came: a count of 0 asks for items newer than the ID, a negative one
  // for that many older items, as in {20, -10}.
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;  // (ID, SL)
  // nullopt plays a failed request, an empty list a server that has nothing to add; the loads
  // treat the two differently.
  std::vector<std::optional<ObserverItems>> answers;
  // The returned function holds a pointer to this script, so the script must outlive every news
  // object made from it and must not be moved meanwhile.
  Framework_EconomicObserverNews::Fetch fetch() {
    return [this](std::int64_t start, std::int64_t count) -> std::optional<ObserverItems> {
      asked.emplace_back(start, count);
      // With no answer queued the request succeeds with an empty page; a failure has to be
      // scripted.
      if (answers.empty()) return ObserverItems();
      auto next = answers.front();
      answers.erase(answers.begin());
      return next;
    };
  }
};

class ObserverNewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<VelkDatabase>(std::filesystem::path(dir.path().toStdString()) / VelkDatabase::kFileName);
    cache = std::make_shared<Framework_EconomicObserverDBManager>(db);
  }

  // The condition goes into the statement as written, so "1" counts the whole table. Without a
  // result row it gives -1, which no real count can equal.
  std::int64_t rowsWhere(const char* condition) {
    return db->perform<std::int64_t>(-1, [&](SqlConnection& c) {
      auto select = c.prepare(std::string("select count(*) from economicOberser where ") + condition);
      return select.step() == SqlResult::Row ? select.columnInt64(0) : -1;
    });
  }

  Framework_EconomicObserverNews newsOf(const std::string& member) {
    return Framework_EconomicObserverNews(member, cache, script.fetch());
  }

  // Declared first and so destroyed last: the fixture lets go of the cache and the database before
  // the directory with the file is removed.
  QTemporaryDir dir;
  std::shared_ptr<VelkDatabase> db;
  std::shared_ptr<Framework_EconomicObserverDBManager> cache;
  ObserverServerScript script;
};

TEST_F(ObserverNewsTest, AReplyStoresItsRowsAndPlaceholdersForTheSkippedIds) {
  // Ids 30, 27, 26 leave out 29 and 28, so three items and two placeholders are written, five rows
  // in all.
  ASSERT_TRUE(cache->storeReply("1001", observerItems({30, 27, 26})));
  EXPECT_EQ(rowsWhere("memberID = '1001' and status = 'Y'"), 3);
  EXPECT_EQ(rowsWhere("memberID = '' and status = 'N' and newsID in (29, 28)"), 2);
  EXPECT_EQ(rowsWhere("1"), 5);
  // A second copy of a stored item keeps the first one's texts.
  ASSERT_TRUE(cache->storeReply("1001", {observerItem(30, "changed")}));
  const auto stored = cache->findEconomicObserver("1001", 31, 30);
  ASSERT_TRUE(stored && stored->size() == 1u);
  EXPECT_EQ(stored->front().title, "title 30");
  // The same id is refused a second time for 1001 but accepted for 1002, so a row is unique by id
  // and member together, not by id alone.
  EXPECT_FALSE(cache->saveEconomicObserver(30, "again", "", "", "", "", "1001", "Y"));
  EXPECT_TRUE(cache->saveEconomicObserver(30, "other member", "", "", "", "", "1002", "Y"));
  // Placeholders carry the empty member id: never items, not even of a member "".
  ASSERT_TRUE(cache->saveEconomicObserver(31, "", "", "", "", "", "", "Y"));
  // Item 31 has the empty member id too, but status Y; the placeholders share that member id and
  // differ by status N, which keeps them out of the run.
  EXPECT_EQ(observerIdsOf(cache->cachedRun("", 10)), (ObserverIds{31})) << "29 is a placeholder, a gap";
}

TEST_F(ObserverNewsTest, TextsAndIdsComeBackAsStored) {
  // 2147483653, just above the largest signed 32-bit number, so an id narrowed to int anywhere on
  // the way would come back changed.
  const std::int64_t big = (std::int64_t{1} << 31) + 5;
  // The quotes and the statement text would break or alter an insert assembled from strings; they
  // must come back character for character.
  ASSERT_TRUE(cache->saveEconomicObserver(big, "\"引号\" and 'quote'; drop table economicOberser;--", std::nullopt,
                                          "t", "d", "i", "mem\"ber", "Y"));
  EXPECT_EQ(cache->findMaxEconomicObserverIDByMemberID("mem\"ber"), big);
  const auto rows = cache->findEconomicObserver("mem\"ber", big + 1, big);
  ASSERT_TRUE(rows && rows->size() == 1u);
  EXPECT_EQ(rows->front().newsID, std::to_string(big));
  EXPECT_EQ(rows->front().title, "\"引号\" and 'quote'; drop table economicOberser;--");
  EXPECT_EQ(rows->front().introduce, "") << "an absent text reads as empty, never as \"(null)\"";
  // The column itself stays NULL; the empty string appears only on reading.
  EXPECT_EQ(rowsWhere("introduce is null"), 1);
  EXPECT_EQ(cache->findMaxEconomicObserverIDByMemberID("nobody"), 0);
}

TEST_F(ObserverNewsTest, FirstLoadShowsNewerServerRowsOverTheCachedRunUpToItsGap) {
  // 18 is missing, so the cached run from the top is 20, 19, and 17 stays out of the list although
  // it is stored.
  for (const std::int64_t id : {20, 19, 17}) ASSERT_TRUE(cache->saveEconomicObserver(id, "c", "", "", "", "", "1001", "Y"));
  script.answers.push_back(observerItems({23, 22, 21}));
  auto news = newsOf("1001");
  const auto shown = news.firstQueryData();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0], (std::pair<std::int64_t, std::int64_t>{20, 0})) << "newer than the newest cached";
  EXPECT_EQ(observerIdsOf(shown), (ObserverIds{23, 22, 21, 20, 19}));

  // Empty cache, failing server: nothing shown, the server asked from 0.
  script.asked.clear();
  script.answers.push_back(std::nullopt);
  // The cache still holds rows of 1001; that 1002 starts from 0 shows that the newest id is looked
  // up per member.
  auto other = newsOf("1002");
  EXPECT_TRUE(other.firstQueryData().empty());
  EXPECT_EQ(script.asked[0], (std::pair<std::int64_t, std::int64_t>{0, 0}));
}

TEST_F(ObserverNewsTest, PullDownMergesOnlyAPageThatJoinsUp) {
  auto news = newsOf("1001");
  // The page ends at 27, directly above the list's newest id 26, so the two are joined.
  script.answers.push_back(observerItems({28, 27}));
  EXPECT_EQ(observerIdsOf(news.pullDown(observerItems({26, 25}))), (ObserverIds{28, 27, 26, 25}));
  // This page ends at 28 while the list starts at 26. Joining them would hide the missing 27, so
  // the new page stands alone.
  script.answers.push_back(observerItems({28}));
  EXPECT_EQ(observerIdsOf(news.pullDown(observerItems({26, 25}))), (ObserverIds{28})) << "27 missing: replaced";
  // An empty page means nothing newer, not a gap, so the list stays as it was.
  script.answers.push_back(ObserverItems());
  EXPECT_EQ(observerIdsOf(news.pullDown(observerItems({26}))), (ObserverIds{26}));
  EXPECT_EQ(script.asked.back(), (std::pair<std::int64_t, std::int64_t>{26, 0}));
}

TEST_F(ObserverNewsTest, PullUpPagesOlderItemsUntilTheServerGivesFewerThanAsked) {
  auto news = newsOf("1001");
  EXPECT_TRUE(news.queryHistoryData(1, 10).empty());
  EXPECT_TRUE(news.queryHistoryData(0, 10).empty());
  EXPECT_TRUE(script.asked.empty()) << "an anchor below 2 asks nothing";

  script.answers.push_back(std::nullopt);
  EXPECT_TRUE(news.queryHistoryData(30, 10).empty());
  EXPECT_FALSE(news.hasnoMoreFlag()) << "a failure does not end the list";
  // Ten items for ten asked: there may be more, so the end is not yet declared.
  script.answers.push_back(observerItems({29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));
  EXPECT_EQ(news.queryHistoryData(30, 10).size(), 10u);
  EXPECT_FALSE(news.hasnoMoreFlag());
  // Four items for ten asked mark the end, and the four are still handed over.
  script.answers.push_back(observerItems({19, 18, 17, 16}));
  EXPECT_EQ(news.queryHistoryData(20, 10).size(), 4u);
  EXPECT_TRUE(news.hasnoMoreFlag());
  EXPECT_EQ(script.asked.back(), (std::pair<std::int64_t, std::int64_t>{20, -10}));
  const auto askedBefore = script.asked.size();
  // 16 is a valid anchor, so only the flag set by the short page holds the request back. The flag
  // lives in the news object, which is why one object serves the whole test.
  EXPECT_TRUE(news.queryHistoryData(16, 10).empty());
  EXPECT_EQ(script.asked.size(), askedBefore) << "after the end nothing is asked";
}

}  // namespace
