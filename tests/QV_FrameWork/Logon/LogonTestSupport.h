/*
 * Gives logon tests a fixture whose SetUp swaps shared hooks (the screen registry, the countdown's
 * timer factory, the active code) for test ones and whose TearDown clears them or puts them back.
 * A test calls showLogon or push to get a live screen, acts on it through tapForAlert, and moves
 * the countdown with fireTimer, which reaches the newest ManualTimer. Those timers belong to
 * whoever asked the factory for them; the fixture holds raw pointers in the order they were made.
 * The fake clients are not installed by SetUp: a test sets them itself, and TearDown removes them.
 */
#pragma once

// A window showing the logon storyboard against the loopback user-and-market
// service, a stand-in welcome screen, a timer the tests fire by hand for the
// SMS countdown, and fake WeChat and QQ clients.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../StoreFixture.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/Controller/Logon/Framework_LogonVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_SocialLogonClients.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/SupportingFiles/WXApiManager.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "central/AccountSecurityDefaults.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace logontest {

namespace ui = testsupport::ui;

// Stands in for the welcome flow, which would log on by pins code.
class WelcomeStub : public platform::ui::ViewController {};

class ManualTimer : public Framework_CountDownTimer {
 public:
  explicit ManualTimer(std::vector<ManualTimer*>& made) { made.push_back(this); }
  // The interval is dropped, so no tick comes with passing time, only from fire().
  void start(std::chrono::milliseconds, std::function<void()> tick) override { tick_ = std::move(tick); }
  // Final for this object: start() does not clear the flag, so fire() stays silent even after a
  // later start().
  void stop() override { stopped_ = true; }
  void fire() {
    if (!stopped_ && tick_) {
      // Runs a copy, because the tick may call start() and replace tick_, or destroy this timer,
      // while it is still executing.
      auto tick = tick_;
      tick();
    }
  }
  bool stopped() const { return stopped_; }

 private:
  std::function<void()> tick_;
  bool stopped_ = false;
};

class FakeWeChat : public Framework_WeChatClient {
 public:
  bool sendAuthRequest(const Framework_WeChatAuthRequest& request, platform::ui::ViewController*) override {
    requests.push_back(request);
    return true;
  }
  std::vector<Framework_WeChatAuthRequest> requests;
};

class FakeQQ : public Framework_QQAuthClient {
 public:
  // The delegate is stored but never called here, so a test plays QQ's answer by calling it
  // through the public pointer. A nullopt token makes a client that has none to give.
  FakeQQ(Framework_QQSessionDelegate* d, std::optional<std::string> token) : delegate(d), token_(std::move(token)) {}
  bool authorize(const std::vector<std::string>& permissions, bool) override {
    asked = permissions;
    return true;
  }
  bool incrAuthWithPermissions(const std::vector<std::string>&) override { return true; }
  bool getUserInfo() override { return true; }
  std::optional<std::string> accessToken() const override { return token_; }
  std::optional<std::string> openId() const override { return std::string("OPENID-1"); }
  Framework_QQSessionDelegate* delegate;
  std::vector<std::string> asked;

 private:
  std::optional<std::string> token_;
};

class LogonFixture : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    sim::installAccountSecurityDefaults(userMarket());
    Framework_registerLogonScreens();
    platform::ui::Storyboard::registerScreen("Framework_WelcomeStoryboard", "Framework_WelcomeVC",
                                             [] { return std::make_shared<WelcomeStub>(); });
    platform::ui::Storyboard::setInitialScreen("Framework_WelcomeStoryboard", "Framework_WelcomeVC");
    Framework_SMSCountDown::setTimerFactory([this] { return std::make_unique<ManualTimer>(timers); });
    Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
  }

  void TearDown() override {
    // The screens go first, and the short pump lets work they have queued run while the test hooks
    // are still in place.
    window.setRootViewController(nullptr);
    testsupport::pumpFor(std::chrono::milliseconds(20));
    // The factory captures this fixture and must not outlive it.
    Framework_SMSCountDown::setTimerFactory(nullptr);
    Framework_WeChatClient::setShared(nullptr);
    Framework_QQAuthClient::setFactory(nullptr);
    Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
    platform::ui::Storyboard::unregister("Framework_LogonStoryboard");
    // SetUp put the stub under the welcome screen's own names; without this it would still be
    // there for later tests in the same process.
    Framework_registerWelcomeScreens();
    StoreFixture::TearDown();
  }

  // The logon storyboard's initial controller as the window's root.
  Framework_LogonVC* showLogon() {
    auto root = platform::ui::Storyboard("Framework_LogonStoryboard").instantiateInitialViewController();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    ui::settle();
    return ui::topScreenAs<Framework_LogonVC>(window);
  }

  // A screen of the logon storyboard pushed over the logon screen.
  template <class T>
  T* push(const std::string& identifier) {
    // Each push starts from a new logon root, so two calls do not stack their screens.
    showLogon();
    auto* nav = dynamic_cast<platform::ui::NavigationController*>(window.rootViewController().get());
    nav->pushViewController(platform::ui::Storyboard("Framework_LogonStoryboard").instantiateViewControllerWithIdentifier(identifier),
                            false);
    ui::settle();
    return ui::topScreenAs<T>(window);
  }

  // Confirms the alert on top; its message before.
  QString confirmAlert() {
    // Read before the tap, which takes the alert away. An empty message means nothing is tapped.
    const QString message = ui::alertMessage(window);
    if (!message.isEmpty()) ui::tapAlertAction(window, QStringLiteral("确定"));
    return message;
  }

  bool waitForAlert() {
    return testsupport::pumpUntil([this] { return ui::topAlert(window) != nullptr; });
  }

  // Taps the control named `name` and confirms the alert that follows; its
  // message (empty when the tap failed or no alert came).
  QString tapForAlert(const char* name) {
    if (!ui::tap(window, name) || !waitForAlert()) return {};
    return confirmAlert();
  }

  static QString text(const char* key) { return framework_logon::text(key); }

  void fireTimer(int times) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_FALSE(timers.empty());
    // Looks up back() on each round, so if a tick makes a new timer, the remaining rounds go to
    // that one. The newest timer must still be alive.
    for (int i = 0; i < times; ++i) timers.back()->fire();
  }

  platform::ui::Window window;
  std::vector<ManualTimer*> timers;
};

}  // namespace logontest
