#pragma once

// Upload of the bound accounts to the central web service ("tjdzhbdxx"):
// BDXX is "<marketID>,<traderID>;" for each bound account in list order.
// The reply's return code is not examined; a failed exchange is logged only.

#include <string>
#include <vector>

#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_BindingUpload {
 public:
  // The BDXX text of `bound`.
  static std::string bindingInfoOf(const std::vector<TradeManager_BindingTraderInfoVO>& bound);
  // Sends on a global queue (synchronously there) with the store's pins code
  // and session. With fewer than two bound accounts: nothing is sent, unless
  // `evenWhenFewerThanTwo`, which sends the empty text.
  static void sendBindingInfo(bool evenWhenFewerThanTwo);
};
