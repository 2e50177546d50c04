#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The keychain: small secrets (device identifier, archived dictionaries)
// kept by service and account, outliving the app's Documents and caches.
//
// On the desktop each item is one file, mode 0600, in a 0700 folder under
// paths::config() ("keychain"). The file name is the escaped service and
// account joined, so outside text cannot leave the folder and two keys never
// share a file; the file also records its service and account, and an item
// whose record does not match is treated as absent. The secret is stored as
// given (no encryption: the protection is the file mode). All members are
// thread-safe; every call reads or writes the file, nothing is cached.
namespace platform::services {

class Keychain {
 public:
  // The app's keychain, under the current paths::config().
  static Keychain standard();

  explicit Keychain(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  // The secret of the item; nothing when there is no readable item.
  std::optional<std::string> get(std::string_view service, std::string_view account) const;
  // Replaces the item's secret (atomic write). False on failure, or when the
  // service or account is not valid UTF-8; the old item is then kept.
  bool set(std::string_view service, std::string_view account, std::string_view secret) const;
  // Deletes the item; true when no item remains.
  bool remove(std::string_view service, std::string_view account) const;

  // The file that holds the item.
  std::filesystem::path itemFile(std::string_view service, std::string_view account) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace platform::services
