// The keyboard bar, the server-name toast and the local-notification sender.
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "util/Views/ServerName.h"
#include "util/Views/UIKeyboardCustomView.h"
#include "util/Views/VELKUtilLocalNotification.h"

using namespace std::chrono_literals;
using platform::ui::Screen;

namespace {

// --- Keyboard bar ---------------------------------------------------------------------------

class RecordingDelegate : public UIKeyboardViewDelegate {
 public:
  // Keeps just the button's tag, so one vector shows both how often the delegate was called and by
  // which button.
  void toolbarButtonTap(platform::ui::Button& button) override { tags.push_back(button.tag()); }
  std::vector<int> tags;
};

TEST(UIKeyboardCustomView, DoneButtonReachesTheDelegateWhileItLives) {
  UIKeyboardCustomView bar(QRect(0, 0, 320, 38));
  bar.show();
  EXPECT_EQ(bar.keyboardToolbar()->geometry(), QRect(0, 0, 320, 38));
  auto* done = bar.doneButton();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(platform::ui::viewWithTag(&bar, UIKeyboardCustomView::kDoneButtonTag), done);
  EXPECT_EQ(done->text(), QStringLiteral("确定"));
  // The flexible space pushes the button to the right end.
  testsupport::ui::settle();
  // mapTo() gives the position within the bar, as the button's own x counts from its direct
  // parent. 160 is half of the bar's 320.
  EXPECT_GT(done->mapTo(&bar, QPoint(0, 0)).x(), 160);

  done->tap();  // no delegate: nothing happens
  auto delegate = std::make_shared<RecordingDelegate>();
  bar.setDelegate(delegate);
  done->tap();
  // Two taps so far but a single 3: the tap made before setDelegate() is not saved up for a
  // delegate that comes later.
  EXPECT_EQ(delegate->tags, std::vector<int>{3});

  // The bar does not keep its delegate alive, and forgets it once gone.
  std::weak_ptr<RecordingDelegate> weak = delegate;
  // This drops the test's own strong reference, so an expired weak pointer proves that the bar
  // held none.
  delegate.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(bar.delegate(), nullptr);
  // Nothing is left to record this tap. It passes if the call returns with the delegate gone.
  done->tap();
}

// --- Server-name toast ----------------------------------------------------------------------

class ServerNameTest : public ::testing::Test {
 protected:
  // The portrait size belongs to Screen and not to the fixture, so TearDown has to reset it or 320
  // x 568 would carry over into later tests.
  void SetUp() override {
    Screen::setPortraitSize(QSize(320, 568));
    host_.resize(320, 568);
    host_.show();
  }
  void TearDown() override { Screen::setPortraitSize(QSize()); }

  // Yields -1, which no real opacity can be, when the widget has no opacity effect. The box itself
  // must not be null, so callers test their QPointer first.
  static double opacityOf(QWidget* box) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(box->graphicsEffect());
    return effect ? effect->opacity() : -1;
  }

  // Parent of the toasts, so Qt deletes any that are still showing together with the fixture.
  QWidget host_;
  // Time moves only through advance(), which lets the tests stop the fade at exact moments without
  // waiting three real seconds.
  std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
};

TEST_F(ServerNameTest, FrameTable) {
  // The toast is centred and its top lies 150 above the bottom edge: (320 - 150) / 2 = 85 and 568
  // - 150 = 418. At width 375 the 112.5 is cut to 112.
  EXPECT_EQ(ServerName::toastFrame(QSize(320, 568)), QRect(85, 418, 150, 20));
  EXPECT_EQ(ServerName::toastFrame(QSize(375, 667)), QRect(112, 517, 150, 20));
  EXPECT_EQ(ServerName::toastFrame(QSize(320, 480)), QRect(85, 330, 150, 20));
  EXPECT_DOUBLE_EQ(ServerName::opacityAt(0s), 1.0);
  // Opacity falls in a straight line over 3 s, so 1.5 s leaves 0.5. After that it stays at 0,
  // where the bare formula would give a negative value at 10 s.
  EXPECT_DOUBLE_EQ(ServerName::opacityAt(1500ms), 0.5);
  EXPECT_DOUBLE_EQ(ServerName::opacityAt(3s), 0.0);
  EXPECT_DOUBLE_EQ(ServerName::opacityAt(10s), 0.0);
}

TEST_F(ServerNameTest, FadesOnTheClockAndIsRemovedAfterThreeSeconds) {
  // QPointer turns null when the widget is deleted, so the test can watch the toast remove itself
  // without holding a dangling pointer.
  QPointer<QWidget> first = ServerName::showServerName(QStringLiteral("主站 10.0.0.1"), &host_, clock_);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->parentWidget(), &host_);
  EXPECT_EQ(first->geometry(), QRect(85, 418, 150, 20));  // (85, 418) to (235, 438)
  auto* label = first->findChild<platform::ui::Label*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("主站 10.0.0.1"));
  EXPECT_EQ(label->geometry(), QRect(0, 0, 150, 20));

  // The clock stands still: so does the toast, however long real time runs.
  testsupport::pumpFor(150ms);
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(opacityOf(first), 1.0);

  clock_->advance(1500ms);
  // Pumps events instead of reading at once, so the check does not rely on advance() updating the
  // widget by itself. The lambda tests first again on each call because the toast may vanish while
  // events run.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return first && opacityOf(first) <= 0.5; }));
  EXPECT_TRUE(first);

  // A second toast in the same place fades on its own.
  QPointer<QWidget> second = ServerName::showServerName(QStringLiteral("备用站"), &host_, clock_);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->geometry(), first->geometry());

  clock_->advance(1500ms);  // 3 s for the first, 1.5 s for the second
  EXPECT_TRUE(testsupport::pumpUntil([&] { return first.isNull(); })) << "gone after 3 s";
  ASSERT_TRUE(second);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return second && opacityOf(second) < 0.51; }));
  // The second toast appeared at 1.5 s on the clock, which now reads 3 s. Its age is 1.5 s, hence
  // 0.5.
  EXPECT_NEAR(opacityOf(second), 0.5, 1e-9);

  // 1500 + 1499 = 2999 ms of age, one short of the limit. The next single millisecond reaches
  // exactly 3000 and must remove it.
  clock_->advance(1499ms);
  testsupport::pumpFor(100ms);
  EXPECT_TRUE(second) << "still there just before its 3 s";
  clock_->advance(1ms);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return second.isNull(); }));
}

// --- Local notifications --------------------------------------------------------------------

class LocalNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELKUtilLocalNotification::setDesktopServiceEnabled(false);
    // The sink captures this, so it must be cleared before the fixture is destroyed. Both vectors
    // grow under one lock, so the same index in each refers to the same note.
    VELKUtilLocalNotification::setBannerSink([this](const VELKLocalNotification& note) {
      std::lock_guard lock(mutex_);
      received_.push_back(note);
      onMain_.push_back(platform::dispatch::isMainThread());
    });
  }
  void TearDown() override {
    // The sink goes first: releasing the hold delivers waiting notes, and they must not reach a
    // fixture that is being torn down.
    VELKUtilLocalNotification::setBannerSink(nullptr);
    VELKUtilLocalNotification::holdBanners(false);
    VELKUtilLocalNotification::setDesktopServiceEnabled(true);
  }
  // Takes mutex_, which is not recursive, so it must not be called by code that already holds the
  // lock.
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

  std::mutex mutex_;
  std::vector<VELKLocalNotification> received_;
  std::vector<bool> onMain_;
};

TEST_F(LocalNotificationTest, EmptyOrMissingContentSendsNothing) {
  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("成交通知"), std::string());
  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("成交通知"), std::nullopt);
  VELKUtilLocalNotification::sendNotificationWithTitle(std::nullopt, std::nullopt);
  // Gives a delivery that was merely queued time to arrive, so that the zero below is not read too
  // early.
  testsupport::pumpFor(100ms);
  EXPECT_EQ(count(), 0u);
  EXPECT_FALSE(VELKUtilLocalNotification::makeNotification(std::string("t"), std::string()).has_value());
}

TEST_F(LocalNotificationTest, PostedFromAWorkerIsDeliveredOnTheMainQueue) {
  // The key window in front, a field being edited.
  platform::ui::Window window;
  auto root = std::make_shared<platform::ui::ViewController>();
  auto* field = new QLineEdit(root->view());
  window.setRootViewController(root);
  window.makeKeyAndVisible();
  // A widget reports hasFocus() only while its window is active, so activation has to come before
  // the focus check.
  window.widget()->activateWindow();
  field->setFocus();
  testsupport::ui::settle();
  ASSERT_TRUE(field->hasFocus());

  std::thread worker([] {
    VELKUtilLocalNotification::sendNotificationWithTitle(std::string("成交通知"), std::string("您的委托已成交"));
    VELKUtilLocalNotification::sendNotificationWithTitle(std::nullopt, std::string("系统广播"));
    VELKUtilLocalNotification::sendNotificationWithTitle(std::string(), std::string("空标题"));
  });
  // join() blocks the main thread, so sending must not wait for delivery there. The notes arrive
  // once the loop is pumped below.
  worker.join();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return count() == 3; }));

  // Taken after the last count() call, which needs the same mutex.
  std::lock_guard lock(mutex_);
  EXPECT_EQ(onMain_, (std::vector<bool>{true, true, true}));
  const auto& first = received_[0];
  EXPECT_EQ(first.alertBody, "您的委托已成交");
  EXPECT_EQ(first.alertAction, "查看");
  EXPECT_TRUE(first.hasAction);
  EXPECT_EQ(first.alertLaunchImage, "Default-568h.png");
  EXPECT_EQ(first.applicationIconBadgeNumber, 1);
  EXPECT_EQ(first.userInfo, (std::map<std::string, std::string>{{"title", "成交通知"}}));
  EXPECT_EQ(received_[1].alertBody, "系统广播");
  EXPECT_TRUE(received_[1].userInfo.empty()) << "no title, no \"title\" entry";
  // A missing title and an empty one stay distinct: nullopt leaves userInfo without an entry,
  // while "" gives an entry with an empty value.
  EXPECT_EQ(received_[2].userInfo, (std::map<std::string, std::string>{{"title", ""}}));
  EXPECT_TRUE(field->hasFocus()) << "editing goes on";
}

TEST_F(LocalNotificationTest, HeldBannersWaitAndFollowInOrderOnRelease) {
  platform::ui::Window window;
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  window.widget()->activateWindow();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return window.widget()->isActiveWindow(); }));

  // The hold must be on before the sends, since it is what keeps the pumped loop below from
  // delivering them.
  VELKUtilLocalNotification::holdBanners(true);
  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("市场公告"), std::string("今日正常开市"));
  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("成交回报"), std::string("[1]号委托成交"));
  testsupport::pumpFor(100ms);
  EXPECT_EQ(count(), 0u) << "held";
  VELKUtilLocalNotification::holdBanners(false);
  // No events are pumped after the release, so holdBanners(false) has to hand over the waiting
  // notes before it returns. The ASSERT also guards the indexing below.
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(received_[0].alertBody, "今日正常开市");
  EXPECT_EQ(received_[1].alertBody, "[1]号委托成交");
}

}  // namespace
