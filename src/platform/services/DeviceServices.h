#pragma once

// The device services the frame and the trade account manager offer alike
// (Framework_SystemTools, TradeManager_SystemTools): the device identifier
// the central services know this installation by, a small keychain store of
// dictionaries, the model name, the network type and the carrier.

#include <map>
#include <optional>
#include <string>

namespace platform::services {

class DeviceServices {
 public:
  using Dictionary = std::map<std::string, std::string>;

  // The device identifier's keychain item and the dictionary key that holds it.
  static constexpr const char* kDeviceIDItem = "KEY_USERNAME_PASSWORD";
  static constexpr const char* kDeviceIDKey = "KEY_PASSWORD";

  // "i" and the vendor identifier (37 characters), made once and then read
  // back from the keychain (an empty one stored is made anew).
  static std::string deviceID();

  // Keychain items whose service and account are both `service`, holding a
  // dictionary of texts (texts not valid UTF-8 are stored with replacement
  // characters). Failures are silent; data that is no archived dictionary
  // loads as nothing, and `unreadable` (when given) tells so.
  static void save(const std::string& service, const Dictionary& data);
  static std::optional<Dictionary> load(const std::string& service, bool* unreadable = nullptr);
  static void remove(const std::string& service);
  // The item's query: class, service, account and accessibility.
  static Dictionary keychainQuery(const std::string& service);

  // The model name of a machine identifier from the phone makers' table; an
  // identifier not in it is answered unchanged (and written to the console).
  static std::string modelName(const std::string& machine);
  // "NO", "WiFi" or "WWAN" for the network as it stands ("" for anything else).
  static std::string networkType();
  // The carrier's name; nothing on a desktop or when the name is empty.
  static std::optional<std::string> carrier();
};

}  // namespace platform::services
