// The share panel: the sheet slides in from 180 points below the edge, the
// channel buttons share the width, a channel tells the delegate after its
// delay and closes the panel, and cancel, a touch outside and Escape close
// it without telling. The social clients: the desktop has none.

#include "util/Views/SharePanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/services/ShareClients.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "support/ShareClientFakes.h"
#include "support/UiTest.h"

namespace {

using namespace std::chrono_literals;
using platform::ui::ViewController;
namespace ui = testsupport::ui;

// Presents the panel and is also its delegate; the numbers of the reported channels are kept in
// order.
class SharingPage : public ViewController, public shareDelegate {
 public:
  void shareButtnClickWithType(int type) override { told.push_back(type); }
  std::vector<int> told;
};

// Delayed calls held until the test runs them.
struct HeldCalls {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> calls;
  // The returned function refers to this object, so it must not be called once the object is gone.
  // It records the delay and the call and runs nothing.
  SharePanelViewController::Scheduler scheduler() {
    return [this](std::chrono::milliseconds delay, std::function<void()> call) {
      calls.emplace_back(delay, std::move(call));
    };
  }
  void runAll() {
    // The list is moved out first, so a call that schedules another does not change the vector
    // being walked; the new one waits for the next runAll().
    auto pending = std::move(calls);
    for (auto& [delay, call] : pending) call();
  }
};

// Holds a window with a page as its root, and a panel that is ready but not yet presented. The
// page must be on screen before the panel can go over it, and the held scheduler replaces real
// delays, so a test decides when a delayed call runs.
class SharePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::motion::setAnimationsEnabled(false);
    window.setRootViewController(page);
    window.makeKeyAndVisible();
    ui::settle();
    panel->setShareDelegate(page);
    panel->setScheduler(held.scheduler());
  }
  // The switch is shared by the whole process, so it is turned back on for later tests.
  void TearDown() override { platform::ui::motion::setAnimationsEnabled(true); }

  // Settling afterwards lets the presentation and layout finish, so geometry and visibility can be
  // read at once.
  void present() {
    panel->presentOver(*page);
    ui::settle();
  }
  // Compares with the test's own pointer. Once a test has reset `panel`, that pointer is null and
  // the answer would mean that nothing is presented, so ask before the reset.
  bool isShown() const { return page->presentedViewController() == panel.get(); }

  platform::ui::Window window;
  std::shared_ptr<SharingPage> page = std::make_shared<SharingPage>();
  std::shared_ptr<SharePanelViewController> panel = std::make_shared<SharePanelViewController>();
  HeldCalls held;
};

TEST_F(SharePanelTest, TheSheetSlidesInAndTheButtonsShareTheWidth) {
  // Loading the view without presenting it lets the starting position be read: the sheet is its
  // full height below the edge, and presenting brings the constraint to 0.
  panel->loadViewIfNeeded();
  EXPECT_DOUBLE_EQ(panel->bottomConstraint(), -SharePanelViewController::kSheetHeight);
  present();
  ASSERT_TRUE(isShown());
  EXPECT_DOUBLE_EQ(panel->bottomConstraint(), 0);
  QWidget* sheet = panel->shareView();
  // QRect::bottom() is top + height - 1, hence the 1 added to reach the edge.
  EXPECT_EQ(sheet->geometry().bottom() + 1, panel->view()->height()) << "the sheet rests on the bottom edge";
  for (int channel = 0; channel < 5; ++channel) {
    auto* button = panel->channelButton(static_cast<ShareChannel>(channel));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), platform::ui::Screen::width() / 5) << "75 points on a 375-point screen";
    EXPECT_TRUE(button->isVisible());
  }
  EXPECT_FALSE(testsupport::saveScreenshot(window.widget(), "share-panel.png").isNull());

  // Replacing the channels while the panel is shown lays the buttons out anew: a single one takes
  // the full width, and a channel not in the list has no button.
  panel->setChannels({ShareChannel::Weibo});
  EXPECT_EQ(panel->channelButton(ShareChannel::Weibo)->width(), platform::ui::Screen::width());
  EXPECT_EQ(panel->channelButton(ShareChannel::WeChatFriend), nullptr);
}

TEST_F(SharePanelTest, AChannelTellsTheDelegateAfterItsDelayOnceThePanelCloses) {
  present();
  ASSERT_TRUE(ui::tap(panel->channelButton(ShareChannel::WeChatMoments)));
  EXPECT_FALSE(isShown()) << "the panel closes at once";
  EXPECT_TRUE(page->told.empty());
  ASSERT_EQ(held.calls.size(), 1u);
  // The delay is handed to the scheduler and not waited for here, so the test sees the panel
  // closed while the delegate still knows nothing.
  EXPECT_EQ(held.calls[0].first, 500ms);
  // The weak pointer watches the panel without owning it. After the reset the test holds no
  // reference, and the closed panel is no longer presented, so the stored call is what keeps it
  // alive until it has told the delegate.
  std::weak_ptr<SharePanelViewController> weak = panel;
  panel.reset();
  ui::settle();
  EXPECT_FALSE(weak.expired()) << "the pending call keeps the panel";
  held.runAll();
  EXPECT_EQ(page->told, std::vector<int>{1});
}

TEST_F(SharePanelTest, AChannelWithoutDelayTellsAtOnceBeforeClosing) {
  // A delay of zero skips the scheduler: the delegate is told during the tap, and no call is held.
  panel->setDelegateDelay(ShareChannel::QQFriend, 0ms);
  present();
  ASSERT_TRUE(ui::tap(panel->channelButton(ShareChannel::QQFriend)));
  EXPECT_EQ(page->told, std::vector<int>{3});
  EXPECT_TRUE(held.calls.empty());
  // Presented again, the sheet starts below the edge and slides in again.
  present();
  EXPECT_TRUE(isShown());
  // The same panel is used a second time, so closing must leave it in a state from which it can
  // slide in again.
  EXPECT_DOUBLE_EQ(panel->bottomConstraint(), 0);
}

TEST_F(SharePanelTest, CancelATouchOutsideAndEscapeCloseWithoutTellingTheDelegate) {
  // One closer for each way out, run in turn on a freshly presented panel. They capture by
  // reference, and an ASSERT inside one leaves only that lambda.
  const std::vector<std::function<void()>> closers = {
      [&] { ASSERT_TRUE(ui::tap(panel->view()->findChild<QAbstractButton*>("shareCancel"))); },
      [&] {
        // Near the top of the panel's view, well above the sheet at the bottom edge.
        const QPointF above(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, above, above, panel->view()->mapToGlobal(above), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel->view(), &press);
      },
      [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(panel->view(), &escape);
      },
  };
  for (const auto& close : closers) {
    present();
    ASSERT_TRUE(isShown());
    close();
    ui::settle();
    EXPECT_FALSE(isShown());
  }
  // A touch on the sheet itself does nothing.
  present();
  // The sheet's geometry is relative to its parent, so this is a point 5 points inside its corner.
  // The press still goes to the panel's view, which has to tell from the position that it is not a
  // touch outside.
  const QPoint onSheet = panel->shareView()->geometry().topLeft() + QPoint(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(onSheet), QPointF(onSheet),
                    panel->view()->mapToGlobal(QPointF(onSheet)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel->view(), &press);
  EXPECT_TRUE(isShown());
  // Checked after all three closers and the touch on the sheet, so none of them may have told the
  // delegate or left a call waiting.
  EXPECT_TRUE(page->told.empty());
  EXPECT_TRUE(held.calls.empty());
}

TEST(ShareClients, TheDesktopHasNoneAndFakesCanBeInstalled) {
  using namespace platform::services;
  EXPECT_FALSE(WeChatClient::shared()->isWXAppInstalled());
  EXPECT_FALSE(QQClient::shared()->isQQInstalled());
  EXPECT_FALSE(WeiboClient::shared()->isWeiboAppInstalled());
  // Sending reports failure by returning false, so callers get an answer even where no client
  // exists.
  EXPECT_FALSE(WeChatClient::shared()->sendReq({}));
  EXPECT_FALSE(WeiboClient::shared()->sendMessage({}, {}, std::nullopt));
  {
    // The fakes stand in for the shared clients during this block and record what is sent; leaving
    // the block brings the desktop clients back, as the last check confirms.
    testsupport::ShareClientFakes fakes;
    WeChatSendRequest request;
    request.message = WeChatWebPageMessage{"t", "d", "thumb", "http://x", "messageExt1", std::nullopt, "TAG"};
    request.scene = WeChatScene::Timeline;
    EXPECT_TRUE(WeChatClient::shared()->sendReq(request));
    ASSERT_EQ(fakes.weChat->sent.size(), 1u);
    EXPECT_EQ(fakes.weChat->sent[0].scene, WeChatScene::Timeline);
    EXPECT_TRUE(QQClient::shared()->sendNews({"u", "t", "d", ""}, QQTarget::Zone));
    EXPECT_EQ(fakes.qq->sent[0].second, QQTarget::Zone);
  }
  EXPECT_FALSE(WeChatClient::shared()->isWXAppInstalled()) << "the desktop clients are back";
}

}  // namespace
