#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <memory>

#include "QV_FrameWork/Controller/Banner/Framework_NotificationManager.h"
#include "platform/ui/Screen.h"

using namespace std::chrono_literals;

namespace {

// A clock that runs its tasks only when the test advances it.
class BannerManualClock final : public Framework_BannerClock {
 public:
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
    entry->due = now + delay;
    entry->task = std::move(task);
    entries.push_back(entry);
    return entry;
  }

  void advance(std::chrono::milliseconds by) {
    const auto end = now + by;
    for (;;) {
      std::shared_ptr<Entry> next;
      for (auto& e : entries)
        if (!e->cancelled && e->due <= end && (!next || e->due < next->due)) next = e;
      if (!next) break;
      now = next->due;
      next->cancelled = true;
      next->task();
    }
    now = end;
  }

  std::chrono::milliseconds now{0};
  std::vector<std::shared_ptr<Entry>> entries;
};

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(320, 568);
    manager = std::make_unique<Framework_NotificationManager>(clock, [this] { return &host; });
  }
  void TearDown() override {
    manager.reset();
    platform::ui::Screen::setPortraitSize(QSize());
  }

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
  ASSERT_EQ(manager->notificationQueue().size(), 3u);
  EXPECT_TRUE(manager->showingNotification());

  // Each banner: 0.5 s in, 7 s shown, 0.5 s out.
  const std::vector<QString> order{"A", "B", ""};
  for (const auto& title : order) {
    clock->advance(500ms);
    EXPECT_EQ(manager->currentNotification()->titleLabel()->text(), title);
    EXPECT_EQ(manager->currentNotification()->y(), 0);
    clock->advance(6999ms);
    EXPECT_EQ(manager->currentNotification()->y(), 0) << "left before 7 s: " << title.toStdString();
    clock->advance(1ms);
    EXPECT_EQ(manager->currentNotification()->y(), -Framework_NotificationView::kHeight);
    clock->advance(500ms);
  }
  EXPECT_TRUE(manager->notificationQueue().empty());
  EXPECT_FALSE(manager->showingNotification());
}

TEST_F(BannerTest, DetailExpandsUntilClosedAndSwipesActOnTheBanner) {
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
  EXPECT_EQ(banner->messageView()->height(), 37 + 322 - 90);

  clock->advance(60s);  // expanded: no slide-out on its own
  EXPECT_EQ(manager->currentNotification(), banner);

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

}  // namespace
