#pragma once

// Clearing the application's caches from the user centre: the quotation
// module's K-line history, the downloaded pictures and the news database in
// Documents, the news search history, and everything under the application's
// own temporary folder (module caches, daily log files). Nothing outside the
// application's private folders is touched; symbolic links are removed as
// links, never followed.
//
// Files the application holds open there are closed first and opened again
// afterwards: the log facility's daily file always, and whatever a module
// registers (the news database once the news module keeps one).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ProtocolQuotationCommunicateClass;

class Framework_CacheClearing {
 public:
  // Entries of Documents removed by name ("velk.db" with its journal files).
  static const std::vector<std::string>& documentEntries();
  static constexpr const char* kSearchHistoryFile = "searchHistory.plist";
  // Keys of an older release that nothing writes any more; removed too.
  static constexpr const char* kOldMarketUpdateTimeKey = "AllMarketUpdateTime_2.0.0";
  static constexpr const char* kOldMemberUpdateTimeKey = "AllMemberUpdateTime_2.0.0";

  // An open file under a cleared place. `close` runs before anything is
  // removed, `reopen` after everything was (both on the clearing thread).
  struct OpenFile {
    std::string name;
    std::function<void()> close;
    std::function<void()> reopen;
  };
  // Returns a token for unregisterOpenFile.
  static int registerOpenFile(OpenFile file);
  static void unregisterOpenFile(int token);

  struct Outcome {
    std::vector<std::filesystem::path> removed;  // top-level entries removed, in order
    std::vector<std::filesystem::path> failed;   // removals that failed (ignored)
  };

  // The whole clearing, in order: the quotation module's history (its answer
  // is not looked at; nothing when `quotation` is null), the named entries
  // of Documents, an empty search history, every entry of the private
  // temporary folder. A failed removal is noted and the next one runs.
  static Outcome clearCaches(ProtocolQuotationCommunicateClass* quotation);

  // The empty property-list array written as the search history.
  static std::string emptyPropertyListArray();

  Framework_CacheClearing() = delete;
};
