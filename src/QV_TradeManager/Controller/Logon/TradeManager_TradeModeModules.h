#pragma once

// Which trading module serves a trade mode, and how a refused session is read.
//
// "1" and "8" are served by the issue module, "3" by the quote module, "4" by
// the time-bargain module, "9" by the turn-date module and "6" by the bank
// funds module. Each module alone decides which return codes mean that its
// trading session has ended and the trader must log on again.

#include <cstdint>
#include <optional>
#include <string_view>

enum class TradeManager_TradingModule { Issue, Quote, TimeBargain, TurnDate, Bank };

class TradeManager_TradeModeModules {
 public:
  // The module of a trade mode; nothing for any other identifier.
  static std::optional<TradeManager_TradingModule> moduleOfTradeMode(std::string_view tradeModeID);

  // The module's own answer to whether `retCode` ends its trading session.
  static bool isLogonAgainWithRetCode(TradeManager_TradingModule module, std::int64_t retCode);

  // The module asked about a refused "check_user" of the session check: only
  // the issue module for "1", the quote module for "3", the time-bargain module
  // for "4" and the bank module for "6". A refusal in "8", "9" or any other
  // mode is shown as a plain refusal.
  static std::optional<TradeManager_TradingModule> sessionCheckModule(std::string_view tradeModeID);

  // Whether a refused session check in `tradeModeID` calls for the logon-again
  // alert (rather than the refusal alert).
  static bool sessionCheckAsksLogonAgain(std::string_view tradeModeID, std::int64_t retCode);

  // The same question for the quick order path, where every trade mode with a
  // module is asked; NO for any other identifier.
  static bool quickOrderAsksLogonAgain(std::string_view tradeModeID, std::int64_t retCode);
};
