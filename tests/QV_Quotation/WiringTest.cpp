/*
 * Runs a store together with its history thread against a loopback server, and checks what reaches
 * the store's entries, lists, settings and views. A test sets start data and addresses,
 * initializes the store and starts its thread, in that order; it then delivers feed answers by
 * hand and asks for history. Downloads finish on another thread, so results are awaited with
 * pumpUntil and not read straight after the request. Further tests cover disposal during a
 * download, received sync records and the comment channel.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "QV_Quotation/Communicate/QuotationCommunicate.h"
#include "SimServer.h"
#include "StoreFixture.h"
#include "quotation/CommentServlet.h"
#include "quotation/HistoryFiles.h"
#include "support/Pump.h"

using namespace std::chrono_literals;
using testsupport::pumpUntil;
using Packing = sim::HistoryFiles::Packing;

namespace {

// The same two names form the path of the history files, as in /M1/C1/day/2.zip.
const Quotation_CommodityInfo kKey("M1", "C1");

struct KLinePage : Quotation_ChartPage {
  unsigned currentPage() const override { return Quotation_PageCode::kKLine; }
  void threadClose() override {}
  void resetThread() override {}
};
// Counts repaints instead of drawing. The page and view pointers handed out point into the owning
// object, so the test has to keep its Detail alive.
struct CountingView : Quotation_ChartView {
  KLinePage page;
  int repaints = 0;
  void repaint() override { ++repaints; }
  Quotation_ChartPage* mainGraph() override { return &page; }
};
struct Detail : Quotation_CommodityDetailScreen {
  CountingView view;
  Quotation_ChartView* getCurMainView() override { return &view; }
};

// The request carries no file number: the same request fetches file 2 first and file 1 next,
// following the number kept in the entry.
std::shared_ptr<const Quotation_HttpRequestVO> dayRequest() {
  auto request = std::make_shared<Quotation_DayLineHttpRequestVO>();
  request->marketID = kKey.marketID;
  request->commodityID = kKey.commodityID;
  return request;
}

// A fetch that blocks until released, to hold the history thread inside a
// download. Its state is shared with the thread, which may outlive the test.
class BlockingFetch {
 public:
  // The callbacks capture the shared state by value and not this object, so they stay valid after
  // the BlockingFetch is gone.
  Quotation_HttpThread::Files files() const {
    Quotation_HttpThread::Files f;
    f.fetch = [state = state_](const std::string&) -> std::optional<std::string> {
      std::unique_lock lock(state->mutex);
      state->entered = true;
      state->changed.notify_all();
      // Waiting gives up the mutex, which lets waitEntered() and release() take it. If release()
      // came first, the predicate is already true and the fetch goes straight on.
      state->changed.wait(lock, [&] { return state->released; });
      return sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 2, 1), Packing::Zlib);
    };
    f.discard = [](const std::string&) {};
    return f;
  }
  // Returns false after 10 seconds, so a download that never starts fails the test instead of
  // hanging it.
  bool waitEntered() const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, 10s, [&] { return state_->entered; });
  }
  // The wait inside fetch has no time limit, so the history thread stays blocked until this is
  // called. The flag is not reset, and later fetches pass at once.
  void release() const {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

class QuotationWiringTest : public QuotationStoreTest {
 protected:
  // The server has to run before startStore(), which passes its port to the store.
  void SetUp() override {
    QuotationStoreTest::SetUp();
    server.start();
  }

  // History files come from the loopback server over http; the feed's port
  // refuses connections, which the feed's threads shrug off.
  void startStore(std::optional<Quotation_HttpThread::Files> files = std::nullopt) {
    Quotation_StartData data = *store->startData();
    data.httpType = "http";
    store->setStartData(data);
    // Replacement file functions are set before initializeData(), which makes the history thread.
    if (files) store->setHistoryFiles(*files);
    store->initDataWithIP("127.0.0.1", 1, server.port());
    store->initializeData();
    ASSERT_FALSE(store->httpThread()->isExecuting()) << "made, not started";
    ASSERT_TRUE(store->startThread());
  }

  // The feed's day K-line answer naming `fileNo` as the file before its bars.
  void deliverDayBars(std::int16_t fileNo, const std::vector<Quotation_KLineData>& bars) {
    auto answer = std::make_shared<Quotation_KLineResponseVO>();
    answer->commodityInfo = kKey;
    answer->kLineType = 0;
    answer->preFileNO = fileNo;
    answer->kLineDataArray = bars;
    deliver(answer);
  }

  std::shared_ptr<const Quotation_CommodityData> entry() const {
    return store->getCommodityDataWithCommodityInfo(kKey);
  }
  std::vector<std::int64_t> dayDates() const {
    std::vector<std::int64_t> dates;
    // A missing entry or day line gives an empty list, so a comparison fails instead of following
    // a null pointer.
    if (const auto e = entry(); e && e->dayKLine)
      for (const auto& bar : *e->dayKLine) dates.push_back(bar.date);
    return dates;
  }

  sim::LoopbackServer server;
  // Built from the server, so it has to be declared after it.
  sim::HistoryFiles files{server};
};

TEST_F(QuotationWiringTest, DayHistoryFilesMergeIntoTheEntryThroughTheStoresThread) {
  // Higher numbers hold newer bars: file 2 has 5 to 7 January, file 1 has 1 and 2 January, and the
  // feed supplies the days from the 10th. The two files are packed differently, so both formats
  // get unpacked.
  files.put("M1", "C1", "day", 2, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240105, 3, 10), Packing::Zlib));
  files.put("M1", "C1", "day", 1, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 2, 5), Packing::Gzip));
  startStore();
  EXPECT_TRUE(store->httpThread()->isExecuting());
  const auto detail = std::make_shared<Detail>();
  store->setCommodityDetailVC(detail);
  store->setCurCommodityInfo(kKey);

  deliverDayBars(2, sim::HistoryFiles::dayBars(20240110, 2, 20));
  ASSERT_EQ(entry()->preDayKLineFileNo, 2);
  // The repaint caused by the feed's answer is awaited first, so it can't be mistaken for the one
  // after the merge.
  const int repaintsBefore = [&] {
    pumpUntil([&] { return detail->view.repaints > 0; });
    return detail->view.repaints;
  }();

  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  // The entry's number drops from 2 to 1 with the merge, which puts the file's three bars in front
  // of the feed's two.
  ASSERT_TRUE(pumpUntil([&] { return entry()->preDayKLineFileNo == 1; }));
  EXPECT_EQ(dayDates(), (std::vector<std::int64_t>{20240105, 20240106, 20240107, 20240110, 20240111}));
  EXPECT_TRUE(pumpUntil([&] { return detail->view.repaints > repaintsBefore; })) << "the K-line page repaints";

  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  ASSERT_TRUE(pumpUntil([&] { return entry()->preDayKLineFileNo == -1; })) << "file 1 was the last";
  EXPECT_EQ(dayDates().front(), 20240101);
  // 2 bars from file 1, 3 from file 2 and 2 from the feed.
  EXPECT_EQ(dayDates().size(), 7u);

  // Nothing is left: a further request fetches nothing.
  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  // The request is accepted even at -1, so the test waits for the queue to empty before it checks
  // that each file was fetched once.
  ASSERT_TRUE(pumpUntil([&] { return store->httpThread()->pendingCount() == 0; }));
  EXPECT_EQ(files.hits("/M1/C1/day/2.zip"), 1);
  EXPECT_EQ(files.hits("/M1/C1/day/1.zip"), 1);
  EXPECT_EQ(entry()->preDayKLineFileNo, -1);
}

TEST_F(QuotationWiringTest, HistoryFilesComeOverIPv6) {
  sim::LoopbackServer v6;
  v6.start("::1");
  sim::HistoryFiles v6Files{v6};
  v6Files.put("M1", "C1", "day", 1, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 2, 5), Packing::Zlib));
  Quotation_StartData data = *store->startData();
  data.httpType = "http";
  store->setStartData(data);
  store->initDataWithIP("::1", 1, v6.port());
  // An IPv6 address needs brackets in a URL, or its colons would run into the one before the port.
  ASSERT_EQ(store->httpURLPath(), "http://[::1]:" + std::to_string(v6.port()));
  store->initializeData();
  ASSERT_TRUE(store->startThread());

  deliverDayBars(1, sim::HistoryFiles::dayBars(20240110, 1, 20));
  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  ASSERT_TRUE(pumpUntil([&] { return entry()->preDayKLineFileNo == -1; }));
  EXPECT_EQ(dayDates(), (std::vector<std::int64_t>{20240101, 20240102, 20240110}));
  EXPECT_EQ(v6Files.hits("/M1/C1/day/1.zip"), 1);
}

TEST_F(QuotationWiringTest, DisposeStopsTheHistoryThreadAndALateMergeIsDropped) {
  BlockingFetch fetch;
  startStore(fetch.files());
  deliverDayBars(3, sim::HistoryFiles::dayBars(20240110, 1, 20));
  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  ASSERT_TRUE(fetch.waitEntered());

  // Taken before dispose(), after which the store no longer gives out its thread.
  const auto thread = store->httpThread();
  // Returns while the fetch is still blocked, so disposal doesn't wait for the download; otherwise
  // release() below would never be reached.
  store->dispose();
  EXPECT_EQ(store->httpThread(), nullptr);
  EXPECT_FALSE(store->askForHistoryData(dayRequest()));
  fetch.release();
  ASSERT_TRUE(pumpUntil([&] { return !thread->isExecuting(); })) << "the thread ended";
  // The download in flight did not land in the disposed store.
  EXPECT_EQ(entry()->preDayKLineFileNo, 3);
  // The released file holds 1 and 2 January; neither they nor a new file number may show up here.
  EXPECT_EQ(dayDates(), (std::vector<std::int64_t>{20240110}));
}

TEST_F(QuotationWiringTest, AStoreWhoseLastHolderIsTheHistoryThreadEndsCleanly) {
  BlockingFetch fetch;
  startStore(fetch.files());
  // No bars are needed, but file number 3 gives the thread something to fetch.
  deliverDayBars(3, {});
  ASSERT_TRUE(store->askForHistoryData(dayRequest()));
  ASSERT_TRUE(fetch.waitEntered());
  // Weak pointers, because a strong one held by the test would keep the object alive and the final
  // wait would fail.
  const std::weak_ptr<Quotation_MemoryData> weakStore = store;
  const std::weak_ptr<Quotation_HttpThread> thread = store->httpThread();
  store->dispose();
  store.reset();  // the history thread's pass now holds the last reference
  fetch.release();
  EXPECT_TRUE(pumpUntil([&] { return weakStore.expired() && thread.expired(); }));
}

TEST_F(QuotationWiringTest, ReceivedSyncThatClearsOrRefusesReachesTheStore) {
  store->initializeData();
  // The lists start filled, so that clearing them can be seen.
  store->setMyIssueCommodityArray({{"A", "1"}});
  store->setMyQuoteCommodityArray({{"B", "2"}});
  store->setAskforDataTimeSpace(5);
  const auto color = store->rhColor();

  QuotationSyncWithServerVO record;
  record.style = "9";        // out of range: the colour scheme stays
  record.refreshTime = "7";  // no such code: the interval stays
  record.selectMarket = "[]";
  QuotationCommunicate::parseSyncFromServerWithVO(record);  // no my-commodity text: all lists cleared
  EXPECT_EQ(store->rhColor(), color);
  EXPECT_EQ(store->askforDataTimeSpace(), 5);
  EXPECT_TRUE(store->myIssueCommodityArray().empty());
  EXPECT_TRUE(store->myQuoteCommodityArray().empty());

  record.style = "2";
  record.refreshTime = "1";  // the server pushes
  // Trade type 4 goes to the time bargain list. One market with two ids becomes two entries in the
  // same order.
  record.myCommodity = R"([{"tradeType":4,"marketList":[{"marketId":"T","commodityIdList":["x","y"]}]}])";
  QuotationCommunicate::parseSyncFromServerWithVO(record);
  EXPECT_EQ(store->rhColor()->curStyle(), 2);
  EXPECT_EQ(store->askforDataTimeSpace(), -1);
  ASSERT_EQ(store->myTimebargainCommodityArray().size(), 2u);
  EXPECT_EQ(store->myTimebargainCommodityArray()[1].commodityID, "y");

  QuotationCommunicate::setRefreshDataTime(15.7f);
  // The fraction is cut off, not rounded: 15.7 becomes 15.
  EXPECT_EQ(store->askforDataTimeSpace(), 15);
}

TEST_F(QuotationWiringTest, CommentChannelFollowsTheAddressGivenFirst) {
  sim::CommentServlet comments{server.servlet("/comment")};
  EXPECT_EQ(store->httpTrade(), nullptr) << "no address: comments are off";
  Quotation_CommentSession off(store->httpTrade(), kKey);
  // A session without a channel refuses the question, and the server sees no request.
  EXPECT_FALSE(off.askOpenComment());
  EXPECT_EQ(server.requestCount(), 0u);

  Quotation_StartData data = *store->startData();
  data.commentUrl = server.url("/comment");
  store->setStartData(data);
  const auto channel = store->httpTrade();
  ASSERT_NE(channel, nullptr);
  data.commentUrl = server.url("/elsewhere");
  store->setStartData(data);
  EXPECT_EQ(store->httpTrade(), channel) << "a later address does not change the channel";

  Quotation_CommentSession session(store->httpTrade(), kKey);
  // Empty means no answer yet, which a plain bool could not tell from the answer false.
  std::optional<bool> open;
  session.onOpenComment = [&](bool value) { open = value; };
  ASSERT_TRUE(session.askOpenComment());
  ASSERT_TRUE(pumpUntil([&] { return open.has_value(); }));
  EXPECT_TRUE(*open);
  EXPECT_EQ(server.requestsNamed("sfktpl").size(), 1u);
}
