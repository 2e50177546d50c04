/*
 * Empties the caches in one pass and reports which top-level entries went and which could not be
 * removed. clearCaches works on a snapshot of the registered open files: it closes them, removes
 * entries from the documents and temporary folders, writes an empty search history, drops two old
 * defaults keys and reopens the same files. The registry is shared static state behind a mutex,
 * while the clearing itself takes no lock of its own.
 */
#include "QV_FrameWork/Controller/UserCenter/Framework_CacheClearing.h"

#include <map>
#include <mutex>
#include <system_error>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

std::mutex gFilesMutex;
std::map<int, Framework_CacheClearing::OpenFile> gFiles;
int gNextToken = 1;

// Copies the registry so that the callbacks run after the mutex is released; a close or reopen
// that registers or unregisters a file would otherwise deadlock. The map is ordered by token, so
// files come in order of registration.
std::vector<Framework_CacheClearing::OpenFile> openFiles() {
  std::lock_guard lock(gFilesMutex);
  std::vector<Framework_CacheClearing::OpenFile> files;
  for (const auto& [token, file] : gFiles) files.push_back(file);
  return files;
}

// Removes one entry (a link as a link); notes the outcome.
void removeEntry(const fs::path& entry, Framework_CacheClearing::Outcome& outcome) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link still counts as present and is
  // removed. A missing entry ends up in neither list of the outcome.
  if (!fs::exists(fs::symlink_status(entry, ec))) return;
  fs::remove_all(entry, ec);
  if (ec) {
    VLOG_WARN("cache clearing: %s not removed: %s", entry.filename().c_str(), ec.message().c_str());
    outcome.failed.push_back(entry);
  } else {
    outcome.removed.push_back(entry);
  }
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

const std::vector<std::string>& Framework_CacheClearing::documentEntries() {
  // The news database goes with its journal files, so a later database is
  // never paired with a stale journal.
  static const std::vector<std::string> kEntries = {"ADImages", "velk.db", "velk.db-journal", "velk.db-wal",
                                                    "velk.db-shm", "images"};
  return kEntries;
}

int Framework_CacheClearing::registerOpenFile(OpenFile file) {
  std::lock_guard lock(gFilesMutex);
  // Tokens count up from 1 and are not reused after an unregister, so an old token cannot erase a
  // later registration.
  const int token = gNextToken++;
  gFiles.emplace(token, std::move(file));
  return token;
}

void Framework_CacheClearing::unregisterOpenFile(int token) {
  std::lock_guard lock(gFilesMutex);
  gFiles.erase(token);
}

std::string Framework_CacheClearing::emptyPropertyListArray() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<array/>\n</plist>\n";
}

Framework_CacheClearing::Outcome Framework_CacheClearing::clearCaches(ProtocolQuotationCommunicateClass* quotation) {
  Outcome outcome;
  if (quotation) (void)quotation->cleanHistoryKLineData();

  // One snapshot serves both loops, so a file registered during the clearing is not reopened
  // without having been closed.
  const auto files = openFiles();
  for (const auto& file : files)
    if (file.close) file.close();
  // Entries still queued belong in the file that is about to go.
  VelkLog::flush();

  const fs::path documents = platform::paths::documents();
  for (const auto& name : documentEntries()) removeEntry(documents / name, outcome);

  if (!platform::paths::writeFileAtomically(documents / kSearchHistoryFile, emptyPropertyListArray()))
    VLOG_WARN("cache clearing: the search history was not written");

  // Only the application's own temporary folder; never a shared one.
  const fs::path tmp = platform::paths::tmp();
  std::error_code ec;
  const fs::path systemTmp = fs::temp_directory_path(ec);
  if (!ec && sameFolder(tmp, systemTmp)) {
    VLOG_ERROR("cache clearing: the temporary folder is the system's; it is left alone");
  } else {
    // The paths are collected first, because deleting entries while a directory_iterator walks the
    // folder leaves it unspecified which ones it still visits.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    for (const auto& entry : entries) removeEntry(entry, outcome);
  }

  if (auto defaults = platform::UserDefaults::standard()) {
    defaults->remove(kOldMarketUpdateTimeKey);
    defaults->remove(kOldMemberUpdateTimeKey);
  }

  for (const auto& file : files)
    if (file.reopen) file.reopen();
  // The first entry after the clearing makes the day's log file again.
  VLOG_INFO("cache cleared: %zu entries removed, %zu not removed", outcome.removed.size(), outcome.failed.size());
  VelkLog::flush();
  return outcome;
}
