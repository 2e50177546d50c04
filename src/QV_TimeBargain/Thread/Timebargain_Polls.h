#pragma once

#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TradeKit/Thread/TradeKit_OrderBookPolls.h"

// The time-bargain polls (TradeKit_OrderBookPolls): the system-time poll of
// the state every 30 seconds, the commodity quotation poll of an order form
// and the delivery quotation poll of the delivery screen every 3 seconds.
using Timebargain_Polls = TradeKit_OrderBookPolls<Timebargain_MemoryData, Timebargain_Module>;
