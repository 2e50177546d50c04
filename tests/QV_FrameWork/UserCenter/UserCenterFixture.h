/*
 * Gives the user-centre tests an environment in which every outside effect can be read back. SetUp
 * prepares the loopback answers before logging on, then tests show a screen in the window and look
 * at the recorded quotation calls, alerts and opened links. The quotation entry and the link
 * recorder are each guarded by a mutex, so they can be called from another thread. TearDown takes
 * the window's content down first and then undoes the global registrations, which would otherwise
 * reach into the next test.
 */
#pragma once

// A logged-on user in a store served by the loopback operator (account,
// settings and about answers on both servlets), a recording quotation entry,
// the user-centre screens registered, a welcome stand-in as the welcome
// storyboard's first screen, and a recorder of the links opened outside.

#include <gtest/gtest.h>

#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../StoreFixture.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/UserCenter/FeedbackAbout/Framework_FeedbackAboutScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "central/AccountSecurityDefaults.h"
#include "central/FrameListsDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace usercentertest {

// The quotation module's entry as the user centre uses it, recording every call.
class RecordingQuotationEntry final : public ProtocolQuotationCommunicateClass {
 public:
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO*, std::shared_ptr<ProtocolFrameWorkCommunicate>) override {
    return nullptr;
  }
  void setUserID(const std::optional<std::string>& userID) override {
    std::lock_guard lock(mutex);
    userIDs.push_back(userID);
  }
  bool quotationInCommodityDetailVC() override { return false; }
  void setTradeMode(platform::ui::ViewController*, const std::optional<std::string>&, bool, bool) override {}
  // Answers what setPageStyle stored last, so a screen that writes a style and reads it again sees
  // its own change.
  std::int64_t getCurrentStyle() override {
    std::lock_guard lock(mutex);
    return style;
  }
  void setPageStyle(std::int64_t value) override {
    std::lock_guard lock(mutex);
    style = value;
    pageStyles.push_back(value);
  }
  std::int64_t getCurrentRefreshTime() override {
    std::lock_guard lock(mutex);
    return refreshTime;
  }
  // The current value is cut to whole seconds, so 2.9 is read back as 2, while refreshTimes keeps
  // the number exactly as it was passed.
  void setRefreshDataTime(float seconds) override {
    std::lock_guard lock(mutex);
    refreshTime = static_cast<std::int64_t>(seconds);
    refreshTimes.push_back(seconds);
  }
  std::optional<QuotationSyncWithServerVO> getSyncToServerVO() override {
    std::lock_guard lock(mutex);
    return sync;
  }
  // Only recorded. It does not change sync, so getSyncToServerVO keeps answering what the test put
  // there.
  void parseSyncFromServerWithVO(const QuotationSyncWithServerVO& value) override {
    std::lock_guard lock(mutex);
    parsed.push_back(value);
  }
  // Answers false although the call is counted. The cache clearing test still expects no failed
  // entries with this answer.
  bool cleanHistoryKLineData() override {
    std::lock_guard lock(mutex);
    ++cleanCount;
    return false;
  }

  std::mutex mutex;
  std::vector<std::optional<std::string>> userIDs;
  std::int64_t style = 0;
  std::int64_t refreshTime = 3;
  std::vector<std::int64_t> pageStyles;
  std::vector<float> refreshTimes;
  std::optional<QuotationSyncWithServerVO> sync;
  std::vector<QuotationSyncWithServerVO> parsed;
  int cleanCount = 0;
};

// The welcome storyboard's first screen during these tests.
class WelcomeStandIn final : public platform::ui::ViewController {};

class UserCenterFixture : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The same account answers are installed on both servers, so a request is answered whichever
    // of the two it goes to.
    sim::installAccountSecurityDefaults(userMarket());
    sim::installAccountSecurityDefaults(central());
    sim::installFrameListsDefaults(central(), settingsDemo());
    Framework_ModuleEntries::setQuotation(quotation);
    Framework_registerUserCenterScreens();
    platform::ui::Storyboard::registerScreen(usercenter::kWelcomeStoryboard, "WelcomeStandIn",
                                             [] { return std::make_shared<WelcomeStandIn>(); });
    platform::ui::Storyboard::setInitialScreen(usercenter::kWelcomeStoryboard, "WelcomeStandIn");
    // The opener captures this fixture, so TearDown must replace it before the fixture is
    // destroyed. Answering true reports the link as opened without leaving the test.
    usercenter::setExternalURLOpener([this](const QUrl& url) {
      std::lock_guard lock(openedMutex);
      opened.push_back(url.toString(QUrl::FullyEncoded).toStdString());
      return true;
    });
    Framework_AboutVC::resetCache();
    store = Framework_MemoryData::GetInstance();
    logOn(*store);
    Framework_NSUserDefaultsTools::setActiveCode(std::string("PINS-demo"));
  }

  void TearDown() override {
    window.setRootViewController(nullptr);
    // Runs the event loop briefly so that work still queued by the removed screens finishes while
    // the store and servers exist.
    testsupport::pumpFor(std::chrono::milliseconds(20));
    usercenter::setExternalURLOpener({});
    Framework_AboutVC::resetCache();
    Framework_NSUserDefaultsTools::setSelectedMemberID(std::nullopt);
    Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
    Framework_registerWelcomeScreens();
    // Lets go of this fixture's reference before the base fixture takes its own environment down.
    store.reset();
    StoreFixture::TearDown();
  }

  // A derived fixture can override this to change the demo settings. The override takes effect
  // because SetUp runs after construction is complete.
  virtual sim::FrameListsDemo settingsDemo() { return {}; }

  // Shows `screen` as the root of a navigation stack in a visible window.
  std::shared_ptr<platform::ui::NavigationController> show(std::shared_ptr<platform::ui::ViewController> screen) {
    auto nav = std::make_shared<platform::ui::NavigationController>(std::move(screen));
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    testsupport::ui::settle();
    return nav;
  }
  template <class T>
  std::shared_ptr<T> make(const char* identifier) {
    return platform::ui::Storyboard(usercenter::kStoryboard).instantiate<T>(identifier);
  }
  // Takes the key of a text, not the text itself, and keeps the event loop running while it waits,
  // since the alert may depend on a server answer.
  bool waitForAlert(const char* messageKey) {
    return testsupport::pumpUntil(
        [&] { return testsupport::ui::alertMessage(window) == usercenter::text(messageKey); });
  }
  // Returns a copy made under the lock, so a link opened meanwhile cannot disturb the caller's
  // list.
  std::vector<std::string> openedURLs() {
    std::lock_guard lock(openedMutex);
    return opened;
  }

  // Created with the fixture itself, so it already exists when SetUp registers it.
  std::shared_ptr<RecordingQuotationEntry> quotation = std::make_shared<RecordingQuotationEntry>();
  std::shared_ptr<Framework_MemoryData> store;
  platform::ui::Window window;
  std::mutex openedMutex;
  std::vector<std::string> opened;
};

}  // namespace usercentertest
