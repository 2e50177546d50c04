/*
 * Unpacks a trader record into the separate texts that the logon tools take, and returns their
 * answers unchanged. An absent market ID, trader ID or trade mode goes on as empty text, while the
 * member ID is passed just as the record holds it. Nothing is kept between calls.
 */
#include "QV_TradeManager/Services/TradeManager_TradeServicesSessions.h"

#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"

namespace tm_trade_sessions {

SharedText prepareTradeServer(const TradeManager_CurrentTraderInfoVO& trader, const SharedText& tradeMode) {
  return TradeManager_PrepareTradeServerAndSessionIDTools::prepareTradeServerWithMarketID(
      trader.marketID.value_or(""), tradeMode.value_or(""), trader.memberID, trader.traderID.value_or(""));
}

bool checkUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader, const SharedText& tradeMode) {
  // The market ID comes before the trader ID here, and the trade mode is last. All three are plain
  // strings, so a swapped pair would still compile.
  return TradeManager_PrepareTradeServerAndSessionIDTools::checkUserWithTradeServer(
      address, trader.memberID, trader.marketID.value_or(""), trader.traderID.value_or(""), tradeMode.value_or(""));
}

std::int64_t quotationCheckUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader,
                                const SharedText& tradeMode) {
  return TradeManager_PrepareTradeServerAndSessionIDTools::quotationCheckUserWithTradeServer(
      address, trader.memberID, trader.marketID.value_or(""), trader.traderID.value_or(""), tradeMode.value_or(""));
}

void showLogonAgainAlert(const std::string& message, const SharedText& traderID) {
  TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl(message, traderID);
}

}  // namespace tm_trade_sessions
