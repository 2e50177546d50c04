/*
 * Checks how answers are merged into the quotation cache, which entry goes when the table is full,
 * and that data already handed to readers stays as it was. Answers enter through the store, which
 * merges them into Quotation_Caches; readers take shared snapshots and must fetch again to see
 * later merges. Quotation_BillList is tested by itself first. The last two tests run the whole
 * path, one with its own receiver thread and one with the feed connected to a loopback server.
 * Deals are stored only while a detail screen is set, so a test that needs them sets one first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/MemoryData/Quotation_BillList.h"
#include "QV_Quotation/MemoryData/Quotation_Caches.h"
#include "StoreFixture.h"
#include "platform/foundation/Dispatch.h"
#include "quotation/QuotationServer.h"
#include "support/Pump.h"

using namespace std::chrono_literals;

namespace {

Quotation_CommodityInfo cacheKey(int i) { return Quotation_CommodityInfo("M", "C" + std::to_string(i)); }

// Puts in a new quote object instead of changing the one held. Entries given to readers share that
// object through its pointer, and an edit in place would show through to them.
bool setQuote(Quotation_Caches& caches, const Quotation_CommodityInfo& k, float price) {
  return caches.updateCommodity(k, [&](Quotation_CommodityData& d) {
    auto quote = std::make_shared<Quotation_Quote>();
    quote->curPrice = price;
    d.quote = quote;
    return true;
  }) != nullptr;
}

// The date is what bars are merged by, and the close price tells an old bar from the one that
// replaces it.
Quotation_KLineData cacheBar(std::int64_t date, float close) {
  Quotation_KLineData b;
  b.date = date;
  b.closePrice = close;
  return b;
}

}  // namespace

// The time of the last merge decides which entry goes, not the order of insertion. Entries 0 to 49
// are stamped at seconds 0 to 49 and entry 0 again at second 50, so adding entry 50 drops entry 1.
TEST(QuotationCacheTest, EntriesBeyondTheBoundEvictTheLeastRecentlyMerged) {
  // Moved by hand, so the stamps are distinct and their order does not depend on how fast the loop
  // runs.
  auto clock = std::make_shared<platform::ManualClock>();
  Quotation_Caches caches(clock);
  for (int i = 0; i < 50; ++i) {
    setQuote(caches, cacheKey(i), 1);
    clock->advance(1s);
  }
  // Entry 0 is the oldest but merged again: entry 1 becomes the stalest.
  setQuote(caches, cacheKey(0), 2);
  const Quotation_CommodityInfo viewed = cacheKey(2);
  caches.updateCommodity(cacheKey(50), [](Quotation_CommodityData&) { return true; }, true, &viewed);

  const auto table = caches.commodityDataTable();
  EXPECT_EQ(table->size(), Quotation_Caches::kMaxCommodityEntries);
  EXPECT_FALSE(table->count(cacheKey(1)));
  EXPECT_TRUE(table->count(cacheKey(0)));
  EXPECT_TRUE(table->count(cacheKey(50)));
  // Every merge stamps the entry.
  const auto entry = caches.getCommodityDataWithCommodityInfo(cacheKey(0));
  ASSERT_TRUE(entry && entry->lastUpdateTime);
  // The clock has not moved since entry 0 was merged the second time, so the stamp must match
  // exactly.
  EXPECT_EQ(*entry->lastUpdateTime, clock->now());

  // The commodity in view is never the one evicted, even when stalest.
  caches.updateCommodity(cacheKey(51), [](Quotation_CommodityData&) { return true; }, true, &viewed);
  // Entry 2, stamped at second 2, is now the oldest and would be next to go, but it was passed as
  // the viewed commodity.
  EXPECT_TRUE(caches.commodityDataTable()->count(viewed));
}

// An update replaces the entry and the table instead of editing them. What was taken before keeps
// price 1 and a single key, while a new lookup gives price 2.
TEST(QuotationCacheTest, SnapshotsDoNotChangeUnderTheirReaders) {
  Quotation_Caches caches;
  setQuote(caches, cacheKey(0), 1);
  const auto tableBefore = caches.commodityDataTable();
  const auto entryBefore = caches.getCommodityDataWithCommodityInfo(cacheKey(0));
  setQuote(caches, cacheKey(0), 2);
  setQuote(caches, cacheKey(1), 3);
  EXPECT_EQ(entryBefore->quote->curPrice, 1);
  EXPECT_EQ(tableBefore->size(), 1u);
  EXPECT_EQ(caches.getCommodityDataWithCommodityInfo(cacheKey(0))->quote->curPrice, 2);
}

// Bars merge by date and the later answer wins: dates 1 to 3 followed by 3 and 4 give four bars,
// with close 9 on date 3. Bills go the other way and keep the cached one.
TEST_F(QuotationStoreTest, KLineAnswerReplacesBarsOfTheSameDate) {
  store->initializeData();
  const Quotation_CommodityInfo k("M", "C");
  const auto answer = [&](std::vector<Quotation_KLineData> bars, std::int16_t fileNo) {
    auto a = std::make_shared<Quotation_KLineResponseVO>();
    a->commodityInfo = k;
    a->kLineType = 0;
    a->preFileNO = fileNo;
    a->kLineDataArray = std::move(bars);
    return a;
  };
  deliver(answer({cacheBar(1, 1), cacheBar(2, 1), cacheBar(3, 1)}, 7));
  // Taken before the second answer, so it shows whether that merge writes into a list somebody
  // already holds.
  const auto held = store->getCommodityDataWithCommodityInfo(k)->dayKLine;
  deliver(answer({cacheBar(3, 9), cacheBar(4, 9)}, 5));

  const auto entry = store->getCommodityDataWithCommodityInfo(k);
  ASSERT_TRUE(entry && entry->dayKLine);
  EXPECT_EQ(*entry->dayKLine, (std::vector<Quotation_KLineData>{cacheBar(1, 1), cacheBar(2, 1), cacheBar(3, 9), cacheBar(4, 9)}));
  EXPECT_EQ(held->size(), 3u);  // a reader's list is never changed
  EXPECT_EQ(entry->preDayKLineFileNo, 7);  // set once, from the first answer naming one
}

namespace {
Quotation_BillData billNumbered(std::int32_t num, float price = 1) {
  Quotation_BillData b;
  b.num = num;
  b.curPrice = price;
  b.totalAmount = num * 10;
  return b;
}
std::vector<std::int32_t> billListNums(const Quotation_BillList& bills) {
  std::vector<std::int32_t> nums;
  for (const auto& b : bills) nums.push_back(b.num);
  return nums;
}
}  // namespace

// Ten answers of 100 bills must give the same list as one answer of 1000. The prices repeat every
// 13 bills, out of step with the hundreds, so a block put in the wrong place shows up in the
// comparison.
TEST(QuotationBillListTest, AnswersOfAHundredEqualOneMergeAndSnapshotsNeverChange) {
  std::vector<Quotation_BillData> day;
  for (int n = 1; n <= 1000; ++n) day.push_back(billNumbered(n, static_cast<float>(n % 13)));
  std::shared_ptr<const Quotation_BillList> stepwise;
  std::vector<std::shared_ptr<const Quotation_BillList>> snapshots;
  for (std::size_t from = 0; from < day.size(); from += 100) {
    stepwise = Quotation_BillList::merged(
        stepwise, std::vector<Quotation_BillData>(day.begin() + static_cast<long>(from),
                                                  day.begin() + static_cast<long>(from + 100)));
    // Keeping all ten lists alive lets the checks below notice a later merge that changes an
    // earlier list.
    snapshots.push_back(stepwise);
  }
  const auto once = Quotation_BillList::merged(nullptr, day);
  ASSERT_EQ(stepwise->size(), 1000u);
  EXPECT_EQ(billListNums(*stepwise), billListNums(*once));
  for (std::size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ((*stepwise)[i].curPrice, day[i].curPrice);
    EXPECT_EQ((*stepwise)[i].totalAmount, day[i].totalAmount);
  }
  // Each snapshot still shows what it had.
  for (std::size_t k = 0; k < snapshots.size(); ++k) {
    EXPECT_EQ(snapshots[k]->size(), 100 * (k + 1));
    EXPECT_EQ(snapshots[k]->back().num, static_cast<std::int32_t>(100 * (k + 1)));
  }
  // Adding to an older snapshot leaves the newer ones alone.
  const auto forked = Quotation_BillList::merged(snapshots[0], {billNumbered(5000)});
  EXPECT_EQ(forked->size(), 101u);
  EXPECT_EQ(forked->back().num, 5000);
  // Index 100 is the first place past the end of snapshots[0], and the fork has bill 5000 there.
  // If the lists shared that place for writing, bill 101 would be lost from this snapshot and from
  // the newest one.
  EXPECT_EQ((*snapshots[1])[100].num, 101);
  EXPECT_EQ((*stepwise)[100].num, 101);
}

// Bills merge by number, whatever order they come in, and the first one seen for a number stays.
// Bill 5 keeps its cached price 7 over 9, and of the two bills 6 the first, at the default price
// 1, wins over 8.
TEST(QuotationBillListTest, BillsAmongTheCachedOnesMergeByNumber) {
  const auto cached = Quotation_BillList::merged(
      nullptr, {billNumbered(1), billNumbered(2), billNumbered(3), billNumbered(5, 7)});
  // 5 is cached: the cached bill stays; a repeat within the answer is dropped.
  const auto merged = Quotation_BillList::merged(
      cached, {billNumbered(4), billNumbered(5, 9), billNumbered(6), billNumbered(6, 8)});
  EXPECT_EQ(billListNums(*merged), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ((*merged)[4].curPrice, 7);
  EXPECT_EQ((*merged)[5].curPrice, 1);
  // Out of order, and nothing new at all.
  EXPECT_EQ(billListNums(*Quotation_BillList::merged(merged, {billNumbered(8), billNumbered(7)})),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(billListNums(*Quotation_BillList::merged(merged, {billNumbered(2)})), billListNums(*merged));
  EXPECT_EQ(billListNums(*Quotation_BillList::merged(merged, {})), billListNums(*merged));
  // No list and no bills still give an empty list, not a null pointer.
  EXPECT_TRUE(Quotation_BillList::merged(nullptr, {})->empty());
}

// The same answer is delivered twice. Without a detail screen it does not even create a cache
// entry; with one, its three bills are stored, and the list may start at a number other than 1.
TEST_F(QuotationStoreTest, BillsAreKeptOnlyWhileADetailScreenIsOpen) {
  store->initializeData();
  auto bills = std::make_shared<Quotation_BillDataResponseVO>();
  bills->marketID = "M";
  bills->commodityID = "C";
  for (int num : {4, 5, 6}) {
    Quotation_BillData b;
    b.num = num;
    bills->billDataArray.push_back(b);
  }
  deliver(bills);
  EXPECT_EQ(store->getCommodityDataWithCommodityInfo(Quotation_CommodityInfo("M", "C")), nullptr);

  // It has no chart view to offer: that a screen is set is enough for bills to be stored.
  struct Detail : Quotation_CommodityDetailScreen {
    Quotation_ChartView* getCurMainView() override { return nullptr; }
  };
  const auto detail = std::make_shared<Detail>();
  store->setCommodityDetailVC(detail);
  deliver(bills);
  const auto entry = store->getCommodityDataWithCommodityInfo(Quotation_CommodityInfo("M", "C"));
  ASSERT_TRUE(entry && entry->billDataArray);
  EXPECT_EQ(entry->billDataArray->size(), 3u);
}

// The receive thread merges while the main thread reads snapshots and runs
// the posted repaints and notifications (run under ThreadSanitizer).
TEST_F(QuotationStoreTest, ReceiveThreadMergesWhileMainReadsSnapshots) {
  store->initializeData();
  // Reports the same page code that is passed to setDetailChartState() below, so the screen and
  // the store agree on the chart being shown.
  struct Page : Quotation_ChartPage {
    unsigned currentPage() const override { return Quotation_PageCode::kMinLine; }
    void threadClose() override {}
    void resetThread() override {}
  };
  struct View : Quotation_ChartView {
    Page page;
    // A plain int will do, since repaints are posted to the main thread and run inside the pump
    // calls, on the thread that reads the count.
    int repaints = 0;
    void repaint() override { ++repaints; }
    Quotation_ChartPage* mainGraph() override { return &page; }
  };
  struct Detail : Quotation_CommodityDetailScreen {
    View view;
    Quotation_ChartView* getCurMainView() override { return &view; }
  };
  const auto detail = std::make_shared<Detail>();
  store->setCommodityDetailVC(detail);
  const Quotation_CommodityInfo k("M", "C1");
  store->setCurCommodityInfo(k);
  store->setDetailChartState(Quotation_PageCode::kMinLine, 0);

  std::atomic<bool> done{false};
  std::thread receiver([&] {
    for (int i = 0; i < 600; ++i) {
      // The ids go round 60 commodities, more than the table may hold, so entries are evicted
      // while the main thread reads. C1 is the current commodity and is merged again in each
      // round, so it stays and gathers its bills.
      store->processResponseVO(quoteAnswer("M", "C" + std::to_string(i % 60), static_cast<float>(i)));
      auto minutes = std::make_shared<Quotation_MinDataResponseVO>();
      minutes->marketID = "M";
      minutes->commodityID = "C1";
      minutes->minDataArray.resize(1);
      // Runs from 90000 to 95900 and then starts over, so later rounds bring minutes that were
      // already delivered.
      minutes->minDataArray[0].tradeTime = 90000 + (i % 60) * 100;
      store->processResponseVO(minutes);
      auto bills = std::make_shared<Quotation_BillDataResponseVO>();
      bills->marketID = "M";
      bills->commodityID = "C1";
      bills->isJoinCalculate = true;
      bills->billDataArray.resize(1);
      // The numbers 0 to 599 are all different, so no bill is dropped as a repeat and the final
      // count has to be 600.
      bills->billDataArray[0].num = i;
      store->processResponseVO(bills);
    }
    done = true;
  });
  std::size_t reads = 0;
  while (!done) {
    const auto table = store->caches().commodityDataTable();
    // table holds a share of the snapshot for the whole loop, so the receiver may put a newer
    // table in place without pulling this one away.
    for (const auto& [id, entry] : *table) {
      if (entry->quote) reads += entry->quote->curPrice >= 0 ? 1 : 0;
      // Reads the newest bill while the receiver appends past it.
      if (entry->billDataArray && !entry->billDataArray->empty())
        reads += entry->billDataArray->back().num >= 0 ? 1 : 0;
    }
    testsupport::pumpFor(1ms);
  }
  // From here on the receiver merges nothing more, so the sizes checked below are final.
  receiver.join();
  // A repaint can still be waiting in the main queue at this point, so the queue is pumped before
  // the count is given up on.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->view.repaints > 0; }));
  EXPECT_GT(reads, 0u);
  EXPECT_LE(store->caches().commodityDataTable()->size(), Quotation_Caches::kMaxCommodityEntries);
  const auto entry = store->getCommodityDataWithCommodityInfo(k);
  ASSERT_TRUE(entry && entry->billDataArray);
  EXPECT_EQ(entry->billDataArray->size(), 600u);
}

// End to end against the loopback quotation server: the feed's own receive
// thread fills the caches while the main thread reads them.
TEST_F(QuotationStoreTest, FeedFillsTheCachesFromTheLoopbackServer) {
  sim::QuotationServer server;
  server.start();
  // Short intervals keep the test quick: after the connection is cut below, the feed tries again
  // every 20 ms. They are handed over before initializeData(), which makes the feed.
  Quotation_FeedSettings settings;
  settings.connectTimeout = 2s;
  settings.reconnectInterval = 20ms;
  settings.streamSettle = 1ms;
  store->setFeedSettings(settings);
  Quotation_MarketLists lists;
  lists.hqMarketIDSet = {"01", "02"};
  Quotation_MarketInformation market;
  market.marketID = "T1";
  market.hqi = "1|01;3|02";
  lists.hqMarketInfoArray.push_back(market);
  store->setMarketLists(lists);
  store->initDataWithIP(server.host(), server.port(), 80);
  store->initializeData();
  ASSERT_TRUE(store->startThread());

  ASSERT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }));
  // The test filled in only the hqi text. The issue list with 01 comes from its entry 1|01 and is
  // there once the connection counts as up.
  EXPECT_EQ(store->marketLists()->issueMarket, (std::vector<std::string>{"01"}));
  store->setCurMarketID("01");
  for (int i = 0; i < 5; ++i) {  // the send queue keeps the newest 20
    auto request = std::make_shared<Quotation_QuoteRequestVO>();
    request->commodityInfo = Quotation_CommodityInfo("01", "0101");
    store->askForData(request);
  }
  const Quotation_CommodityInfo k("01", "0101");
  // Quote, properties, trade sections and market date are separate pieces of the cache, so the
  // wait ends only when all of them are there, in whatever order they came.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    const auto entry = store->getCommodityDataWithCommodityInfo(k);
    const auto properties = store->caches().commodityPropertyTable();
    const auto record = store->caches().marketData("01");
    return entry && entry->quote && !properties->empty() && record && !record->tradeSectionArray.empty() &&
           record->date > 0;
  })) << "types sent: " << ::testing::PrintToString(server.receivedTypes());
  EXPECT_EQ(store->getCommodityDataWithCommodityInfo(k)->quote->commodityID, "0101");

  // The connection closing clears the flag until the next market list. The
  // reconnection's market list is held back meanwhile: with it the flag could
  // come back between two looks and the cleared state would go unseen.
  server.holdGreeting(true);
  server.closeConnections();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return !store->isConnectSuccessful(); }));
  server.releaseGreeting();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }));
  // The store goes before the server, since its feed reconnects by itself and would go on trying
  // against a server that is shutting down.
  store->dispose();
  store.reset();
  server.stop();
}
