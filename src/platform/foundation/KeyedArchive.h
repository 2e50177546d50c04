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
// Values are int64, bool, double (non-finite ones as the text "nan", "inf" or
// "-inf"), text, absent (not stored), nested objects, lists and maps of text.
// Only classes in the registry can be restored: an unknown class name is
// refused, never guessed. Files are written atomically and a file that does
// not read back is reported, never trusted: when any object in it is
// malformed, nested too deep or of an unknown class, the whole archive is
// refused. A key that is simply missing decodes as absent (null object,
// nullopt text, 0), so a list kept as a count plus "rec%d" items stops
// cleanly at the first missing item whatever the count says.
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
  // Writes the archive atomically (0600). Refuses, leaving the old file, when
  // an object in it is of an unregistered class (it could never be read back).
  static bool archiveToFile(const Archivable& root, const std::filesystem::path& file);

  nlohmann::json& values() { return values_; }

 private:
  static nlohmann::json encodeNode(const Archivable& object, bool& readable);

  nlohmann::json values_ = nlohmann::json::object();
  bool readable_ = true;  // false once an unregistered class was encoded
};

class KeyedUnarchiver {
 public:
  // Reads the "$values" object of one archived object; `values` must outlive
  // the unarchiver.
  explicit KeyedUnarchiver(const nlohmann::json& values) : values_(&values), context_(&ownContext_) {}
  KeyedUnarchiver(const KeyedUnarchiver&) = delete;
  KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

  // Nesting deeper than this is refused (a file could nest without end).
  static constexpr int kMaxDepth = 64;
  // Files larger than this are refused before they are parsed.
  static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;

  bool containsValueForKey(const std::string& key) const;
  std::optional<std::string> decodeString(const std::string& key) const;
  std::int64_t decodeInt64(const std::string& key) const;  // 0 when absent or not a number
  bool decodeBool(const std::string& key) const;
  double decodeDouble(const std::string& key) const;
  std::unique_ptr<Archivable> decodeObject(const std::string& key) const;  // null when absent/unknown
  std::map<std::string, std::string> decodeStringMap(const std::string& key) const;
  std::vector<std::string> decodeStringList(const std::string& key) const;

  // The first fault met while decoding (empty when none).
  const std::string& error() const { return context_->error; }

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
  // Shared by every unarchiver of one archive: the first fault and the depth.
  struct Context {
    std::string error;
    int depth = 0;
  };
  KeyedUnarchiver(const nlohmann::json& values, Context* context) : values_(&values), context_(context) {}
  static std::unique_ptr<Archivable> decodeNode(const nlohmann::json& node, Context& context);
  const nlohmann::json* find(const std::string& key) const;

  const nlohmann::json* values_;
  Context* context_;
  Context ownContext_;
};

}  // namespace platform
