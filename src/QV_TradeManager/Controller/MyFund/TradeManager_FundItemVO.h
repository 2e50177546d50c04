#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/KeyedArchive.h"

// One account's funds summed up over its trade modes (a funds pool shared by
// several modes counted once). Kept in keyed archives under the field names.
class TradeManager_FundItemVO : public platform::Archivable {
 public:
  std::optional<std::string> tradeID;   // trader ID of the account
  std::optional<std::string> memberID;  // set by the caller
  std::optional<std::string> marketID;  // set by the caller
  double currentCapital = 0;            // equity over the trade modes
  double allProfit = 0;                 // floating profit and loss
  double profitLossRatio = 0;           // allProfit / holdfunds x 100; 0 without held funds
  double holdfunds = 0;                 // funds held in goods
  bool isJoinFund = false;              // counts in the my-funds totals
  bool isSuccess = false;               // the summary was obtained
  std::int32_t sort = 0;                // display position, set by the caller

  std::string archiveClassName() const override { return "TradeManager_FundItemVO"; }
  void encodeWithCoder(platform::KeyedArchiver& coder) const override;
  void initWithCoder(platform::KeyedUnarchiver& coder) override;
};
