/*
 * Keeps the market list in step across the archive, the array in the Framework_MemoryData store
 * and the update time in the defaults. uploadMaketInfo seeds on the calling thread when the
 * archive is empty and then leaves queryMaketInfo to a background queue. The query sends the
 * stored time, merges the returned rows into the archived list, publishes the result and starts
 * the logo downloads. Failures return before the time is written, so the next query asks from the
 * same point again.
 */
#include "QV_FrameWork/Utils/Lists/Framework_UploadMarketInfo.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Lists/Framework_ListRules.h"
#include "QV_FrameWork/Utils/Lists/Framework_LogoPrefetch.h"
#include "QV_FrameWork/Utils/Lists/Framework_SeedFile.h"
#include "platform/foundation/Dispatch.h"

namespace {

using MarketRow = Orvane_MarketResponseRecVO;

// The static empty vector lets a reply without rows be answered by reference too. Otherwise the
// reference points into the reply, which must outlive its use.
const std::vector<MarketRow>& rowsOf(const Orvane_MarketResponseVO& reply) {
  static const std::vector<MarketRow> none;
  return reply.resultList && reply.resultList->RECs ? *reply.resultList->RECs : none;
}

}  // namespace

bool Framework_UploadMarketInfo::isListed(const MarketRow& market) { return market.status == "1" && market.isShow == "Y"; }

void Framework_UploadMarketInfo::sortMarkets(Framework_MarketArray& list) { framework_lists::sortRows(list); }

// A changed row that is no longer listed works as a deletion: with A and B in the list, a row for
// B with status "0" removes B and is not appended, leaving A.
Framework_MarketArray Framework_UploadMarketInfo::mergeRows(Framework_MarketArray list, const std::vector<MarketRow>& rows) {
  return framework_lists::mergeRows(std::move(list), rows, &isListed);
}

void Framework_UploadMarketInfo::uploadMaketInfo() {
  try {
    if (Framework_MemoryDataCacheTools::getShareAllMarket().empty()) writeFileInfoToSandbox();
  } catch (const std::exception& e) {
    VLOG_ERROR("market list not seeded: %s", e.what());
    return;
  }
  platform::dispatch::globalQueue().async([] { queryMaketInfo(); });
}

void Framework_UploadMarketInfo::writeFileInfoToSandbox() {
  Orvane_MarketResponseVO reply;
  Orvane_MarketRequestVO request;
  // This request is not sent; it only accompanies the seed text into the parser.
  reply.setValueFromXmlStr(framework_lists::readSeedFile("allmarketInfo.txt"), &request);

  Framework_MarketArray list;
  if (!rowsOf(reply).empty()) {
    list = framework_lists::seedRows(rowsOf(reply), &isListed);
    Framework_MemoryDataCacheTools::setShareAllMarket(list);
  }
  // Taken before the list is moved into the store, since its content cannot be relied on
  // afterwards.
  const bool listed = !list.empty();
  Framework_MemoryData::GetInstance()->setAllMarketInfoArray(std::move(list));
  // The time is stored only if the seed gave at least one listed market. Otherwise the following
  // query would ask for changes since a list that was never filled.
  if (listed) Framework_NSUserDefaultsTools::setAllMarketUpdateTime(reply.result ? reply.result->uptime : std::nullopt);
}

void Framework_UploadMarketInfo::queryMaketInfo() {
  auto store = Framework_MemoryData::GetInstance();
  // The query needs this channel and gives up without it. The other one only carries the failure
  // report, so its absence costs no more than that report.
  std::shared_ptr<HttpTrade> tarloHttpTrade = store->tarlo_httpTrade();
  std::shared_ptr<HttpTrade> httpTrade = store->httpTrade();
  if (!tarloHttpTrade) return;

  auto request = std::make_shared<Orvane_MarketRequestVO>();
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  if (auto user = store->logonUserInfo()) request->sessionID = user->sessionID;
  request->marketID = "";
  // Without a stored time the request carries an empty uptime.
  request->uptime = Framework_NSUserDefaultsTools::getAllMarketUpdateTime().value_or("");
  std::shared_ptr<ResponseVO> response = tarloHttpTrade->sendSynchronousRequestVO(request);
  if (!response) return;

  if (const VelkError* error = response->error()) {
    VLOG_ERROR("###查询所有市场错误:%s", HttpTrade::errorTextForCode(error->code()).c_str());
    // Reported to the central web service, naming the channel that failed.
    if (httpTrade) {
      auto report = std::make_shared<Framework_InfoErrorRequestVO>(Framework_InfoErrorRequestVO::sendErrorInfo(
          "查市场错误！", tarloHttpTrade->communicateURL(), *request, error->code()));
      httpTrade->sendAsynchronousRequestVO(report, nullptr);
    }
    return;
  }
  const auto* reply = dynamic_cast<const Orvane_MarketResponseVO*>(response.get());
  if (!reply) return;
  if (!orvane::succeeded(*reply)) {
    VLOG_ERROR("##查询所有市场错误:%s", reply->result->MESSAGE.value_or("(null)").c_str());
    return;
  }

  const std::vector<MarketRow>& rows = rowsOf(*reply);
  // The merge starts from the archive, not from the store's array. If the reply has no rows the
  // archive is not rewritten, but its list is still published to the store below.
  Framework_MarketArray list = Framework_MemoryDataCacheTools::getShareAllMarket();
  if (!rows.empty()) {
    list = mergeRows(std::move(list), rows);
    Framework_MemoryDataCacheTools::setShareAllMarket(list);
  }
  // The logo paths are copied out now because the list is moved into the store before the prefetch
  // starts.
  std::vector<std::string> logos;
  logos.reserve(list.size());
  for (const MarketRow& market : list) logos.push_back(market.logo.value_or(""));
  const bool empty = list.empty();
  store->setAllMarketInfoArray(std::move(list));

  Framework_LogoPrefetch::prefetch(store->tarlo_fileServer().value_or(""), logos);

  // Written after the list has been archived and published, so the time does not run ahead of the
  // rows it stands for. A reply without a time removes the key.
  Framework_NSUserDefaultsTools::setAllMarketUpdateTime(reply->result ? reply->result->uptime : std::nullopt);
  // With no rows and no list the time just stored is removed again, so the next request sends an
  // empty uptime. If rows came but none was listed, the time stays.
  if (rows.empty() && empty) Framework_NSUserDefaultsTools::setAllMarketUpdateTime(std::nullopt);
}
