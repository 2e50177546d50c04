#pragma once

#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookTools.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"

// Where the time-bargain screens send refusals and failures
// (TradeKit_OrderBookTools): -101, -103 and -1008 end the session.
class QV_TimebargainTools : public TradeKit_OrderBookTools<Timebargain_Module, Timebargain_MemoryData> {};

// The time-bargain screens' settings, shared with the turn-date module.
using QV_TimebargainNSUserDefaultsTools = TradeKit_OrderBookDefaults;

// The time-bargain option lists: built by each load of the state, absent
// after logout.
class QV_TimebargainSelectItemsUtil {
 public:
  static TradeKit_OrderBookOptionLists& lists();
  static void dispose() { lists().dispose(); }
};

// The input rules of the time-bargain forms (prices: isDoubleValue).
using QV_TimebargainValidatorRules = TradeKit_ValidatorRulesTool;
