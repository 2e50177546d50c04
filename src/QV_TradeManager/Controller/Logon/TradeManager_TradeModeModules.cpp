/*
 * Turns trade mode identifiers into the trading module behind them and asks that module whether a
 * return code means logging on again. Both questions run the same two steps, mode to module and
 * then module to verdict, and differ in which modes they let through: the session check passes its
 * mode through a narrower filter first. A mode that yields no module ends in false, and no state
 * is kept between calls.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_TradeModeModules.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

std::optional<TradeManager_TradingModule> TradeManager_TradeModeModules::moduleOfTradeMode(
    std::string_view tradeModeID) {
  if (tradeModeID == "1" || tradeModeID == "8") return TradeManager_TradingModule::Issue;
  if (tradeModeID == "3") return TradeManager_TradingModule::Quote;
  if (tradeModeID == "4") return TradeManager_TradingModule::TimeBargain;
  if (tradeModeID == "9") return TradeManager_TradingModule::TurnDate;
  if (tradeModeID == "6") return TradeManager_TradingModule::Bank;
  return std::nullopt;
}

bool TradeManager_TradeModeModules::isLogonAgainWithRetCode(TradeManager_TradingModule module, std::int64_t retCode) {
  switch (module) {
    case TradeManager_TradingModule::Issue:
      return IssueTrade::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradingModule::Quote:
      return QuoteTrade::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradingModule::TimeBargain:
      return Timebargain_TradeInterface::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradingModule::TurnDate:
      return QV_TurnDate_TradeInterface::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradingModule::Bank:
      return QV_BankFundInterface::entry()->isLogonAgainWithRetCode(retCode);
  }
  // The switch has no default, so a value outside the enumerators lands here and counts as no
  // request to log on again.
  return false;
}

std::optional<TradeManager_TradingModule> TradeManager_TradeModeModules::sessionCheckModule(
    std::string_view tradeModeID) {
  // Modes "8" and "9" do have modules, so this filter cannot be folded into moduleOfTradeMode: for
  // one code in "9", the quick order path asks the turn-date module while the session check
  // answers false unasked.
  if (tradeModeID == "1" || tradeModeID == "3" || tradeModeID == "4" || tradeModeID == "6")
    return moduleOfTradeMode(tradeModeID);
  return std::nullopt;
}

bool TradeManager_TradeModeModules::sessionCheckAsksLogonAgain(std::string_view tradeModeID, std::int64_t retCode) {
  const auto module = sessionCheckModule(tradeModeID);
  return module && isLogonAgainWithRetCode(*module, retCode);
}

bool TradeManager_TradeModeModules::quickOrderAsksLogonAgain(std::string_view tradeModeID, std::int64_t retCode) {
  const auto module = moduleOfTradeMode(tradeModeID);
  return module && isLogonAgainWithRetCode(*module, retCode);
}
