#pragma once

// The trade account manager's failure alerts, the end of the application and
// a few device and keychain services.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/DeviceServices.h"

class QWidget;
class ResponseVO;
class VelkError;

class TradeManager_SystemTools {
 public:
  using Dictionary = platform::services::DeviceServices::Dictionary;

  static constexpr const char* kBundleName = "QV_TradeManagerBundle.bundle";
  static constexpr const char* kDeviceIDItem = platform::services::DeviceServices::kDeviceIDItem;
  static constexpr const char* kDeviceIDKey = platform::services::DeviceServices::kDeviceIDKey;
  // The refusal code after which the alert's button ends the application.
  static constexpr std::int64_t kExitErrorCode = -10000;

  // A server's refusal: alert "promptInfo" with `errorMsg` and one
  // "confirmButtonTitile" button, which ends the application for code -10000.
  // Shown only while a tab other than the main page (index 0) is selected.
  // Callable from any thread; presented on the main queue.
  static void processErrorResponse(const ResponseVO* response, std::int64_t errorCode, const std::string& errorMsg);
  // A failed exchange: the same alert with a cancel-style button that clears
  // the store's protection password. Same tab rule and threading.
  static void processNSError(const VelkError* error, const std::string& errorMsg);

  // Whether an alert may be shown now: the main tab bar exists and its
  // selected tab is not the main page. Main thread.
  static bool isAlertTabSelected();

  static void exitApplication();
  static void exitApplicationWithAnimation(QWidget* view);

  // "i" and the vendor identifier, kept in the keychain after the first call.
  static std::string getDevideID();
  // Keychain items whose service and account are both `service`, holding an
  // archived dictionary.
  static void save(const std::string& service, const Dictionary& data);
  static std::optional<Dictionary> load(const std::string& service);
  static void deleteItem(const std::string& service);
  static Dictionary getKeychainQuery(const std::string& service);

  static std::string deviceName();
  static std::string deviceNameForMachine(const std::string& machine);
  // "NO", "WiFi", "WWAN" (or "" for anything else).
  static std::string netWorkType();
  static std::optional<std::string> netProvider();
  // Eleven digits, the first 1 (the whole text).
  static bool isValidatePhoneNumber(std::string_view text);
};
