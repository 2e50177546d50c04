#pragma once

#include "QV_TradeKit/TradeKit_ProtocolOrderTrade.h"

// The turn-date trading module (trade mode "9") as the trade account manager
// uses it; its trade container has the tabs "买入", "卖出", "撤单", "查询".
class ProtocolQVTurnDateTrade : public TradeKit_ProtocolOrderTrade {};
