#pragma once

// The session services of the trader logon that the trade tab uses: the
// trading-server address per trade mode, the session checks and the
// logon-again alert. Kept apart so that TradeManager_TradeServices can stand
// in front of them.

#include <cstdint>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

namespace tm_trade_sessions {

SharedText prepareTradeServer(const TradeManager_CurrentTraderInfoVO& trader, const SharedText& tradeMode);
bool checkUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader, const SharedText& tradeMode);
std::int64_t quotationCheckUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader,
                                const SharedText& tradeMode);
void showLogonAgainAlert(const std::string& message, const SharedText& traderID);

}  // namespace tm_trade_sessions
