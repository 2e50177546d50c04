#pragma once

#include <optional>

#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookTools.h"
#include "QV_TradeKit/Tools/TradeKit_ValidatorRulesTool.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

// Where the turn-date screens send refusals and failures
// (TradeKit_OrderBookTools): -101, -103 and -1008 end the session.
class QV_TurnDateTools : public TradeKit_OrderBookTools<QV_TurnDate_Module, QV_TurnDate_MemoryData> {};

// The turn-date screens' settings, shared with the time-bargain module. The
// side a trade container was opened for and the holding an order starts
// from are handed to the order screens in memory, by the container.
using QV_TurnDateNSUserDefaultsTools = TradeKit_OrderBookDefaults;

// The turn-date option lists: the order types open, close and turn, and
// today's or earlier holdings besides the order-book lists. Built by each
// load of the state, absent after logout.
class QV_TurnDateSelectItemsUtil {
 public:
  static constexpr const char* kSelectTypeList = "selectType";
  static TradeKit_OrderBookOptionLists& lists();
  // 1 "todayQuery", 2 "historyQuery" (H_T of a holding).
  static std::optional<TradeKit_SelectItems> getSelectTypeItems() { return lists().extra(kSelectTypeList); }
  static void dispose() { lists().dispose(); }
};

// The input rules of the turn-date forms (prices: isDoubleValue).
using QV_TurnDateValidatorRules = TradeKit_ValidatorRulesTool;
