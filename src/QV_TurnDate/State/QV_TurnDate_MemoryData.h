#pragma once

#include "QV_TradeKit/State/TradeKit_OrderBookState.h"
#include "QV_TurnDate/State/QV_TurnDate_Module.h"

// The turn-date module's state: one trader's session, the market's
// commodities and the firm's direct breeds, the trade day, the day's caches
// of orders, condition orders, declarations and trades (kept in buffer files
// per day), the delivery quotations (emptied by every load), the recently
// chosen commodities and the system-time poll (TradeKit_OrderBookState).
// Each load rebuilds the module's option lists. The set-up makes it
// (GetInstance); everyone else finds it with current().
class QV_TurnDate_MemoryData : public TradeKit_OrderBookState<QV_TurnDate_MemoryData, QV_TurnDate_Module> {
 public:
  QV_TurnDate_MemoryData() = default;  // use GetInstance()

 protected:
  void didLoad() override;
};
