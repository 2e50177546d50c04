#pragma once

// What a trading module's quick order window takes from its entry before
// its view loads: the order record (trader, session, market, commodity,
// side) and the trading servlet's address for a channel of its own.

#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

class TradeKit_QuickOrderScreen {
 public:
  virtual ~TradeKit_QuickOrderScreen() = default;
  virtual void setOneOrderVO(const OneOrderVO& order) = 0;
  virtual void setCommodityURL(const std::string& url) = 0;
};
