#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// User defaults: typed key/value settings kept in an INI file (QSettings)
// under paths::config().
//
// standard() is the app's own file; suite(name) is a second file shared by
// name (the widget's "group.sarvolen"). Both return the instance for the
// current config folder, so after paths::setRoot() callers get one for the new
// folder. Keys are kept exactly as given (any text, "/" and "%" included).
// A getter returns nullopt when the key is absent or its value does not read
// as the asked type; an empty string is a value. Every setter writes the file
// before it returns (true when the write succeeded). Files are 0600: defaults
// hold secrets such as a remembered pins code. All members are thread-safe.
class QSettings;

namespace platform {

class UserDefaults {
 public:
  using StringMap = std::map<std::string, std::string>;

  static std::shared_ptr<UserDefaults> standard();
  static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);

  // Defaults kept in `file` (created 0600 on the first write). Two instances
  // on one file see each other's writes.
  explicit UserDefaults(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }

  bool contains(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  // "true"/"yes"/"1" and "false"/"no"/"0" (any case).
  std::optional<bool> getBool(const std::string& key) const;
  // Whole decimal integers only ("12", "-3"); "12x" or "1.5" is not one.
  std::optional<std::int64_t> getInt64(const std::string& key) const;
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const;
  std::optional<StringMap> getStringMap(const std::string& key) const;
  std::optional<std::vector<StringMap>> getStringMapList(const std::string& key) const;

  bool setString(const std::string& key, const std::string& value);
  bool setBool(const std::string& key, bool value);
  bool setInt64(const std::string& key, std::int64_t value);
  bool setDouble(const std::string& key, double value);
  bool setStringList(const std::string& key, const std::vector<std::string>& value);
  bool setStringMap(const std::string& key, const StringMap& value);
  bool setStringMapList(const std::string& key, const std::vector<StringMap>& value);

  bool remove(const std::string& key);
  std::vector<std::string> keys() const;  // sorted

  // Re-reads changes made by another instance or process and writes pending
  // ones; false when the file cannot be written.
  bool sync();

 private:
  QSettings open() const;
  bool write(const std::string& key, const std::string& text);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
};

}  // namespace platform
