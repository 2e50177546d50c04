#pragma once

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

// Where the bank screens send refusals and failures: the module's alert
// ("QV_Bank_promptInfo", one button "QV_Bank_confirmButtonTitile"), or, for
// -101, -103 and -1008, no alert: the trader goes back to the trade account
// manager once and the module's state ends. Main thread.
class QV_BankTools : public TradeKit_ErrorToolOf<QV_BankTools> {
 public:
  static constexpr const char* kKeyPrefix = "QV_Bank_";
  static const TradeKit_ErrorTool& tool();
};
