// The turn-date state against the loopback order-book server of trade mode
// "9": the load and its requests, what a failed load keeps, the caches, the
// update times per trader, and the delivery quotations every load empties.
#include <fstream>

#include "TurnDateTestSupport.h"
#include "platform/ui/Bundle.h"
#include "support/LogMark.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;
using Order = QV_TurnDateOrderQueryRepRecVO;
using Trade = QV_TurnDateQueryTradeResponseRecVO;

class TurnDateState : public TurnDateFixture {};

TEST_F(TurnDateState, ALoadAsksOnceWithoutBroadcastOrCountAndThePollGoesOnWithThem) {
  // Booked before the load, so that the load is told a count of 1 and the first poll has a count
  // to send back.
  orderBook->addTrade(kMarket, kTrader, "0301", 1, 5801, true);
  auto live = loaded();
  EXPECT_EQ(live->session().tradeModeID, "9");
  EXPECT_EQ(live->commodities()->list.size(), 6u);
  EXPECT_EQ(*live->directFirmBreedArray(), (std::vector<std::string>{"B01", "B03"}));
  EXPECT_EQ(live->curTradeDay(), kDay);
  EXPECT_EQ(live->tradeCount(), 1);
  // The time request of the load itself. It leaves LAST_ID and TD_CNT empty, while the poll that
  // follows sends the count at once and the broadcast number from its second request on.
  const auto first = polls("sys_time_query", "1");
  ASSERT_EQ(first.size(), 1u);
  for (const char* tag : {"LAST_ID", "TD_CNT"}) EXPECT_EQ(first[0].element(tag), "") << tag;
  EXPECT_EQ(first[0].element("S_I"), std::to_string(session));
  EXPECT_EQ(server.requestsNamed("query_commodity")[0].element("C_I"), "") << "every commodity";
  ASSERT_EQ(polls().size(), 1u) << "the poll asks at once";
  EXPECT_EQ(polls()[0].element("TD_CNT"), "1") << "the count the load was told";
  nextPoll();
  ASSERT_EQ(polls().size(), 2u);
  EXPECT_EQ(polls()[1].element("LAST_ID"), "1") << "the broadcast the first poll delivered";

  // The option lists follow the load: the three order types, and today's or earlier holdings.
  auto& lists = QV_TurnDateSelectItemsUtil::lists();
  const auto bundle = platform::ui::Bundle::named(QV_TurnDate_Module::kBundleName);
  // Compared with the module's own bundle text, so the check does not depend on the language in
  // use.
  EXPECT_EQ(lists.getSelectItemsValue(lists.getOrderTypeSelectItems(), std::int64_t{3}),
            bundle.text("orderType3").toStdString());
  EXPECT_EQ(lists.getSelectItemsValue(QV_TurnDateSelectItemsUtil::getSelectTypeItems(), std::int64_t{2}),
            bundle.text("historyQuery").toStdString());
  // A value the list does not hold gives an empty text, not an error.
  EXPECT_EQ(lists.getSelectItemsValue(lists.getOrderStateSelectItems(), std::int64_t{4}), "") << "no state 4";
  EXPECT_EQ(lists.getCommoditySelectItems()->front().displayText, "0301(白银)");
}

// One request of the load is made to fail in each case. Whatever the other requests were answered
// must not be kept either: no commodities, no trade day, no running poll and no option lists.
TEST_F(TurnDateState, ALoadThatFailsChangesNothing) {
  struct Case {
    const char* what;
    const char* script;
    sim::Reply reply;
    // The server's own message, expected as the exception's reason. Null where the reply carries
    // no message; then the kind of exception alone is checked.
    const char* reason;
  };
  const Case cases[] = {
      {"commodities refused", "query_commodity",
       sim::Envelope("query_commodity").retcode(-5).message("系统繁忙").reply(), "系统繁忙"},
      {"the session ends at the breeds", "directfirmbreed_query",
       sim::Envelope("directfirmbreed_query").retcode(-103).message("会话已失效").reply(), "会话已失效"},
      {"time without a return code", "sys_time_query", sim::Envelope("sys_time_query").field("DAY", kDay).reply(),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto live = state();
    // Replaces the answer to this one request name, so the load fails at a chosen step.
    server.servlet(kServlet).script(c.script, {c.reply});
    try {
      live->initData();
      ADD_FAILURE() << "loaded";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.name(), "IllegalArgumentException");
      if (c.reason) {
        EXPECT_EQ(e.reason(), c.reason);
      }
    }
    EXPECT_TRUE(live->commodities()->list.empty());
    EXPECT_FALSE(live->curTradeDay());
    EXPECT_FALSE(live->sysTimeThread());
    // The option lists are shared and outlive a state, so this also shows that the failed load put
    // nothing in them for the next one.
    EXPECT_FALSE(QV_TurnDateSelectItemsUtil::lists().getCommoditySelectItems());
  }
  // Lets queued events run first; a message still on its way would otherwise be missed by the
  // check below.
  ui::settle();
  EXPECT_TRUE(bridge->messages().empty()) << "a failed load leaves the hand-back to the set-up alert";
}

TEST_F(TurnDateState, OrderLikeCachesKeepOneRowPerNumberHighestFirstFromTheFirstBatch) {
  auto live = state();
  // The numbers are chosen to tell numeric from text order: as text "98" would come before "102",
  // but 102 has to be first.
  live->cacheOrderArray(orderBookRows(&Order::orderNumber, {"98", "102"}));
  auto again = orderBookRows(&Order::orderNumber, {"98"});
  again[0].orderStatus = "5";
  live->cacheOrderArray(again);
  EXPECT_EQ(orderBookKeys(live->orderArray(), &Order::orderNumber), (std::vector<std::string>{"102", "98"}));
  EXPECT_EQ((*live->orderArray())[1].orderStatus, "5") << "replaced in place, no second 98";

  using Condition = QV_TurnDateConditionOrderQueryRepRecVO;
  // The first batch arrives unsorted and is already put in order, 5, 9, 7 becoming 9, 7, 5. The
  // later 8 then goes between 9 and 7 instead of to an end.
  live->cacheConditionOrderArray(orderBookRows(&Condition::orderNumber, {"5", "9", "7"}));
  EXPECT_EQ(orderBookKeys(live->conditionOrderArray(), &Condition::orderNumber),
            (std::vector<std::string>{"9", "7", "5"}));
  live->cacheConditionOrderArray(orderBookRows(&Condition::orderNumber, {"8"}));
  EXPECT_EQ(orderBookKeys(live->conditionOrderArray(), &Condition::orderNumber),
            (std::vector<std::string>{"9", "8", "7", "5"}));
}

// A page is filed in front of the kept trades with flag 1 or 0 and behind them with -1. Pages may
// overlap the kept ones: 31, 30 in front of 30, 29, 28 gives 31, 30, 29, 28, with 30 kept once and
// its repeat logged.
TEST_F(TurnDateState, TradesAreKeptOncePerNumberWhicheverEndAPageIsFiledAt) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> page;
    std::int16_t flag;
    std::vector<std::string> expected;
    std::size_t repeats;
  };
  const Case cases[] = {
      {"newer page", {"31", "30"}, 1, {"31", "30", "29", "28"}, 1},
      {"older page", {"28", "27"}, -1, {"30", "29", "28", "27"}, 1},
      {"newer page without REW", {"32", "31"}, 0, {"32", "31", "30", "29", "28"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto live = state();
    live->cacheTradeArray(orderBookRows(&Trade::tradeNumber, {"30", "29", "28"}), 1);
    // Set after the first batch, so just the repeats of the second page are counted.
    const testsupport::LogMark mark;
    live->cacheTradeArray(orderBookRows(&Trade::tradeNumber, c.page), c.flag);
    EXPECT_EQ(orderBookKeys(live->tradeArray(), &Trade::tradeNumber), c.expected);
    EXPECT_EQ(mark.count("重复成交号＝"), c.repeats);
  }
  // Both pages in turn: 31 to 27, each repeat logged once.
  auto live = state();
  live->cacheTradeArray(orderBookRows(&Trade::tradeNumber, {"30", "29", "28"}), 1);
  const testsupport::LogMark mark;
  live->cacheTradeArray(orderBookRows(&Trade::tradeNumber, {"31", "30"}), 1);
  live->cacheTradeArray(orderBookRows(&Trade::tradeNumber, {"28", "27"}), -1);
  EXPECT_EQ(orderBookKeys(live->tradeArray(), &Trade::tradeNumber),
            (std::vector<std::string>{"31", "30", "29", "28", "27"}));
  // The two repeats are 30, from the newer page, and 28, from the older one.
  EXPECT_EQ(mark.count("重复成交号＝"), 2u);
}

// The update time belongs to the stored lists: it tells how far they reach. A state that came up
// with the time but without the rows, or with another trader's time, would ask for changes it
// cannot apply.
TEST_F(TurnDateState, UpdateTimesAreKeptPerTraderWithTheDaysLists) {
  auto live = loaded();
  live->cacheOrderArray(orderBookRows(&Order::orderNumber, {"1", "2", "3", "4", "5", "6"}));
  live->setOrderLastUpdateTime(55);
  // Ending the state leaves the day's order file behind, and the load two lines on reads the 55
  // back from it.
  endState();
  EXPECT_TRUE(std::filesystem::exists(dayFile("orderBuffer")));
  EXPECT_EQ(loaded()->orderLastUpdateTime(), 55);

  auto other = state(kOtherTrader, otherSession());
  other->initData();
  EXPECT_EQ(other->orderLastUpdateTime(), 0) << "another trader's time stays apart";
  EXPECT_TRUE(other->orderArray()->empty());
}

// Delivery quotations differ from the orders, whose update time survives a reload: here rows and
// time go back to empty and 0 together, so the next query starts from the beginning.
TEST_F(TurnDateState, EveryLoadAndNewDayStartsWithoutDeliveryQuotations) {
  using Quote = QV_TurnDateDelayHqQueryRepRecVO;
  auto live = loaded();
  live->cacheDelayHQArray(orderBookRows(&Quote::commodityID, {"0301"}));
  live->setDelayHQLastUpdateTime(9);
  live->initData();
  EXPECT_TRUE(live->delayHQArray()->empty()) << "the same trader and day";
  EXPECT_EQ(live->delayHQLastUpdateTime(), 0);

  // Filled a second time because the reload has just emptied them; otherwise the new-day check
  // would pass without testing anything.
  live->cacheDelayHQArray(orderBookRows(&Quote::commodityID, {"0301"}));
  live->setDelayHQLastUpdateTime(9);
  // The server changes its day and the state learns of it from the next poll, with no new load.
  orderBook->setTradeDay("20240103");
  nextPoll();
  ASSERT_EQ(live->curTradeDay(), "20240103");
  EXPECT_TRUE(live->delayHQArray()->empty()) << "a new trade day";
  EXPECT_EQ(live->delayHQLastUpdateTime(), 0);
}

TEST_F(TurnDateState, ALoadDeletesOnlyThisModulesFilesOfOtherDays) {
  const auto old = dayFile("tradeBuffer", kTrader, "20240101");
  // The same kind of file and the same old day, under another module's prefix, so the prefix is
  // what has to save it.
  const auto timeBargain = platform::paths::buffer() / "Timebargain+4+1001+100100001+tradeBuffer+20240101";
  // Without the directory the streams below would fail silently, and the check that the old file
  // is gone would pass for a file that never existed.
  std::filesystem::create_directories(platform::paths::buffer());
  for (const auto& path : {old, timeBargain}) std::ofstream(path) << "{}";
  loaded();
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(timeBargain)) << "the time-bargain module's files stay";
}

}  // namespace
