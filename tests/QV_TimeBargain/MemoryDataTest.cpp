// The time-bargain state against the loopback order-book server: the load,
// what it keeps of an earlier session, the caches and the day's files.
#include <fstream>
#include <iterator>

#include "HttpTrade/Log/VelkLog.h"
#include "TimebargainTestSupport.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;
using State = Timebargain_MemoryData;
using Order = Timebargain_OrderQueryRepRecVO;
using Trade = Timebargain_QueryTradeResponseRecVO;

// The log written since the mark (its size when marked).
class TbLogMark {
 public:
  // Remembers how long the log is now; since() later skips that many bytes.
  TbLogMark() : from_(size()) {}
  std::string since() const {
    // Lines still in the logger's buffer would be missing from the file, so they are written out
    // first.
    VelkLog::flush();
    std::ifstream in(VelkLog::fileLogger().filePath());
    in.seekg(static_cast<std::streamoff>(from_));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static std::size_t size() {
    VelkLog::flush();
    std::error_code error;
    const auto bytes = std::filesystem::file_size(VelkLog::fileLogger().filePath(), error);
    // A file that cannot be measured, such as one not yet made, counts as empty, and since() then
    // reads from the start.
    return error ? 0 : static_cast<std::size_t>(bytes);
  }
  std::size_t from_;
};

// Counts matches that do not overlap, as the search goes on behind each one: "aa" is found twice
// in "aaaa". The part must not be empty, or the search would not move forward.
std::size_t tbCount(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class TimebargainState : public TimebargainFixture {};

TEST_F(TimebargainState, ALoadTakesCommoditiesBreedsAndDayAndStartsThePoll) {
  auto live = loaded();
  EXPECT_EQ(live->commodities()->list.size(), 6u);
  EXPECT_EQ(live->commodities()->find("0302")->commodityName, "铜");
  // The direct breeds are kept as plain identifiers, which isDirectBreed then looks up.
  EXPECT_EQ(*live->directFirmBreedArray(), (std::vector<std::string>{"B01", "B03"}));
  EXPECT_TRUE(live->isDirectBreed(std::string("B03")));
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(live->nowDateStr(), "2024-01-02");
  EXPECT_EQ(live->tradeCount(), 0);
  EXPECT_EQ(live->getCommodityNameWithCommodityID("0301"), "白银");
  // A commodity that is not listed is shown by its identifier, so the caller still has a text.
  EXPECT_EQ(live->getCommodityNameWithCommodityID("9999"), "9999");
  const auto first = polls("sys_time_query", "1");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].element("LAST_ID"), "") << "the set-up query carries no broadcast nor count";
  EXPECT_EQ(first[0].element("TD_CNT"), "");
  EXPECT_EQ(first[0].element("S_I"), std::to_string(session));
  EXPECT_EQ(polls("sys_time_query", "0").size(), 1u) << "the poll asks at once";
  EXPECT_EQ(server.requestsNamed("query_commodity")[0].element("C_I"), "") << "every commodity";
  const auto sides = QV_TimebargainSelectItemsUtil::lists().getCommoditySelectItems();
  ASSERT_TRUE(sides && sides->size() == 6u) << "the option lists follow the load";
  // The text of an item is the identifier followed by the name in brackets.
  EXPECT_EQ(sides->front().displayText, "0301(白银)");
}

TEST_F(TimebargainState, ALoadThatFailsChangesNothing) {
  struct Case {
    const char* what;
    std::string traderID;
    std::int64_t sessionID;
    const char* script;
    std::int64_t code;
    const char* reason;
  };
  // The rows without a script fail on the record itself. The others get as far as the scripted
  // query, and the reason must be the server's message. Code -103 at the breeds stops the load,
  // unlike the plain refusal in the next test.
  const Case cases[] = {
      {"no trader", "", 1, nullptr, 0, "userID is null"},
      {"session 0", kTrader, 0, nullptr, 0, "sessionID is null"},
      {"commodities refused", kTrader, -1, "query_commodity", -5, "系统繁忙"},
      {"session gone at the breeds", kTrader, -1, "directfirmbreed_query", -103, "会话已失效"},
      {"time refused", kTrader, -1, "sys_time_query", -6, "时间不可用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The requests of the case before are dropped, so the count below belongs to this case alone.
    server.clearRequests();
    auto live = state(c.traderID, c.sessionID);
    if (c.script)
      server.servlet(kServlet).script(c.script, {sim::Envelope(c.script).retcode(c.code).message(c.reason).reply()});
    try {
      live->initData();
      ADD_FAILURE() << "loaded";
    } catch (const platform::Exception& e) {
      // Local and server failures carry the same name; only the reason tells them apart.
      EXPECT_EQ(e.name(), "IllegalArgumentException");
      EXPECT_EQ(e.reason(), c.reason);
    }
    if (!c.script) {
      EXPECT_EQ(server.requestCount(), 0u) << "nothing sent";
    }
    // Whichever query fails, the commodities, the day, the poll and the lists are all missing
    // afterwards. What the other queries brought is not kept by halves.
    EXPECT_TRUE(live->commodities()->list.empty());
    EXPECT_FALSE(live->curTradeDay());
    EXPECT_FALSE(live->sysTimeThread());
    EXPECT_FALSE(QV_TimebargainSelectItemsUtil::lists().getCommoditySelectItems());
  }
  // A reply without a return code reads 0 in its record, but is never taken as success.
  auto live = state();
  // The reply does carry a day, so a load that trusted the record's 0 would take it.
  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").field("DAY", kDay).reply()});
  EXPECT_THROW(live->initData(), platform::Exception);
  EXPECT_FALSE(live->curTradeDay());
  // Gives a hand-back still waiting in the event queue the chance to show before the bridge is
  // checked.
  ui::settle();
  EXPECT_TRUE(bridge->messages().empty()) << "a failed load leaves the hand-back to the set-up alert";
}

TEST_F(TimebargainState, ARefusedBreedQueryIsShownAndTheLoadGoesOn) {
  server.servlet(kServlet).script("directfirmbreed_query",
                                  {sim::Envelope("directfirmbreed_query").retcode(-1).message("无直销品种").reply()});
  // Code -1 on this query does not stop the load: the breeds stay empty, while the day is set and
  // the poll runs.
  auto live = loaded();
  EXPECT_TRUE(live->directFirmBreedArray()->empty());
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_TRUE(live->sysTimeThread()->isExecuting());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(ui::topAlert(window)->message().toStdString(), "无直销品种");
}

TEST_F(TimebargainState, OrderLikeCachesKeepOneRowPerNumberHighestFirst) {
  auto live = state();
  live->cacheOrderArray({tbRows(&Order::orderNumber, {"4", "3"})});
  // The page brings a new 5 and a changed 3. With 4 and 3 already there the result is 5, 4, 3,
  // where 3 is the new copy at index 2.
  auto update = tbRows(&Order::orderNumber, {"5", "3"});
  update[1].orderStatus = "5";
  live->cacheOrderArray(update);
  EXPECT_EQ(tbKeys(live->orderArray(), &Order::orderNumber), (std::vector<std::string>{"5", "4", "3"}));
  EXPECT_EQ((*live->orderArray())[2].orderStatus, "5") << "the new copy of 3";

  using Condition = Timebargain_ConditionOrderQueryRepRecVO;
  live->cacheConditionOrderArray(tbRows(&Condition::orderNumber, {"1", "9"}));
  EXPECT_EQ(tbKeys(live->conditionOrderArray(), &Condition::orderNumber), (std::vector<std::string>{"9", "1"}))
      << "highest first from the first fill";
  // An empty page adds nothing and must not clear the rows already there.
  live->cacheConditionOrderArray({});
  EXPECT_EQ(live->conditionOrderArray()->size(), 2u);

  using Quote = Timebargain_DelayHqQueryRepRecVO;
  live->cacheDelayHQArray(tbRows(&Quote::commodityID, {"A", "B"}));
  // Quotations are merged by commodity and not put highest first: B is replaced in its place, and
  // C goes to the end.
  auto quotes = tbRows(&Quote::commodityID, {"B", "C"});
  quotes[0].todayPrice = "2";
  live->cacheDelayHQArray(quotes);
  EXPECT_EQ(tbKeys(live->delayHQArray(), &Quote::commodityID), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ((*live->delayHQArray())[1].todayPrice, "2");
}

TEST_F(TimebargainState, TradesAreKeptOncePerNumberNewestFirstWithRepeatsLogged) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> cached;
    std::initializer_list<const char*> page;
    std::int16_t flag;
    std::vector<std::string> expected;
    std::size_t repeats;
  };
  // Flag 1 files a page as newer, 0 as older. In the first row 10 is in both lists, so 3 + 3
  // trades give five rows and one logged repeat. In the last row 9 is filed as newer but still
  // ends up behind 10: the number decides the place.
  const Case cases[] = {
      {"newer page overlapping", {"10", "9", "8"}, {"12", "11", "10"}, 1, {"12", "11", "10", "9", "8"}, 1},
      {"older page overlapping", {"12", "11", "10"}, {"10", "9"}, 0, {"12", "11", "10", "9"}, 1},
      {"older trade filed as newer", {"10"}, {"9"}, 1, {"10", "9"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state for each case, so no trades are carried over.
    auto live = state();
    live->cacheTradeArray(tbRows(&Trade::tradeNumber, c.cached), 1);
    // Set after the first fill, so only repeats found while merging the page are counted.
    const TbLogMark mark;
    live->cacheTradeArray(tbRows(&Trade::tradeNumber, c.page), c.flag);
    EXPECT_EQ(tbKeys(live->tradeArray(), &Trade::tradeNumber), c.expected);
    EXPECT_EQ(tbCount(mark.since(), "重复成交号＝"), c.repeats);
  }
  auto live = state();
  EXPECT_FALSE(live->lastTradeId(false));
  live->cacheTradeArray(tbRows(&Trade::tradeNumber, {"7", "6"}));
  // With false the newest number is returned, with true the oldest; an empty cache has neither.
  EXPECT_EQ(live->lastTradeId(false), "7");
  EXPECT_EQ(live->lastTradeId(true), "6");
}

TEST_F(TimebargainState, TheDaysListsAreSavedFromSixRowsAndReadBackWithTheirTimes) {
  auto live = loaded();
  // Five rows are one too few to be saved, while the six declarations and six trades below are
  // enough.
  live->cacheOrderArray(tbRows(&Order::orderNumber, {"1", "2", "3", "4", "5"}));
  live->setOrderLastUpdateTime(55);
  using Declaration = Timebargain_DelayOrderQueryRepRecVO;
  live->cacheDelayOrderArray(tbRows(&Declaration::orderNumber, {"1", "2", "3", "4", "5", "6"}));
  live->setDelayOrderLastUpdateTime(66);
  live->cacheTradeArray(tbRows(&Trade::tradeNumber, {"9", "8", "7", "6", "5", "4"}));
  live->setLastBroadcastID("3");
  // The files are looked for only once the state has ended.
  endState();
  EXPECT_FALSE(std::filesystem::exists(dayFile("orderBuffer"))) << "5 rows are not written";
  EXPECT_TRUE(std::filesystem::exists(dayFile("delayOrderBuffer")));
  EXPECT_TRUE(std::filesystem::exists(dayFile("tradeBuffer")));
  const auto defaults = platform::UserDefaults::standard();
  // The time goes with its rows. If 55 were kept alone, the next load would hold a time for orders
  // it no longer has.
  EXPECT_FALSE(defaults->getInt64(TradeKit_BufferFiles::ownerKey(Timebargain_Module::kOrderLastUpdateTimeKey,
                                                                {"4", kMarket, kTrader})));

  // A new state for the same trader and day reads back what was saved: nothing for the orders,
  // whose time is 0 again, and the six declarations, highest first though they were cached in
  // rising order.
  live = loaded();
  EXPECT_TRUE(live->orderArray()->empty());
  EXPECT_EQ(live->orderLastUpdateTime(), 0);
  EXPECT_EQ(tbKeys(live->delayOrderArray(), &Declaration::orderNumber),
            (std::vector<std::string>{"6", "5", "4", "3", "2", "1"}));
  EXPECT_EQ(live->delayOrderLastUpdateTime(), 66);
  EXPECT_EQ(live->tradeArray()->size(), 6u);
  EXPECT_EQ(polls().back().element("LAST_ID"), "3") << "the poll goes on from the broadcast kept";

  // The same trader's other module and another trader keep their times apart.
  auto other = state("100100002", *trading->openSession(kMarket, "100100002", "4"));
  // The second trader loads on the same day while the first one's files are there, and must find
  // neither rows nor time.
  other->initData();
  EXPECT_EQ(other->delayOrderLastUpdateTime(), 0);
  EXPECT_TRUE(other->delayOrderArray()->empty());
}

TEST_F(TimebargainState, ALoadDeletesOnlyThisModulesFilesOfOtherDays) {
  // Three files are laid out: an earlier day of this module, its current day, and an earlier day
  // under another module's prefix. Only the last may survive the load.
  const auto old = dayFile("tradeBuffer", kTrader, "20240101");
  const auto today = dayFile("tradeBuffer");
  const auto other = platform::paths::buffer() / "Issue+1+1001+100100001+tradeBuffer+20240101";
  // Opening a file for writing does not make its directory, and without it the files would
  // silently not be there.
  std::filesystem::create_directories(platform::paths::buffer());
  // The content is not a saved list, which is why today's file goes too, although its day is
  // right.
  for (const auto& path : {old, today, other}) std::ofstream(path) << "{}";
  loaded();
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(other)) << "another module's files stay";
  EXPECT_FALSE(std::filesystem::exists(today)) << "an unreadable file is discarded";
}

TEST_F(TimebargainState, RecentCommoditiesAreReplacedOnLoadNewestFirstOncePerCommodity) {
  auto live = loaded();
  Timebargain_CommodityQueryRepRecVO x;
  x.commodityID = "0302";
  x.commodityName = "旧名";
  Timebargain_CommodityQueryRepRecVO y;
  y.commodityID = "9999";
  // The same commodity is put in twice, with one the market does not list in between, to give the
  // load something to sort out.
  live->setCommodityHistoryArray({x, y, x});
  live->saveCommodityHistoryArray();
  endState();

  live = state();
  Timebargain_CommodityQueryRepRecVO z;
  z.commodityID = "0301";
  live->setCommodityHistoryArray({z});  // what another trader left in memory
  // The load replaces what is in memory with the saved list, so 0301 must be gone afterwards.
  live->initData();
  const auto history = live->commodityHistoryArray();
  // From 0302, 9999, 0302 the load drops the unlisted one and the repeat, which leaves one entry.
  ASSERT_EQ(history.size(), 1u) << "9999 is no longer listed; 0302 once";
  EXPECT_EQ(history[0].commodityID, "0302");
  EXPECT_EQ(history[0].commodityName, "铜") << "as the market lists it now";
}

TEST_F(TimebargainState, DeliveryQuotationsStayOnlyForTheSameTraderAndDay) {
  using Quote = Timebargain_DelayHqQueryRepRecVO;
  auto live = loaded();
  live->cacheDelayHQArray(tbRows(&Quote::commodityID, {"0301"}));
  live->setDelayHQLastUpdateTime(9);
  // Setting the same trader again and loading is a reload; the quotations and their time must come
  // through it together.
  live->setTrader(kMarket, "华东订单市场", kTrader, session, server.url(kServlet), bridge);
  live->initData();
  EXPECT_EQ(live->delayHQArray()->size(), 1u) << "a reload of the same trader and day";
  EXPECT_EQ(live->delayHQLastUpdateTime(), 9);

  // Now the trader changes on the same state object. The rows and the time have to go together, as
  // a time of 9 would not fit an empty list.
  live->setTrader(kMarket, "华东订单市场", "100100002", *trading->openSession(kMarket, "100100002", "4"),
                  server.url(kServlet), bridge);
  live->initData();
  EXPECT_TRUE(live->delayHQArray()->empty()) << "another trader";
  EXPECT_EQ(live->delayHQLastUpdateTime(), 0);
}

}  // namespace
