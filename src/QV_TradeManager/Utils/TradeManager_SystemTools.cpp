/*
 * Shows failure alerts, ends the application and passes device and keychain requests on to the
 * platform services. Both failure handlers go through presentPrompt and differ in button style and
 * in what confirming does: exit, nothing, or clearing the protection password. The decision
 * whether to show an alert is taken on the main queue, where the tab bar is looked at. The
 * remaining methods are thin forwards that keep no state of their own.
 */
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"

#include <QWidget>
#include <cstdio>
#include <utility>

#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/ProcessExit.h"
#include "platform/text/PhoneNumber.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace {

using platform::services::DeviceServices;

// Shows the prompt on the main queue, when a tab other than the main page is selected.
void presentPrompt(const std::string& message, platform::ui::AlertActionStyle style, std::function<void()> onConfirm,
                   platform::ui::AlertActionRole role = platform::ui::AlertActionRole::Auto) {
  // The caller has usually returned before this runs, so the closure owns copies of the message
  // and the handler. It is mutable because the handler is moved out of it into the alert.
  platform::dispatch::mainQueue().async([message, style, role, onConfirm = std::move(onConfirm)]() mutable {
    // Tested when the alert is about to appear, not when the failure was reported. A prompt that
    // fails the test is dropped, not postponed, and its confirm handler never runs.
    if (!TradeManager_SystemTools::isAlertTabSelected()) return;
    using namespace platform::ui;
    const Bundle bundle = Bundle::named(TradeManager_SystemTools::kBundleName);
    auto alert = AlertController::alertControllerWithTitle(bundle.text("promptInfo"), QString::fromStdString(message));
    alert->addAction(bundle.text("confirmButtonTitile"), style, std::move(onConfirm), role);
    Window::presentOnKeyWindow(alert, true);
  });
}

}  // namespace

bool TradeManager_SystemTools::isAlertTabSelected() {
  auto root = TraderManager_LogonRootNAV::existingRootNav();
  // Without a root navigation or a tab bar the answer is no, so failures reported at that stage
  // show no alert.
  if (!root) return false;
  auto* tabBar = root->tabBarController();
  return tabBar && tabBar->selectedIndex() != 0;
}

void TradeManager_SystemTools::processErrorResponse(const ResponseVO* /*response*/, std::int64_t errorCode,
                                                    const std::string& errorMsg) {
  // The exit code's only answer ends the application: not on Esc.
  if (errorCode == kExitErrorCode) {
    presentPrompt(errorMsg, platform::ui::AlertActionStyle::Default, [] { exitApplication(); },
                  platform::ui::AlertActionRole::Committing);
    return;
  }
  // An empty handler: for other codes confirming has no further effect here.
  presentPrompt(errorMsg, platform::ui::AlertActionStyle::Default, {});
}

void TradeManager_SystemTools::processNSError(const VelkError* /*error*/, const std::string& errorMsg) {
  // Closing the alert locks the bound accounts again (of the store of this moment).
  std::weak_ptr<TradeManager_MemoryData> weakStore = TradeManager_MemoryData::existingInstance();
  presentPrompt(errorMsg, platform::ui::AlertActionStyle::Cancel, [weakStore] {
    // The weak pointer keeps an open alert from holding the store alive. If that store is gone by
    // the time of the click, nothing is cleared, and a store created since is left alone.
    if (auto store = weakStore.lock()) store->setBindingPassword(std::nullopt);
  });
}

// The qualifier matters: inside the class the bare name finds this method, which takes no
// argument.
void TradeManager_SystemTools::exitApplication() { platform::exitApplication(0); }

void TradeManager_SystemTools::exitApplicationWithAnimation(QWidget* view) {
  // Exiting is passed as the follow-up step, so it does not cut the animation off by running right
  // after the call.
  platform::ui::shrinkWindowThen(view, [] { exitApplication(); });
}

std::string TradeManager_SystemTools::getDevideID() { return DeviceServices::deviceID(); }

void TradeManager_SystemTools::save(const std::string& service, const Dictionary& data) {
  DeviceServices::save(service, data);
}

std::optional<TradeManager_SystemTools::Dictionary> TradeManager_SystemTools::load(const std::string& service) {
  // The flag tells an item that exists but cannot be unarchived from one that is simply absent;
  // only the first is reported. The loaded result is returned as it came in either case.
  bool unreadable = false;
  auto data = DeviceServices::load(service, &unreadable);
  if (unreadable) std::fprintf(stderr, "Unarchive of %s failed: %s\n", service.c_str(), "not an archived dictionary");
  return data;
}

void TradeManager_SystemTools::deleteItem(const std::string& service) { DeviceServices::remove(service); }

TradeManager_SystemTools::Dictionary TradeManager_SystemTools::getKeychainQuery(const std::string& service) {
  return DeviceServices::keychainQuery(service);
}

std::string TradeManager_SystemTools::deviceName() {
  // The mapping is a separate method so that it can also be asked about an identifier other than
  // this device's.
  return deviceNameForMachine(platform::services::DeviceInfo::machineIdentifier());
}

std::string TradeManager_SystemTools::deviceNameForMachine(const std::string& machine) {
  return DeviceServices::modelName(machine);
}

std::string TradeManager_SystemTools::netWorkType() { return DeviceServices::networkType(); }

std::optional<std::string> TradeManager_SystemTools::netProvider() { return DeviceServices::carrier(); }

bool TradeManager_SystemTools::isValidatePhoneNumber(std::string_view text) {
  return platform::text::isMobilePhoneNumber(text);
}
