/*
 * Creates the module's one error tool on first use and shares it afterwards.
 */
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"

#include "QV_Issue/Entry/IssueTrade.h"

const TradeKit_ErrorTool& Issue_ProcessErrorTool::tool() {
  static const TradeKit_ErrorTool errorTool(IssueTrade::kBundleName, {-101, -103, -1008});
  return errorTool;
}

