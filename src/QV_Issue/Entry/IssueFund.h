#pragma once

#include <optional>

#include "HttpTrade/Shared/SharedRecords.h"

// One funds summary of an issue trader, made over a channel of its own to
// the trading servlet: the firm's funds ("firm_info") and the holdings
// ("holding_query"). Independent of the module's session.
class IssueFund {
 public:
  // realfunds UF, capital JYSQY; holdfunds, floatPL and marketValue the sums
  // of MAR, NP_PF and MV over the holdings. Nothing when an exchange fails,
  // the server refuses or gives no return code. Blocks the calling thread.
  std::optional<FundVO> getIssueFundByTrader(const TraderVO& trader, const SharedText& commodityURL);
};
