#pragma once

// The economic-observer news of every member in the table economicOberser
// of the cache database "velk.db" (beside the news module's tables). Rows
// are keyed by (newsID, memberID) and never updated: an item already stored
// keeps its first copy. Received items have status "Y"; the ids a server
// page skipped are stored as placeholders (status "N", empty member id).
// Every value is bound; an absent text is stored as NULL and read as "".
// Any thread; calls follow each other on the database's worker.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/MemberCentreRecords.h"

class VelkDatabase;

class Framework_EconomicObserverDBManager {
 public:
  using NewsItem = Framework_MemberImportNewsResponseRecVO;

  // The manager of the current Documents folder's database.
  static std::shared_ptr<Framework_EconomicObserverDBManager> getSharedInstance();
  explicit Framework_EconomicObserverDBManager(std::shared_ptr<VelkDatabase> database);

  // One plain insert; false when refused (among others: the key exists).
  bool saveEconomicObserver(std::int64_t newsID, const std::optional<std::string>& title,
                            const std::optional<std::string>& introduce, const std::optional<std::string>& createTime,
                            const std::optional<std::string>& detailAddress,
                            const std::optional<std::string>& imageAddress, const std::string& memberID,
                            const std::string& status);
  // A server page of `memberID`, in reply order (descending ids): each row
  // with status "Y", and before it a placeholder for every id skipped since
  // the previous row (at most pagedcache::kMaxPlaceholdersPerGap per gap),
  // all in one transaction. Rows already stored are kept as they are.
  bool storeReply(const std::string& memberID, const std::vector<NewsItem>& rows);
  // The member's received items with atLeast <= newsID < below, highest
  // first (placeholders, whose member id is empty, are never items); nothing
  // when the database cannot be read.
  std::optional<std::vector<NewsItem>> findEconomicObserver(const std::string& memberID, std::int64_t below,
                                                            std::int64_t atLeast);
  // The member's largest newsID; 0 for none or a failure.
  std::int64_t findMaxEconomicObserverIDByMemberID(const std::string& memberID);

  // The member's items with consecutive ids from its largest one downward,
  // at most `count`, up to the first id it lacks.
  std::vector<NewsItem> cachedRun(const std::string& memberID, std::size_t count);

 private:
  std::vector<NewsItem> itemsAtMost(const std::string& memberID, std::int64_t top, std::size_t limit);

  std::shared_ptr<VelkDatabase> db_;
  bool ready_ = false;
};
