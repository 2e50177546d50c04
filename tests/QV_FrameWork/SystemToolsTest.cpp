// Device identifier, model table, network type, phone-number rule and the
// two error alerts.

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <optional>

#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Keychain.h"
#include "platform/services/ProcessExit.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using SysTools = Framework_SystemTools;

TEST(DeviceIDTest, MadeOnceFromTheVendorIdentifierAndKeptAcrossRestarts) {
  SysTools::deleteItem(SysTools::kDeviceIDItem);
  const std::string first = SysTools::getDevideID();
  EXPECT_EQ(first, "i" + platform::services::DeviceInfo::vendorIdentifier());
  EXPECT_EQ(first.size(), 37u);

  // A reinstalled app gets a new vendor identifier; the keychain keeps the ID.
  platform::services::DeviceInfo::resetVendorIdentifier();
  ASSERT_NE("i" + platform::services::DeviceInfo::vendorIdentifier(), first);
  EXPECT_EQ(SysTools::getDevideID(), first);
  // What the next run reads: the item itself, through a new keychain.
  const platform::services::Keychain reopened(platform::services::Keychain::standard().folder());
  const auto secret = reopened.get(SysTools::kDeviceIDItem, SysTools::kDeviceIDItem);
  ASSERT_TRUE(secret);
  EXPECT_NE(secret->find(first), std::string::npos);
}

TEST(DeviceIDTest, EmptyStoredIdentifierIsReplaced) {
  SysTools::save(SysTools::kDeviceIDItem, {{SysTools::kDeviceIDKey, ""}});
  const std::string id = SysTools::getDevideID();
  EXPECT_EQ(id, "i" + platform::services::DeviceInfo::vendorIdentifier());
  EXPECT_EQ(SysTools::load(SysTools::kDeviceIDItem), (SysTools::Dictionary{{SysTools::kDeviceIDKey, id}}));
}

TEST(KeychainStoreTest, SaveLoadDelete) {
  SysTools::save("some key", {{"a", "1"}, {"b", "2"}});
  SysTools::save("some key", {{"c", "3"}});  // replaces
  EXPECT_EQ(SysTools::load("some key"), (SysTools::Dictionary{{"c", "3"}}));
  SysTools::deleteItem("some key");
  EXPECT_EQ(SysTools::load("some key"), std::nullopt);
  EXPECT_EQ(SysTools::getKeychainQuery("k").at("svce"), "k");
  EXPECT_EQ(SysTools::getKeychainQuery("k").at("acct"), "k");
}

TEST(DeviceNameTest, ModelTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"iPad4,9", "iPad mini 3"}, {"iPhone8,1", "iPhone 6sp"}, {"iPhone9,1", "iPhone 7p"},
      {"iPhone7,1", "iPhone 6p"}, {"iPad2,5", "iPad mini 1G"}, {"iPod5,1", "iPod Touch 5G"},
      {"x86_64", "Simulator"},    {"i386", "Simulator"},       {"iPhone10,1", "iPhone10,1"},
      {"", ""},
  };
  for (const auto& [machine, name] : cases) EXPECT_EQ(SysTools::deviceNameForMachine(machine), name) << machine;
}

TEST(NetworkTest, TypeFollowsReachabilityAndDesktopHasNoCarrier) {
#if defined(__SANITIZE_THREAD__)
  // Starting the notifier loads Qt's network backend, whose D-Bus thread
  // hands events to the main thread inside Qt Core, out of the sanitizer's sight.
  GTEST_SKIP() << "Qt network backend under ThreadSanitizer";
#endif
  using platform::services::NetworkStatus;
  using platform::services::Reachability;
  const std::pair<NetworkStatus, const char*> cases[] = {
      {NetworkStatus::NotReachable, "NO"},
      {NetworkStatus::ReachableViaWiFi, "WiFi"},
      {NetworkStatus::ReachableViaWWAN, "WWAN"},
  };
  for (const auto& [status, text] : cases) {
    Reachability::setOverride(status);
    EXPECT_EQ(SysTools::netWorkType(), text);
  }
  Reachability::setOverride(std::nullopt);
  EXPECT_EQ(SysTools::netProvider(), std::nullopt);
}

TEST(PhoneNumberTest, ElevenDigitsBeginningWithOne) {
  const std::pair<const char*, bool> cases[] = {
      {"13800000000", true},   {"19912345678", true},    {"23800000000", false}, {"1380000000", false},
      {"138000000000", false}, {"+8613800000000", false}, {" 13800000000", false}, {"13800000000 ", false},
      {"13800000000\n", false}, {"1380000000a", false},   {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(SysTools::isValidatePhoneNumber(text), valid) << text;
}

// ---- alerts ----

class ErrorAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
    previous = platform::setExitFunction([this](int code) { exitCode = code; });
  }
  void TearDown() override { platform::setExitFunction(previous); }

  // Checks the alert on top and taps its only button.
  void confirm(const std::string& message) {
    testsupport::ui::settle();
    const platform::ui::Bundle bundle = platform::ui::Bundle::main();
    EXPECT_EQ(testsupport::ui::alertTitle(window), bundle.text("promptInfo"));
    EXPECT_EQ(testsupport::ui::alertMessage(window).toStdString(), message);
    auto* alert = testsupport::ui::topAlert(window);
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].style, platform::ui::AlertActionStyle::Cancel);
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
  }

  platform::ui::Window window;
  platform::ExitFunction previous;
  std::optional<int> exitCode;
};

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

TEST_F(ErrorAlertTest, AnimatedExitShrinksTheWindowThenEnds) {
  QWidget* view = window.widget();
  SysTools::exitApplicationWithAnimation(view);
  EXPECT_EQ(exitCode, std::nullopt);  // not before the animation stops
  ASSERT_TRUE(testsupport::pumpUntil([&] { return exitCode.has_value(); }, std::chrono::seconds(3)));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(view->size(), QSize(0, 0));
}

}  // namespace
