#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Exchange.h"

class TradeKit_ModuleState;

// The return codes with which a module's trading server says the trader's
// session is gone (issue, time-bargain, turn-date: -101, -103, -1008;
// quote: -2001, -1008, -201).
class TradeKit_SessionLoss {
 public:
  TradeKit_SessionLoss(std::initializer_list<std::int64_t> codes) : codes_(codes) {}
  bool endsSession(std::int64_t code) const;

 private:
  std::vector<std::int64_t> codes_;
};

// Shows `message` in the module's alert: titled with "promptInfo" of the
// module's bundle, one button "confirmButtonTitile" that closes it, on the
// key window. At once on the main thread, else posted there (the caller does
// not wait). Not while an alert with the same text shows, nor, with
// `onlyAlone`, while any alert shows: one failure gives one alert, however
// many screens it reaches.
void TradeKit_presentAlert(const std::string& bundleName, const std::string& message, bool onlyAlone = false);

// Where a module's screens and polls send refusals and failures. One per
// module, made from its bundle and its session-loss codes:
//
//   static const TradeKit_ErrorTool tool("QV_IssueBundle.bundle", {-101, -103, -1008});
//   tool.processErrorResponse(state, reply.retCode(), reply.retMessage());
class TradeKit_ErrorTool {
 public:
  TradeKit_ErrorTool(std::string bundleName, TradeKit_SessionLoss loss);

  bool endsSession(std::int64_t code) const { return loss_.endsSession(code); }

  // A refused reply (main thread): a session-ending code hands the trader of
  // `state` back to the trade account manager and disposes the state, with
  // no alert (nothing when the state is missing or disposed); any other code
  // shows `message` in the module's alert.
  void processErrorResponse(const std::shared_ptr<TradeKit_ModuleState>& state, std::int64_t code,
                            const std::string& message) const;
  // The same from a poll's thread: posted to the main queue with the state
  // held weakly, so a state ended meanwhile is left alone.
  void processErrorResponseLater(const std::weak_ptr<TradeKit_ModuleState>& state, std::int64_t code,
                                 const std::string& message) const;
  // What a poll makes of an answer it did not get accepted (on the poll's
  // thread): a session-ending refusal goes to processErrorResponseLater and
  // ends the poll, as an ended state (Dropped) does; a transport failure is
  // logged under `pollName` and other refusals are left. True when the poll
  // goes on.
  bool pollGoesOn(TradeKit_Outcome outcome, std::int64_t code, const std::string& message,
                  const std::shared_ptr<TradeKit_ModuleState>& state, const char* pollName) const;
  template <class Reply>
  bool pollGoesOn(const TradeKit_Exchange<Reply>& answer, const std::shared_ptr<TradeKit_ModuleState>& state,
                  const char* pollName) const {
    return pollGoesOn(answer.outcome, answer.code, answer.message, state, pollName);
  }

  // A transport failure (the channel's text for its code): the module's
  // alert, unless an alert already shows (the failure's own, or another
  // screen's of the same failure). A message of a screen's own checks: the
  // module's alert.
  void processNSError(const std::string& message) const { TradeKit_presentAlert(bundleName_, message, true); }
  void processMessage(const std::string& message) const { showAlert(message); }
  void showAlert(const std::string& message) const { TradeKit_presentAlert(bundleName_, message); }

  // `texts` in ascending order of the value `fieldType` reads: "int" (32-bit),
  // "long" and "longlong" (64-bit), "float"; equal values and any other type
  // keep their order.
  static std::vector<std::string> sortArrayStringForNumber(std::vector<std::string> texts,
                                                           std::string_view fieldType);

 private:
  std::string bundleName_;
  TradeKit_SessionLoss loss_;
};

// A module's error tool as its screens call it, by class: `Module::tool()`
// answers the module's one TradeKit_ErrorTool.
//
//   class Quote_ProcessErrorTool : public TradeKit_ErrorToolOf<Quote_ProcessErrorTool> {
//    public:
//     static const TradeKit_ErrorTool& tool();
//   };
template <class Module>
class TradeKit_ErrorToolOf {
 public:
  // The module's one session-loss classifier.
  static bool endsSession(std::int64_t code) { return Module::tool().endsSession(code); }
  static void processErrorResponse(const std::shared_ptr<TradeKit_ModuleState>& state, std::int64_t code,
                                   const std::string& message) {
    Module::tool().processErrorResponse(state, code, message);
  }
  static void processNSError(const std::string& message) { Module::tool().processNSError(message); }
  static void processMessage(const std::string& message) { Module::tool().processMessage(message); }
  static std::vector<std::string> sortArrayStringForNumber(std::vector<std::string> texts, std::string_view fieldType) {
    return TradeKit_ErrorTool::sortArrayStringForNumber(std::move(texts), fieldType);
  }
  // Holds nothing to drop; called when the module is left, beside the other tools.
  static void dispose() {}
};
