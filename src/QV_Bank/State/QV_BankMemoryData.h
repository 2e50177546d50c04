#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QV_TradeKit/State/TradeKit_ModuleState.h"

class ProtocolTradeManagerCommunicate;

// The bank transfer module's state: one trader's session on the market's
// trading server for trade mode "6" (market, its name, trader, session ID,
// the servlet's address and a channel to it) and the trade account manager's
// bridge. The module's entry makes it (GetInstance) and fills it for each
// entry; the bank screens find it with current() and keep the instance they
// were made for. A lost session hands the trader back once through the
// bridge and ends the instance (TradeKit_ModuleState::leaveTrading); so does
// dispose() without the hand-over. The module keeps no files. Thread-safe.
class QV_BankMemoryData : public TradeKit_SingleState<QV_BankMemoryData> {
 public:
  static constexpr const char* kTradeModelID = "6";

  // setTrader() (the kit's) takes the trader's session and opens a new
  // channel to the bank's servlet.
  // Throws IllegalArgumentException "userID is null" without a trader and
  // "sessionID is null" for a session below 1.
  void initData() const;

  std::string marketID() const { return session().marketID; }
  std::string traderID() const { return session().traderID; }
};
