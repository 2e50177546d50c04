#pragma once

// What a trading module's quick order window takes from the module's entry,
// and the price the quotation detail screen posts to it.

#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

// A screen that takes the record and the address the entry hands over.
class TradeKit_QuickOrderPresets {
 public:
  virtual ~TradeKit_QuickOrderPresets() = default;
  virtual void setOneOrderVO(const OneOrderVO& order) = 0;
  virtual void setCommodityURL(const std::string& url) = 0;
};

// Posted by the quotation detail screen when a price of its book is tapped:
// the price as decimal text under "price".
inline constexpr const char* kTradeKit_QuotationSenderPrice = "quotationSenderPrice";
inline constexpr const char* kTradeKit_QuotationSenderPriceKey = "price";
