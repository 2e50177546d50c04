/*
 * Runs a banner queue on a clock the test moves by hand, so slide-in, display and slide-out times
 * are checked to the millisecond without real waiting. One fixture builds its own manager over a
 * plain widget. The other uses the process-wide manager, where notices arrive through the
 * application delegate and the trading screen's window must be active before they show. That
 * manager outlives a test, so its clock and leftover banners have to be put back at the end. Both
 * fixtures read results from the manager's queue, whose first entry is the current banner.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Banner/Framework_NotificationManager.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/QuoteScreenFixture.h"
#include "QV_Quote/Thread/Quote_binarySysTimeThread.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"

using namespace std::chrono_literals;

namespace {

// A clock that runs its tasks only when the test advances it.
class BannerManualClock final : public Framework_BannerClock {
 public:
  // Shared by the clock's list and the caller, so a cancel() through the returned handle is seen
  // by the next scan in advance(). The flag also marks a task that has already been started.
  struct Entry final : platform::dispatch::Cancellable {
    std::chrono::milliseconds due;
    std::function<void()> task;
    bool cancelled = false;
    void cancel() override { cancelled = true; }
    bool isCancelled() const override { return cancelled; }
  };

  std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                         std::function<void()> task) override {
    auto entry = std::make_shared<Entry>();
    // While a task runs, now is that task's due time, so chained delays add up exactly: a task due
    // at 500 ms that asks for 7000 ms more gets 7500 ms, even inside one advance(8s).
    entry->due = now + delay;
    entry->task = std::move(task);
    entries.push_back(entry);
    return entry;
  }

  // Runs due tasks in time order, rescanning the whole list after each one because a task may add
  // or cancel entries. The strict comparison lets the earlier added entry win when two are due at
  // the same moment.
  void advance(std::chrono::milliseconds by) {
    const auto end = now + by;
    for (;;) {
      // A copy of the pointer rather than a reference into entries, because the task may call
      // after() and make the vector reallocate.
      std::shared_ptr<Entry> next;
      for (auto& e : entries)
        if (!e->cancelled && e->due <= end && (!next || e->due < next->due)) next = e;
      if (!next) break;
      now = next->due;
      // Set before the call, or the next pass would pick the same entry again and the loop would
      // not end.
      next->cancelled = true;
      next->task();
    }
    now = end;
  }

  std::chrono::milliseconds now{0};
  // Entries stay here after they ran or were cancelled; the flag is what keeps them from running
  // again.
  std::vector<std::shared_ptr<Entry>> entries;
};

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(320, 568);
    // The manager gets the window through a function that captures this, so host must live as long
    // as the manager does.
    manager = std::make_unique<Framework_NotificationManager>(clock, [this] { return &host; });
  }
  void TearDown() override {
    manager.reset();
    // The portrait size is set through a static call and would carry over into later tests.
    platform::ui::Screen::setPortraitSize(QSize());
  }

  // Gives an empty string while the banner is off its final position as well as when there is
  // none, so a banner with an empty title can't be told apart from no banner.
  QString shownTitle() const {
    auto* banner = manager->currentNotification();
    return banner && banner->y() == 0 ? banner->titleLabel()->text() : QString();
  }

  QWidget host;
  std::shared_ptr<BannerManualClock> clock = std::make_shared<BannerManualClock>();
  std::unique_ptr<Framework_NotificationManager> manager;
};

TEST_F(BannerTest, QueuedBannersShowOneAfterAnotherForSevenSecondsEach) {
  manager->addNotificationViewWithTitle("A", "first");
  manager->addNotificationViewWithTitle("B", "second");
  manager->addNotificationViewWithTitle("", "third");  // no title: an empty title line
  // The queue counts the banner being shown too, so three added banners give 3 and not 2.
  ASSERT_EQ(manager->notificationQueue().size(), 3u);
  EXPECT_TRUE(manager->showingNotification());

  // Each banner: 0.5 s in, 7 s shown, 0.5 s out; hidden above the window
  // before and after.
  const std::vector<QString> order{"A", "B", ""};
  for (const auto& title : order) {
    // Read again in each round, since the finished banner has left the queue by then. Index 0 is
    // the one on show, so the check for hidden banners starts at 1.
    const auto& queue = manager->notificationQueue();
    for (std::size_t i = 1; i < queue.size(); ++i) EXPECT_TRUE(queue[i]->isHidden()) << "waiting " << i;
    clock->advance(500ms);
    EXPECT_EQ(manager->currentNotification()->titleLabel()->text(), title);
    EXPECT_EQ(manager->currentNotification()->y(), 0);
    EXPECT_FALSE(manager->currentNotification()->isHidden());
    // Stops 1 ms short of the 7 s, so a banner that leaves early fails here; the next 1 ms reaches
    // the limit. One round is 500 + 6999 + 1 + 500 = 8000 ms.
    clock->advance(6999ms);
    EXPECT_EQ(manager->currentNotification()->y(), 0) << "left before 7 s: " << title.toStdString();
    clock->advance(1ms);
    // The slide-out's end position and hidden state can be read as soon as it starts, but the
    // banner stays current until another 500 ms have passed.
    EXPECT_EQ(manager->currentNotification()->y(), -Framework_NotificationView::kHeight);
    EXPECT_TRUE(manager->currentNotification()->isHidden());
    clock->advance(500ms);
  }
  EXPECT_TRUE(manager->notificationQueue().empty());
  EXPECT_FALSE(manager->showingNotification());
}

TEST_F(BannerTest, DetailExpandsUntilClosedAndSwipesActOnTheBanner) {
  // The expanded height depends on the screen height: 568 * 0.55 + 10 = 322.4, which becomes 322.
  platform::ui::Screen::setPortraitSize(QSize(320, 568));
  manager->addNotificationViewWithTitle("T", "a long message");
  clock->advance(500ms);
  auto* banner = manager->currentNotification();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->detailButton()->currentTitle(), "详情");

  banner->detailButton()->tap();
  EXPECT_EQ(banner->height(), 322);  // 568 * 0.55 + 10
  EXPECT_EQ(banner->detailButton()->currentTitle(), "关闭");
  EXPECT_FALSE(banner->messageView()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The message area grows by as much as the banner exceeds 90: 37 + 232 = 269.
  EXPECT_EQ(banner->messageView()->height(), 37 + 322 - 90);

  clock->advance(60s);  // expanded: no slide-out on its own
  EXPECT_EQ(manager->currentNotification(), banner);

  // An upward swipe closes an expanded banner as well. After the slide-out the banner has left the
  // queue, so the test asks for the current one again and no longer uses the old pointer.
  manager->handelSwipeGR(/*up=*/true);
  clock->advance(500ms);
  EXPECT_TRUE(manager->notificationQueue().empty());

  // A downward swipe on a lone banner expands it like the detail button.
  manager->addNotificationViewWithTitle("U", "m");
  clock->advance(500ms);
  manager->handelSwipeGR(/*up=*/false);
  EXPECT_EQ(manager->currentNotification()->height(), 322);
  clock->advance(60s);
  ASSERT_EQ(manager->notificationQueue().size(), 1u);
  manager->currentNotification()->detailButton()->tap();  // "关闭"
  clock->advance(500ms);
  EXPECT_TRUE(manager->notificationQueue().empty());
}

// The second close arrives during the slide-out of A. If it caused a removal of its own, B would
// be dropped unseen; instead one entry remains, and B needs 500 ms more to slide in.
TEST_F(BannerTest, ClosingTwiceRemovesOnlyTheShownBanner) {
  manager->addNotificationViewWithTitle("A", "a");
  manager->addNotificationViewWithTitle("B", "b");
  clock->advance(500ms);
  manager->hideCurrentNotification();
  manager->handelSwipeGR(/*up=*/true);  // while it slides out
  clock->advance(500ms);
  ASSERT_EQ(manager->notificationQueue().size(), 1u);
  clock->advance(500ms);
  EXPECT_EQ(shownTitle(), "B");
}

// ---- local notifications through the application delegate ----

// The quote module's trading screen for the demo trader in the key window,
// the application delegate made (it takes the local notifications from
// here on), and the process's banner manager on a manual clock.
class LocalNoticeBannerTest : public quotetest::QuoteScreenFixture {
 protected:
  void SetUp() override {
    QuoteScreenFixture::SetUp();
    // Set before the delegate and the screens exist, so banners they cause are timed by the manual
    // clock from the start.
    manager().setClock(bannerClock);
    delegate = std::make_unique<Framework_AppDelegate>();
    loadScreens();
    main = platform::ui::Storyboard(QuoteTrade::kStoryboard).instantiate<platform::ui::ViewController>(
        QuoteTrade::kMainIdentifier);
    window.setRootViewController(main);
    window.widget()->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.widget()->isActiveWindow(); }));
    testsupport::ui::settle();
  }
  void TearDown() override {
    // Each 8 s step covers one banner's full run of 0.5 + 7 + 0.5 s. The limit of 10 rounds ends
    // the loop even if an expanded banner, which doesn't leave on its own, is still queued.
    for (int round = 0; round < 10 && !manager().notificationQueue().empty(); ++round) bannerClock->advance(8s);
    manager().setClock(Framework_BannerClock::mainQueueClock());
    delegate.reset();
    QuoteScreenFixture::TearDown();
  }
  // The fixture holds its own shared pointer to the screen, which would otherwise keep the
  // controller alive.
  void dropScreens() override { main.reset(); }

  static Framework_NotificationManager& manager() { return Framework_NotificationManager::GetInstance(); }
  // The titles of the banners on the window, the one shown first.
  std::vector<QString> bannerTitles() const {
    std::vector<QString> titles;
    for (const auto& banner : manager().notificationQueue())
      if (banner && banner->parentWidget() == window.widget()) titles.push_back(banner->titleLabel()->text());
    return titles;
  }
  // Log lines of notifications that reached nobody.
  static std::size_t droppedLines() {
    // Lines still buffered by the logger would be missing from the file. The count covers the
    // whole file, so tests compare a value from before with one from after.
    VelkLog::flush();
    std::ifstream file(VelkLog::fileLogger().filePath());
    std::size_t count = 0;
    for (std::string line; std::getline(file, line);)
      count += line.find("local notification dropped") != std::string::npos ? 1 : 0;
    return count;
  }
  static QString text(const char* key) { return platform::ui::Bundle::named(QuoteTrade::kBundleName).text(key); }

  std::shared_ptr<BannerManualClock> bannerClock = std::make_shared<BannerManualClock>();
  std::unique_ptr<Framework_AppDelegate> delegate;
  std::shared_ptr<platform::ui::ViewController> main;
};

TEST_F(LocalNoticeBannerTest, AFillWithTheWindowInFrontShowsTheBanner) {
  const std::size_t dropped = droppedLines();
  quote->addTrade(quotetest::kMarket, quotetest::kTrader, "0201", 2, true);
  for (unsigned t = 0; t < Quote_binarySysTimeThread::kEveryNthTick; ++t) tick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !bannerTitles().empty(); }));
  auto* banner = manager().currentNotification();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(bannerTitles(), std::vector<QString>{text("tradeBack_message")});
  // bannerClock is never advanced in this test, so y is already 0 before the 500 ms slide-in has
  // run its course.
  EXPECT_EQ(banner->y(), 0) << "shown at the top of the window";
  EXPECT_TRUE(banner->isVisible());
  EXPECT_TRUE(banner->messageView()->toPlainText().contains("商品代码[0201(原油)],成交[2]手"))
      << banner->messageView()->toPlainText().toStdString();
  testsupport::saveScreenshot(window.widget(), "fill-banner");
  EXPECT_EQ(droppedLines(), dropped);
}

// No desktop notification service (the fixture turns it off) and another
// window in front: the notices wait, and show as banners, in order, when the
// window is in front again.
TEST_F(LocalNoticeBannerTest, NoticesWaitForTheWindowToComeInFront) {
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return other.isActiveWindow(); }));
  ASSERT_FALSE(window.widget()->isActiveWindow());

  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("市场公告"), std::string("闭市通知"));
  VELKUtilLocalNotification::sendNotificationWithTitle(text("tradeBack_message").toStdString(), std::string("[5]号委托成交"));
  // An absence can't be waited for as a condition, so the event loop gets a fixed 100 ms in which
  // a wrongly shown banner would appear.
  testsupport::pumpFor(100ms);
  EXPECT_TRUE(bannerTitles().empty()) << "nothing shown behind another window";

  window.widget()->activateWindow();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return bannerTitles().size() == 2u; }));
  EXPECT_EQ(bannerTitles(), (std::vector<QString>{"市场公告", text("tradeBack_message")}));
  EXPECT_EQ(manager().currentNotification()->messageView()->toPlainText(), "闭市通知");
}

}  // namespace
