// The quote module's state against the loopback quote server: the session
// load and its failures, the day's files, the order and trade caches, the
// recent commodities and the counterparty member.
#include <fstream>

#include "QuoteTestSupport.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

using namespace quotetest;

class QuoteMemoryData : public QuoteFixture {};

// Only the number is set, so every other field stays unset and a merge in these tests can turn on
// nothing but the number.
Quote_OrderInfo quoteOrder(const char* number) {
  Quote_OrderInfo order;
  order.orderNO = number;
  return order;
}

// Rows keep the order of the arguments. The tests pass pages newest first, the order in which the
// cache is expected to hold them.
std::vector<QuoteTradeInfo> quoteTrades(std::initializer_list<const char*> numbers) {
  std::vector<QuoteTradeInfo> rows;
  for (const char* number : numbers) {
    QuoteTradeInfo trade;
    trade.tradeNO = number;
    rows.push_back(trade);
  }
  return rows;
}

// An unset number becomes an empty string, so a row without one shows up in the comparison instead
// of throwing.
std::vector<std::string> quoteNumbers(const Quote_Trades& trades) {
  std::vector<std::string> out;
  for (const auto& trade : trades) out.push_back(trade.tradeNO.value_or(""));
  return out;
}

TEST_F(QuoteMemoryData, LoadTakesCommoditiesSortedTheDayAndTheTradeCount) {
  auto live = loaded();
  const auto commodities = live->commodities();
  ASSERT_EQ(commodities->list.size(), 2u);
  EXPECT_EQ(commodities->list[0].commodityID, "0201");
  EXPECT_EQ(live->getCommodityNameWith("0202"), "大豆");
  EXPECT_EQ(live->getCommodityNameWith("9999"), std::nullopt);
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(live->nowDateStr(), "2024-01-02");
  EXPECT_EQ(live->tradeCount(), 2) << "the seeded trader's two trades";
  ASSERT_EQ(server.requestsNamed("commodity_query").size(), 1u);
  EXPECT_EQ(server.requestsNamed("commodity_query")[0].element("COMMODITY_ID"), "");
  const auto loads = binary(17, true);
  ASSERT_GE(loads.size(), 1u);
  // The trader's name is written as a two-byte length and its bytes, followed by three longs of
  // eight bytes each (24). The flag is the next byte: for a nine-character name that would be
  // index 2 + 9 + 24 = 35.
  EXPECT_EQ(static_cast<unsigned char>(loads[0].payload[2 + std::string(kTrader).size() + 24]), 1u)
      << "the load asks with isLongNow 1";
}

// The cases run one after another on the same server, so each must use up the reply it scripted.
// The last one reaches the time request only if the commodity query before it is answered normally
// again.
TEST_F(QuoteMemoryData, AFailedLoadSaysWhyAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::int64_t sessionID;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"session 0", [] {}, 0, "sessionID is null"},
      {"refused", [this] { server.servlet(kServlet).script("commodity_query", {sim::Envelope("commodity_query").retcode(-5).message("商品查询失败").reply()}); },
       -1, "商品查询失败"},
      {"no commodity",
       [this] { server.servlet(kServlet).script("commodity_query", {sim::Envelope::ok("commodity_query").list().reply()}); },
       -1, "commodity count is zero!"},
      {"no RETCODE",
       [this] { server.servlet(kServlet).script("commodity_query", {sim::Envelope("commodity_query").reply()}); }, -1,
       kTradeKit_NoRetCodeText},
      {"time refused",
       [this] { server.servlet(kServlet).onBinary(17, [](const sim::RecordedRequest&) { return sim::binaryReply(17, -2001, std::string("会话失效")); }); },
       -1, "会话失效"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    auto fresh = state(kTrader, c.sessionID);
    try {
      fresh->initData();
      // Reached only if initData returns normally. A platform exception is the one expected way
      // out, and its reason must be the text of the case.
      ADD_FAILURE() << "loaded";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.reason(), c.reason);
    }
    EXPECT_FALSE(fresh->isLoaded());
    EXPECT_TRUE(fresh->commodities()->list.empty()) << "nothing taken before every step passed";
    EXPECT_EQ(fresh->sysTimeThread(), nullptr) << "no poll";
  }
}

// Five orders and six trades sit on the two sides of the limit: a list of five rows is not
// written, a list of six is.
TEST_F(QuoteMemoryData, TheDaysListsOfSixRowsAreKeptAndReadBack) {
  auto live = loaded();
  std::vector<Quote_OrderInfo> orders;
  for (const char* number : {"11", "12", "13", "14", "15"}) orders.push_back(quoteOrder(number));
  live->cacheOrderArray(orders);
  // Set although the five orders will not be kept, so that the 0 after the second load shows the
  // time is not restored without its orders.
  live->setOrderLastUpdateTime(77);
  live->cacheTradeArray(quoteTrades({"106", "105", "104", "103", "102", "101"}), 1);
  // The files are looked for only after the state has ended, and the second load then starts from
  // what is on disk.
  endState();
  EXPECT_FALSE(std::filesystem::exists(dayFile(Quote_MemoryData::kOrderKind))) << "5 orders are not kept";
  ASSERT_TRUE(std::filesystem::exists(dayFile(Quote_MemoryData::kTradeKind)));

  live = loaded();
  EXPECT_EQ(quoteNumbers(*live->tradeArray()),
            (std::vector<std::string>{"106", "105", "104", "103", "102", "101"}));
  EXPECT_EQ(live->orderArray()->size(), 0u);
  EXPECT_EQ(live->orderLastUpdateTime(), 0) << "no orders read back, no update time";
}

TEST_F(QuoteMemoryData, TheLoadDeletesOnlyThisModulesListsOfOtherDays) {
  // An ofstream does not create folders, so the parent is made first. The temporary stream closes
  // at the end of its statement, which puts the file on disk before the load looks for it.
  const auto write = [](const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
  };
  // Each of the three files isolates one condition: this module on another day, another module on
  // that same old day, and this module today under another trader. Only the first may go.
  const auto oldQuote = dayFile(Quote_MemoryData::kTradeKind, "999", "20231231");
  const auto oldIssue = *TradeKit_BufferFiles("Issue").fileOf({"1", kMarket, kTrader}, "tradeBuffer", "20231231");
  const auto todayOther = dayFile(Quote_MemoryData::kOrderKind, "999");
  write(oldQuote);
  write(oldIssue);
  write(todayOther);
  // The returned state is not needed; the load is run for its clean-up of the old files.
  loaded();
  EXPECT_FALSE(std::filesystem::exists(oldQuote));
  EXPECT_TRUE(std::filesystem::exists(oldIssue)) << "another module's files survive";
  EXPECT_TRUE(std::filesystem::exists(todayOther)) << "another trader's list of the day stays";
}

// The unreadable file is removed during the load as well, so the next load does not meet it again.
TEST_F(QuoteMemoryData, ACorruptListIsDiscardedNotAFailure) {
  const auto file = dayFile(Quote_MemoryData::kTradeKind);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "not an archive";
  auto live = loaded();
  EXPECT_TRUE(live->isLoaded());
  EXPECT_TRUE(live->tradeArray()->empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The numbers are chosen so that text order would fail: as text "9" comes above "100" and "10",
// while the expected 100, 10, 9 needs a comparison by value.
TEST_F(QuoteMemoryData, OrdersMergeByNumberHighestFirst) {
  auto live = state();
  live->cacheOrderArray({quoteOrder("9"), quoteOrder("10")});
  Quote_OrderInfo changed = quoteOrder("9");
  // Only the state differs from the cached order 9, so three rows rather than four prove a
  // replacement, and orderState() 3 proves the newer record won.
  changed.STA = "3";
  live->cacheOrderArray({quoteOrder("100"), changed});
  const auto orders = live->orderArray();
  ASSERT_EQ(orders->size(), 3u);
  EXPECT_EQ((*orders)[0].orderNO, "100");
  EXPECT_EQ((*orders)[1].orderNO, "10");
  EXPECT_EQ((*orders)[2].orderNO, "9");
  EXPECT_EQ((*orders)[2].orderState(), 3) << "replaced in place";
}

// Flag 1 puts a page in front, 0 and -1 put it behind. Traced: 20 19, then 22 21 20 19, then 18 at
// the end. In the next page 19 is already listed and only 17 is added. The empty page changes
// nothing.
TEST_F(QuoteMemoryData, TradePagesGoInFrontOrBehindByTheirFlagEachNumberOnce) {
  auto live = state();
  live->cacheTradeArray(quoteTrades({"20", "19"}), 0);
  live->cacheTradeArray(quoteTrades({"22", "21"}), 1);
  live->cacheTradeArray(quoteTrades({"18"}), -1);
  live->cacheTradeArray(quoteTrades({"19", "17"}), 0);
  live->cacheTradeArray({}, 1);
  EXPECT_EQ(quoteNumbers(*live->tradeArray()), (std::vector<std::string>{"22", "21", "20", "19", "18", "17"}));
}

TEST_F(QuoteMemoryData, TheOrdersUpdateTimeAndLastBroadcastAreKeptPerTrader) {
  const auto defaults = platform::UserDefaults::standard();
  const std::string otherKey = TradeKit_BufferFiles::ownerKey(Quote_MemoryData::kOrderLastUpdateTimeKey, {"3", kMarket, "100100002"});
  defaults->setInt64(otherKey, 555);
  auto live = loaded();
  std::vector<Quote_OrderInfo> orders;
  // Six orders, because a shorter list would not be written and the update time would then come
  // back as 0.
  for (const char* number : {"1", "2", "3", "4", "5", "6"}) orders.push_back(quoteOrder(number));
  live->cacheOrderArray(orders);
  live->setOrderLastUpdateTime(42);
  endState();
  EXPECT_EQ(defaults->getInt64(TradeKit_BufferFiles::ownerKey(Quote_MemoryData::kOrderLastUpdateTimeKey,
                                                              {"3", kMarket, kTrader})),
            42);
  EXPECT_EQ(defaults->getInt64(otherKey), 555) << "another trader's stays";
  live = loaded();
  EXPECT_EQ(live->orderLastUpdateTime(), 42);
  EXPECT_EQ(live->orderArray()->size(), 6u);
  // The standard defaults are shared beyond this test, so the key it wrote by hand is removed
  // again.
  defaults->remove(otherKey);
}

TEST_F(QuoteMemoryData, RecentCommoditiesLoadEachOnceInStoredOrder) {
  std::vector<Quote_CommodityQueryInfo> stored(3);
  // 0202 is stored twice with different names. It keeps the place of its first entry but takes the
  // contents of its last, which leaves 0202, 0201.
  stored[0].commodityID = "0202";
  stored[1].commodityID = "0201";
  stored[2].commodityID = "0202";
  stored[2].commodityName = "大豆二";
  ASSERT_TRUE(Quote_MemoryData::historyFile().write(Quote_MemoryData::historyPathOf(kMarket, kTrader), stored));
  auto live = loaded();
  const auto history = live->commodityHistoryArray();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].commodityID, "0202");
  EXPECT_EQ(history[0].commodityName, "大豆二") << "the entry stored last";
  EXPECT_EQ(history[1].commodityID, "0201");
}

// A refusal is not remembered, so the second call asks again. The member it gets is kept, and the
// third call adds no request: two in all.
TEST_F(QuoteMemoryData, TheCounterpartyIsAskedOnceAndAgainAfterARefusal) {
  auto live = loaded();
  server.servlet(kServlet).script("other_firm_query",
                                  {sim::Envelope("other_firm_query").retcode(-9).message("暂无").reply()});
  EXPECT_EQ(live->getOtherFirmInfo(), std::nullopt);
  const auto member = live->getOtherFirmInfo();
  ASSERT_TRUE(member);
  EXPECT_EQ(member->eMemberID, "M0001");
  live->getOtherFirmInfo();
  const auto asked = server.requestsNamed("other_firm_query");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].element("IS_D"), "1");
}

TEST_F(QuoteMemoryData, ADisposedStateIsNeverLiveAgain) {
  auto live = loaded();
  // Fetched before the disposal so that the thread can still be joined afterwards.
  const auto poll = live->quotationThread();
  live->dispose();
  EXPECT_EQ(Quote_MemoryData::current(), nullptr);
  EXPECT_EQ(live->send<Quote_FirmInfoResponseVO>(std::make_shared<Quote_FirmInfoRequestVO>()).outcome,
            TradeKit_Outcome::Dropped);
  // Nobody calls pleaseStop here: the join returns only because the disposal itself ends the poll.
  poll->join();
  // The test still holds the old state, so a new one cannot share its address and the comparison
  // is sound.
  EXPECT_NE(Quote_MemoryData::GetInstance(), live) << "a fresh state";
}

}  // namespace
