/*
 * Turns a tree of Archivable objects into JSON and back. Each object becomes a node holding its
 * class name and an object of its encoded values, and a nested object is a node inside its
 * parent's values. Writing gives each object a fresh coder and passes up whether an unregistered
 * class was met, which keeps such a tree from being written to a file. Reading looks the class
 * name up in a process-wide registry, makes the object and lets it pull its values by key. The
 * coders of one read share a context with the nesting depth and the error, so a failure deep in
 * the tree refuses the whole archive.
 */
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/JsonText.h"

#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>

#include "platform/foundation/NumberText.h"
#include "platform/foundation/Paths.h"

namespace platform {
namespace {

constexpr const char* kClassKey = "$class";
constexpr const char* kValuesKey = "$values";

struct Registry {
  std::mutex mutex;
  std::map<std::string, ArchiveRegistry::Factory> factories;
};

// Built on first use, so static initializers elsewhere can register classes whatever order they
// run in.
Registry& registry() {
  static Registry instance;
  return instance;
}

// Checks the shape only; whether the class is known is decided later. decodeNode relies on this
// check, since its at() and get_ref() calls throw on a missing or mistyped member.
bool isObjectNode(const nlohmann::json& node) {
  if (!node.is_object()) return false;
  const auto name = node.find(kClassKey);
  const auto values = node.find(kValuesKey);
  return name != node.end() && name->is_string() && values != node.end() && values->is_object();
}

}  // namespace

// ---- ArchiveRegistry ----

void ArchiveRegistry::registerClass(const std::string& name, Factory factory) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // Registering a name again replaces its earlier factory.
  r.factories[name] = std::move(factory);
}

std::unique_ptr<Archivable> ArchiveRegistry::create(const std::string& name) {
  // The factory is copied out under the lock and called after it is released: the mutex is not
  // recursive, so a factory that used the registry itself would otherwise deadlock.
  Factory factory;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.factories.find(name);
    if (it == r.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory ? factory() : nullptr;
}

bool ArchiveRegistry::isRegistered(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.factories.count(name) > 0;
}

// ---- KeyedArchiver ----

void KeyedArchiver::encodeString(const std::string& key, const std::optional<std::string>& value) {
  if (value) {
    values_[key] = *value;
  } else {
    // An absent value is stored as no key at all, which decodeString reads as nullopt; erasing
    // also drops a value encoded earlier under this key.
    values_.erase(key);
  }
}

void KeyedArchiver::encodeInt64(const std::string& key, std::int64_t value) { values_[key] = value; }

void KeyedArchiver::encodeBool(const std::string& key, bool value) { values_[key] = value; }

void KeyedArchiver::encodeDouble(const std::string& key, double value) {
  // JSON has no NaN or infinity; keep them as text.
  if (std::isfinite(value)) {
    values_[key] = value;
  } else {
    values_[key] = numtext::shortestText(value);
  }
}

void KeyedArchiver::encodeObject(const std::string& key, const Archivable* object) {
  if (!object) {
    values_.erase(key);
    return;
  }
  // A nested unregistered class clears readable_ here. The flag stays cleared even if the key is
  // later overwritten or erased.
  values_[key] = encodeNode(*object, readable_);
}

void KeyedArchiver::encodeStringMap(const std::string& key, const std::map<std::string, std::string>& value) {
  values_[key] = nlohmann::json(value);
}

void KeyedArchiver::encodeStringList(const std::string& key, const std::vector<std::string>& value) {
  values_[key] = nlohmann::json(value);
}

// Only ever clears `readable`, never sets it, so callers start with true. If a registered A holds
// an unregistered B, encoding B clears the flag in A's coder, and A's own call then hands that to
// its caller.
nlohmann::json KeyedArchiver::encodeNode(const Archivable& object, bool& readable) {
  const std::string name = object.archiveClassName();
  if (!ArchiveRegistry::isRegistered(name)) readable = false;
  KeyedArchiver coder;
  object.encodeWithCoder(coder);
  if (!coder.readable_) readable = false;
  return nlohmann::json{{kClassKey, name}, {kValuesKey, std::move(coder.values_)}};
}

// Returns the JSON even when a class is unregistered; only archiveToFile acts on the flag.
nlohmann::json KeyedArchiver::archive(const Archivable& root) {
  bool readable = true;
  return encodeNode(root, readable);
}

bool KeyedArchiver::archiveToFile(const Archivable& root, const std::filesystem::path& file) {
  bool readable = true;
  const nlohmann::json json = encodeNode(root, readable);
  // Tested before the write, so a refused archive leaves an existing file as it was.
  if (!readable) {
    qWarning("keyed archive: %s holds an unregistered class; not written", file.c_str());
    return false;
  }
  return paths::writeFileAtomically(file, dumpJsonText(json));
}

// ---- KeyedUnarchiver ----

const nlohmann::json* KeyedUnarchiver::find(const std::string& key) const {
  if (!values_->is_object()) return nullptr;
  const auto it = values_->find(key);
  return it == values_->end() ? nullptr : &*it;
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const { return find(key) != nullptr; }

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key) const {
  const auto* value = find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::int64_t KeyedUnarchiver::decodeInt64(const std::string& key) const {
  const auto* value = find(key);
  if (!value) return 0;
  // Must come before the signed test, which is also true for unsigned numbers: a value above the
  // int64 maximum would wrap negative there. Here 9223372036854775808 reads as
  // 9223372036854775807.
  if (value->is_number_unsigned()) {
    const auto u = value->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, while 1e19 is out of range
  // and gives 0.
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // Only values inside the range convert; anything else is not a number of ours.
    if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return 0;
}

bool KeyedUnarchiver::decodeBool(const std::string& key) const {
  const auto* value = find(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return value->get<std::int64_t>() != 0;
  return false;
}

double KeyedUnarchiver::decodeDouble(const std::string& key) const {
  const auto* value = find(key);
  if (!value) return 0;
  if (value->is_number()) return value->get<double>();
  // encodeDouble stores non-finite values as text. The whole string must parse, so "1.5x" gives 0.
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    double d = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec == std::errc() && ptr == text.data() + text.size()) return d;
  }
  return 0;
}

std::unique_ptr<Archivable> KeyedUnarchiver::decodeObject(const std::string& key) const {
  const auto* node = find(key);
  // A missing key is no error, so a child can be optional; a key holding a malformed node refuses
  // the whole archive.
  if (!node) return nullptr;
  if (!context_->error.empty()) return nullptr;  // the archive is already refused
  return decodeNode(*node, *context_);
}

std::map<std::string, std::string> KeyedUnarchiver::decodeStringMap(const std::string& key) const {
  std::map<std::string, std::string> out;
  const auto* value = find(key);
  if (!value || !value->is_object()) return out;
  for (const auto& [name, item] : value->items()) {
    if (item.is_string()) out.emplace(name, item.get<std::string>());
  }
  return out;
}

std::vector<std::string> KeyedUnarchiver::decodeStringList(const std::string& key) const {
  std::vector<std::string> out;
  const auto* value = find(key);
  if (!value || !value->is_array()) return out;
  for (const auto& item : *value) {
    // Items that are not strings are skipped, so later ones move up: ["a", 1, "b"] gives a, b.
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

std::unique_ptr<Archivable> KeyedUnarchiver::decodeNode(const nlohmann::json& node, Context& context) {
  if (!isObjectNode(node)) {
    context.error = "not an archived object";
    return nullptr;
  }
  const auto& name = node.at(kClassKey).get_ref<const std::string&>();
  // The depth counts the objects being decoded around this one, and the limit bounds the
  // recursion. With a limit of 2, the root (0) and its child (1) pass and a grandchild (2) is
  // refused.
  if (context.depth >= kMaxDepth) {
    context.error = "objects nested too deep";
    return nullptr;
  }
  auto object = ArchiveRegistry::create(name);
  if (!object) {
    context.error = "unknown class " + name;
    return nullptr;
  }
  ++context.depth;
  KeyedUnarchiver coder(node.at(kValuesKey), &context);
  object->initWithCoder(coder);
  --context.depth;
  // initWithCoder returns no result, so a failed child shows only in the context; the partly
  // filled object is destroyed.
  if (!context.error.empty()) return nullptr;
  return object;
}

std::unique_ptr<Archivable> KeyedUnarchiver::unarchive(const nlohmann::json& archive, std::string* error) {
  Context context;
  std::unique_ptr<Archivable> object;
  try {
    object = decodeNode(archive, context);
  } catch (const std::exception& e) {
    context.error = std::string("decoding failed: ") + e.what();
    object.reset();
  }
  if (!context.error.empty()) {
    if (error) *error = context.error;
    return nullptr;
  }
  if (error) error->clear();
  return object;
}

std::unique_ptr<Archivable> KeyedUnarchiver::unarchiveFromFile(const std::filesystem::path& file,
                                                               std::string* error) {
  // Every failure sets the caller's error text, but a file that cannot be read is not logged.
  const auto fail = [&](const std::string& why, bool log) -> std::unique_ptr<Archivable> {
    if (log) qWarning("keyed archive %s refused: %s", file.c_str(), why.c_str());
    if (error) *error = why;
    return nullptr;
  };
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // Checked first so that an oversized file is not loaded. If the size query fails, the read below
  // decides.
  if (!ec && size > kMaxFileBytes) return fail("file too large", true);
  std::string text;
  if (!paths::readFile(file, text)) return fail("cannot read the file", false);
  // Checked again because the file may have grown since, or its size was not known.
  if (text.size() > kMaxFileBytes) return fail("file too large", true);
  // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail("not a JSON document (truncated or foreign)", true);
  std::string why;
  auto object = unarchive(json, &why);
  if (!object) return fail(why, true);
  if (error) error->clear();
  return object;
}

}  // namespace platform
