#pragma once

// A module's error tool reached as class operations, as its screens call it:
//
//   class QV_BankTools : public TradeKit_ErrorToolBinding<QV_BankTools, QV_BankMemoryData> {
//    public:
//     static const TradeKit_ErrorTool& tool();  // the module's one tool
//   };
//
// `State` is the module's state class (complete where a refusal is handled).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

template <class Module, class State>
class TradeKit_ErrorToolBinding {
 public:
  // The module's one session-loss classifier.
  static bool endsSession(std::int64_t code) { return Module::tool().endsSession(code); }
  static void processErrorResponse(const std::shared_ptr<State>& state, std::int64_t code, const std::string& message) {
    Module::tool().processErrorResponse(state, code, message);
  }
  static void processNSError(const std::string& message) { Module::tool().processNSError(message); }
  static void processMessage(const std::string& message) { Module::tool().processMessage(message); }
  static std::vector<std::string> sortArrayStringForNumber(std::vector<std::string> texts, std::string_view fieldType) {
    return TradeKit_ErrorTool::sortArrayStringForNumber(std::move(texts), fieldType);
  }
  // Holds nothing to drop; called when the module is left, beside its other tools.
  static void dispose() {}
};
