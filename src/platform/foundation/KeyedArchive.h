#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Keyed archives in our own JSON format.
//
// An archived object is a JSON object {"$class": NAME, "$values": {key: ...}}.
// Values are int64, text, absent (not stored), nested objects, lists and maps.
// Only classes in the registry can be restored: an unknown class name is
// refused, never guessed. Files are written atomically and a file that does
// not read back is reported, never trusted.
namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

// A class that can be kept in a keyed archive.
class Archivable {
 public:
  virtual ~Archivable() = default;
  virtual std::string archiveClassName() const = 0;
  virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
  virtual void initWithCoder(KeyedUnarchiver& coder) = 0;
};

// Allowlist of archivable classes by name.
class ArchiveRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Archivable>()>;
  static void registerClass(const std::string& name, Factory factory);
  static std::unique_ptr<Archivable> create(const std::string& name);  // null if unknown
  static bool isRegistered(const std::string& name);
};

// Registers T (default-constructible Archivable) under `name` at static-init time:
//   VELK_REGISTER_ARCHIVABLE(Orvane_MarketResponseRecVO)
#define VELK_REGISTER_ARCHIVABLE(T)                                                       \
  static const bool velk_archivable_registered_##T = [] {                                 \
    ::platform::ArchiveRegistry::registerClass(#T, [] { return std::make_unique<T>(); }); \
    return true;                                                                          \
  }()

class KeyedArchiver {
 public:
  void encodeString(const std::string& key, const std::optional<std::string>& value);
  void encodeInt64(const std::string& key, std::int64_t value);
  void encodeBool(const std::string& key, bool value);
  void encodeDouble(const std::string& key, double value);
  void encodeObject(const std::string& key, const Archivable* object);  // null = absent
  void encodeStringMap(const std::string& key, const std::map<std::string, std::string>& value);
  void encodeStringList(const std::string& key, const std::vector<std::string>& value);

  // The archive of one root object.
  static nlohmann::json archive(const Archivable& root);
  static bool archiveToFile(const Archivable& root, const std::filesystem::path& file);

  nlohmann::json& values() { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

class KeyedUnarchiver {
 public:
  explicit KeyedUnarchiver(const nlohmann::json& values) : values_(values) {}

  bool containsValueForKey(const std::string& key) const;
  std::optional<std::string> decodeString(const std::string& key) const;
  std::int64_t decodeInt64(const std::string& key) const;  // 0 when absent or not a number
  bool decodeBool(const std::string& key) const;
  double decodeDouble(const std::string& key) const;
  std::unique_ptr<Archivable> decodeObject(const std::string& key) const;  // null when absent/unknown
  std::map<std::string, std::string> decodeStringMap(const std::string& key) const;
  std::vector<std::string> decodeStringList(const std::string& key) const;

  // The root object of an archive; null (and `error` set) when the archive is
  // malformed or names an unregistered class.
  static std::unique_ptr<Archivable> unarchive(const nlohmann::json& archive, std::string* error = nullptr);
  static std::unique_ptr<Archivable> unarchiveFromFile(const std::filesystem::path& file,
                                                       std::string* error = nullptr);

  template <class T>
  static std::unique_ptr<T> unarchiveAs(const std::filesystem::path& file, std::string* error = nullptr) {
    auto object = unarchiveFromFile(file, error);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    if (object && error) *error = "unexpected class " + object->archiveClassName();
    return nullptr;
  }

 private:
  const nlohmann::json& values_;
};

}  // namespace platform
