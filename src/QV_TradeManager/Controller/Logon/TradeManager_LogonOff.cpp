/*
 * Gathers the distinct server addresses from the trader's record first, then sends one shared
 * log-off request to each in turn; the outcome reaches only the log, so a caller learns nothing
 * from the return.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"

void TradeManager_TraderLogonOffTools::logonOffWithTrader(const TradeManager_CurrentTraderInfoVO& trader) {
  auto request = std::make_shared<LogoffReqVO>();
  request->userID = trader.traderID;
  request->sessionID = trader.sessionID;
  // One log-off per trading server, however many trade modes share it.
  std::vector<std::string> addresses;
  // With modes "1" and "3" on address A and mode "4" on address B, the list ends with two entries,
  // A and B; a mode with an empty address adds none.
  for (const auto& [mode, address] : trader.tradeServerDic)
    if (!address.empty() && std::find(addresses.begin(), addresses.end(), address) == addresses.end())
      addresses.push_back(address);
  const std::string traderID = trader.traderID.value_or("");
  for (const std::string& address : addresses) {
    const auto out = tm_sessions::exchange<LogoffRepVO>(tm_sessions::tradingChannel(address), request);
    if (out.error) {
      VLOG_ERROR("TradeManager_TraderLogonOffTools occur error=%s", tm_sessions::errorText(*out.error).c_str());
      return;
    }
    const velk::Text message = out.reply->result ? out.reply->result->retMessage() : velk::Text();
    // A reply without a result counts as an empty message, so the other branch, which reads the
    // result directly, runs only when there is one.
    if (message.value_or("").empty()) {
      VLOG_INFO("----退出账号%s,地址%s", traderID.c_str(), address.c_str());
    } else {
      VLOG_INFO("退出登录 retcode = %lld,retMessage = %s",
                static_cast<long long>(out.reply->result->retCode()), message->c_str());
    }
  }
}
