#pragma once

// The loads of one member's observer news list, apart from its screen: the
// server request "hyyw" (its rows go to the cache with placeholders for the
// ids a page skipped), the cached run of the first load, the merge of a
// newer page over the shown rows and the older pages with their end flag.
// Loads run on a worker, one at a time per list; failures are shown on the
// main queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/MemberCentreRecords.h"

class Framework_EconomicObserverDBManager;
class HttpTrade;

class Framework_EconomicObserverNews {
 public:
  using NewsItem = Framework_MemberImportNewsResponseRecVO;
  using Items = std::vector<NewsItem>;
  // Asks the server for `count` items from `startID` ("0": newer, "-n": n
  // older); nothing after a failure (already shown to the user).
  using Fetch = std::function<std::optional<Items>(std::int64_t startID, std::int64_t count)>;

  static constexpr std::size_t kFirstRunCount = 10;
  static constexpr std::int64_t kPageCount = 10;

  Framework_EconomicObserverNews(std::string memberID, std::shared_ptr<Framework_EconomicObserverDBManager> cache,
                                 Fetch fetch);
  // The request on `channel` (the economic-observer news channel), sent
  // synchronously on the calling thread; a transport error or a code other
  // than 0 is logged and shown on the main queue.
  static Fetch serverFetch(std::shared_ptr<HttpTrade> channel, std::string memberID);

  // Asks the server and stores its rows; its rows in reply order.
  std::optional<Items> queryServerData(std::int64_t number, std::int64_t count);
  // The first load: the newer server rows, then the cached run of 10.
  Items firstQueryData();
  // A pull-down over `current`: the merge of the newer page (current as it
  // is when the server gives nothing).
  Items pullDown(Items current);
  // The older items below `number`: nothing asked when number < 2 or the end
  // was reached; an empty list after a failure.
  Items queryHistoryData(std::int64_t number, std::int64_t count);
  bool hasnoMoreFlag() const { return hasnoMore_; }

  static std::int64_t idOf(const NewsItem& item);
  // The merge rule: fresh before current when fresh's oldest id is just
  // above current's newest, else fresh alone; either when the other is empty.
  static Items handleEconomicNewsData(Items current, Items fresh);

 private:
  std::string memberID_;
  std::shared_ptr<Framework_EconomicObserverDBManager> cache_;
  Fetch fetch_;
  std::atomic<bool> hasnoMore_{false};
};
