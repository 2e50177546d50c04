#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/State/Quote_MemoryData.h"

const TradeKit_ErrorTool& Quote_ProcessErrorTool::tool() {
  static const TradeKit_ErrorTool errorTool(QuoteTrade::kBundleName, {-2001, -1008, -201});
  return errorTool;
}

void Quote_ProcessErrorTool::processErrorResponse(const std::shared_ptr<Quote_MemoryData>& state, std::int64_t code,
                                                  const std::string& message) {
  tool().processErrorResponse(state, code, message);
}
