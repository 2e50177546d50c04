#include "QV_Issue/Entry/IssueFund.h"

#include <exception>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "platform/foundation/NumberText.h"

namespace {

double number(const velk::Text& text) { return platform::numtext::doubleValue(text.value_or("")); }

// The reply of a synchronous send as `Reply`, or null after logging why not.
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

std::optional<FundVO> IssueFund::getIssueFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
  if (!commodityURL || commodityURL->empty()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", "通讯地址不能为空");
    return std::nullopt;
  }
  try {
    httpTrade_ = std::make_shared<HttpTrade>(commodityURL);
  } catch (const std::exception& e) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", e.what());
    return std::nullopt;
  }
  FundVO fund;

  auto firmRequest = std::make_shared<Issue_FirmInfoRequestVO>();
  firmRequest->userID = trader.traderID;
  firmRequest->sessionID = trader.sessionID;
  const auto firmResponse = httpTrade_->sendSynchronousRequestVO(firmRequest);
  const auto* firm = acceptedReply<Issue_FirmInfoResponseVO>(firmResponse);
  if (!firm) return std::nullopt;
  fund.realfunds = number(firm->result->realFund);
  fund.capital = number(firm->result->jysqy);

  auto holdingRequest = std::make_shared<Issue_HoldingQueryRequestVO>();
  holdingRequest->userID = trader.traderID;
  holdingRequest->sessionID = trader.sessionID;
  const auto response = httpTrade_->sendSynchronousRequestVO(holdingRequest);
  const auto* holdings = acceptedReply<Issue_HoldingQueryResponseVO>(response);
  if (!holdings) return std::nullopt;
  if (holdings->resultList && holdings->resultList->holdingArray) {
    for (const auto& row : *holdings->resultList->holdingArray) {
      fund.holdfunds += number(row.Bail);
      fund.floatPL += number(row.newPriceLP);
      fund.marketValue += number(row.mv);
    }
  }
  return fund;
}
