/*
 * Drives the module store from the outside: answers go in through deliver(), and the tests look at
 * the caches, the queued requests, the stored settings, the notifications and the repaints that
 * come out. The send thread is not started, so queued requests stay in the queue and
 * pendingTypes() shows everything asked for so far, in order. Notifications and repaints arrive
 * later on the main thread, so the tests pump the main loop until the expected count is reached,
 * or for a fixed time when nothing should happen.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "StoreFixture.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Pump.h"

using namespace std::chrono_literals;

namespace {

constexpr int kSectionsType = Quotation_TradeSectionRequestVO::kProtocolType;
constexpr int kProperties = Quotation_CommodityPropertyRequestVO::kProtocolType;
constexpr int kDateTime = Quotation_DateTimeRequestVO::kProtocolType;

// Counts the notifications of one name and where they were delivered.
struct NotificationLog {
  // The observer captures `this`, so a log has to stay where it was built; the atomic members
  // already rule out copying it.
  explicit NotificationLog(const char* name)
      : token(platform::NotificationCenter::defaultCenter().addObserver(name, [this](const platform::Notification&) {
          ++count;
          if (!platform::dispatch::isMainThread()) ++offMain;
        })) {}
  // The counters are atomic because the callback also has to count correctly when it is delivered
  // off the main thread, which is the very case offMain records.
  std::atomic<int> count{0};
  std::atomic<int> offMain{0};
  // Declared last: the counters exist before the observer is registered, and the token is
  // destroyed before them.
  platform::ObserverToken token;
};

}  // namespace

TEST_F(QuotationStoreTest, AddressChecksKeepTheFormerAddress) {
  struct Case {
    std::optional<std::string> ip;
    std::int64_t port;
    std::int64_t httpPort;
    bool accepted;
  };
  // The rows sit on the edges of the port range: 65535 passes, while 65536 and -1 refuse the whole
  // address, and the HTTP port is held to the same upper limit. A missing address and an empty one
  // are refused alike.
  const Case cases[] = {
      {"10.0.0.1", 65535, 80, true}, {"10.0.0.1", 65536, 80, false}, {"10.0.0.1", -1, 80, false},
      {"10.0.0.1", 80, 65536, false}, {std::nullopt, 80, 80, false}, {"", 80, 80, false},
  };
  for (const Case& c : cases) {
    // Each row gets a new store; otherwise an address accepted by an earlier row would still be
    // there and make a refused one look accepted.
    store->dispose();
    store = Quotation_MemoryData::GetInstance();
    store->initDataWithIP(c.ip, c.port, c.httpPort);
    EXPECT_EQ(store->socketIP().has_value(), c.accepted) << c.port << " " << c.httpPort;
    if (c.accepted) {
      EXPECT_EQ(store->socketPort(), c.port);
      // No scheme given: history files go over https.
      EXPECT_EQ(store->httpURLPath(), "https://10.0.0.1:" + std::to_string(c.httpPort));
    }
  }
}

TEST_F(QuotationStoreTest, HistoryAddressesAreBuiltByTheCheckingBuilder) {
  struct Case {
    std::optional<std::string> httpType;
    std::string ip;
    std::int64_t httpPort;
    std::optional<std::string> socketIP;  // what the store keeps
    std::string httpURLPath;
  };
  // Two kinds of refusal are told apart. HTTP port 65536 leaves both results empty, while a bad
  // scheme or host keeps the socket address and only empties the history URL. IPv6 addresses get
  // brackets in the URL but not in socketIP, and the scheme comes out in lower case.
  const Case cases[] = {
      {"http", "10.0.0.1", 8080, "10.0.0.1", "http://10.0.0.1:8080"},
      {"http", "::1", 8081, "::1", "http://[::1]:8081"},
      {std::nullopt, "2001:db8::7", 443, "2001:db8::7", "https://[2001:db8::7]:443"},
      {"HTTPS", "quote.example.com", 443, "quote.example.com", "https://quote.example.com:443"},
      {"http", "10.0.0.1", 65536, std::nullopt, ""},  // a bad port refuses the address
      {"ftp", "10.0.0.1", 80, "10.0.0.1", ""},         // a bad scheme: no history files
      {"http", "h/../x", 80, "h/../x", ""},            // not a host
  };
  for (const Case& c : cases) {
    store->dispose();
    store = Quotation_MemoryData::GetInstance();
    // Works on a copy of the start data and sets it back before initDataWithIP(), so that the
    // scheme is in place when the URL is built.
    Quotation_StartData data = *store->startData();
    data.httpType = c.httpType;
    store->setStartData(data);
    // Socket port 1 is valid in every row, so the outcome depends on the scheme, the host and the
    // HTTP port alone.
    store->initDataWithIP(c.ip, 1, c.httpPort);
    EXPECT_EQ(store->socketIP(), c.socketIP) << c.ip;
    EXPECT_EQ(store->httpURLPath(), c.httpURLPath) << c.ip;
  }
}

TEST_F(QuotationStoreTest, CurrentMarketAsksForWhatItLacksInOrder) {
  store->initializeData();
  store->setCurMarketID("M");
  // An empty store lacks all three, so this is the full list: sections, then dictionary, then
  // date. Comparing whole vectors checks the order and also that nothing is asked for twice.
  EXPECT_EQ(pendingTypes(), (std::vector<int>{kSectionsType, kProperties, kDateTime}));
  EXPECT_EQ(store->curMarketID(), "M");
}

TEST_F(QuotationStoreTest, CodeTableIsAskedForOnlyWhatChangedOnceItArrived) {
  store->initializeData();
  auto sections = std::make_shared<Quotation_TradeSectionResponseVO>();
  sections->marketID = "M";
  // One default section is enough: the store only has to see that the market's section list is no
  // longer empty.
  sections->tradeSetionArray.resize(1);
  deliver(sections);
  auto date = std::make_shared<Quotation_DateTimeResponseVO>();
  date->marketID = "M";
  date->date = 20240105;
  date->time = 93000;
  deliver(date);

  // Sections and date known, dictionary not yet: only the dictionary is asked for.
  store->setCurMarketID("M");
  EXPECT_EQ(pendingTypes(), (std::vector<int>{kProperties}));
  ASSERT_TRUE(store->codeTableMarket());
  // The stamp stays 0 until a table has arrived; the date answer above does not set it, although
  // it carries the same date.
  EXPECT_EQ(store->codeTableMarket()->preGetCommodityPropertyDate, 0);

  auto table = std::make_shared<Quotation_CommodityPropertyResponseVO>();
  table->date = 20240105;
  // One minute later than the date answer's 93000, so the check on 93100 below proves that the
  // stamp comes from the table.
  table->time = 93100;
  table->commodityPropertyArray.resize(1);
  table->commodityPropertyArray[0].marketID = "M";
  table->commodityPropertyArray[0].commodityID = "C";
  deliver(table);

  // The periodic request now carries the table's stamp, and coming back to the
  // market asks for nothing.
  const auto market = store->codeTableMarket();
  ASSERT_TRUE(market);
  EXPECT_EQ(market->preGetCommodityPropertyDate, 20240105);
  EXPECT_EQ(market->preGetCommodityPropertyTime, 93100);
  store->setCurMarketID("M");
  // The one entry is still the request from the first visit, as nothing drains the queue; a second
  // request would make the list longer.
  EXPECT_EQ(pendingTypes(), (std::vector<int>{kProperties}));
  EXPECT_TRUE(store->caches().commodityProperty(Quotation_CommodityInfo("M", "C")));
}

TEST_F(QuotationStoreTest, DisposedStoreIsNeverRecreatedByItsLateCallers) {
  store->initializeData();
  // This extra reference keeps the disposed store alive, as a late caller would, so that its
  // methods can still be called after dispose().
  const auto old = store;
  // Held separately as well, to see that dispose() reaches the colours even while someone else
  // still owns them.
  const std::shared_ptr<Quotation_RHColor> color = old->rhColor();
  ASSERT_NE(color, nullptr);
  old->dispose();
  EXPECT_EQ(Quotation_MemoryData::current(), nullptr);
  EXPECT_TRUE(color->isDisposed());
  EXPECT_EQ(old->feed(), nullptr);

  // A late answer for the old store changes nothing and makes no new store.
  old->processResponseVO(quoteAnswer("M", "C"));
  EXPECT_EQ(old->getCommodityDataWithCommodityInfo(Quotation_CommodityInfo("M", "C")), nullptr);
  EXPECT_EQ(Quotation_MemoryData::current(), nullptr);
  // A disposed store refuses to start a feed again; only a new GetInstance() leads to a running
  // store.
  EXPECT_FALSE(old->startThread());

  // The next start makes a fresh, empty store.
  store = Quotation_MemoryData::GetInstance();
  EXPECT_NE(store, old);
  EXPECT_FALSE(store->socketIP());
  EXPECT_EQ(store->feed(), nullptr);
  EXPECT_TRUE(store->caches().marketDataTable()->empty());
}

TEST_F(QuotationStoreTest, MyCommodityGettersReturnCopies) {
  Quotation_MyCommodityQuote row;
  row.marketID = "M";
  row.commodityID = "C";
  store->setMyQuoteCommodityArray({row});
  auto copy = store->myQuoteCommodityArray();
  // Emptying the returned vector must not touch the store's own list, which still has its one row
  // below.
  copy.clear();
  EXPECT_EQ(store->myQuoteCommodityArray().size(), 1u);
}

// Adds start(), which sets up the user and the market mapping. It has to run before
// marketListAnswer() is delivered, because the first market list is matched against that mapping.
class QuotationMarketListTest : public QuotationStoreTest {
 protected:
  void start(std::vector<Quotation_MarketInformation> markets, const std::string& signalMarketID = "-1") {
    Quotation_StartData data;
    data.userID = user;
    data.signalMarketID = signalMarketID;
    store->setStartData(data);
    Quotation_MarketLists lists;
    for (auto& m : markets) {
      // Collects the quotation markets named in each mapping by plain substring search, so test
      // IDs must not occur inside one another. "1|A;7|B;3|Z;x" yields A, B and Z.
      for (const char* id : {"99992", "A", "B", "C", "Z"})
        if (m.hqi && m.hqi->find(id) != std::string::npos) lists.hqMarketIDSet.insert(id);
      lists.hqMarketInfoArray.push_back(m);
    }
    store->setMarketLists(lists);
  }
  static Quotation_MarketInformation market(const std::string& id, const std::string& hqi) {
    Quotation_MarketInformation m;
    m.marketID = id;
    m.hqi = hqi;
    return m;
  }
};

TEST_F(QuotationMarketListTest, FirstListRewritesTheMappingToKnownMarkets) {
  // Mode 7 of B takes the mode of B's market type (3: quote); Z is unknown to the server.
  start({market("T1", "1|A;7|B;3|Z;x"), market("T2", "4|C")});
  // Z is put in on purpose: the mapping knows it but the server's list below does not, so it has
  // to disappear from the display list.
  Quotation_StoreSettings::setDisplayMarket("3", {"Z", "B"});
  NotificationLog connected(quotation_notifications::kSocketConnect);

  // The market types decide the trade modes: A has type 2 and lands in the issue list, B has type
  // 3 and lands in the quote list, C has type 1 and lands in the time-bargain list.
  deliver(marketListAnswer({{"A", 2}, {"B", 3}, {"C", 1}}));

  const auto lists = store->marketLists();
  EXPECT_EQ(lists->issueMarket, (std::vector<std::string>{"A"}));
  EXPECT_EQ(lists->quoteMarket, (std::vector<std::string>{"B"}));
  EXPECT_EQ(lists->timebargainMarket, (std::vector<std::string>{"C"}));
  ASSERT_EQ(lists->hqMarketInfoArray.size(), 2u);
  // Only "7|B" is rewritten, to "3|B". The entry for the unknown Z and the malformed "x" stay as
  // they were, and backupsHqi keeps the whole text from before the rewrite.
  EXPECT_EQ(lists->hqMarketInfoArray[0].hqi, "1|A;3|B;3|Z;x");
  EXPECT_EQ(lists->hqMarketInfoArray[0].backupsHqi, "1|A;7|B;3|Z;x");
  // One legal record per matching entry.
  ASSERT_EQ(lists->allLegalMarketArray.size(), 3u);
  // The records follow the mapping: A and B from T1 come first, so index 2 is C's record under T2.
  EXPECT_EQ(lists->allLegalMarketArray[2].marketID, "T2");
  // The quote display list loses the market the server does not know.
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("3"), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(store->isConnectSuccessful());
  EXPECT_TRUE(testsupport::pumpUntil([&] { return connected.count == 1; }));
  EXPECT_EQ(connected.offMain, 0);

  // A reconnection refreshes the market records only.
  Quotation_StoreSettings::setDisplayMarket("3", {"Z", "B"});
  deliver(marketListAnswer({{"A", 2}, {"B", 3}, {"C", 1}, {"D", 3}}));
  EXPECT_EQ(store->marketLists()->hqMarketInfoArray[0].hqi, "1|A;3|B;3|Z;x");
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("3"), (std::vector<std::string>{"Z", "B"}));
  EXPECT_TRUE(store->caches().marketData("D"));
  EXPECT_TRUE(testsupport::pumpUntil([&] { return connected.count == 2; }));
}

TEST_F(QuotationMarketListTest, IndexMarketGoesFirstOnce) {
  start({market("T1", "1|A;1|99992")});
  // The saved list lacks the index market, so the first market list has to put "99992" in front of
  // "A" and set the flag that this has been done.
  Quotation_StoreSettings::setDisplayMarket("1", {"A"});
  deliver(marketListAnswer({{"A", 2}, {"99992", 2}}));
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("1"), (std::vector<std::string>{"99992", "A"}));
  EXPECT_TRUE(Quotation_StoreSettings::getIndexFlag());

  // The user removes it; a later start does not put it back.
  Quotation_StoreSettings::setDisplayMarket("1", {"A"});
  // The new store is started with the same `user`, so the saved display list and the index flag
  // carry over. The flag is what keeps "99992" out this time.
  store->dispose();
  store = Quotation_MemoryData::GetInstance();
  start({market("T1", "1|A;1|99992")});
  deliver(marketListAnswer({{"A", 2}, {"99992", 2}}));
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("1"), (std::vector<std::string>{"A"}));
}

TEST_F(QuotationMarketListTest, SingleMarketStoresTheWholeModeList) {
  // With "A" as the signal market, the saved choice {"B"} is replaced by every market of mode 3 in
  // the mapping, here A and B.
  start({market("T1", "3|A;3|B")}, "A");
  Quotation_StoreSettings::setDisplayMarket("3", {"B"});
  deliver(marketListAnswer({{"A", 3}, {"B", 3}}));
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("3"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(QuotationStoreTest, SortAnswerOfAnotherMarketIsDropped) {
  store->initializeData();
  store->setCurMarketID("M");
  NotificationLog reload(quotation_notifications::kPageShouldReload);
  const auto sorted = [](const std::string& market) {
    auto answer = std::make_shared<Quotation_SortResponseVO>();
    answer->sortArray.resize(1);
    answer->sortArray[0].marketID = market;
    return answer;
  };
  deliver(sorted("N"));
  deliver(std::make_shared<Quotation_SortResponseVO>());  // no rows
  // A notification that must not come can only be checked by giving it time: 50 ms of pumping
  // would deliver one that had been posted.
  testsupport::pumpFor(50ms);
  EXPECT_EQ(store->pageInfo()->sortResponseVO, nullptr);
  EXPECT_EQ(reload.count, 0);

  const auto mine = sorted("M");
  deliver(mine);
  // Compares pointers: the page keeps the very answer that was delivered, not a rebuilt one.
  EXPECT_EQ(store->pageInfo()->sortResponseVO, mine);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return reload.count == 1; }));
}

namespace {

// A detail screen whose chart page records what the feed did to it.
struct FakePage : Quotation_ChartPage {
  unsigned page = Quotation_PageCode::kMinLine;
  int closed = 0;
  int reset = 0;
  unsigned currentPage() const override { return page; }
  void threadClose() override { ++closed; }
  void resetThread() override { ++reset; }
};
struct FakeView : Quotation_ChartView {
  FakePage graph;
  int repaints = 0;
  bool offMain = false;
  void repaint() override {
    ++repaints;
    // Latches: one repaint off the main thread keeps this true, however many correct ones follow.
    offMain = offMain || !platform::dispatch::isMainThread();
  }
  Quotation_ChartPage* mainGraph() override { return &graph; }
};
// The view and its page are plain members, so the pointers handed out stay valid as long as the
// test holds the detail screen.
struct FakeDetail : Quotation_CommodityDetailScreen {
  FakeView view;
  Quotation_ChartView* getCurMainView() override { return &view; }
};

}  // namespace

TEST_F(QuotationStoreTest, ClearAnswerEmptiesCachesAndRestartsTheDetailChart) {
  store->initializeData();
  const auto detail = std::make_shared<FakeDetail>();
  store->setCommodityDetailVC(detail);
  store->setCurCommodityInfo(Quotation_CommodityInfo("M", "C"));
  auto sections = std::make_shared<Quotation_TradeSectionResponseVO>();
  sections->marketID = "M";
  sections->tradeSetionArray.resize(2);
  deliver(sections);
  deliver(quoteAnswer("M", "C"));
  // Makes sure there is something to lose; without it the empty table below would prove nothing.
  ASSERT_TRUE(store->getCommodityDataWithCommodityInfo(Quotation_CommodityInfo("M", "C")));

  auto clear = std::make_shared<Quotation_ClearResponseVO>();
  clear->marketID = "M";
  deliver(clear);

  EXPECT_TRUE(store->caches().commodityDataTable()->empty());
  // The market's record survives the clear answer; only its sections are dropped, which is why
  // they are asked for again.
  ASSERT_TRUE(store->caches().marketData("M"));
  EXPECT_TRUE(store->caches().marketData("M")->tradeSectionArray.empty());
  // The current market is set again and asks for what it lost (and never had).
  EXPECT_EQ(pendingTypes(), (std::vector<int>{kSectionsType, kProperties, kDateTime}));
  EXPECT_EQ(store->curMarketID(), "M");
  // On the main thread: the chart's refresh thread stops, then starts again a second later.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->view.graph.closed == 1; }));
  // Checked right after the stop was seen, well inside the one-second pause, so a restart that did
  // not wait would be caught here.
  EXPECT_EQ(detail->view.graph.reset, 0);
  // The limit of 3 s leaves room for the one-second delay before the restart.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->view.graph.reset == 1; }, 3s));
  EXPECT_FALSE(detail->view.offMain);
}

TEST_F(QuotationStoreTest, RepaintsRunOnMainForThePagesNamed) {
  store->initializeData();
  const auto detail = std::make_shared<FakeDetail>();
  store->setCommodityDetailVC(detail);
  const Quotation_CommodityInfo key("M", "C");
  store->setCurCommodityInfo(key);

  // A burst of quotes coalesces into few repaints, all on the main thread.
  for (int i = 0; i < 100; ++i) deliver(quoteAnswer("M", "C", static_cast<float>(i)));
  EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->view.repaints >= 1; }));
  // Lets repaints still under way land first; otherwise they would be counted against the K-line
  // answer below.
  testsupport::pumpFor(20ms);
  EXPECT_LT(detail->view.repaints, 100);
  EXPECT_FALSE(detail->view.offMain);

  // A K-line answer repaints the K-line page only.
  const int before = detail->view.repaints;
  auto bars = std::make_shared<Quotation_KLineResponseVO>();
  bars->commodityInfo = key;
  deliver(bars);
  testsupport::pumpFor(20ms);
  // The page is still the minute line, so the K-line answer for the same commodity must leave the
  // count alone.
  EXPECT_EQ(detail->view.repaints, before);
  detail->view.graph.page = Quotation_PageCode::kKLine;
  // The same answer again: only the page has changed, so the one extra repaint is due to the page
  // check.
  deliver(bars);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->view.repaints == before + 1; }));
}
