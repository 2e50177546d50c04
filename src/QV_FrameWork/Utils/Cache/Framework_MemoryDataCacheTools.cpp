/*
 * Keeps the member, market and zmarket lists and the day's gradings as archive files in the
 * Documents folder. The lists go through Framework_ListArchive, with typed rows wrapped and
 * unwrapped by readRows and writeRows. Gradings have a root class of their own and a file named
 * after the local date, so a new day simply finds no file. Failed list reads and writes are logged
 * and not reported to the caller.
 */
#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"

#include <QDateTime>
#include <mutex>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Utils/Cache/Framework_ListArchive.h"
#include "platform/foundation/Paths.h"

namespace {

constexpr const char* kMemberFile = "allmember_new";
constexpr const char* kMarketFile = "allmarket_new";
constexpr const char* kZMarketFile = "zmarket_new";
constexpr const char* kGradingFolder = "MemberGrading";
constexpr const char* kGradingKey = "MemberGradingDic";

// Root of a grading file: one dictionary under "MemberGradingDic".
class Framework_MemberGradingArchive : public platform::Archivable {
 public:
  // Empty optional means the key is absent, which differs from a stored dictionary without
  // entries; encoding and decoding both keep that difference.
  std::optional<Framework_GradingDic> gradings;

  std::string archiveClassName() const override { return "Framework_MemberGradingArchive"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override {
    if (gradings) coder.encodeStringMap(kGradingKey, *gradings);
  }
  void initWithCoder(platform::KeyedUnarchiver& coder) override {
    if (coder.containsValueForKey(kGradingKey)) gradings = coder.decodeStringMap(kGradingKey);
  }
};

VELK_REGISTER_ARCHIVABLE(Framework_MemberGradingArchive);

// Guards the function returned by clockFunction, which setClock may replace while another thread
// asks for the date.
std::mutex clockMutex;
Framework_MemoryDataCacheTools::Clock& clockFunction() {
  static Framework_MemoryDataCacheTools::Clock clock;
  return clock;
}

std::chrono::system_clock::time_point now() {
  std::lock_guard lock(clockMutex);
  // The clock runs with clockMutex held. That mutex is not recursive, so a clock function must not
  // call setClock or todayGradingName.
  return clockFunction() ? clockFunction()() : std::chrono::system_clock::now();
}

std::filesystem::path documentsFile(const char* name) { return platform::paths::documents() / name; }

std::filesystem::path gradingFolder() { return platform::paths::documents() / kGradingFolder; }

// A missing file is normal before the first save and stays silent; other read failures are logged.
// Both give an empty list. Items that are not of class Row are skipped, so the result can be
// shorter than the archive.
template <class Row>
std::vector<Row> readRows(Framework_ListArchive::Kind kind, const char* fileName) {
  std::string error;
  auto items = Framework_ListArchive::read(kind, documentsFile(fileName), &error);
  if (!items) {
    if (error != "no file") VLOG_WARN("%s not read: %s", fileName, error.c_str());
    return {};
  }
  return Framework_itemsOfClass<Row>(*items);
}

// The archive holds shared pointers to a common base, so each row is copied into an object of its
// own before writing.
template <class Row>
void writeRows(Framework_ListArchive::Kind kind, const char* fileName, const std::vector<Row>& rows,
               const char* failureText) {
  std::vector<std::shared_ptr<platform::Archivable>> items;
  items.reserve(rows.size());
  for (const Row& row : rows) items.push_back(std::make_shared<Row>(row));
  if (!Framework_ListArchive::write(kind, documentsFile(fileName), items)) VLOG_WARN("%s", failureText);
}

}  // namespace

Framework_MemberArray Framework_MemoryDataCacheTools::getShareAllMember() {
  return readRows<Framework_QureyAllMemberInfoResponseRecVO>(Framework_ListArchive::kMembers, kMemberFile);
}

void Framework_MemoryDataCacheTools::setShareAllMember(const Framework_MemberArray& list) {
  writeRows(Framework_ListArchive::kMembers, kMemberFile, list, "归档会员数据失败");
}

Framework_MarketArray Framework_MemoryDataCacheTools::getShareAllMarket() {
  return readRows<Orvane_MarketResponseRecVO>(Framework_ListArchive::kMarkets, kMarketFile);
}

void Framework_MemoryDataCacheTools::setShareAllMarket(const Framework_MarketArray& list) {
  writeRows(Framework_ListArchive::kMarkets, kMarketFile, list, "归档市场数据失败");
}

// Returns the items as stored, without the class filter of readRows, because this list may mix
// classes.
Framework_ArchivableArray Framework_MemoryDataCacheTools::getShareZMarket() {
  std::string error;
  auto items = Framework_ListArchive::read(Framework_ListArchive::kZMarkets, documentsFile(kZMarketFile), &error);
  if (!items) {
    if (error != "no file") VLOG_WARN("%s not read: %s", kZMarketFile, error.c_str());
    return {};
  }
  return std::move(*items);
}

void Framework_MemoryDataCacheTools::setShareZMarket(const Framework_ArchivableArray& list) {
  if (!Framework_ListArchive::write(Framework_ListArchive::kZMarkets, documentsFile(kZMarketFile), list))
    VLOG_WARN("%s", "归档市场数据失败");
}

// In a UTC+8 zone, 16:30 UTC on 1 March 2024 is already the next day, so the name is "20240302".
std::string Framework_MemoryDataCacheTools::todayGradingName() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
  // Calendar year ("yyyy"), local time: the file is valid for one local day.
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyyMMdd")).toStdString();
}

void Framework_MemoryDataCacheTools::setClock(Clock clock) {
  std::lock_guard lock(clockMutex);
  clockFunction() = std::move(clock);
}

void Framework_MemoryDataCacheTools::setMemeberGradings(const std::optional<Framework_GradingDic>& gradings) {
  const std::filesystem::path file = gradingFolder() / todayGradingName();
  std::error_code ec;
  // The old file goes first, so if the write below fails, getMemberGradings finds nothing for
  // today instead of outdated grades. The error_code form keeps a missing file from throwing.
  std::filesystem::remove(file, ec);
  if (!gradings) return;
  Framework_MemberGradingArchive root;
  root.gradings = *gradings;
  if (!platform::paths::ensureDirectory(gradingFolder())) return;
  platform::KeyedArchiver::archiveToFile(root, file);  // a failure only means the server is asked again
}

// After midnight the name changes, so yesterday's file is not found and the folder is removed on
// the first call. An unreadable file for today has the same effect. An empty dictionary is still
// returned as a value, although its file has just been deleted.
std::optional<Framework_GradingDic> Framework_MemoryDataCacheTools::getMemberGradings() {
  const std::filesystem::path file = gradingFolder() / todayGradingName();
  std::optional<Framework_GradingDic> gradings;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto root = platform::KeyedUnarchiver::unarchiveAs<Framework_MemberGradingArchive>(file))
      gradings = std::move(root->gradings);
  }
  // No gradings for today: every earlier day's file goes with the folder.
  if (!gradings || gradings->empty()) std::filesystem::remove_all(gradingFolder(), ec);
  return gradings;
}

void Framework_MemoryDataCacheTools::cleanUp() {
  std::error_code ec;
  // With the error_code form, one file that is missing or can't be removed doesn't keep the others
  // from being deleted.
  for (const char* name : {kMemberFile, kMarketFile, kZMarketFile}) std::filesystem::remove(documentsFile(name), ec);
}
