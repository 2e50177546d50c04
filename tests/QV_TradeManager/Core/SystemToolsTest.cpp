/*
 * Checks when a failure shows an alert and what confirming it does, with a real window and tab
 * bar. The selected tab decides whether anything appears. Confirming a transport failure clears
 * the binding password, while confirming one particular refusal code ends the application. The
 * exit function is replaced by a recorder, so these cases can run inside the test process.
 */
#include <gtest/gtest.h>

#include <functional>

#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "QV_TradeManager/Core/CoreTestSupport.h"
#include "platform/services/ProcessExit.h"
#include "platform/ui/TabBarController.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;
using SysTools = TradeManager_SystemTools;

// A main tab bar of four tabs whose last one is the trade tab's root.
class TradeManagerAlerts : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = coretest::useUser("u1");
    store_->setBindingPassword(std::string("123456"));
    tabs_ = std::make_shared<platform::ui::TabBarController>();
    std::vector<std::shared_ptr<platform::ui::ViewController>> children;
    for (int i = 0; i < 3; ++i) children.push_back(std::make_shared<platform::ui::ViewController>());
    // The trade root is last, at index 3, with plain pages at 0 to 2.
    children.push_back(TraderManager_LogonRootNAV::initRootNav());
    tabs_->setViewControllers(children);
    window_.setRootViewController(tabs_);
    window_.makeKeyAndVisible();
    // Without this, confirming the fatal refusal would end the test program. The previous function
    // is kept so that TearDown can put it back.
    previousExit_ = platform::setExitFunction([this](int code) { exitCodes_.push_back(code); });
  }
  void TearDown() override {
    platform::setExitFunction(previousExit_);
    // Lets pending UI work finish while the root and the store still exist.
    ui::settle();
    TraderManager_LogonRootNAV::clean();
    TradeManager_MemoryData::cleanInstance();
  }

  platform::ui::Window window_;
  std::shared_ptr<platform::ui::TabBarController> tabs_;
  std::shared_ptr<TradeManager_MemoryData> store_;
  platform::ExitFunction previousExit_;
  std::vector<int> exitCodes_;
};

// Even the code that ends the application shows nothing here, and the binding password stays as it
// was.
TEST_F(TradeManagerAlerts, NothingIsShownOnTheMainPageTab) {
  tabs_->setSelectedIndex(0);
  SysTools::processNSError(nullptr, "网络断开");
  SysTools::processErrorResponse(nullptr, -10000, "拒绝");
  ui::settle();
  EXPECT_EQ(ui::topAlert(window_), nullptr);
  EXPECT_EQ(store_->bindingPassword(), "123456");
}

TEST_F(TradeManagerAlerts, TransportFailureLocksTheBoundAccounts) {
  tabs_->setSelectedIndex(3);
  SysTools::processNSError(nullptr, "网络断开");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window_) != nullptr; }));
  EXPECT_EQ(ui::alertMessage(window_), "网络断开");
  // Showing the alert changes nothing yet. The password is dropped only when the user confirms.
  EXPECT_EQ(store_->bindingPassword(), "123456");
  ASSERT_TRUE(ui::tapAlertAction(window_, "确定"));
  EXPECT_EQ(store_->bindingPassword(), std::nullopt);
  EXPECT_TRUE(exitCodes_.empty());
}

// Both codes show an alert, but only -10000 leads to an exit, with status 0. That leaves a single
// recorded code after two confirmations. Unlike a transport failure, a refusal keeps the binding
// password.
TEST_F(TradeManagerAlerts, RefusalEndsTheApplicationOnlyForItsCode) {
  tabs_->setSelectedIndex(2);
  for (const std::int64_t code : {-1, -10000}) {
    SysTools::processErrorResponse(nullptr, code, "拒绝");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window_) != nullptr; }));
    ASSERT_TRUE(ui::tapAlertAction(window_, "确定"));
  }
  EXPECT_EQ(exitCodes_, (std::vector<int>{0}));
  EXPECT_EQ(store_->bindingPassword(), "123456");
}

TEST_F(TradeManagerAlerts, EscClosesANoticeButNeverEndsTheApplication) {
  tabs_->setSelectedIndex(2);
  const struct {
    const char* notice;
    std::function<void()> show;
    bool endsTheApplication;
  } cases[] = {
      {"a refusal", [] { SysTools::processErrorResponse(nullptr, -1, "拒绝"); }, false},
      {"a transport failure", [] { SysTools::processNSError(nullptr, "网络断开"); }, false},
      {"the refusal that ends the application", [] { SysTools::processErrorResponse(nullptr, -10000, "拒绝"); },
       true},
  };
  for (const auto& c : cases) {
    c.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window_) != nullptr; })) << c.notice;
    // Esc must be ignored exactly where the alert ends the application, so the user has to confirm
    // it.
    EXPECT_EQ(ui::alertStaysOnEsc(window_), c.endsTheApplication) << c.notice;
    EXPECT_TRUE(exitCodes_.empty()) << c.notice;
    // Esc has already closed the ordinary notices, so the next round starts without an alert.
    if (!c.endsTheApplication) continue;
    // The fatal alert is still open after Esc, and Return confirms it. The exit is then awaited by
    // pumping.
    ui::pressKey(window_, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return exitCodes_ == std::vector<int>{0}; })) << c.notice;
  }
}

}  // namespace
