// The frame's two error alerts and the animated end of the application (its
// device services are the platform's: DeviceServicesTest).

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/services/ProcessExit.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using SysTools = Framework_SystemTools;

// ---- alerts ----

class ErrorAlertTest : public ::testing::Test {
 protected:
  // The alerts need a visible key window with a root controller. The exit function is replaced so
  // that ending the application records a code and leaves the test process running.
  void SetUp() override {
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
    previous = platform::setExitFunction([this](int code) { exitCode = code; });
  }
  // The replacement captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { platform::setExitFunction(previous); }

  // Checks the alert on top and taps its only button.
  void confirm(const std::string& message) {
    testsupport::ui::settle();
    const platform::ui::Bundle bundle = platform::ui::Bundle::main();
    EXPECT_EQ(testsupport::ui::alertTitle(window), bundle.text("promptInfo"));
    EXPECT_EQ(testsupport::ui::alertMessage(window).toStdString(), message);
    auto* alert = testsupport::ui::topAlert(window);
    // A fatal assertion in this helper leaves only the helper; the calling test goes on with its
    // own checks.
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].style, platform::ui::AlertActionStyle::Cancel);
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
  }

  platform::ui::Window window;
  platform::ExitFunction previous;
  // Empty means that no exit was requested, which keeps that case apart from an exit with code 0.
  std::optional<int> exitCode;
};

// The neighbouring code -10001 shows the same kind of alert but leaves the application running.
// The exit follows the tap on the button, not the arrival of the error.
TEST_F(ErrorAlertTest, RefusalWithCodeMinus10000EndsTheApplication) {
  SysTools::processErrorResponse(nullptr, -10001, "会话已失效");
  confirm("会话已失效");
  EXPECT_EQ(exitCode, std::nullopt);

  SysTools::processErrorResponse(nullptr, -10000, "服务器维护");
  confirm("服务器维护");
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ErrorAlertTest, TransportErrorOnlyCloses) {
  SysTools::processNSError(nullptr, "当前网络不可用，请检查您的网络设置");
  confirm("当前网络不可用，请检查您的网络设置");
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr);
  EXPECT_EQ(exitCode, std::nullopt);
}

// Esc closes the first two notices. The last one must stay open, because closing it would
// otherwise skip or trigger the exit.
TEST_F(ErrorAlertTest, EscClosesANoticeButNeverEndsTheApplication) {
  const struct {
    const char* notice;
    std::function<void()> show;
    bool endsTheApplication;
  } cases[] = {
      {"a refusal", [] { SysTools::processErrorResponse(nullptr, -10001, "会话已失效"); }, false},
      {"a transport failure", [] { SysTools::processNSError(nullptr, "当前网络不可用"); }, false},
      // Its button has the cancel look, yet it ends the application.
      {"the refusal that ends the application", [] { SysTools::processErrorResponse(nullptr, -10000, "服务器维护"); },
       true},
  };
  for (const auto& c : cases) {
    c.show();
    testsupport::ui::settle();
    ASSERT_NE(testsupport::ui::topAlert(window), nullptr) << c.notice;
    EXPECT_EQ(testsupport::ui::alertStaysOnEsc(window), c.endsTheApplication) << c.notice;
    // The case that exits comes last, so the recorded code is still empty for every case at this
    // point.
    EXPECT_EQ(exitCode, std::nullopt) << c.notice;
    if (!c.endsTheApplication) continue;
    // The alert that ignored Esc is still open, and Return activates its button. The exit is
    // awaited by pumping events, as it need not happen within the key press.
    testsupport::ui::pressKey(window, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return exitCode == 0; })) << c.notice;
  }
}

TEST_F(ErrorAlertTest, AnimatedExitShrinksTheWindowThenEnds) {
  QWidget* view = window.widget();
  SysTools::exitApplicationWithAnimation(view);
  EXPECT_EQ(exitCode, std::nullopt);  // not before the animation stops
  // The wait is limited to three seconds, so an animation that never ends fails the test instead
  // of hanging it.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return exitCode.has_value(); }, std::chrono::seconds(3)));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(view->size(), QSize(0, 0));
}

}  // namespace
