#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

class Quote_MemoryData;

// Where the quote module's screens send refusals and failures. The return
// codes -2001, -1008 and -201 mean the trading session is gone: the trader
// goes back to the trade account manager and the module's state ends, once,
// without an alert. Everything else is shown in the module's alert
// ("promptInfo", button "confirmButtonTitile"). Main thread.
class Quote_ProcessErrorTool {
 public:
  static const TradeKit_ErrorTool& tool();
  // The module's one session-loss classifier.
  static bool endsSession(std::int64_t code) { return tool().endsSession(code); }

  static void processErrorResponse(const std::shared_ptr<Quote_MemoryData>& state, std::int64_t code,
                                   const std::string& message);
  static void processNSError(const std::string& message) { tool().processNSError(message); }
  static void processMessage(const std::string& message) { tool().processMessage(message); }
  static std::vector<std::string> sortArrayStringForNumber(std::vector<std::string> texts, std::string_view fieldType) {
    return TradeKit_ErrorTool::sortArrayStringForNumber(std::move(texts), fieldType);
  }
  // Holds nothing to drop; called when the module is left, beside the other tools.
  static void dispose() {}
};
