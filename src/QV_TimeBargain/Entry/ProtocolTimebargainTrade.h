#pragma once

#include "QV_TradeKit/TradeKit_ProtocolOrderTrade.h"

// The time-bargain trading module (trade mode "4") as the trade account
// manager uses it; its trade container has the tabs "买入", "卖出", "撤单",
// "条件单", "查询".
class ProtocolTimebargainTrade : public TradeKit_ProtocolOrderTrade {};
