#pragma once

#include "QV_TradeKit/Thread/TradeKit_OrderBookPolls.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

// The turn-date polls (TradeKit_OrderBookPolls): the system-time poll of the
// state every 30 seconds, the commodity quotation poll of an order panel and
// the delivery quotation poll of the delivery screen every 3 seconds.
using QV_TurnDate_Polls = TradeKit_OrderBookPolls<QV_TurnDate_MemoryData, QV_TurnDate_Module>;
