#pragma once

#include "QV_TimeBargain/State/Timebargain_Module.h"
#include "QV_TradeKit/State/TradeKit_OrderBookState.h"

// The time-bargain module's state: one trader's session, the market's
// commodities and the firm's direct breeds, the trade day, the day's caches
// of orders, condition orders, declarations and trades (kept in buffer files
// per day), the delivery quotations, the recently chosen commodities and the
// system-time poll (TradeKit_OrderBookState). Each load rebuilds the
// module's option lists. The set-up makes it (GetInstance); everyone else
// finds it with current().
class Timebargain_MemoryData : public TradeKit_OrderBookState<Timebargain_MemoryData, Timebargain_Module> {
 public:
  Timebargain_MemoryData() = default;  // use GetInstance()

 protected:
  void didLoad() override;
};
