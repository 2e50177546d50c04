/*
 * Stores the current user's history, binding, market history and funds data as JSON archives, one
 * file per kind and user. Writing wraps the records in a root object, archives it and replaces the
 * file atomically. Reading checks size, syntax and root class, then keeps just the records whose
 * market the store currently offers. Both directions take the user from the store: with no user,
 * reads give nothing, writes return false and deletes count as done.
 */
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"

#include <nlohmann/json.hpp>
#include <set>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Paths.h"

namespace {

using nlohmann::json;
using Path = std::filesystem::path;

// An archived object is read as a JSON object with its class name under the first key and its
// fields under the second, for example {"$class":"MarketVO","$values":{...}}. Nested objects have
// the same shape.
constexpr const char* kClassKey = "$class";
constexpr const char* kValuesKey = "$values";

// The root of a list file as written: the count, then the records under "rec%d".
class ListRoot : public platform::Archivable {
 public:
  ListRoot(const char* className, const char* countKey) : className_(className), countKey_(countKey) {}
  // Borrowed pointers: the records must outlive the archiving of this root.
  std::vector<const platform::Archivable*> items;

  std::string archiveClassName() const override { return className_; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override {
    coder.encodeInt64(countKey_, static_cast<std::int64_t>(items.size()));
    // Numbering starts at 0 and has no gaps, which the reader depends on. Two records give a count
    // of 2 with "rec0" and "rec1".
    for (std::size_t i = 0; i < items.size(); ++i) coder.encodeObject("rec" + std::to_string(i), items[i]);
  }
  // Nothing to decode: reading walks the JSON through readRoot and readListNodes and never builds
  // this type.
  void initWithCoder(platform::KeyedUnarchiver& /*coder*/) override {}

 private:
  const char* className_;
  const char* countKey_;
};

// The funds dictionary: trader key -> record.
class FundDictionary : public platform::Archivable {
 public:
  // Not owned. Left null, the dictionary is archived without entries.
  const TradeManager_WriteToFile::FundItems* items = nullptr;
  std::string archiveClassName() const override { return TradeManager_WriteToFile::kFundDictionaryClass; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override {
    if (!items) return;
    for (const auto& [key, item] : *items) coder.encodeObject(key, item.get());
  }
  void initWithCoder(platform::KeyedUnarchiver& /*coder*/) override {}
};

class FundRoot : public platform::Archivable {
 public:
  FundDictionary dictionary;
  std::string archiveClassName() const override { return TradeManager_WriteToFile::kFundArchiveClass; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override {
    coder.encodeObject(TradeManager_WriteToFile::kFundDicKey, &dictionary);
  }
  void initWithCoder(platform::KeyedUnarchiver& /*coder*/) override {}
};

bool isObjectNode(const json& node) {
  // The order matters: operator[] on a const JSON object requires the key to exist, so each
  // contains() comes before the access.
  return node.is_object() && node.contains(kClassKey) && node[kClassKey].is_string() && node.contains(kValuesKey) &&
         node[kValuesKey].is_object();
}

std::optional<std::string> currentUser() { return TradeManager_MemoryData::GetInstance()->userName(); }

// Markets without an ID are left out. While the store has no markets the set is empty and the
// readers below accept no record, so the market list has to be in the store before trader files
// are read.
std::set<std::string> offeredMarketIDs() {
  std::set<std::string> ids;
  for (const MarketVO& market : TradeManager_MemoryData::GetInstance()->allMarketInfoArray())
    if (market.marketID) ids.insert(*market.marketID);
  return ids;
}

bool fileExists(const Path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

// The root object of an archive file of class `rootClass`; nothing when the
// file is missing or does not decode (logged).
std::optional<json> readRoot(const Path& file, const char* rootClass) {
  if (!fileExists(file)) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  std::string text;
  // The size is checked before reading so that an oversized file is not loaded into memory. The
  // check on the text covers a failed size query and a file that grew in between.
  if ((!ec && size > platform::KeyedUnarchiver::kMaxFileBytes) || !platform::paths::readFile(file, text) ||
      text.size() > platform::KeyedUnarchiver::kMaxFileBytes) {
    VLOG_WARN("trader file not read: %s", file.filename().c_str());
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  json root = json::parse(text, nullptr, false);
  // The class name is read last because isObjectNode first has to establish that it is there and
  // is a string. A file of another kind is refused here even if it is well formed.
  if (root.is_discarded() || !isObjectNode(root) || root[kClassKey].get<std::string>() != rootClass) {
    VLOG_WARN("trader file not decoded: %s", file.filename().c_str());
    return std::nullopt;
  }
  return root;
}

// The record nodes of a list file in order: up to the count, stopping at the
// first missing or malformed record.
std::vector<json> readListNodes(const Path& file, const char* rootClass, const char* countKey) {
  std::vector<json> nodes;
  auto root = readRoot(file, rootClass);
  if (!root) return nodes;
  // Refers into root, which lives until the function returns; the nodes handed out are copies.
  const json& values = (*root)[kValuesKey];
  const platform::KeyedUnarchiver coder(values);
  const auto count = static_cast<std::int32_t>(coder.decodeInt64(countKey));
  // A zero or negative count skips the loop.
  for (std::int32_t i = 0; i < count; ++i) {
    const auto it = values.find("rec" + std::to_string(i));
    // A gap ends the list: with a count of 3 but only "rec0" and "rec2" present, just the first
    // record is returned.
    if (it == values.end() || !isObjectNode(*it)) break;
    nodes.push_back(*it);
  }
  return nodes;
}

// Decodes the records of the accepted classes whose market is offered; logs
// how many of `what` were read.
template <class Record>
std::vector<Record> readRecords(const Path& file, const char* rootClass, const char* countKey,
                                const std::set<std::string>& acceptedClasses, const char* what) {
  std::vector<Record> out;
  const auto offered = offeredMarketIDs();
  for (const json& node : readListNodes(file, rootClass, countKey)) {
    // An unknown class skips this one record and goes on, unlike a malformed node, which ends the
    // list in readListNodes. Every accepted class is decoded as the same Record type, whatever its
    // name.
    if (!acceptedClasses.count(node[kClassKey].get<std::string>())) continue;
    Record record;
    platform::KeyedUnarchiver coder(node[kValuesKey]);
    record.initWithCoder(coder);
    // A record without a market ID cannot be matched to a market and is dropped as well.
    if (record.marketID && offered.count(*record.marketID)) out.push_back(std::move(record));
  }
  VLOG_INFO("读取%s数据--%zu", what, out.size());
  return out;
}

template <class Record>
bool writeListFile(const Path& file, const char* rootClass, const char* countKey,
                   const std::vector<Record>& records) {
  ListRoot root(rootClass, countKey);
  // The root takes addresses, so it must be archived while the caller's records are still in
  // place, as happens on the next line.
  for (const Record& record : records) root.items.push_back(&record);
  const json archive = platform::KeyedArchiver::archive(root);
  // On a first write the folder may not exist yet.
  if (!platform::paths::ensureDirectory(file.parent_path())) return false;
  // Atomic replacement means a reader sees the old file or the new one, not a half-written one.
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw instead.
  return platform::paths::writeFileAtomically(
      file, archive.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Writes a list file; a failure is logged with `failure`.
template <class Record>
bool writeList(const Path& file, const char* rootClass, const char* countKey, const std::vector<Record>& records,
               const char* failure) {
  if (writeListFile(file, rootClass, countKey, records)) return true;
  VLOG_ERROR("%s", failure);
  return false;
}

bool removeFile(const Path& file, const char* failureFormat) {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so it counts as success. The format passed
  // in must hold one %s for the system's message.
  std::filesystem::remove(file, ec);
  if (ec) {
    VLOG_WARN(failureFormat, ec.message().c_str());
    return false;
  }
  return true;
}

// The suffix is joined before escaping, so the whole name is handled as a single path component.
Path userFile(const std::string& userID, const char* suffix) {
  // The user ID comes from the server: escaped so that it stays one file name.
  return TradeManager_WriteToFile::folder() / platform::paths::safeFileComponent(userID + suffix);
}

}  // namespace

Path TradeManager_WriteToFile::folder() { return platform::paths::documents() / kFolder; }
Path TradeManager_WriteToFile::historyFile(const std::string& userID) { return userFile(userID, kHistorySuffix); }
Path TradeManager_WriteToFile::bindingFile(const std::string& userID) { return userFile(userID, kBindingSuffix); }
Path TradeManager_WriteToFile::marketHistoryFile(const std::string& userID) {
  return userFile(userID, kMarketHistorySuffix);
}
Path TradeManager_WriteToFile::fundFile(const std::string& userID) { return userFile(userID, kFundSuffix); }

std::optional<Path> TradeManager_WriteToFile::currentBindingFile() {
  auto user = currentUser();
  // Nothing here means that no user is set; a path is returned whether or not the file exists.
  if (!user) return std::nullopt;
  return bindingFile(*user);
}

std::optional<Path> TradeManager_WriteToFile::currentHistoryFile() {
  auto user = currentUser();
  if (!user) return std::nullopt;
  return historyFile(*user);
}

std::vector<TradeManager_HistoryTraderInfoVO> TradeManager_WriteToFile::getHistoryTradersInformation() {
  const auto user = currentUser();
  // An empty list can mean no user, no file, an unreadable file or no offered market; callers
  // cannot tell these apart.
  if (!user) return {};
  // Entries the frame adds at a first logon, or left from an older layout, read alike.
  return readRecords<TradeManager_HistoryTraderInfoVO>(
      historyFile(*user), kHistoryArchiveClass, kHistoryCountKey,
      {TradeManager_HistoryTraderInfoVO::kClassName, "Framework_TraderInfoVO", "HistoryTraderInfoVO"}, "历史");
}

bool TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(
    const std::optional<std::vector<TradeManager_HistoryTraderInfoVO>>& traders) {
  const auto user = currentUser();
  // A missing list leaves the existing history file untouched, unlike the binding and funds
  // setters, which remove theirs first. An empty list is written as a file with a count of 0.
  if (!user || !traders) return false;
  return writeList(historyFile(*user), kHistoryArchiveClass, kHistoryCountKey, *traders, "归档历史数据失败");
}

std::vector<TradeManager_BindingTraderInfoVO> TradeManager_WriteToFile::getBindingTradersInformation() {
  const auto user = currentUser();
  if (!user) return {};
  return readRecords<TradeManager_BindingTraderInfoVO>(bindingFile(*user), kBindingArchiveClass, kBindingCountKey,
                                                       {TradeManager_BindingTraderInfoVO::kClassName,
                                                        "BindingTraderInfoVO"},
                                                       "绑定");
}

bool TradeManager_WriteToFile::setBindingTradersInformationWithTrader(
    const std::optional<std::vector<TradeManager_BindingTraderInfoVO>>& traders) {
  const auto user = currentUser();
  if (!user) return false;
  const Path file = bindingFile(*user);
  // Done before looking at the list, so passing nothing clears the stored bindings and still
  // returns false.
  removeFile(file, "删除文件错误，原因%s");
  if (!traders) return false;
  return writeList(file, kBindingArchiveClass, kBindingCountKey, *traders, "归档绑定数据失败");
}

std::vector<MarketVO> TradeManager_WriteToFile::getMarketHistoryArray() {
  const auto user = currentUser();
  if (!user) return {};
  return readRecords<MarketVO>(marketHistoryFile(*user), kMarketHistoryArchiveClass, kMarketHistoryCountKey,
                               {"MarketVO"}, "市场历史");
}

bool TradeManager_WriteToFile::setMarketHistoryArray(const std::optional<std::vector<MarketVO>>& markets) {
  const auto user = currentUser();
  if (!user || !markets) return false;
  return writeList(marketHistoryFile(*user), kMarketHistoryArchiveClass, kMarketHistoryCountKey, *markets,
                   "归档市场历史数据失败");
}

void TradeManager_WriteToFile::deleteMarketHistoryInfo() {
  const auto user = currentUser();
  if (!user) return;
  const Path file = marketHistoryFile(*user);
  // Checked separately because removeFile treats a missing file as success and would log nothing.
  if (!fileExists(file)) {
    VLOG_WARN("删除市场历史文件错误，原因%s", "no file");
    return;
  }
  removeFile(file, "删除市场历史文件错误，原因%s");
}

bool TradeManager_WriteToFile::setFundItemsArray(const std::optional<FundItems>& items) {
  const auto user = currentUser();
  if (!user) return false;
  const Path file = fundFile(*user);
  // As with bindings, a missing argument still removes the stored funds and returns false.
  removeFile(file, "删除资产文件错误，原因%s");
  if (!items) return false;
  FundRoot root;
  // Points into the caller's map, which stays valid until the archive has been built below.
  root.dictionary.items = &*items;
  const json archive = platform::KeyedArchiver::archive(root);
  if (!platform::paths::writeFileAtomically(
          file, archive.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
    VLOG_ERROR("归档资金数据失败");
    return false;
  }
  return true;
}

std::optional<TradeManager_WriteToFile::FundItems> TradeManager_WriteToFile::getFundItemsDic() {
  const auto user = currentUser();
  if (!user) return std::nullopt;
  const Path file = fundFile(*user);
  // Tested ahead of readRoot, which answers a missing file and an undecodable one alike. Here a
  // missing file gives nothing, while one that exists but cannot be used gives an empty map.
  if (!fileExists(file)) return std::nullopt;
  FundItems out;
  const auto root = readRoot(file, kFundArchiveClass);
  if (!root) return out;
  const auto dictionary = (*root)[kValuesKey].find(kFundDicKey);
  // A root without a proper dictionary object is treated like a dictionary with no entries.
  if (dictionary == (*root)[kValuesKey].end() || !isObjectNode(*dictionary)) return out;
  const auto offered = offeredMarketIDs();
  for (const auto& [key, node] : (*dictionary)[kValuesKey].items()) {
    if (!isObjectNode(node)) continue;
    // The market ID is looked up in the raw JSON because the record's concrete type is not known
    // here. This also spares decoding entries that would be dropped.
    const auto market = node[kValuesKey].find("marketID");
    if (market == node[kValuesKey].end() || !market->is_string() || !offered.count(market->get<std::string>()))
      continue;
    std::string error;
    // The object is created from the class name stored in the node. A failure costs this one
    // entry, and the loop goes on with the rest.
    std::unique_ptr<platform::Archivable> item = platform::KeyedUnarchiver::unarchive(node, &error);
    if (!item) {
      VLOG_WARN("funds entry not decoded: %s", error.c_str());
      continue;
    }
    // Ownership passes to a shared pointer, the form the map holds; the key is the one the record
    // was saved under.
    out.emplace(key, std::shared_ptr<platform::Archivable>(std::move(item)));
  }
  return out;
}

bool TradeManager_WriteToFile::deleteBindingFile() {
  const auto user = currentUser();
  // With no user there is nothing to delete, so the result is true; false is left for a real file
  // system error.
  return !user || removeFile(bindingFile(*user), "删除文件错误，原因%s");
}

bool TradeManager_WriteToFile::deleteFundFile() {
  const auto user = currentUser();
  return !user || removeFile(fundFile(*user), "删除资产文件错误，原因%s");
}

bool TradeManager_WriteToFile::deleteHistoryFile() {
  const auto user = currentUser();
  return !user || removeFile(historyFile(*user), "删除文件错误，原因%s");
}
