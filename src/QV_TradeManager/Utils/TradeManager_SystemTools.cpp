#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"

#include <QWidget>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Keychain.h"
#include "platform/services/ProcessExit.h"
#include "platform/services/Reachability.h"
#include "platform/text/Regex.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace {

using platform::services::Keychain;
using platform::services::NetworkStatus;

// Shows the prompt on the main queue, when a tab other than the main page is selected.
void presentPrompt(const std::string& message, platform::ui::AlertActionStyle style, std::function<void()> onConfirm) {
  platform::dispatch::mainQueue().async([message, style, onConfirm = std::move(onConfirm)]() mutable {
    if (!TradeManager_SystemTools::isAlertTabSelected()) return;
    using namespace platform::ui;
    const Bundle bundle = Bundle::named(TradeManager_SystemTools::kBundleName);
    auto alert = AlertController::alertControllerWithTitle(bundle.text("promptInfo"), QString::fromStdString(message));
    alert->addAction(bundle.text("confirmButtonTitile"), style, std::move(onConfirm));
    Window::presentOnKeyWindow(alert, true);
  });
}

}  // namespace

bool TradeManager_SystemTools::isAlertTabSelected() {
  auto root = TraderManager_LogonRootNAV::existingRootNav();
  if (!root) return false;
  auto* tabBar = root->tabBarController();
  return tabBar && tabBar->selectedIndex() != 0;
}

void TradeManager_SystemTools::processErrorResponse(const ResponseVO* /*response*/, std::int64_t errorCode,
                                                    const std::string& errorMsg) {
  std::function<void()> onConfirm;
  if (errorCode == kExitErrorCode) onConfirm = [] { exitApplication(); };
  presentPrompt(errorMsg, platform::ui::AlertActionStyle::Default, std::move(onConfirm));
}

void TradeManager_SystemTools::processNSError(const VelkError* /*error*/, const std::string& errorMsg) {
  // Closing the alert locks the bound accounts again (of the store of this moment).
  std::weak_ptr<TradeManager_MemoryData> weakStore = TradeManager_MemoryData::existingInstance();
  presentPrompt(errorMsg, platform::ui::AlertActionStyle::Cancel, [weakStore] {
    if (auto store = weakStore.lock()) store->setBindingPassword(std::nullopt);
  });
}

void TradeManager_SystemTools::exitApplication() { platform::exitApplication(0); }

void TradeManager_SystemTools::exitApplicationWithAnimation(QWidget* view) {
  platform::ui::shrinkWindowThen(view, [] { exitApplication(); });
}

std::string TradeManager_SystemTools::getDevideID() {
  if (auto stored = load(kDeviceIDItem)) {
    const auto it = stored->find(kDeviceIDKey);
    if (it != stored->end() && !it->second.empty()) return it->second;
  }
  std::string deviceID = "i" + platform::services::DeviceInfo::vendorIdentifier();
  save(kDeviceIDItem, Dictionary{{kDeviceIDKey, deviceID}});
  return deviceID;
}

void TradeManager_SystemTools::save(const std::string& service, const Dictionary& data) {
  const Keychain keychain = Keychain::standard();
  keychain.remove(service, service);
  keychain.set(service, service, nlohmann::json(data).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<TradeManager_SystemTools::Dictionary> TradeManager_SystemTools::load(const std::string& service) {
  auto secret = Keychain::standard().get(service, service);
  if (!secret) return std::nullopt;
  const nlohmann::json archive = nlohmann::json::parse(*secret, nullptr, false);
  if (!archive.is_object()) {
    std::fprintf(stderr, "Unarchive of %s failed: %s\n", service.c_str(), "not an archived dictionary");
    return std::nullopt;
  }
  Dictionary data;
  for (const auto& [name, value] : archive.items())
    if (value.is_string()) data[name] = value.get<std::string>();
  return data;
}

void TradeManager_SystemTools::deleteItem(const std::string& service) { Keychain::standard().remove(service, service); }

TradeManager_SystemTools::Dictionary TradeManager_SystemTools::getKeychainQuery(const std::string& service) {
  return Dictionary{{"class", "genp"}, {"svce", service}, {"acct", service}, {"pdmn", "ck"}};
}

std::string TradeManager_SystemTools::deviceName() {
  return deviceNameForMachine(platform::services::DeviceInfo::machineIdentifier());
}

std::string TradeManager_SystemTools::deviceNameForMachine(const std::string& machine) {
  static const std::pair<const char*, const char*> kModels[] = {
      {"iPhone1,1", "iPhone 1G"},   {"iPhone1,2", "iPhone 3G"},     {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},    {"iPhone3,2", "iPhone 4"},      {"iPhone3,3", "iPhone 4"},
      {"iPhone4,1", "iPhone 4S"},   {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},
      {"iPhone5,3", "iPhone 5c"},   {"iPhone5,4", "iPhone 5c"},     {"iPhone6,1", "iPhone 5s"},
      {"iPhone6,2", "iPhone 5s"},   {"iPhone7,2", "iPhone 6"},      {"iPhone7,1", "iPhone 6p"},
      {"iPod1,1", "iPod Touch 1G"}, {"iPod2,1", "iPod Touch 2G"},   {"iPod3,1", "iPod Touch 3G"},
      {"iPod4,1", "iPod Touch 4G"}, {"iPod5,1", "iPod Touch 5G"},   {"iPad1,1", "iPad"},
      {"iPad2,1", "iPad 2"},        {"iPad2,2", "iPad 2"},          {"iPad2,3", "iPad 2"},
      {"iPad2,4", "iPad 2"},        {"iPad3,1", "iPad 3"},          {"iPad3,2", "iPad 3"},
      {"iPad3,3", "iPad 3"},        {"iPad3,4", "iPad 4"},          {"iPad3,5", "iPad 4"},
      {"iPad3,6", "iPad 4"},        {"iPad4,1", "iPad Air"},        {"iPad4,2", "iPad Air"},
      {"iPad4,3", "iPad Air"},      {"iPad5,3", "iPad Air2"},       {"iPad5,4", "iPad Air2"},
      {"iPad2,5", "iPad mini 1G"},  {"iPad2,6", "iPad mini 1G"},    {"iPad2,7", "iPad mini 1G"},
      {"iPad4,4", "iPad mini 2"},   {"iPad4,5", "iPad mini 2"},     {"iPad4,6", "iPad mini 2"},
      {"iPad4,7", "iPad mini 3"},   {"iPad4,8", "iPad mini 3"},     {"iPad4,9", "iPad mini 3"},
      {"i386", "Simulator"},        {"x86_64", "Simulator"},
  };
  for (const auto& [id, name] : kModels)
    if (machine == id) return name;
  std::fprintf(stderr, "NOTE: Unknown device type: %s\n", machine.c_str());
  return machine;
}

std::string TradeManager_SystemTools::netWorkType() {
  switch (platform::services::Reachability::currentStatus()) {
    case NetworkStatus::NotReachable:
      return "NO";
    case NetworkStatus::ReachableViaWiFi:
      return "WiFi";
    case NetworkStatus::ReachableViaWWAN:
      return "WWAN";
  }
  return "";
}

std::optional<std::string> TradeManager_SystemTools::netProvider() {
  auto name = platform::services::DeviceInfo::carrierName();
  if (!name || name->empty()) return std::nullopt;
  return name;
}

bool TradeManager_SystemTools::isValidatePhoneNumber(std::string_view text) {
  static const platform::text::Regex kPhone("^1\\d{10}$");
  return kPhone.matchesWhole(text);
}
