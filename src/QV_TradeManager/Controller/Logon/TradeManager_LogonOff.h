#pragma once

// Log-off of one trader: one "user_logoff" per trading server the trader
// holds a session on (the distinct addresses of its tradeServerDic), one
// after the other, each on a new channel. A failed exchange ends the log-off
// (the remaining servers are not asked); refusals are only logged. Nothing
// is shown and no record changes. Synchronous; run it off the main thread.

#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_TraderLogonOffTools {
 public:
  static void logonOffWithTrader(const TradeManager_CurrentTraderInfoVO& trader);
};
