/*
 * Answers questions about the machine from Qt, uname, a firmware file and an environment setting,
 * asking the source again at each call. The vendor identifier is the one value kept on disk,
 * through the keychain; making it and forgetting it share a mutex. The cellular state has a
 * separate mutex and an in-memory override that is consulted before the environment.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <QSysInfo>
#include <QUuid>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/Paths.h"
#include "platform/services/Keychain.h"

namespace platform::services {
namespace {

constexpr const char* kVendorAccount = "identifierForVendor";

std::mutex& vendorMutex() {
  static std::mutex m;
  return m;
}

// Accepts just the form vendorIdentifier() writes: 36 characters, hyphens at indexes 8, 13, 18 and
// 23, and 0-9 or A-F elsewhere. A lower-case UUID is refused.
bool isUpperUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

}  // namespace

std::string DeviceInfo::machineName() { return QSysInfo::machineHostName().toStdString(); }

std::string DeviceInfo::systemName() { return QSysInfo::productType().toStdString(); }

std::string DeviceInfo::systemVersion() { return QSysInfo::productVersion().toStdString(); }

std::string DeviceInfo::machineIdentifier() {
  struct utsname info{};
  // Should uname fail, Qt's name for the processor architecture stands in, so the answer is not
  // left blank.
  if (::uname(&info) != 0) return QSysInfo::currentCpuArchitecture().toStdString();
  return info.machine;
}

std::string DeviceInfo::modelName() {
  std::string product;
  if (paths::readFile("/sys/class/dmi/id/product_name", product)) {
    // The kernel ends this file with a newline, which would otherwise become part of the name.
    // Trimming also turns a blank name into an empty one, which falls back to "Desktop", as does a
    // name of 128 bytes or more.
    product = trim(std::move(product));
    if (!product.empty() && product.size() < 128) return product;
  }
  return "Desktop";
}

std::string DeviceInfo::vendorIdentifier() {
  // Held across both the read and the write: otherwise two first callers could each make a UUID,
  // and one would return a value that the other's write had replaced.
  std::lock_guard lock(vendorMutex());
  const Keychain keychain = Keychain::standard();
  const std::string service = app::bundleIdentifier();
  // A kept value of the wrong form is treated like a missing one and overwritten below.
  if (auto kept = keychain.get(service, kVendorAccount); kept && isUpperUuid(*kept)) return *kept;
  const std::string made =
      QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  // A failed store loses only persistence: the next call makes another one.
  keychain.set(service, kVendorAccount, made);
  return made;
}

void DeviceInfo::resetVendorIdentifier() {
  std::lock_guard lock(vendorMutex());
  Keychain::standard().remove(app::bundleIdentifier(), kVendorAccount);
}

std::optional<std::string> DeviceInfo::carrierName() { return std::nullopt; }

namespace {
std::mutex& cellularRestrictionMutex() {
  static std::mutex m;
  return m;
}
std::optional<CellularDataRestriction>& cellularRestrictionOverride() {
  static std::optional<CellularDataRestriction> value;
  return value;
}
}  // namespace

CellularDataRestriction DeviceInfo::cellularDataRestriction() {
  {
    std::lock_guard lock(cellularRestrictionMutex());
    // An override wins over the environment, even when it holds Unknown; an empty optional lets
    // the setting decide.
    if (cellularRestrictionOverride()) return *cellularRestrictionOverride();
  }
  const char* setting = std::getenv("VELK_CELLULAR_DATA");
  const std::string value = setting ? setting : "";
  // The match is exact, so "Restricted" with a capital, like any other unlisted text, ends as
  // NotRestricted.
  if (value == "restricted") return CellularDataRestriction::Restricted;
  if (value == "unknown") return CellularDataRestriction::Unknown;
  return CellularDataRestriction::NotRestricted;
}

void DeviceInfo::setCellularDataRestrictionOverride(std::optional<CellularDataRestriction> restriction) {
  std::lock_guard lock(cellularRestrictionMutex());
  cellularRestrictionOverride() = restriction;
}

}  // namespace platform::services
