// The chart page frame: the refresh thread on a manual clock, the paint order
// of the painting view, page changes and the gestures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"
#include "QV_Quotation/Thread/Quotation_AskDataThread.h"
#include "StoreFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gestures.h"
#include "support/Pump.h"

using namespace std::chrono_literals;
using platform::ui::RecordingCanvas;

namespace {

// What a test page saw; shared with the test, which may outlive the page.
struct FrameTestLog {
  // Guards onTimer, which the refresh thread appends to while the test reads it. The gesture lists
  // below are written without it, so they belong to the thread that delivers the mouse events.
  std::mutex mutex;
  std::vector<platform::Clock::TimePoint> onTimer;  // when askForDataOnTimer ran
  std::atomic<int> once{0};
  // Counts down on each timer call, also past zero, and only a value above zero before the step
  // makes the call throw. Set to 1, the first call throws and the second finds 0 and records its
  // time.
  std::atomic<int> throwsLeft{0};
  std::vector<std::string> gestures;
  std::vector<QPointF> curTranslations;

  // Takes the lock even for the size, because push_back on the refresh thread may be moving the
  // vector at that moment.
  std::size_t timerCalls() {
    std::lock_guard lock(mutex);
    return onTimer.size();
  }
};

// A page that records what the frame asks of it. It is its own gesture receiver, and its paint
// leaves one magenta rectangle so that a recorded canvas shows where the page came in the order.
class FrameTestPage final : public Quotation_PageMain, public Quotation_GestureProtocol {
 public:
  FrameTestPage(const QRectF& rect, std::shared_ptr<FrameTestLog> log, unsigned code = Quotation_PageCode::kMinLine)
      : Quotation_PageMain(rect), log_(std::move(log)), code_(code) {}

  void askForDataOnce() override { ++log_->once; }
  // Throws before anything is recorded, so a failed call is missing from timerCalls().
  void askForDataOnTimer() override {
    if (log_->throwsLeft.fetch_sub(1) > 0) throw std::runtime_error("chart-frame-test failure");
    std::lock_guard lock(log_->mutex);
    // The default clock is the fixture's manual one, so differences between these times are exact
    // and can be compared with ==.
    log_->onTimer.push_back(platform::Clock::defaultClock()->now());
  }
  unsigned currentPage() const override { return code_; }
  void paint(Quotation_PaintContext& context) override {
    context.canvas().setFillColor(Qt::magenta);
    context.canvas().fillRect(QRectF(1, 2, 3, 4));  // the page's mark
    // The zone is reported during the page's own paint, after the view has already painted what
    // lies under the page. It can therefore show from the next paint on.
    setScorllZoneRect(QRectF(0, 0, rect().width(), 80));
    // Makes a paint look slow without waiting. The cast holds only while the manual clock is the
    // default one, so a test that puts the real clock back must leave paintCost at 0.
    if (paintCost > 0ms) static_cast<platform::ManualClock&>(*platform::Clock::defaultClock()).advance(paintCost);
  }
  void refreshPage() override {}
  void dispose() override {}

  bool onSingleTapUp(QPointF) override { return note("single"); }
  bool onDoubleTap(QPointF) override { return note("double"); }
  bool onSwipe(std::int64_t direction) override { return note("swipe " + std::to_string(direction)); }
  bool onPanVelocity(QPointF velocity, QPointF translation, QPointF curTranslation, platform::ui::GestureRecognizer&,
                     QPointF curPoint) override {
    EXPECT_EQ(velocity, QPointF(0, 0));
    EXPECT_EQ(translation, curPoint);
    log_->curTranslations.push_back(curTranslation);
    needPaint();  // a cursor move: the overlay only
    return false;
  }

  // What the tap and swipe handlers return: true asks the view for a repaint, false leaves the
  // chart alone.
  bool answer = true;
  std::chrono::milliseconds paintCost{0};

 private:
  bool note(const std::string& what) {
    log_->gestures.push_back(what);
    return answer;
  }
  std::shared_ptr<FrameTestLog> log_;
  unsigned code_;
};

// The chart refresh threads alive in this process, found by their system name
// (cut to 15 bytes). Other threads of the process may start or end meanwhile.
int frameTestThreadCount() {
  // Linux lists one directory per thread under /proc/self/task, with the thread's name in its comm
  // file. A thread that ends between the listing and the read makes getline fail and is not
  // counted.
  const std::string name = std::string(Quotation_AskDataThread::kThreadName).substr(0, 15);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

// The store's refresh interval and a manual clock for every thread made meanwhile.
class ChartFrameTest : public QuotationStoreTest {
 protected:
  // The base fixture goes first because the store is used on the next line. The manual clock comes
  // last and must be in place before a test makes its page.
  void SetUp() override {
    QuotationStoreTest::SetUp();
    store->initializeData();  // the feed is made, not started: requests wait in its queue
    platform::Clock::setDefaultClock(clock);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the manual clock goes first, then the store.
    platform::Clock::setDefaultClock(nullptr);
    QuotationStoreTest::TearDown();
  }

  // Picks the page numbers out of the queue of unsent requests. As the feed is never started,
  // nothing leaves the queue and it grows through a whole test, so callers compare with an earlier
  // count.
  std::vector<std::int64_t> setPagesSent() const {
    std::vector<std::int64_t> pages;
    for (const auto& request : store->feed()->sendThread().pendingRequests())
      if (const auto* page = dynamic_cast<const Quotation_SetPageRequestVO*>(request.get()))
        pages.push_back(static_cast<std::int64_t>(page->curPage));
    return pages;
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<FrameTestLog> log = std::make_shared<FrameTestLog>();
};

}  // namespace

TEST_F(ChartFrameTest, RefreshLoopByInterval) {
  struct Case {
    std::int64_t stored;
    unsigned page;
    std::chrono::seconds firstAsk;  // 0: the thread never asks on the timer
  };
  // A stored 0 falls back to 3 seconds and a positive value is used as it is. With -1 the timer is
  // off, whichever page is shown. The day-long interval keeps a thread asleep for the closing
  // check.
  const Case cases[] = {{0, 1, 3s}, {5, 1, 5s}, {-1, 1, 0s}, {-1, 2, 0s}, {-1, 4, 0s}, {86400, 1, 86400s}};
  for (const Case& c : cases) {
    SCOPED_TRACE("interval " + std::to_string(c.stored) + " page " + std::to_string(c.page));
    // Marks where this case's own requests will begin in the queue that earlier cases have filled.
    const std::size_t sentBefore = setPagesSent().size();
    store->setAskforDataTimeSpace(c.stored);
    log = std::make_shared<FrameTestLog>();
    // Read before the page exists. Nothing advances the clock until the thread sleeps, so its
    // first interval starts at exactly this time.
    const auto start = clock->now();
    auto page = Quotation_PageMain::create<FrameTestPage>(QRectF(0, 0, 375, 400), log, c.page);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log->once == 1; }));

    if (c.firstAsk == 0s) {
      // Server push: one request for the page shown, and the thread ends.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return !page->askDataThread()->isExecuting(); }));
      const auto sent = setPagesSent();
      EXPECT_EQ(std::vector<std::int64_t>(sent.begin() + static_cast<std::ptrdiff_t>(sentBefore), sent.end()),
                (std::vector<std::int64_t>{c.page}));
      EXPECT_EQ(log->timerCalls(), 0u);
      continue;
    }
    // The thread must be asleep before the clock moves. Advanced earlier, the sleep would start
    // from the later time and end later than the case expects.
    ASSERT_TRUE(clock->waitForSleepers(1));
    // One second short of the interval: with 5 stored the clock stands at 4 s, and the thread must
    // still be sleeping with no timed request made.
    clock->advance(c.firstAsk - 1s);
    ASSERT_TRUE(clock->waitForSleepers(1));
    EXPECT_EQ(log->timerCalls(), 0u) << "the first sleep comes before the first timed request";
    if (c.stored == 86400) {
      // On request: closing the page's thread ends it at once, asleep or not.
      page->threadClose();
      EXPECT_EQ(page->askDataThread(), nullptr);
      // The clock now stands at 86399 + 2 = 86401 s, past the time of the first request, so a
      // thread that had survived would have asked.
      clock->advance(2s);
      EXPECT_EQ(log->timerCalls(), 0u);
      continue;
    }
    clock->advance(1s);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log->timerCalls() == 1; }));
    clock->advance(c.firstAsk);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log->timerCalls() == 2; }));
    // The page and its thread are still alive here, so the times are read under the lock.
    std::lock_guard lock(log->mutex);
    // With 5 stored the calls come at 5 s and 10 s after the start; with 0 stored, at 3 s and 6 s.
    EXPECT_EQ(log->onTimer[0] - start, c.firstAsk);
    EXPECT_EQ(log->onTimer[1] - start, 2 * c.firstAsk);
    // Polling does not announce the page: the set-page request belongs to the push case alone.
    EXPECT_EQ(setPagesSent().size(), sentBefore);
  }
}

TEST_F(ChartFrameTest, ResetThreadKeepsARunningThreadAndRestartsAClosedOne) {
  store->setAskforDataTimeSpace(5);
  auto page = Quotation_PageMain::create<FrameTestPage>(QRectF(0, 0, 375, 400), log);
  // The thread asks once before its first sleep, so a sleeper means that request is done and once
  // can be compared below without waiting.
  ASSERT_TRUE(clock->waitForSleepers(1));
  Quotation_AskDataThread* running = page->askDataThread();
  page->resetThread();
  // The same pointer and an unchanged once show that the running thread was kept, not replaced by
  // an equal one.
  EXPECT_EQ(page->askDataThread(), running);
  EXPECT_EQ(log->once, 1);

  page->threadClose();
  EXPECT_EQ(page->askDataThread(), nullptr);
  page->resetThread();
  ASSERT_NE(page->askDataThread(), nullptr);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return log->once == 2; })) << "a new thread asks again";
}

TEST_F(ChartFrameTest, AnExceptionOnTheTimerIsLoggedAndTheLoopGoesOn) {
  store->setAskforDataTimeSpace(5);
  log->throwsLeft = 1;
  auto page = Quotation_PageMain::create<FrameTestPage>(QRectF(0, 0, 375, 400), log);
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(5s);  // throws
  // Sleeping again after the exception means the loop went on to its next round.
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(5s);
  // One recorded call after two intervals: the first one threw before it could store its time.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return log->timerCalls() == 1; }));
  // Flushed so that the line is in the file before the test reads it back.
  VelkLog::flush();
  std::ifstream file(VelkLog::fileLogger().filePath());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("chart-frame-test failure"), std::string::npos);
  EXPECT_NE(text.str().find("[ERROR"), std::string::npos);
}

TEST_F(ChartFrameTest, DroppingAPageEndsItsThread) {
  // With a day to sleep, the thread cannot end by its timer during the test; only dropping the
  // page can end it.
  store->setAskforDataTimeSpace(86400);
  const int before = frameTestThreadCount();
  auto page = Quotation_PageMain::create<FrameTestPage>(QRectF(0, 0, 375, 400), log);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(frameTestThreadCount(), before + 1);
  const std::weak_ptr<FrameTestPage> weak = page;
  page.reset();
  // Fails if the refresh thread holds an owning pointer to its page, since then the page would
  // never go away by itself.
  EXPECT_TRUE(weak.expired());
  // Counted at once, with no waiting, so the thread must be gone by the time reset() returns.
  EXPECT_EQ(frameTestThreadCount(), before) << "the thread was joined with its page";
}

TEST_F(ChartFrameTest, PaintOrderBackgroundHeaderZoneThenPage) {
  store->setAskforDataTimeSpace(86400);
  const auto colors = store->rhColor();
  Quotation_PaintMainView view(QRect(0, 0, 375, 667));

  // Without a page: the background alone.
  RecordingCanvas bare;
  Quotation_PaintContext bareContext(bare);
  view.paintPage(bareContext);
  ASSERT_EQ(bare.ops().size(), 2u);
  EXPECT_EQ(bare.ops()[0].kind, RecordingCanvas::Kind::ClearRect);
  EXPECT_EQ(bare.ops()[1].kind, RecordingCanvas::Kind::FillRect);
  EXPECT_EQ(bare.ops()[1].state.fillColor, colors->clBackGround());
  EXPECT_EQ(bare.ops()[1].rect, QRectF(0, 0, 375, 667));

  // Paints a new page the given number of times and returns the fill colours of the last paint
  // only. A new page for each call means that no header zone is carried over from the call before.
  const auto fills = [&](unsigned code, int paints) {
    auto page = Quotation_PageMain::create<FrameTestPage>(view.paintRect(), log, code);
    view.setMainGraph(page);
    std::vector<QColor> colours;
    for (int i = 0; i < paints; ++i) {
      RecordingCanvas canvas;
      Quotation_PaintContext context(canvas);
      view.paintPage(context);
      colours.clear();
      for (const auto& op : canvas.opsOf(RecordingCanvas::Kind::FillRect)) colours.push_back(op.state.fillColor);
    }
    return colours;
  };
  // The first paint of a page has no header zone yet; the next one fills the
  // zone the page reported, under the page.
  EXPECT_EQ(fills(Quotation_PageCode::kMinLine, 1), (std::vector<QColor>{colors->clBackGround(), Qt::magenta}));
  EXPECT_EQ(fills(Quotation_PageCode::kMinLine, 2),
            (std::vector<QColor>{colors->clBackGround(), colors->clDetailHeaderBG(), Qt::magenta}));
  // The bill page never has one.
  EXPECT_EQ(fills(Quotation_PageCode::kBill, 2), (std::vector<QColor>{colors->clBackGround(), Qt::magenta}));
}

TEST_F(ChartFrameTest, DirectToPageMakesOnlyTheKnownPages) {
  store->setAskforDataTimeSpace(86400);
  Quotation_PaintMainView view(QRect(0, 0, 375, 667));
  view.show();
  ASSERT_TRUE(view.directTOPage(Quotation_PageCode::kBill));
  Quotation_PageMain* bill = view.mainGraph();
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(bill->currentPage(), Quotation_PageCode::kBill);
  EXPECT_EQ(bill->rect(), QRectF(0, 0, 375, 667));
  EXPECT_NE(bill->gestureDelegate(), nullptr);
  const int paints = view.paintCount();

  // An unknown code is refused before anything changes: the old page stays and no paint is spent.
  EXPECT_FALSE(view.directTOPage(3));
  EXPECT_EQ(view.mainGraph(), bill);
  EXPECT_EQ(view.paintCount(), paints);

  // A resize gives the page the new rectangle and paints it at once.
  view.resize(667, 375);
  EXPECT_EQ(bill->rect(), QRectF(0, 0, 667, 375));
  EXPECT_EQ(view.paintCount(), paints + 1);
  // The plain pointer bill does not keep the page alive, so it is not used after this call.
  view.destory();
  EXPECT_EQ(view.mainGraph(), nullptr);
}

TEST_F(ChartFrameTest, SlowPaintIsLogged) {
  store->setAskforDataTimeSpace(86400);
  Quotation_PaintMainView view(QRect(0, 0, 375, 667));
  auto page = Quotation_PageMain::create<FrameTestPage>(view.paintRect(), log);
  // The paint moves the manual clock by 300 ms, which the view must log as 0.3 seconds. The test
  // itself does not wait.
  page->paintCost = 300ms;
  view.setMainGraph(page);
  view.repaint();
  VelkLog::flush();
  std::ifstream file(VelkLog::fileLogger().filePath());
  std::stringstream text;
  text << file.rdbuf();
  // Matches the start of the number only, so the count of decimals in the log may differ.
  EXPECT_NE(text.str().find("repaint costTime=0.3"), std::string::npos);
}

namespace {

void frameTestMouse(QWidget* w, QEvent::Type type, QPointF local) {
  // Qt reports the buttons still held after the event: none on a release, although the button that
  // caused it is the left one both times.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, local, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  // sendEvent delivers before it returns, so a test can check the result on its next line.
  QApplication::sendEvent(w, &e);
}

void frameTestClick(QWidget* w, QPointF p) {
  frameTestMouse(w, QEvent::MouseButtonPress, p);
  frameTestMouse(w, QEvent::MouseButtonRelease, p);
}

}  // namespace

TEST_F(ChartFrameTest, GesturesReachThePageAndRepaintWhenItSaysSo) {
  platform::Clock::setDefaultClock(nullptr);  // taps wait in real time
  store->setAskforDataTimeSpace(86400);
  Quotation_PaintMainView view(QRect(0, 0, 375, 667));
  view.show();
  auto page = Quotation_PageMain::create<FrameTestPage>(view.paintRect(), log);
  view.setMainGraph(page);

  // A double tap never gives a single tap; a lone tap gives one once the
  // double tap has failed.
  view.doubleTapRecognizer()->setTapInterval(60);
  int paints = view.paintCount();
  frameTestClick(&view, QPointF(50, 50));
  // One pixel away from the first tap, which still counts as the same double tap.
  frameTestClick(&view, QPointF(51, 50));
  EXPECT_EQ(log->gestures, (std::vector<std::string>{"double"}));
  EXPECT_EQ(view.paintCount(), paints + 1) << "the page answered yes";
  log->gestures.clear();
  frameTestClick(&view, QPointF(50, 50));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !log->gestures.empty(); }, 2s));
  // Longer than the 60 ms tap interval, so that a late second gesture would still be caught.
  testsupport::pumpFor(100ms);
  EXPECT_EQ(log->gestures, (std::vector<std::string>{"single"}));

  // Swipes pass their direction; a "no" leaves the chart as it is.
  page->answer = false;
  paints = view.paintCount();
  view.swipeRecognizer(platform::ui::SwipeGestureRecognizer::Up)->simulateSwipe(QPointF(100, 100));
  EXPECT_EQ(log->gestures.back(), "swipe 4");
  EXPECT_EQ(view.paintCount(), paints);

  // A long press arrives as a pan: (0, 0) when it begins, then the moves.
  EXPECT_EQ(view.longPressRecognizer()->minimumPressDuration(), 200);
  // Each move is given as the step from the point before it. From (100, 100) to (110, 95) is (10,
  // -5), and on to (130, 95) is (20, 0), not (30, -5) from the start. The last (0, 0) is the end
  // of the press.
  view.longPressRecognizer()->simulateLongPress(QPointF(100, 100), {QPointF(110, 95), QPointF(130, 95)});
  EXPECT_EQ(log->curTranslations,
            (std::vector<QPointF>{QPointF(0, 0), QPointF(10, -5), QPointF(20, 0), QPointF(0, 0)}));
  EXPECT_EQ(view.paintCount(), paints) << "a cursor move redraws the overlay only";
}
