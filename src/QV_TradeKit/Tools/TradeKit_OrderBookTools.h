#pragma once

#include <cstdint>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

// Where an order-book trading module's screens (time-bargain, turn-date)
// send refusals and failures: -101, -103 and -1008 hand the trader back to
// the trade account manager and end the module's state, without an alert;
// any other code shows the server's message in the module's alert. Main
// thread (an alert asked for elsewhere is shown on the main thread).
// `Module` names kBundleName; `State` is the module's state (current()).
//
//   class QV_TurnDateTools : public TradeKit_OrderBookTools<QV_TurnDate_Module, QV_TurnDate_MemoryData> {};
//   QV_TurnDateTools::processErrorResponse(reply.retCode(), reply.retMessage().value_or(""));
template <class Module, class State>
class TradeKit_OrderBookTools {
 public:
  static const TradeKit_ErrorTool& tool() {
    static const TradeKit_ErrorTool errorTool(Module::kBundleName, {-101, -103, -1008});
    return errorTool;
  }
  static bool endsSession(std::int64_t code) { return tool().endsSession(code); }
  // A refused reply of the live state's session.
  static void processErrorResponse(std::int64_t code, const std::string& message) {
    tool().processErrorResponse(State::current(), code, message);
  }
  // A transport failure: the channel's text for its code.
  static void processNSError(const std::string& message) { tool().processNSError(message); }
  // Holds nothing to drop; called when the module is left.
  static void dispose() {}
};
