#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

class QV_BankMemoryData;

// Where the bank screens send refusals and failures: the module's alert
// ("QV_Bank_promptInfo", one button "QV_Bank_confirmButtonTitile"), or, for
// -101, -103 and -1008, no alert: the trader goes back to the trade account
// manager once and the module's state ends. Main thread.
class QV_BankTools {
 public:
  static constexpr const char* kKeyPrefix = "QV_Bank_";

  static const TradeKit_ErrorTool& tool();
  static bool endsSession(std::int64_t code) { return tool().endsSession(code); }

  static void processErrorResponse(const std::shared_ptr<QV_BankMemoryData>& state, std::int64_t code,
                                   const std::string& message);
  static void processNSError(const std::string& message) { tool().processNSError(message); }
  static void processMessage(const std::string& message) { tool().processMessage(message); }
  static std::vector<std::string> sortArrayStringForNumber(std::vector<std::string> texts, std::string_view fieldType) {
    return TradeKit_ErrorTool::sortArrayStringForNumber(std::move(texts), fieldType);
  }
  // Holds nothing to drop; called when the module is left, beside the lists.
  static void dispose() {}
};
