#include "QV_TimeBargain/Entry/Timebargain_Fund.h"

#include <exception>
#include <memory>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TimeBargain/Records/Timebargain_AccountRecords.h"
#include "platform/foundation/NumberText.h"

namespace {

double number(const velk::Text& text) { return platform::numtext::doubleValue(text.value_or("")); }

// The reply of a synchronous send as `Reply` when its return code is 0, or
// null after logging why not.
template <class Reply>
const Reply* acceptedReply(const std::shared_ptr<ResponseVO>& response) {
  if (!response) return nullptr;
  if (const auto* error = response->error()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", HttpTrade::errorTextForCode(error->code()).c_str());
    return nullptr;
  }
  const auto* reply = dynamic_cast<const Reply*>(response.get());
  if (!reply || !reply->result || !velk::hasRetCode(reply->result->RETCODE) || reply->result->retCode() != 0) {
    const std::string message = reply && reply->result ? reply->result->retMessage().value_or("") : std::string();
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", message.c_str());
    return nullptr;
  }
  return reply;
}

}  // namespace

std::optional<FundVO> Timebargain_fundByTraderVO(const TraderVO& trader, const SharedText& url) {
  if (!url || url->empty()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", "通讯地址不能为空");
    return std::nullopt;
  }
  std::shared_ptr<HttpTrade> channel;
  try {
    channel = std::make_shared<HttpTrade>(url);
  } catch (const std::exception& e) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", e.what());
    return std::nullopt;
  }
  FundVO fund;

  auto firmRequest = std::make_shared<QV_TimebargainFirmInfoRequsetVO>();
  firmRequest->userID = trader.traderID;
  firmRequest->sessionID = trader.sessionID;
  const auto firmResponse = channel->sendSynchronousRequestVO(firmRequest);
  const auto* firm = acceptedReply<QV_TimebargainFirmInfoResponseVO>(firmResponse);
  if (!firm) return std::nullopt;
  fund.realfunds = number(firm->result->useFunds);
  fund.capital = number(firm->result->right);
  fund.floatPL = number(firm->result->getOrderProfit);

  auto holdingRequest = std::make_shared<QV_TimebargainHoldingQueryRequsetVO>();
  holdingRequest->userID = trader.traderID;
  holdingRequest->sessionID = trader.sessionID;
  const auto holdingResponse = channel->sendSynchronousRequestVO(holdingRequest);
  const auto* holdings = acceptedReply<QV_TimebargainHoldingQueryResponseVO>(holdingResponse);
  if (!holdings) return std::nullopt;
  if (holdings->resultList && holdings->resultList->recs) {
    for (const auto& row : *holdings->resultList->recs)
      fund.holdfunds += number(row.buyEvenPrice) * number(row.buyHolding) +
                        number(row.sellEvenPrice) * number(row.sellHolding);
  }
  return fund;
}
