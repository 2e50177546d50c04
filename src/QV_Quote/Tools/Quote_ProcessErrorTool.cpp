/*
 * Creates the quote module's error tool on first use and shares that one instance.
 */
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"

#include "QV_Quote/Entry/QuoteTrade.h"

const TradeKit_ErrorTool& Quote_ProcessErrorTool::tool() {
  static const TradeKit_ErrorTool errorTool(QuoteTrade::kBundleName, {-2001, -1008, -201});
  return errorTool;
}
