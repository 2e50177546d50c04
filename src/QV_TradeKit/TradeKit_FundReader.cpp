/*
 * Opens the channel for a funds reading and sends its requests, turning a failure into a log line
 * and a null pointer, on which the reading ends without a summary.
 */
#include "QV_TradeKit/TradeKit_FundReader.h"

#include <exception>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"

double TradeKit_FundReader::number(const velk::Text& text) { return TradeKit_doubleOf(text); }

std::shared_ptr<HttpTrade> TradeKit_FundReader::open(const SharedText& url) {
  if (!url || url->empty()) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", "通讯地址不能为空");
    return nullptr;
  }
  // A standard exception from the channel's constructor stops here, so the caller has only a null
  // to test.
  try {
    return std::make_shared<HttpTrade>(url);
  } catch (const std::exception& e) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", e.what());
    return nullptr;
  }
}

std::shared_ptr<const ResponseVO> TradeKit_FundReader::send(HttpTrade& channel,
                                                            std::shared_ptr<const RequestVO> request,
                                                            std::int64_t alsoAccepted) {
  // With alsoAccepted 0, as for the firm request, this comes down to code 0 alone.
  TradeKit_Answer answer = TradeKit_sendAndSort(channel, std::move(request), [alsoAccepted](std::int64_t code) {
    return code == 0 || code == alsoAccepted;
  });
  if (answer.outcome != TradeKit_Outcome::Accepted) {
    VLOG_ERROR("获取返回包发生异常，异常信息：%s", answer.message.c_str());
    return nullptr;
  }
  return answer.reply;
}
