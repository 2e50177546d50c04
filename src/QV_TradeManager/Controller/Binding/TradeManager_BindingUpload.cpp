/*
 * Sends the list of bound accounts from a worker task, so the caller neither waits nor learns the
 * result. The task reads the accounts, pins code and session from the store when it runs, not when
 * it was queued.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingUpload.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/TraderReportRecords.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"

// A missing market or trader ID becomes an empty text, so the account still takes its place in the
// list.
std::string TradeManager_BindingUpload::bindingInfoOf(const std::vector<TradeManager_BindingTraderInfoVO>& bound) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& trader : bound)
    pairs.emplace_back(trader.marketID.value_or(std::string()), trader.traderID.value_or(std::string()));
  return TradeManager_SubmitBindingTraderInfoRequsetVO::bindingInfoOf(pairs);
}

void TradeManager_BindingUpload::sendBindingInfo(bool evenWhenFewerThanTwo) {
  auto store = TradeManager_MemoryData::GetInstance();
  // The task shares ownership of the store taken by the caller, so it keeps to that one however
  // late it runs.
  platform::dispatch::globalQueue().async([store, evenWhenFewerThanTwo] {
    const auto bound = store->bindingTradersArray();
    if (bound.size() < 2 && !evenWhenFewerThanTwo) return;
    auto request = std::make_shared<TradeManager_SubmitBindingTraderInfoRequsetVO>();
    request->pinsCode = store->pinsCode();
    request->sessionID = store->sessionID();
    request->bindingInfo = bound.size() < 2 ? std::string() : bindingInfoOf(bound);
    auto channel = store->httpTrade();
    if (!channel) return;
    auto reply = channel->sendSynchronousRequestVO(request);
    if (reply && reply->error()) VLOG_INFO("error=%s", HttpTrade::errorTextForCode(reply->error()->code()).c_str());
  });
}
