/*
 * Loads one member's news by id, combining the server's rows with a local cache. Each request goes
 * through queryServerData, which calls the fetch function and stores the rows it got before
 * handing them on. The first load and the pull-down ask for ids above the newest known one and
 * merge the answer, while the history load asks below the oldest and leaves the appending to its
 * caller. The calls block until the server answers, so they belong on a worker.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverNews.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDBManager.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "util/Database/PagedCache.h"

Framework_EconomicObserverNews::Framework_EconomicObserverNews(
    std::string memberID, std::shared_ptr<Framework_EconomicObserverDBManager> cache, Fetch fetch)
    : memberID_(std::move(memberID)), cache_(std::move(cache)), fetch_(std::move(fetch)) {}

// The returned function owns its channel and member id, so it can outlive this call. An empty
// optional means a failure that has been reported; an empty list is a good answer without rows.
Framework_EconomicObserverNews::Fetch Framework_EconomicObserverNews::serverFetch(std::shared_ptr<HttpTrade> channel,
                                                                                  std::string memberID) {
  return [channel = std::move(channel), memberID = std::move(memberID)](
             std::int64_t startID, std::int64_t count) -> std::optional<Items> {
    if (!channel) {
      const VelkError error = HttpTrade::errorWithCode(4);
      platform::dispatch::mainQueue().async([error] {
        Framework_SystemTools::processNSError(&error, HttpTrade::errorTextForCode(error.code()));
      });
      return std::nullopt;
    }
    auto request = std::make_shared<Framework_MemberImportNewsRequestVO>();
    request->memberID = memberID;
    request->startID = platform::numtext::integerText(startID);
    request->count = platform::numtext::integerText(count);
    const std::shared_ptr<ResponseVO> reply = channel->sendSynchronousRequestVO(request);
    // The cast gives null for a missing reply as well as for one of another type. Without an error
    // of its own, such a reply is reported with code 4.
    const auto* answer = dynamic_cast<const Framework_MemberImportNewsResponseVO*>(reply.get());
    if (!reply || reply->error() || !answer) {
      const VelkError error = reply && reply->error() ? *reply->error() : HttpTrade::errorWithCode(4);
      VLOG_ERROR("Framework_EconomicObserverMemberVC occur error=%s", HttpTrade::errorTextForCode(error.code()).c_str());
      platform::dispatch::mainQueue().async([error] {
        Framework_SystemTools::processNSError(&error, HttpTrade::errorTextForCode(error.code()));
      });
      return std::nullopt;
    }
    // An answer without a result block counts as a failure, with code -1.
    const std::int64_t code = answer->result ? answer->result->retCode() : -1;
    if (code != 0) {
      const std::string message = answer->result ? answer->result->retMessage().value_or("") : "";
      // The lambda captures `reply` to keep the response alive until the main queue uses the plain
      // pointer.
      platform::dispatch::mainQueue().async(
          [reply, code, message] { Framework_SystemTools::processErrorResponse(reply.get(), code, message); });
      return std::nullopt;
    }
    if (!answer->resultList || !answer->resultList->recs) return Items();
    return *answer->resultList->recs;
  };
}

// An item without an id counts as 0.
std::int64_t Framework_EconomicObserverNews::idOf(const NewsItem& item) {
  return platform::numtext::longLongValue(item.newsID.value_or("0"));
}

std::optional<Framework_EconomicObserverNews::Items> Framework_EconomicObserverNews::queryServerData(
    std::int64_t number, std::int64_t count) {
  // A failed or empty answer leaves the cache as it was.
  std::optional<Items> rows = fetch_ ? fetch_(number, count) : std::nullopt;
  if (rows && !rows->empty() && cache_) cache_->storeReply(memberID_, *rows);
  return rows;
}

// The cache is read before the request, because queryServerData stores the new rows and they would
// otherwise show up twice. With 20 to 11 cached and 22, 21 answered, the list is 22, 21, 20 to 11.
// After a failure the cached run stands alone.
Framework_EconomicObserverNews::Items Framework_EconomicObserverNews::firstQueryData() {
  Items cached = cache_ ? cache_->cachedRun(memberID_, kFirstRunCount) : Items();
  const std::int64_t newest = cached.empty() ? 0 : idOf(cached.front());
  Items list = queryServerData(newest, 0).value_or(Items());
  for (auto& item : cached) list.push_back(std::move(item));
  return handleEconomicNewsData({}, std::move(list));
}

// With 20 on top, an answer of 22, 21 joins up and goes before the shown rows; an answer of 30 to
// 25 leaves a gap and replaces them.
Framework_EconomicObserverNews::Items Framework_EconomicObserverNews::pullDown(Items current) {
  const std::int64_t newest = current.empty() ? 0 : idOf(current.front());
  std::optional<Items> fresh = queryServerData(newest, 0);
  if (!fresh || fresh->empty()) return current;
  return handleEconomicNewsData(std::move(current), std::move(*fresh));
}

Framework_EconomicObserverNews::Items Framework_EconomicObserverNews::queryHistoryData(std::int64_t number,
                                                                                       std::int64_t count) {
  // An id of 1 has nothing below it, and 0 stands for an empty list.
  if (number < 2 || hasnoMore_) return {};
  std::optional<Items> older = queryServerData(number, -count);
  if (!older) return {};
  // Seven rows for a request of 10 mark the end. A failure returned earlier, so the next pull-up
  // tries again. A last page of exactly 10 takes one more request, answered with none, to set the
  // flag.
  if (static_cast<std::int64_t>(older->size()) != count) hasnoMore_ = true;
  return std::move(*older);
}

Framework_EconomicObserverNews::Items Framework_EconomicObserverNews::handleEconomicNewsData(Items current,
                                                                                            Items fresh) {
  return pagedcache::mergePage(std::move(current), std::move(fresh), idOf);
}
