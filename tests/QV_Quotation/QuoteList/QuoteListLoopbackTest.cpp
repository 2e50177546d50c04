// The quotation tab against the loopback quotation server: real connection,
// feed threads and refresh thread. What a user sees when the connection
// breaks in its three ways and comes back, and that pushed answers are all
// merged.

#include <atomic>
#include <thread>

#include "QuoteListFixture.h"
#include "QV_Quotation/Thread/Quotation_Feed.h"
#include "quotation/QuotationServer.h"
#include "quotation/QuotationWriters.h"

using namespace std::chrono_literals;

namespace {

class QuoteListLoopbackTest : public QuoteListScreenTest {
 protected:
  void SetUp() override {
    QuoteListScreenTest::SetUp();
    server.start();
    Quotation_FeedSettings settings;
    settings.bufferMaxCount = 100000;
    settings.connectTimeout = 2s;
    settings.reconnectInterval = 20ms;
    settings.streamSettle = 1ms;
    settings.heartbeatInterval = 100ms;
    settings.silenceLimit = 400ms;
    tune(settings);
    store->setFeedSettings(settings);
    Quotation_MarketLists lists;
    lists.hqMarketIDSet = {"01"};
    Quotation_MarketInformation known;
    known.marketID = "1001";
    known.hqi = "1|01";
    lists.hqMarketInfoArray.push_back(known);
    store->setMarketLists(lists);
    startWith({"1"});
    Quotation_StoreSettings::setDisplayMarket("1", {"01"});
    store->initDataWithIP(server.host(), server.port(), 80);
    store->initializeData();
    ASSERT_TRUE(store->startThread());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }, 10s));
  }
  virtual void tune(Quotation_FeedSettings&) {}
  void TearDown() override {
    if (store) store->dispose();
    QuoteListScreenTest::TearDown();
    server.stop();
  }

  // The first row's price, or "" before there is a row.
  std::string firstPrice() const {
    auto* row = cell(0);
    return row ? row->shown("CurPrice").text : std::string();
  }
  bool rowsShown() {
    return testsupport::pumpUntil([&] { return cell(0) && cell(0)->shown("Name").text == "白银"; }, 10s);
  }
  // Moves every price and pushes the moved rows of each connection's window.
  bool pricesMove() {
    const std::string before = firstPrice();
    return testsupport::pumpUntil(
        [&] {
          server.market().tick();
          server.tickMarket();
          return firstPrice() != before && firstPrice() != "--";
        },
        10s);
  }
  // A sort request with a zero stamp and page 0 received since `from`.
  bool reasked(std::size_t from) {
    return testsupport::pumpUntil(
        [&] {
          const auto records = server.received();
          bool fresh = false, page = false;
          for (std::size_t i = from; i < records.size(); ++i) {
            const auto& request = records[i].request;
            if (!request) continue;
            if (const auto* sort = dynamic_cast<const Quotation_SortRequestVO*>(request.get()))
              fresh = fresh || (sort->date == 0 && sort->marketID == "01");
            if (const auto* set = dynamic_cast<const Quotation_SetPageRequestVO*>(request.get()))
              page = page || static_cast<std::int32_t>(set->curPage) == 0;
          }
          return fresh && page;
        },
        10s);
  }

  sim::QuotationServer server;
};

}  // namespace

TEST_F(QuoteListLoopbackTest, EveryBreakShowsTheNoticeThenAReaskThenMovingRows) {
  store->setAskforDataTimeSpace(-1);  // the server pushes
  show();
  ASSERT_TRUE(rowsShown());
  ASSERT_TRUE(pricesMove());

  struct Break {
    const char* name;
    std::function<void()> cause;
    std::function<void()> mend;
  };
  const Break breaks[] = {
      {"server stopped and restarted on its port", [&] { server.stop(); }, [&] { server.start(); }},
      {"server silent", [&] { server.setSilent(true); }, [&] { server.setSilent(false); }},
      {"a frame cut short",
       [&] {
         server.holdGreeting(true);  // keeps the new connection waiting, and the notice up
         server.cutFrame(true);
       },
       [&] { server.releaseGreeting(); }},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.name);
    b.cause();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return list().isFeedNoticeShown(); }, 10s));
    EXPECT_NE(firstPrice(), "--") << "the rows keep their last values";
    const std::size_t from = server.received().size();
    b.mend();
    EXPECT_TRUE(reasked(from));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !list().isFeedNoticeShown(); }, 10s));
    EXPECT_TRUE(pricesMove());
  }
}

// A server that keeps the connection but stops answering: the connection is
// given up only after long time-outs, but the notice shows once a request has
// waited for the stall limit, and goes as soon as answers come again, on the
// same connection.
class QuoteListStallTest : public QuoteListLoopbackTest {
 protected:
  void tune(Quotation_FeedSettings& settings) override {
    settings.receiveTimeout = 60s;
    settings.silenceLimit = 60s;
    settings.stallLimit = 300ms;
  }
};

TEST_F(QuoteListStallTest, AnUnansweringServerShowsTheNoticeUntilAnswersReturn) {
  store->setAskforDataTimeSpace(-1);
  show();
  ASSERT_TRUE(rowsShown());
  ASSERT_TRUE(pricesMove());
  const std::uint64_t generation = store->feed()->connection().generation();
  ASSERT_FALSE(list().isFeedNoticeShown());

  server.setSilent(true);
  const auto silentFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list().isFeedNoticeShown(); }, 10s));
  // The stall limit, one heartbeat to wait on and one check of the stall.
  EXPECT_LT(std::chrono::steady_clock::now() - silentFrom, 2s);
  EXPECT_TRUE(store->isFeedInterrupted());
  EXPECT_NE(firstPrice(), "--") << "the rows keep their last values";

  server.setSilent(false);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return !list().isFeedNoticeShown(); }, 10s));
  EXPECT_FALSE(store->isFeedInterrupted());
  EXPECT_EQ(store->feed()->connection().generation(), generation) << "no reconnection";
  EXPECT_TRUE(pricesMove());
}

TEST_F(QuoteListLoopbackTest, BackToBackPushesAreAllMerged) {
  store->setAskforDataTimeSpace(-1);
  show();
  ASSERT_TRUE(rowsShown());
  // Three answers in one burst, each moving another row.
  std::string burst;
  for (int i = 0; i < 3; ++i) {
    Quotation_SortResponseVO pushed;
    pushed.marketID = "01";
    pushed.sortType = 10;
    pushed.startNum = 1;
    pushed.endNum = list().model().endCommodityNum();
    Quotation_Sort row = list().model().row(i);
    row.curPrice = 1000.0f + static_cast<float>(i);
    pushed.sortArray.push_back(row);
    pushed.returnNum = 1;
    pushed.date = 1;
    pushed.time = 1;
    burst += sim::quotation::frame(pushed);
  }
  server.push(burst);
  EXPECT_TRUE(testsupport::pumpUntil([&] {
    return cell(0)->shown("CurPrice").text == "1000" && cell(1)->shown("CurPrice").text == "1001" &&
           cell(2)->shown("CurPrice").text == "1002";
  })) << cell(0)->shown("CurPrice").text << " " << cell(1)->shown("CurPrice").text << " "
      << cell(2)->shown("CurPrice").text;
}

// Polling: the refresh thread ticks on its own thread while the receive
// thread's answers are merged on the main thread (run under ThreadSanitizer).
TEST_F(QuoteListLoopbackTest, PollingRefreshesWhileAnswersMerge) {
  store->setAskforDataTimeSpace(1);
  show();
  ASSERT_TRUE(rowsShown());
  ASSERT_NE(list().askForDataThread(), nullptr);
  std::atomic<bool> ticking{true};
  std::thread clock([&] {
    while (ticking.load()) {
      server.market().tick();
      std::this_thread::sleep_for(20ms);
    }
  });
  const std::size_t from = server.received().size();
  const auto stampedRefreshes = [&] {
    int count = 0;
    const auto records = server.received();
    for (std::size_t i = from; i < records.size(); ++i)
      if (const auto* sort = dynamic_cast<const Quotation_SortRequestVO*>(records[i].request.get()))
        count += sort->date != 0 ? 1 : 0;
    return count;
  };
  const std::string before = firstPrice();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return stampedRefreshes() >= 2 && firstPrice() != before; }, 10s));
  ticking.store(false);
  clock.join();
  container().pageVC()->threadClose();
}
