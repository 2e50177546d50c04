/*
 * Holds the single error tool of the bank screens, built on first use.
 */
#include "QV_Bank/Tools/QV_BankTools.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"

const TradeKit_ErrorTool& QV_BankTools::tool() {
  static const TradeKit_ErrorTool errorTool(QV_BankFundInterface::kBundleName, {-101, -103, -1008}, kKeyPrefix);
  return errorTool;
}
