#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "QV_Issue/Records/Issue_AccountRecords.h"

class Issue_MemoryData;

// Fetches the trader's holdings ("holding_query", every commodity) on a
// global queue and keeps in the state those that can still be sold (a
// nonzero sellHolding + sellVHolding), ordered by commodity code. The
// callback runs exactly once, on the main queue, with the state's holdings:
// the new ones, or after a failure (shown through the error tool) the ones
// held before.
class Issue_HoldingCommodityInfoTrade {
 public:
  using Callback = std::function<void(std::shared_ptr<const std::vector<Issue_HoldingInfo>>)>;

  static void getHoldingQueryDataWithBlack(std::shared_ptr<Issue_MemoryData> state, Callback callback);
  // The rows that can still be sold, ordered by commodity code (ascending text).
  static std::vector<Issue_HoldingInfo> sellable(const std::vector<Issue_HoldingInfo>& rows);
};
