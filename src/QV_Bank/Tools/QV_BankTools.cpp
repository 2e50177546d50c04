#include "QV_Bank/Tools/QV_BankTools.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Bank/State/QV_BankMemoryData.h"

const TradeKit_ErrorTool& QV_BankTools::tool() {
  static const TradeKit_ErrorTool errorTool(QV_BankFundInterface::kBundleName, {-101, -103, -1008}, kKeyPrefix);
  return errorTool;
}

void QV_BankTools::processErrorResponse(const std::shared_ptr<QV_BankMemoryData>& state, std::int64_t code,
                                        const std::string& message) {
  tool().processErrorResponse(state, code, message);
}
