#pragma once

#include <optional>
#include <string>

// What the app may know about the machine it runs on.
namespace platform::services {

enum class CellularDataRestriction { Unknown, Restricted, NotRestricted };

class DeviceInfo {
 public:
  // The machine's host name ("" when the system gives none).
  static std::string machineName();
  // Operating system name and version, e.g. "debian" and "12".
  static std::string systemName();
  static std::string systemVersion();
  // The hardware's machine identifier as the kernel reports it, e.g. "x86_64".
  static std::string machineIdentifier();
  // A human model name: the firmware's product name when readable, else "Desktop".
  static std::string modelName();

  // The vendor identifier: a random UUID in its 36-character upper-case text
  // form, made on the first call and then kept in the keychain (0600), so it
  // stays the same across runs. Thread-safe.
  static std::string vendorIdentifier();
  // Forgets the kept vendor identifier; the next call makes a new one (as a
  // reinstallation of the app would).
  static void resetVendorIdentifier();

  // The cellular carrier's name; a desktop has none.
  static std::optional<std::string> carrierName();
  // Whether the user restricted cellular data for the app. A desktop has no
  // such bar: the setting VELK_CELLULAR_DATA ("restricted", "notRestricted",
  // "unknown") gives the state, "not restricted" when unset; a test fixes it
  // with setCellularDataRestrictionOverride (nothing: back to the setting).
  static CellularDataRestriction cellularDataRestriction();
  static void setCellularDataRestrictionOverride(std::optional<CellularDataRestriction> restriction);
};

}  // namespace platform::services
