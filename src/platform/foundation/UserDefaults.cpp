/*
 * Keeps settings as text under string keys in one INI file per store, reached through short-lived
 * QSettings objects. Each setter turns its value into text and passes it to write(), which saves
 * only a changed value and syncs it at once; each typed getter takes the text from getString() and
 * parses it strictly, giving nothing when the key is absent or the text doesn't fit the type. Keys
 * pass through encodeKey() on the way in and decodeKey() when listed. Stores are shared per file
 * path, so their users also share the mutex that guards each access to the file.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/JsonText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/foundation/NumberText.h"
#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// QSettings reads "/" in a key as a group separator (and drops empty keys),
// so keys are stored with "%", "/" and malformed UTF-8 bytes as %XX and the
// empty key as "%00"; everything else is left to QSettings' own escaping.
QString encodeKey(const std::string& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (key.empty()) return QStringLiteral("%00");
  std::string out;
  out.reserve(key.size());
  for (std::size_t i = 0; i < key.size();) {
    const auto c = static_cast<unsigned char>(key[i]);
    // A malformed byte has length 0 and is escaped alone, so the scan always moves on. "a/b%"
    // becomes "a%2Fb%25". As "%" itself is escaped, a real key "%00" is stored as "%2500" and
    // can't be mistaken for the empty key.
    const std::size_t len = numtext::utf8CharLength(key, i);
    if (len == 0 || c == '%' || c == '/') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
      ++i;
    } else {
      out.append(key, i, len);
      i += len;
    }
  }
  return QString::fromStdString(out);
}

// Accepts upper-case digits only, the form encodeKey writes; -1 tells decodeKey to leave the "%"
// as plain text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeKey(const QString& stored) {
  const std::string text = stored.toStdString();
  // Must come before the loop, which would turn this marker into a single NUL byte instead of the
  // empty key.
  if (text == "%00") return {};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%" near the end is kept as it stands. For "%2F"
    // the value is 2 * 16 + 15 = 47, the code of "/".
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Empty text counts as well formed, so storedValue keeps it as a string.
bool isWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = numtext::utf8CharLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Text is kept as a string; bytes that are not UTF-8 are kept exactly as a
// byte array (which QSettings writes as @ByteArray(...)).
QVariant storedValue(const std::string& text) {
  if (isWellFormedUtf8(text)) return QString::fromStdString(text);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> textOf(const QVariant& value) {
  // QSettings gives an invalid value for an absent key, which keeps "absent" distinct from
  // "present but empty".
  if (!value.isValid()) return std::nullopt;
  // Taken before the general conversion below, since toString() would decode the bytes as UTF-8
  // and lose the malformed ones.
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  if (value.typeId() == QMetaType::QStringList) {
    // A list only comes from a file edited by hand ("a, b" without quotes).
    return value.toStringList().join(QStringLiteral(", ")).toStdString();
  }
  if (!value.canConvert<QString>()) return std::nullopt;
  return value.toString().toStdString();
}

std::string lower(std::string text) {
  // The parameter is unsigned because std::tolower is undefined for negative values other than
  // EOF, which a plain char above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<nlohmann::json> parseJson(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which is
  // then reported like an absent key.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::optional<UserDefaults::StringMap> toStringMap(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  UserDefaults::StringMap out;
  for (const auto& [key, value] : json.items()) {
    // All or nothing: {"a":"1","b":2} gives no map at all rather than one without "b".
    if (!value.is_string()) return std::nullopt;
    out.emplace(key, value.get<std::string>());
  }
  return out;
}

// Creates the file 0600 before QSettings first writes it (QSaveFile keeps
// the mode of an existing file) and tightens a file that is wider.
void keepPrivate(const fs::path& file) {
  // There is no O_TRUNC, so the settings already in the file survive. A failure here is not
  // reported; write() learns of trouble from the QSettings status.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  struct stat st{};
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 0777) != 0600) ::chmod(file.c_str(), 0600);
}

std::shared_ptr<UserDefaults> sharedInstance(const fs::path& file) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<UserDefaults>> instances;
  std::lock_guard lock(mutex);
  // The path text is the key, so equal paths yield the same object and the same mutex. The map
  // holds a reference of its own, so a store outlives its last user.
  auto& slot = instances[file.string()];
  if (!slot) slot = std::make_shared<UserDefaults>(file);
  return slot;
}

}  // namespace

// QSettings objects are made per call under the mutex: a long-lived one would
// flush itself from its own thread's event loop, outside the lock. Qt shares
// the parsed file between QSettings objects of one path, so this is cheap.
QSettings UserDefaults::open() const { return QSettings(QString::fromStdString(file_.string()), QSettings::IniFormat); }

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  // The path is worked out on each call: after a change of root or bundle identifier a new call
  // gives another store, while pointers already handed out keep their old file.
  return sharedInstance(paths::config() / (paths::safeFileComponent(app::bundleIdentifier()) + ".ini"));
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
  // A suite named like the bundle identifier gets the very object that standard() returns.
  return sharedInstance(paths::config() / (paths::safeFileComponent(suiteName) + ".ini"));
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

bool UserDefaults::contains(const std::string& key) const {
  std::lock_guard lock(mutex_);
  QSettings settings = open();
  return settings.contains(encodeKey(key));
}

// The typed getters all read through here. The lock is released on return, so they parse their own
// copy of the text without holding it.
std::optional<std::string> UserDefaults::getString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  QSettings settings = open();
  return textOf(settings.value(encodeKey(key)));
}

std::optional<bool> UserDefaults::getBool(const std::string& key) const {
  const auto text = getString(key);
  if (!text) return std::nullopt;
  const std::string word = lower(*text);
  if (word == "true" || word == "yes" || word == "1") return true;
  if (word == "false" || word == "no" || word == "0") return false;
  // Other words, such as "on" or "2", count as no value, so a caller can tell them from a stored
  // false.
  return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::getInt64(const std::string& key) const {
  const auto text = getString(key);
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole text must be the number: "12x", " 12", "+5" and values outside 64 bits give nothing,
  // where numtext::integerValue would return a number.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> UserDefaults::getDouble(const std::string& key) const {
  const auto text = getString(key);
  if (!text || text->empty()) return std::nullopt;
  double value = 0;
  const char* end = text->data() + text->size();
  // std::from_chars ignores the locale and also reads "inf" and "nan", so the special values
  // setDouble stores can be read back. A number beyond the range of double, such as "1e999", gives
  // nothing.
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::vector<std::string>> UserDefaults::getStringList(const std::string& key) const {
  const auto json = parseJson(getString(key));
  // A stored "[]" passes and gives an empty list, which differs from the no-value result for an
  // absent key.
  if (!json || !json->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *json) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<UserDefaults::StringMap> UserDefaults::getStringMap(const std::string& key) const {
  const auto json = parseJson(getString(key));
  if (!json) return std::nullopt;
  return toStringMap(*json);
}

std::optional<std::vector<UserDefaults::StringMap>> UserDefaults::getStringMapList(const std::string& key) const {
  const auto json = parseJson(getString(key));
  if (!json || !json->is_array()) return std::nullopt;
  std::vector<StringMap> out;
  for (const auto& item : *json) {
    auto map = toStringMap(item);
    // One item that is not an object of strings rejects the whole list, so a caller never gets a
    // shortened one.
    if (!map) return std::nullopt;
    out.push_back(std::move(*map));
  }
  return out;
}

bool UserDefaults::write(const std::string& key, const std::string& text) {
  std::lock_guard lock(mutex_);
  if (!paths::ensureDirectory(file_.parent_path())) return false;
  keepPrivate(file_);
  QSettings settings = open();
  // In the comparison below an absent key has no text, which differs even from "", so setting a
  // missing key to empty text still writes it.
  const QString stored = encodeKey(key);
  // Setting the value a key already holds writes nothing: each write is
  // synced to the disk, and a launch sets many keys to what they were.
  if (textOf(settings.value(stored)) == text) return true;
  settings.setValue(stored, storedValue(text));
  // Forces the write now, under the lock, so that the status returned below covers this change.
  settings.sync();
  keepPrivate(file_);
  return settings.status() == QSettings::NoError;
}

bool UserDefaults::setString(const std::string& key, const std::string& value) { return write(key, value); }

bool UserDefaults::setBool(const std::string& key, bool value) { return write(key, value ? "true" : "false"); }

bool UserDefaults::setInt64(const std::string& key, std::int64_t value) {
  return write(key, numtext::integerText(value));
}

// The shortest text reads back as the same double, so 0.1 is stored as "0.1" and setting it again
// compares equal and writes nothing.
bool UserDefaults::setDouble(const std::string& key, double value) { return write(key, numtext::shortestText(value)); }

bool UserDefaults::setStringList(const std::string& key, const std::vector<std::string>& value) {
  return write(key, dumpJsonText(nlohmann::json(value)));
}

bool UserDefaults::setStringMap(const std::string& key, const StringMap& value) {
  return write(key, dumpJsonText(nlohmann::json(value)));
}

bool UserDefaults::setStringMapList(const std::string& key, const std::vector<StringMap>& value) {
  // Starts as an explicit array: with no maps to add, a default json value would stay null, which
  // getStringMapList turns away.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& map : value) list.push_back(nlohmann::json(map));
  return write(key, dumpJsonText(list));
}

bool UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  QSettings settings = open();
  const QString stored = encodeKey(key);
  // Removing an absent key succeeds without a sync.
  if (!settings.contains(stored)) return true;
  // QSettings removes a whole group when given its name. Encoded keys hold no "/", so removing "a"
  // leaves "a/b", stored as "a%2Fb", in place.
  settings.remove(stored);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

std::vector<std::string> UserDefaults::keys() const {
  std::lock_guard lock(mutex_);
  QSettings settings = open();
  std::vector<std::string> out;
  for (const QString& stored : settings.allKeys()) out.push_back(decodeKey(stored));
  // Sorted after decoding because the stored order can differ: "a%2Fb" sorts before "a.b", but the
  // real key "a/b" comes after it.
  std::sort(out.begin(), out.end());
  return out;
}

bool UserDefaults::sync() {
  std::lock_guard lock(mutex_);
  QSettings settings = open();
  // write() and remove() sync their own changes; this call also picks up what another process has
  // written to the file.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace platform
