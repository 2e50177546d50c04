#include "QV_TradeKit/TradeKit_FundReader.h"

#include <exception>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/NumberText.h"

double TradeKit_FundReader::number(const velk::Text& text) {
  return platform::numtext::doubleValue(text.value_or(""));
}

std::shared_ptr<HttpTrade> TradeKit_FundReader::open(const SharedText& url) {
  if (!url || url->empty()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", "通讯地址不能为空");
    return nullptr;
  }
  try {
    return std::make_shared<HttpTrade>(url);
  } catch (const std::exception& e) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", e.what());
    return nullptr;
  }
}

std::shared_ptr<ResponseVO> TradeKit_FundReader::send(HttpTrade& channel, std::shared_ptr<const RequestVO> request,
                                                      std::int64_t alsoAccepted) {
  auto response = channel.sendSynchronousRequestVO(std::move(request));
  if (!response) return nullptr;
  if (const auto* error = response->error()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", HttpTrade::errorTextForCode(error->code()).c_str());
    return nullptr;
  }
  const velk::VelkRecord* result = response->resultRecord();
  const velk::Text* retcode = result ? result->textField("RETCODE") : nullptr;
  const bool accepted = retcode && velk::hasRetCode(*retcode) &&
                        (velk::retCodeOf(*retcode) == 0 || velk::retCodeOf(*retcode) == alsoAccepted);
  if (!accepted) {
    const velk::Text* message = result ? result->textField("MESSAGE") : nullptr;
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", message ? message->value_or("").c_str() : "");
    return nullptr;
  }
  return response;
}
