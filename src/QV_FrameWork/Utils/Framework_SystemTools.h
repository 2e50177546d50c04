#pragma once

// The frame's device and error services: the device identifier the central
// services know this installation by (kept in the keychain, so it outlives
// the app's own files), the model name, the network type and carrier, a
// small keychain store of dictionaries, the two standard error alerts, the
// mobile-number rule and the orderly end of the application.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/DeviceServices.h"

class QWidget;
class ResponseVO;
class VelkError;

class Framework_SystemTools {
 public:
  using Dictionary = platform::services::DeviceServices::Dictionary;

  // Service and account of the device identifier's keychain item, and the
  // dictionary key that holds the identifier.
  static constexpr const char* kDeviceIDItem = platform::services::DeviceServices::kDeviceIDItem;
  static constexpr const char* kDeviceIDKey = platform::services::DeviceServices::kDeviceIDKey;
  // The code after which the error alert's button ends the application.
  static constexpr std::int64_t kExitErrorCode = -10000;

  // "i" and the vendor identifier (37 characters), made once and then read
  // back from the keychain.
  static std::string getDevideID();
  // The model name for the machine identifier.
  static std::string deviceName();
  // The model table; an identifier not in it is answered unchanged (and
  // written to the console).
  static std::string deviceNameForMachine(const std::string& machine);
  // "NO", "WiFi" or "WWAN" (starts the reachability notifier; main thread).
  static std::string netWorkType();
  // The carrier's name; nothing on a desktop or when the name is empty.
  static std::optional<std::string> netProvider();

  // Keychain items whose service and account are both `key`, holding an
  // archived dictionary. Failures are silent.
  static void save(const std::string& key, const Dictionary& data);
  static std::optional<Dictionary> load(const std::string& key);
  static void deleteItem(const std::string& key);
  // The item's query: class, service, account and accessibility.
  static Dictionary getKeychainQuery(const std::string& key);

  // A server's refusal: alert titled "promptInfo" with `errorMsg` and one
  // "confirmButtonTitile" button; for code -10000 the button ends the
  // application. Presented from the key window's root; main thread.
  static void processErrorResponse(const ResponseVO* response, std::int64_t errorCode, const std::string& errorMsg);
  // A transport failure: the same alert; the button only closes it.
  static void processNSError(const VelkError* error, const std::string& errorMsg);

  // Eleven digits, the first 1; the whole text, no trimming.
  static bool isValidatePhoneNumber(std::string_view text);

  // Shrinks the window of `view` to nothing over one second, then ends the
  // application with status 0.
  static void exitApplicationWithAnimation(QWidget* view);
  // Ends the application with status 0 (through the platform's exit hooks).
  static void exitApplication();
};
