#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"

const TradeKit_ErrorTool& Issue_ProcessErrorTool::tool() {
  static const TradeKit_ErrorTool errorTool(IssueTrade::kBundleName, {-101, -103, -1008});
  return errorTool;
}

void Issue_ProcessErrorTool::processErrorResponse(const std::shared_ptr<Issue_MemoryData>& state, std::int64_t code,
                                                  const std::string& message) {
  tool().processErrorResponse(state, code, message);
}
