#include "QV_Quote/Entry/QuoteFund.h"

#include <exception>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "platform/foundation/NumberText.h"

namespace {

constexpr std::int64_t kNothingToList = -202;

double number(const velk::Text& text) { return platform::numtext::doubleValue(text.value_or("")); }

// The reply of a synchronous send as `Reply` when its return code is 0 (or
// `alsoAccepted`), or null after logging why not.
template <class Reply>
const Reply* acceptedReply(const std::shared_ptr<ResponseVO>& response, std::int64_t alsoAccepted = 0) {
  if (!response) return nullptr;
  if (const auto* error = response->error()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", HttpTrade::errorTextForCode(error->code()).c_str());
    return nullptr;
  }
  const auto* reply = dynamic_cast<const Reply*>(response.get());
  const bool accepted = reply && reply->result && velk::hasRetCode(reply->result->RETCODE) &&
                        (reply->result->retCode() == 0 || reply->result->retCode() == alsoAccepted);
  if (!accepted) {
    const std::string message = reply && reply->result ? reply->result->retMessage().value_or("") : std::string();
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", message.c_str());
    return nullptr;
  }
  return reply;
}

}  // namespace

std::optional<FundVO> QuoteFund::getQuoteFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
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

  auto firmRequest = std::make_shared<Quote_FirmInfoRequestVO>();
  firmRequest->userID = trader.traderID;
  firmRequest->sessionID = trader.sessionID;
  const auto firmResponse = httpTrade_->sendSynchronousRequestVO(firmRequest);
  const auto* firm = acceptedReply<Quote_FirmInfoResponseVO>(firmResponse);
  if (!firm) return std::nullopt;
  if (firm->resultList && firm->resultList->firmInfoArray && !firm->resultList->firmInfoArray->empty()) {
    const Quote_FirmInfo& row = firm->resultList->firmInfoArray->front();
    fund.realfunds = number(row.realFund);
    fund.capital = number(row.currentRight);
    fund.floatPL = number(row.holdingPL);
  }

  auto holdingRequest = std::make_shared<Quote_HoldingQueryRequestVO>();
  holdingRequest->userID = trader.traderID;
  holdingRequest->sessionID = trader.sessionID;
  const auto holdingResponse = httpTrade_->sendSynchronousRequestVO(holdingRequest);
  const auto* holdings = acceptedReply<Quote_HoldingQueryResponseVO>(holdingResponse, kNothingToList);
  if (!holdings) return std::nullopt;
  if (holdings->resultList && holdings->resultList->holdingArray) {
    for (const auto& row : *holdings->resultList->holdingArray)
      fund.holdfunds += number(row.openAveragePrice) *
                        static_cast<double>(platform::numtext::longLongValue(row.quantity.value_or("")));
  }
  return fund;
}
