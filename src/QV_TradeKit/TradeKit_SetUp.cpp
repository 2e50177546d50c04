#include "QV_TradeKit/TradeKit_SetUp.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/NumberText.h"

namespace {

bool hasText(const SharedText& text) { return text && !text->empty(); }

}  // namespace

std::optional<std::string> TradeKit_SetUp::refusal(const TraderVO& trader, const SharedText& communicateURL) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(communicateURL)) return "通讯地址不能为空";
  return std::nullopt;
}

bool TradeKit_SetUp::check(const TraderVO& trader, const SharedText& communicateURL) const {
  const auto refused = refusal(trader, communicateURL);
  if (!refused) return true;
  VLOG_INFO("%s set-up refused: %s", logName, refused->c_str());
  showAlert(*refused);
  return false;
}

void TradeKit_SetUp::showAlert(const std::string& message) const { TradeKit_presentAlert(bundleName, message); }
