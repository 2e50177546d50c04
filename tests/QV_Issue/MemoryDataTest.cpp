// The issue module's state against the loopback issue trading server.
#include <atomic>
#include <filesystem>

#include "IssueTestSupport.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using namespace issuetest;
namespace fs = std::filesystem;

// Numbers rise from 2000, so six rows are 2000 to 2005 with the newest last. The cache hands them
// back the other way round.
std::vector<Issue_OrderInfo> orderRows(int count) {
  std::vector<Issue_OrderInfo> rows;
  for (int i = 0; i < count; ++i) {
    Issue_OrderInfo row;
    row.orderNO = std::to_string(2000 + i);
    rows.push_back(row);
  }
  return rows;
}

using IssueMemoryData = IssueFixture;

TEST_F(IssueMemoryData, ALoadTakesTheDayCommoditiesAndCachesAndStartsThePoll) {
  std::atomic<int> finished{0};
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      Issue_MemoryData::kInitDataFinishNotification, [&](const platform::Notification&) { ++finished; });
  auto live = loaded();
  // One load posts the finish notification exactly once.
  EXPECT_EQ(finished.load(), 1);
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(live->nowDateStr(), "2024-01-02");
  EXPECT_EQ(live->tradeCount(), 2);
  EXPECT_EQ(live->commodities()->list.size(), sim::issueDemoCommodities().size());
  EXPECT_EQ(live->getCommodityNameWith("0101"), "白银");
  // A code that is not in the list comes back as its own name instead of an empty text.
  EXPECT_EQ(live->getCommodityNameWith("9999"), "9999");
  ASSERT_NE(live->sysTimeThread(), nullptr);
  EXPECT_TRUE(live->sysTimeThread()->isExecuting());
  const auto logons = polls("sys_time_query", "1");
  ASSERT_EQ(logons.size(), 1u);
  EXPECT_EQ(logons[0].element("U"), kTrader);
  EXPECT_EQ(logons[0].element("S_I"), std::to_string(session));
  EXPECT_EQ(server.requestsNamed("query_commodity").size(), 1u);

  // The next start on the same day takes the commodities from the day's file.
  endState();
  EXPECT_TRUE(fs::exists(dayFile(Issue_MemoryData::kCommodityKind)));
  // The first load's commodity query is dropped from the log, so the emptiness checked below
  // speaks for the second load alone.
  server.clearRequests();
  live = loaded();
  EXPECT_EQ(live->commodities()->list.size(), sim::issueDemoCommodities().size());
  EXPECT_TRUE(server.requestsNamed("query_commodity").empty());
}

TEST_F(IssueMemoryData, AFailedLoadChangesNothing) {
  struct Case {
    const char* name;
    std::string traderID;
    std::int64_t sessionID;
    std::string reason;
  };
  // The first case lacks both trader and session and gets the trader's reason, which pins the
  // order of the two checks. The third passes both and is refused by the server.
  const Case cases[] = {
      {"no trader", "", 0, "userID is null"},
      {"no session", kTrader, 0, "sessionID is null"},
      {"a session the market did not hand out", kTrader, 999, "您的账号已在别处登录或会话已失效，请重新登录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is made without loading it, so that initData runs inside the try block and the
    // untouched state can be looked at afterwards.
    auto live = state(c.traderID, c.sessionID);
    try {
      live->initData();
      // Reached only when initData does not throw. It does not end the test, so the state checks
      // below still run for this case.
      ADD_FAILURE() << "loaded";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.name(), "IllegalArgumentException");
      EXPECT_EQ(e.reason(), c.reason);
    }
    // A refused load must leave no trade day, no commodities and no poll thread behind, or the
    // state would look half loaded.
    EXPECT_EQ(live->curTradeDay(), std::nullopt);
    EXPECT_TRUE(live->commodities()->list.empty());
    EXPECT_EQ(live->sysTimeThread(), nullptr);
  }
  // A refused commodity list after an accepted time leaves the state as it was.
  server.servlet(kServlet).script("query_commodity",
                                  {sim::Envelope("query_commodity").retcode(-5).message("商品查询失败").reply()});
  auto live = state();
  // The time answer is good here and the commodity answer is not. The trade day may therefore be
  // taken over only once both have succeeded.
  EXPECT_THROW(live->initData(), platform::Exception);
  EXPECT_EQ(live->curTradeDay(), std::nullopt);
  EXPECT_EQ(live->sysTimeThread(), nullptr);
}

TEST_F(IssueMemoryData, ALoadDeletesOnlyTheModulesFilesOfOtherDays) {
  // The content does not matter, since the checks below ask only whether the file still exists.
  const auto touch = [](const fs::path& file) { platform::paths::writeFileAtomically(file, "x"); };
  const fs::path oldOrders = dayFile(Issue_MemoryData::kOrderKind, kTrader, "20240101");
  const fs::path otherTradersOld = dayFile(Issue_MemoryData::kTradeKind, "100100003", "20231229");
  const fs::path othersToday = dayFile(Issue_MemoryData::kOrderKind, "100100003");
  // Same trader and an old date: belonging to another module is the one thing that can save this
  // file.
  const fs::path anotherModule = *TradeKit_BufferFiles("Timebargain").fileOf({"4", kMarket, kTrader}, "orderBuffer", "20240101");
  for (const auto& file : {oldOrders, otherTradersOld, othersToday, anotherModule}) touch(file);

  // The deletion is a side effect of loading, so the returned state is not needed. Old files go
  // for both traders, while the other trader's file of the current day stays.
  loaded();
  EXPECT_FALSE(fs::exists(oldOrders));
  EXPECT_FALSE(fs::exists(otherTradersOld));
  EXPECT_TRUE(fs::exists(othersToday));
  EXPECT_TRUE(fs::exists(anotherModule)) << "another module's files are not the issue module's to delete";
}

TEST_F(IssueMemoryData, OrdersAreWrittenFromSixRowsWithTheirUpdateTime) {
  const auto defaults = platform::UserDefaults::standard();
  const std::string key =
      TradeKit_BufferFiles::ownerKey(Issue_MemoryData::kOrderLastUpdateTimeKey, {"1", kMarket, kTrader});
  // A time left in the defaults would break the round with five rows, which expects none to be
  // stored.
  defaults->remove(key);
  // Five must come before six. The first round proves that nothing is written, and the second
  // leaves the file that the reload after the loop reads.
  for (int count : {5, 6}) {
    SCOPED_TRACE(count);
    auto live = loaded();
    live->cacheOrderArray(orderRows(count));
    // Adding the count makes the times differ, ending in 005 and 006, so the stored value also
    // shows which round wrote it.
    live->setOrderLastUpdateTime(1704163200000 + count);
    endState();
    EXPECT_EQ(fs::exists(dayFile(Issue_MemoryData::kOrderKind)), count == 6);
    // The update time follows the rows: with six both are stored, with five neither is.
    EXPECT_EQ(defaults->getInt64(key), count == 6 ? std::optional<std::int64_t>(1704163200006) : std::nullopt);
  }
  // Back the same day: the orders and their update time.
  auto live = loaded();
  EXPECT_EQ(live->orderArray()->size(), 6u);
  // Number 2005 is the last row handed in and the first one back, so the list is kept newest first
  // across the file.
  EXPECT_EQ(live->orderArray()->front().orderNO, "2005");
  EXPECT_EQ(live->orderLastUpdateTime(), 1704163200006);
}

TEST_F(IssueMemoryData, ExitLogoutWipesTheFilesAndTheNextDisposeWritesNothing) {
  auto live = loaded();
  live->cacheOrderArray(orderRows(6));
  endState();
  // Proves that the file was there before the logout. Without this, its absence later could just
  // mean that it was never written.
  ASSERT_TRUE(fs::exists(dayFile(Issue_MemoryData::kOrderKind)));

  live = loaded();
  // Eight rows are above the six-row limit, so ending this state would normally write the file
  // again. The last file check depends on that.
  live->cacheOrderArray(orderRows(8));
  const fs::path anotherModule =
      *TradeKit_BufferFiles("Timebargain").fileOf({"4", kMarket, kTrader}, "orderBuffer", kDay);
  platform::paths::writeFileAtomically(anotherModule, "x");
  IssueTrade::entry()->exitLogout();
  EXPECT_FALSE(fs::exists(dayFile(Issue_MemoryData::kOrderKind)));
  EXPECT_TRUE(fs::exists(dayFile(Issue_MemoryData::kCommodityKind))) << "the commodity lists stay";
  EXPECT_TRUE(fs::exists(anotherModule)) << "another module's files are not the issue module's to delete";
  // Ending the state is what writes the orders elsewhere in these tests. After a logout it must
  // not bring the wiped file back.
  endState();
  EXPECT_FALSE(fs::exists(dayFile(Issue_MemoryData::kOrderKind)));

  // Without a state, exitLogout makes none.
  IssueTrade::entry()->exitLogout();
  EXPECT_EQ(Issue_MemoryData::current(), nullptr);
}

TEST_F(IssueMemoryData, SettingsAndFilesAreKeptPerTrader) {
  auto live = loaded();
  live->setLastBroadcastID("5");
  endState();
  const auto defaults = platform::UserDefaults::standard();
  EXPECT_EQ(defaults->getString(
                TradeKit_BufferFiles::ownerKey(Issue_MemoryData::kLastBroadcastIDKey, {"1", kMarket, kTrader})),
            "5");
  EXPECT_EQ(defaults->getString(
                TradeKit_BufferFiles::ownerKey(Issue_MemoryData::kLastBroadcastIDKey, {"1", kMarket, "100100003"})),
            std::nullopt);

  // Another trader of the market starts without the first one's broadcast
  // position: its poll's first question names no last broadcast. (The state's
  // own value is the server's answer as soon as that poll has run.)
  const std::int64_t other = *trading->openSession(kMarket, "100100003", "1");
  // The second trader needs a session of its own, and the state is made for that trader explicitly
  // before it is loaded.
  auto second = state("100100003", other);
  second->initData();
  // Once the poll sleeps on the test's clock its first question has been sent, so the request log
  // can be read without a race.
  ASSERT_TRUE(clock->waitForSleepers(1));
  const auto asked = server.requestsNamed("sys_time_query");
  ASSERT_FALSE(asked.empty());
  // The log still holds the first trader's questions, so the newest entry is the one to look at.
  EXPECT_EQ(asked.back().element("U"), "100100003");
  // A request without the element and one with an empty element both count as naming no last
  // broadcast.
  EXPECT_EQ(asked.back().element("LAST_ID").value_or(""), "");
}

TEST_F(IssueMemoryData, RecentCommoditiesComeBackWithoutUnlistedOnes) {
  auto live = loaded();
  auto recent = live->commodities()->list;
  Issue_CommodityQueryInfo gone;
  gone.commodityID = "9999";
  // The list holds 0104, the unlisted 9999, 0102 and 0104 again. After the reload 9999 is gone and
  // the repeated 0104 stands once, at its first place.
  live->setCommodityHistoryArray({recent[3], gone, recent[1], recent[3]});
  endState();
  live = loaded();
  const auto back = live->commodityHistoryArray();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].commodityID, "0104");
  EXPECT_EQ(back[1].commodityID, "0102");
}

TEST_F(IssueMemoryData, TradesMergeByNumberTheNewestRowWinning) {
  auto live = loaded();
  const auto trade = [](const char* number, const char* price) {
    Issue_TradeInfo row;
    row.tradeNO = number;
    row.PR = price;
    return row;
  };
  live->cacheTradeArray({trade("10", "1"), trade("8", "1")}, 0);
  live->cacheOrderArray({});
  const auto before = live->tradeArray();
  // An empty batch must leave the list as it was instead of clearing it.
  live->cacheTradeArray({}, 0);
  EXPECT_EQ(live->tradeArray(), before);
  // Merging 9 and a new 8 into 10 and 8 gives 10, 9, 8. Number 9 lands at index 1, and index 2
  // carries price 2 from the later batch instead of a second row for 8.
  live->cacheTradeArray({trade("9", "1"), trade("8", "2")}, 0);
  const auto after = live->tradeArray();
  ASSERT_EQ(after->size(), 3u);
  EXPECT_EQ((*after)[1].tradeNO, "9");
  EXPECT_DOUBLE_EQ((*after)[2].price(), 2);
}

}  // namespace
