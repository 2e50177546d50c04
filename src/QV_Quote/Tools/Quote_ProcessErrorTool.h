#pragma once

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

// Where the quote module's screens send refusals and failures. The return
// codes -2001, -1008 and -201 mean the trading session is gone: the trader
// goes back to the trade account manager and the module's state ends, once,
// without an alert. Everything else is shown in the module's alert
// ("promptInfo", button "confirmButtonTitile"). Main thread.
class Quote_ProcessErrorTool : public TradeKit_ErrorToolOf<Quote_ProcessErrorTool> {
 public:
  static const TradeKit_ErrorTool& tool();
};
