/*
 * Names, finds and deletes a module's buffer files, and turns lists of rows into keyed archives
 * and back. fileOf joins six escaped parts and partsOf splits them again, so the two must agree on
 * number and order; both deletions go through that split. Reading runs from read through parse to
 * initWithCoder and needs the root and row classes registered beforehand. Writing hands the items
 * to a root object, which encodeWithCoder lays out under the format's keys.
 */
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"

#include <exception>
#include <mutex>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Has to be the character joinedFileComponent puts between parts, as partsOf splits its names
// here.
constexpr char kTradeKitNameSeparator = '+';

bool tradeKitIsDigit(char c) { return c >= '0' && c <= '9'; }

// A file name split at its separators (escaped parts hold none).
std::vector<std::string> tradeKitNameParts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find(kTradeKitNameSeparator, start);
    // Empty parts are kept, so a name has one part more than it has separators: "a++b" gives "a",
    // "" and "b".
    parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

TradeKit_BufferFiles::TradeKit_BufferFiles(std::string prefix, std::filesystem::path folder)
    : prefix_(std::move(prefix)), folder_(std::move(folder)) {}

bool TradeKit_BufferFiles::isPlainDay(std::string_view day) {
  if (day.size() == 8) {
    for (char c : day)
      if (!tradeKitIsDigit(c)) return false;
    return true;
  }
  // The length test comes first so that positions 4 and 7 exist. Digits are checked, not the
  // calendar: "2024-13-40" passes.
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
  for (std::size_t i = 0; i < day.size(); ++i)
    if (i != 4 && i != 7 && !tradeKitIsDigit(day[i])) return false;
  return true;
}

std::string TradeKit_BufferFiles::ownerKey(std::string_view base, const TradeKit_BufferOwner& owner) {
  return std::string(base) + kTradeKitNameSeparator +
         platform::paths::joinedFileComponent({owner.tradeModeID, owner.marketID, owner.traderID});
}

std::int64_t TradeKit_BufferFiles::savedUpdateTime(const char* key, const TradeKit_BufferOwner& owner, bool held) {
  // Without rows, a time saved earlier does not count and the list starts again from 0.
  if (!held) return 0;
  return platform::UserDefaults::standard()->getInt64(ownerKey(key, owner)).value_or(0);
}

std::filesystem::path TradeKit_BufferFiles::folder() const {
  return folder_.empty() ? platform::paths::buffer() : folder_;
}

std::optional<std::filesystem::path> TradeKit_BufferFiles::fileOf(const TradeKit_BufferOwner& owner,
                                                                  std::string_view kind, std::string_view day) const {
  if (!isPlainDay(day)) return std::nullopt;
  return folder() / platform::paths::joinedFileComponent(
                        {prefix_, owner.tradeModeID, owner.marketID, owner.traderID, kind, day});
}

std::optional<TradeKit_BufferFiles::Parts> TradeKit_BufferFiles::partsOf(const std::string& fileName) const {
  const auto parts = tradeKitNameParts(fileName);
  // The name holds the prefix escaped, so it is compared escaped. Kind and day go back escaped
  // too, and callers must escape what they compare them with.
  if (parts.size() != 6 || parts[0] != platform::paths::safeFileComponent(prefix_)) return std::nullopt;
  return Parts{parts[4], parts[5]};
}

template <class Doomed>
std::size_t TradeKit_BufferFiles::removeOwn(Doomed doomed) const {
  std::size_t removed = 0;
  std::error_code error;
  // With an error code, a folder that can't be opened gives an empty iteration, and the count
  // stays 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored)) continue;
    const auto parts = partsOf(entry.path().filename().string());
    if (!parts || !doomed(*parts)) continue;
    if (std::filesystem::remove(entry.path(), ignored)) ++removed;
  }
  return removed;
}

std::size_t TradeKit_BufferFiles::deleteOtherDays(std::string_view day) const {
  const std::string kept = platform::paths::safeFileComponent(day);
  // Days compare as text: keeping "20240102" deletes a file named for "2024-01-02".
  return removeOwn([&](const Parts& parts) { return parts.day != kept; });
}

std::size_t TradeKit_BufferFiles::wipe(std::initializer_list<std::string_view> keep) const {
  std::set<std::string> kept;
  for (std::string_view kind : keep) kept.insert(platform::paths::safeFileComponent(kind));
  return removeOwn([&](const Parts& parts) { return !kept.contains(parts.kind); });
}

// ---- list archives ----

void TradeKit_ListArchive::encodeWithCoder(platform::KeyedArchiver& coder) const {
  // Two rows under the keys "orderCount" and "orderInfo" become orderCount 2, orderInfo0 and
  // orderInfo1.
  coder.encodeInt64(format_.countKey, static_cast<std::int64_t>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i)
    coder.encodeObject(format_.entryKey + std::to_string(i), items[i].get());
}

void TradeKit_ListArchive::initWithCoder(platform::KeyedUnarchiver& coder) {
  // The count says how many to look for; the list stops at the first item
  // missing, whatever the count, and nothing is sized by it.
  const std::int64_t count = coder.decodeInt64(format_.countKey);
  for (std::int64_t i = 0; i < count; ++i) {
    auto item = coder.decodeObject(format_.entryKey + std::to_string(i));
    if (!item) break;
    items.push_back(std::move(item));
  }
}

void TradeKit_ListArchive::registerFormat(TradeKit_ListFormat format) {
  static std::mutex registeredMutex;
  static std::set<std::string> registered;
  std::lock_guard lock(registeredMutex);
  // The lock covers the registration too, so a second caller can't return before the class is
  // known. The first format of a class name stays, and the factory keeps its pointers, so they
  // must point to text that lasts, such as literals.
  if (!registered.insert(format.archiveClass).second) return;
  platform::ArchiveRegistry::registerClass(format.archiveClass,
                                           [format] { return std::make_unique<TradeKit_ListArchive>(format); });
}

std::optional<std::vector<std::unique_ptr<platform::Archivable>>> TradeKit_ListArchive::parse(
    TradeKit_ListFormat format, std::string_view bytes, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::unique_ptr<platform::Archivable>>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > platform::KeyedUnarchiver::kMaxFileBytes) return fail("file too large");
  // The false turns off exceptions: bad text gives a discarded value, tested next.
  const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded()) return fail("not a JSON document");
  std::string why;
  std::unique_ptr<platform::Archivable> root = platform::KeyedUnarchiver::unarchive(json, &why);
  if (!root) return fail(why);
  // The formats share this one C++ class, so the cast shows that the root is a list and the class
  // name shows which list.
  auto* list = dynamic_cast<TradeKit_ListArchive*>(root.get());
  if (!list || root->archiveClassName() != format.archiveClass)
    return fail("unexpected class " + root->archiveClassName());
  return std::move(list->items);
}

std::optional<std::vector<std::unique_ptr<platform::Archivable>>> TradeKit_ListArchive::read(
    TradeKit_ListFormat format, const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  std::string bytes;
  // Stands if readFile fails; the size check and parse put their own reason in its place.
  std::string why = "cannot read the file";
  std::optional<std::vector<std::unique_ptr<platform::Archivable>>> items;
  const auto size = std::filesystem::file_size(file, error);
  // Checked before reading, so that an oversized file is not loaded into memory.
  if (!error && size > platform::KeyedUnarchiver::kMaxFileBytes)
    why = "file too large";
  else if (platform::paths::readFile(file, bytes))
    items = parse(format, bytes, &why);
  if (!items) {
    VLOG_WARN("buffer file %s discarded: %s", file.filename().c_str(), why.c_str());
    // Once deleted, the file counts as missing, and the next read gives nothing without a warning.
    std::filesystem::remove(file, error);
  }
  return items;
}

bool TradeKit_ListArchive::write(TradeKit_ListFormat format, const std::filesystem::path& file,
                                 std::vector<std::unique_ptr<platform::Archivable>> items) {
  TradeKit_ListArchive root(format);
  root.items = std::move(items);
  // The folder has to exist before the archive is written. The items were moved into root, so
  // after false the caller has none left to retry with.
  if (platform::paths::ensureDirectory(file.parent_path()) && platform::KeyedArchiver::archiveToFile(root, file))
    return true;
  VLOG_WARN("buffer file %s not written", file.filename().c_str());
  return false;
}
