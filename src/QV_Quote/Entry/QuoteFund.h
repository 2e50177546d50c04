#pragma once

#include <optional>

#include "HttpTrade/Shared/SharedRecords.h"

// One funds summary of a quote trader over a channel of its own: the firm's
// funds ("firm_info", first row) and the holdings ("holding_query").
class QuoteFund {
 public:
  // realfunds UF, capital EQT and floatPL HPF of the firm row; holdfunds the
  // sum of O_A x QTY over the holdings (-202: no holdings, 0). Nothing when an
  // exchange fails, the server refuses or gives no return code. Blocking.
  std::optional<FundVO> getQuoteFundByTrader(const TraderVO& trader, const SharedText& commodityURL);
};
