#pragma once

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

// Where the issue module's screens and polls send refusals and failures.
// The return codes -101, -103 and -1008 mean the trader's session is gone:
// the trader goes back to the trade account manager and the module's state
// ends, without an alert. Everything else is shown in the module's alert
// ("promptInfo", button "confirmButtonTitile"). Main thread; the polls go
// through tool().pollGoesOn on theirs.
class Issue_ProcessErrorTool : public TradeKit_ErrorToolOf<Issue_ProcessErrorTool> {
 public:
  static const TradeKit_ErrorTool& tool();
};
