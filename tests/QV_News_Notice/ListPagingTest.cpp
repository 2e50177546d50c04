// The loads of the news and notice lists against the loopback news server
// and a cache of their own: what the first load, the pulls and the history
// read ask of the server, what they store, and the rows they give.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NewsFixture.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "support/UiTest.h"
#include "util/Database/VelkDatabase.h"

namespace {

namespace ui = testsupport::ui;
using News_Notice_ListSources::NewsList;
using News_Notice_ListSources::NoticeList;
using PagingIds = std::vector<std::int64_t>;

// Plays the server with scripted replies and gives the lists an empty cache file, so a test knows
// both what a load can find locally and what it will be answered. A reply has to be scripted
// before the load that takes it. The load then stores the reply and hands back the rows to show,
// and the recorded requests tell which ID and COUNT were sent. Lists made in one test share the
// cache but not their shown rows, which is how a later visit is played.
sim::Reply pagingNewsReply(const PagingIds& ids, const std::string& mode = "1") {
  sim::Envelope reply = sim::Envelope::ok("getnews").field("MID", mode);
  reply.list();
  for (std::int64_t id : ids)
    reply.row(sim::Fields{{"NEWSID", std::to_string(id)}, {"TITLE", "资讯" + std::to_string(id)}, {"JJ", "简介"},
                          {"IURL", ""}, {"CT", "2024-03-01 09:00:00"}, {"DURL", "news/" + std::to_string(id) + ".html"}});
  return reply.reply();
}

// ID and NUMBER differ by 9000 on purpose: the lists page by number, and a mix-up of the two would
// show in the ids compared.
sim::Reply pagingNoticeReply(const PagingIds& numbers) {
  sim::Envelope reply = sim::Envelope::ok("getnotice");
  reply.list();
  for (std::int64_t n : numbers)
    reply.row(sim::Fields{{"ID", std::to_string(9000 + n)}, {"TITLE", "公告" + std::to_string(n)}, {"TIME", "2024-03-01"},
                          {"URL", "notice/" + std::to_string(n) + ".html"}, {"TYPE", "1"}, {"MTID", "1001"},
                          {"MTN", "华东"}, {"NUMBER", std::to_string(n)}});
  return reply.reply();
}

// A row without the field counts as 0 instead of stopping the test, so the missing value appears
// in the failed comparison.
template <class Row>
PagingIds pagingIdsOf(const std::vector<Row>& rows, std::optional<std::string> Row::*field) {
  PagingIds ids;
  for (const auto& row : rows) ids.push_back(std::stoll(row.*field ? *(row.*field) : "0"));
  return ids;
}

// Both ends are included and the order is the server's, newest first: (20, 11) gives the ten ids
// 20 to 11. With from below to the result is empty.
PagingIds pagingRange(std::int64_t from, std::int64_t to) {
  PagingIds ids;
  for (std::int64_t id = from; id >= to; --id) ids.push_back(id);
  return ids;
}

class ListPagingTest : public newstest::NewsFixture {
 protected:
  void SetUp() override {
    // The base comes first: it starts the server and the bridge that the loads talk through.
    NewsFixture::SetUp();
    freshCache();
  }

  // An empty cache in a folder of its own.
  void freshCache() {
    // Earlier folders are kept until the test ends, because a list made before may still hold a
    // cache whose file lies in one of them.
    dirs.push_back(std::make_unique<QTemporaryDir>());
    cache = std::make_shared<News_NoticeDBManager>(std::make_shared<VelkDatabase>(
        std::filesystem::path(dirs.back()->path().toStdString()) / VelkDatabase::kFileName));
    ASSERT_TRUE(cache->isReady());
  }

  // Each call gives a new list with no rows shown yet, over whatever the cache holds by then.
  NewsList newsList() { return NewsList(News_Notice_ListSources::newsSource(cache, "1")); }
  NoticeList noticeList() {
    return NoticeList(News_Notice_ListSources::noticeSource(cache, "1001", std::string("华东商品现货市场")));
  }
  // Requests add up over the whole test, so the counts and indexes checked include those made
  // while filling the cache.
  std::vector<sim::RecordedRequest> sent(const char* name) const { return server.requestsNamed(name); }

  std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  std::shared_ptr<News_NoticeDBManager> cache;
};

// A load policy is given the number of cached rows and answers whether the server is asked as
// well. This one asks only below a full page, the next one in every case.
const auto kPagingWWAN = [](std::size_t cached) { return cached < NewsList::kPageSize; };
const auto kPagingWiFi = [](std::size_t) { return true; };

TEST_F(ListPagingTest, AnEmptyCacheAsksForTheNewestAndStoresThem) {
  // 43 is missing from the reply. It becomes a placeholder and must not turn up among the rows
  // shown.
  servlet().script("getnews", {pagingNewsReply({45, 44, 42})});
  NewsList list = newsList();
  EXPECT_EQ(pagingIdsOf(list.firstLoad(kPagingWWAN), &News_Notice_newVO::newsID), (PagingIds{45, 44, 42}));
  ASSERT_EQ(sent("getnews").size(), 1u);
  // The ID sent is the highest one cached, which is 0 for an empty cache, and COUNT 0 goes with a
  // request for newer rows.
  EXPECT_EQ(sent("getnews")[0].element("ID"), "0");
  EXPECT_EQ(sent("getnews")[0].element("COUNT"), "0");
  EXPECT_EQ(sent("getnews")[0].element("MID"), "1");
  EXPECT_EQ(cache->findNews_maxNumberByModeID("1"), 45);
}

TEST_F(ListPagingTest, TheFirstLoadReadsTheCacheToItsGapAndAsksAboveItsNewest) {
  servlet().script("getnews", {pagingNewsReply({30, 29, 27})});
  // Fills the cache without a list, as an earlier visit would have done. This is request 0, so the
  // list's own request is at index 1.
  ASSERT_TRUE(News_Notice_ListSources::queryNewsServer(*cache, "1", 0, 0));  // 28 becomes a placeholder
  servlet().script("getnews", {pagingNewsReply({33, 32, 31})});
  NewsList list = newsList();
  // Three cached rows are fewer than a page, so the server is asked even under the mobile policy.
  // Its 33 to 31 meet the cached 30, and the run goes on over the placeholder 28 to 27.
  EXPECT_EQ(pagingIdsOf(list.firstLoad(kPagingWWAN), &News_Notice_newVO::newsID), (PagingIds{33, 32, 31, 30, 29, 27}));
  ASSERT_EQ(sent("getnews").size(), 2u);
  EXPECT_EQ(sent("getnews")[1].element("ID"), "30");
  EXPECT_EQ(sent("getnews")[1].element("COUNT"), "0");
}

TEST_F(ListPagingTest, TenCachedRowsAskTheServerOnlyOnWiFi) {
  // Ten rows make a full page, the point where the mobile policy stops asking.
  servlet().script("getnews", {pagingNewsReply(pagingRange(20, 11))});
  ASSERT_TRUE(News_Notice_ListSources::queryNewsServer(*cache, "1", 0, 0));
  NewsList mobile = newsList();
  EXPECT_EQ(mobile.firstLoad(kPagingWWAN).size(), 10u);
  EXPECT_EQ(sent("getnews").size(), 1u) << "nothing sent on a mobile network";
  // An accepted reply without rows: the server is asked for ids above 20, has none, and the ten
  // cached rows stay shown.
  servlet().script("getnews", {pagingNewsReply({})});
  NewsList wifi = newsList();
  EXPECT_EQ(wifi.firstLoad(kPagingWiFi).size(), 10u);
  ASSERT_EQ(sent("getnews").size(), 2u);
  EXPECT_EQ(sent("getnews")[1].element("ID"), "20");
}

TEST_F(ListPagingTest, AReplyStoresPlaceholdersForTheIdsItSkips) {
  servlet().script("getnews", {pagingNewsReply({50, 47, 45})});
  ASSERT_TRUE(News_Notice_ListSources::queryNewsServer(*cache, "1", 0, 0));
  const auto news = cache->findNews_WithModeID("1", {51, 45});
  ASSERT_TRUE(news);
  EXPECT_EQ(pagingIdsOf(*news, &News_Notice_newVO::newsID), (PagingIds{50, 49, 48, 47, 46, 45}));
  std::string statuses;
  // Joins the statuses into one word, with ? for a missing one: 50 is Y, 49 and 48 are N, 47 is Y,
  // 46 is N and 45 is Y.
  for (const auto& row : *news) statuses += row.status.value_or("?");
  EXPECT_EQ(statuses, "YNNYNY");

  servlet().script("getnotice", {pagingNoticeReply({20, 17, 16})});
  ASSERT_TRUE(News_Notice_ListSources::queryNoticeServer(*cache, "1001", std::string("华东"), 0, 0));
  const auto notices = cache->findNotice_WithMarketID("1001", {21, 16});
  ASSERT_TRUE(notices);
  EXPECT_EQ(pagingIdsOf(*notices, &News_Notice_NoticeVO::number), (PagingIds{20, 19, 18, 17, 16}));
  EXPECT_EQ(notices->at(1).status, "N");
  EXPECT_EQ(notices->at(2).status, "N");
  // The same stored range read through the list leaves out the placeholders 19 and 18, which the
  // raw find above returns.
  NoticeList list = noticeList();
  EXPECT_EQ(pagingIdsOf(*list.queryLocal(10), &News_Notice_NoticeVO::number), (PagingIds{20, 17, 16}));
}

TEST_F(ListPagingTest, APullUpPastTheCacheAsksTheServerAndAShortAnswerEndsPaging) {
  servlet().script("getnews", {pagingNewsReply(pagingRange(20, 11))});
  NewsList list = newsList();
  ASSERT_EQ(list.firstLoad(kPagingWiFi).size(), 10u);
  // The oldest row shown is 11, so the pull asks with ID 11 and COUNT -10, the minus meaning older
  // rows. Four come back where ten were asked for, which tells the list that the history ends at
  // 7.
  servlet().script("getnews", {pagingNewsReply({10, 9, 8, 7})});
  EXPECT_EQ(pagingIdsOf(list.pullUp(), &News_Notice_newVO::newsID), pagingRange(20, 7));
  ASSERT_EQ(sent("getnews").size(), 2u);
  EXPECT_EQ(sent("getnews")[1].element("ID"), "11");
  EXPECT_EQ(sent("getnews")[1].element("COUNT"), "-10");
  EXPECT_TRUE(list.hasNoMore());
  // This pull must neither send a request nor add rows: 10 + 4 = 14 stay.
  list.pullUp();
  EXPECT_EQ(sent("getnews").size(), 2u) << "no further history is asked";
  EXPECT_EQ(list.rows().size(), 14u);
}

TEST_F(ListPagingTest, APullUpFromIdOneAddsNothing) {
  // The oldest notice shown is number 1, and no smaller number can exist, so a pull up has nothing
  // to ask for.
  servlet().script("getnotice", {pagingNoticeReply({2, 1})});
  NoticeList list = noticeList();
  ASSERT_EQ(list.firstLoad([](std::size_t) { return true; }).size(), 2u);
  list.pullUp();
  EXPECT_EQ(list.rows().size(), 2u);
  EXPECT_EQ(sent("getnotice").size(), 1u);
  // The same limit holds when the history is asked for directly: from 1 the call reports false.
  EXPECT_FALSE(list.queryHistory(1, 10));
}

TEST_F(ListPagingTest, APullDownJoinsTheShownRowsOnlyWhenItReachesThem) {
  // The newest row shown before is 40. New rows 45 to 41 end right above it, so old and new are
  // shown together. 45 to 43 leave 42 and 41 unknown, so the old rows give way rather than hide a
  // hole in the list. An empty reply changes nothing.
  struct Case {
    PagingIds fresh, shown;
  } cases[] = {
      {{45, 44, 43, 42, 41}, {45, 44, 43, 42, 41, 40, 39}},
      {{45, 44, 43}, {45, 44, 43}},
      {{}, {40, 39}},
  };
  for (const auto& c : cases) {
    // Without a new cache the ids of the previous case would still be stored, and the pull would
    // no longer ask from 40.
    freshCache();
    // The replies are used in order: the first load takes 40 and 39, the pull down takes the
    // case's rows.
    servlet().script("getnews", {pagingNewsReply({40, 39}), pagingNewsReply(c.fresh)});
    NewsList list = newsList();
    list.firstLoad(kPagingWWAN);
    EXPECT_EQ(pagingIdsOf(list.pullDown(), &News_Notice_newVO::newsID), c.shown) << c.fresh.size();
    EXPECT_EQ(sent("getnews").back().element("ID"), "40");
  }
}

TEST_F(ListPagingTest, AFailedRequestAddsNothingAndAlertsOnce) {
  // One reply is well formed but refuses with a message, the other fails at the HTTP level. An
  // empty alert text means that only the appearance of an alert is checked, not its wording.
  struct Case {
    const char* name;
    sim::Reply reply;
    QString alert;
  } cases[] = {
      {"refusal", sim::Envelope("getnotice").retcode(-1).message("会话已失效").reply(), "会话已失效"},
      {"transport", sim::Reply::withStatus(502), ""},
  };
  for (auto& c : cases) {
    freshCache();
    // The first load must succeed, so that there are rows which the failing pull could wrongly
    // change.
    servlet().script("getnotice", {pagingNoticeReply({30, 29}), c.reply});
    NoticeList list = noticeList();
    list.firstLoad([](std::size_t) { return true; });
    const auto before = pagingIdsOf(list.rows(), &News_Notice_NoticeVO::number);
    list.pullDown();
    EXPECT_EQ(pagingIdsOf(list.rows(), &News_Notice_NoticeVO::number), before) << c.name;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; })) << c.name;
    if (!c.alert.isEmpty()) {
      EXPECT_EQ(ui::alertMessage(*window), c.alert);
    }
    ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
    ui::settle();
    // With the first alert dismissed and pending events handled, a second alert for the same
    // failure would be on top now.
    EXPECT_EQ(ui::topAlert(*window), nullptr) << c.name << ": one alert";
  }
}

}  // namespace
