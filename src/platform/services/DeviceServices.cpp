/*
 * Stores dictionaries of texts in the keychain as JSON and builds the device identifier on that
 * store; it also turns machine identifiers and network states into display texts. deviceID() tries
 * load() first and turns to DeviceInfo and save() when no usable value is found. The device
 * identifier and the vendor identifier it is made from are thus two separate keychain items, each
 * with its own lifetime.
 */
#include "platform/services/DeviceServices.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/services/DeviceInfo.h"
#include "platform/services/Keychain.h"
#include "platform/services/Reachability.h"

namespace platform::services {

std::string DeviceServices::deviceID() {
  if (auto stored = load(kDeviceIDItem)) {
    const auto it = stored->find(kDeviceIDKey);
    if (it != stored->end() && !it->second.empty()) return it->second;
  }
  // If this item alone is lost, the same text is made again, because the vendor identifier is
  // still kept. Conversely, resetting the vendor identifier does not change a device identifier
  // already stored here.
  std::string deviceID = "i" + DeviceInfo::vendorIdentifier();
  save(kDeviceIDItem, Dictionary{{kDeviceIDKey, deviceID}});
  return deviceID;
}

void DeviceServices::save(const std::string& service, const Dictionary& data) {
  // The archive of the dictionary is a JSON object of texts.
  const Keychain keychain = Keychain::standard();
  // From here on the old dictionary is gone, so if the set below fails, a later load() finds no
  // item rather than the earlier contents.
  keychain.remove(service, service);
  // With the default error handler, dump() would throw on a text that is not valid UTF-8; the
  // replace handler keeps save() from throwing for that reason.
  keychain.set(service, service, nlohmann::json(data).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<DeviceServices::Dictionary> DeviceServices::load(const std::string& service, bool* unreadable) {
  // Cleared at the start so that an absent item leaves it false: the flag separates "nothing
  // stored" from "something stored that cannot be read".
  if (unreadable) *unreadable = false;
  auto secret = Keychain::standard().get(service, service);
  if (!secret) return std::nullopt;
  // Passing false turns off parse exceptions. Malformed text then gives a discarded value, which
  // is not an object, so the one check below covers both broken JSON and valid JSON of another
  // kind, such as an array.
  const nlohmann::json archive = nlohmann::json::parse(*secret, nullptr, false);
  if (!archive.is_object()) {
    if (unreadable) *unreadable = true;
    return std::nullopt;
  }
  Dictionary data;
  // Members that are not texts are skipped without failing the load: {"a":"x","b":1} gives a
  // dictionary holding just "a".
  for (const auto& [name, value] : archive.items())
    if (value.is_string()) data[name] = value.get<std::string>();
  return data;
}

void DeviceServices::remove(const std::string& service) { Keychain::standard().remove(service, service); }

// Describes an item as plain data; save(), load() and remove() do not go through it.
DeviceServices::Dictionary DeviceServices::keychainQuery(const std::string& service) {
  return Dictionary{{"class", "genp"}, {"svce", service}, {"acct", service}, {"pdmn", "ck"}};
}

std::string DeviceServices::modelName(const std::string& machine) {
  // First match decides; the pairs stand as the phone's makers named them.
  static const std::pair<const char*, const char*> kModels[] = {
      {"iPhone1,1", "iPhone 1G"},     {"iPhone1,2", "iPhone 3G"},     {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},      {"iPhone3,2", "iPhone 4"},      {"iPhone3,3", "iPhone 4"},
      {"iPhone4,1", "iPhone 4S"},     {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},
      {"iPhone5,3", "iPhone 5c"},     {"iPhone5,4", "iPhone 5c"},     {"iPhone6,1", "iPhone 5s"},
      {"iPhone6,2", "iPhone 5s"},     {"iPhone7,2", "iPhone 6"},      {"iPhone7,1", "iPhone 6p"},
      {"iPhone8,1", "iPhone 6sp"},    {"iPhone8,2", "iPhone 6s"},     {"iPhone9,1", "iPhone 7p"},
      {"iPhone9,2", "iPhone 7"},      {"iPod1,1", "iPod Touch 1G"},   {"iPod2,1", "iPod Touch 2G"},
      {"iPod3,1", "iPod Touch 3G"},   {"iPod4,1", "iPod Touch 4G"},   {"iPod5,1", "iPod Touch 5G"},
      {"iPad1,1", "iPad"},            {"iPad2,1", "iPad 2"},          {"iPad2,2", "iPad 2"},
      {"iPad2,3", "iPad 2"},          {"iPad2,4", "iPad 2"},          {"iPad3,1", "iPad 3"},
      {"iPad3,2", "iPad 3"},          {"iPad3,3", "iPad 3"},          {"iPad3,4", "iPad 4"},
      {"iPad3,5", "iPad 4"},          {"iPad3,6", "iPad 4"},          {"iPad4,1", "iPad Air"},
      {"iPad4,2", "iPad Air"},        {"iPad4,3", "iPad Air"},        {"iPad5,3", "iPad Air2"},
      {"iPad5,4", "iPad Air2"},       {"iPad2,5", "iPad mini 1G"},    {"iPad2,6", "iPad mini 1G"},
      {"iPad2,7", "iPad mini 1G"},    {"iPad4,4", "iPad mini 2"},     {"iPad4,5", "iPad mini 2"},
      {"iPad4,6", "iPad mini 2"},     {"iPad4,7", "iPad mini 3"},     {"iPad4,8", "iPad mini 3"},
      {"iPad4,9", "iPad mini 3"},     {"i386", "Simulator"},          {"x86_64", "Simulator"},
  };
  // The whole identifier must match, case included: "iPhone7,2" gives "iPhone 6". A 64-bit PC
  // whose kernel reports "x86_64" gives "Simulator", while "aarch64" matches no pair and is
  // returned as it came.
  for (const auto& [id, name] : kModels)
    if (machine == id) return name;
  std::fprintf(stderr, "NOTE: Unknown device type: %s\n", machine.c_str());
  return machine;
}

std::string DeviceServices::networkType() {
  switch (Reachability::currentStatus()) {
    case NetworkStatus::NotReachable:
      return "NO";
    case NetworkStatus::ReachableViaWiFi:
      return "WiFi";
    case NetworkStatus::ReachableViaWWAN:
      return "WWAN";
  }
  // Reached for a status outside the three cases above, so callers must be ready for an empty
  // text.
  return "";
}

std::optional<std::string> DeviceServices::carrier() {
  auto name = DeviceInfo::carrierName();
  // An empty name becomes nothing, so callers have a single form of absence to test.
  if (!name || name->empty()) return std::nullopt;
  return name;
}

}  // namespace platform::services
