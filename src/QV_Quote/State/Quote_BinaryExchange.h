#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"

// The answer of one binary exchange on a module state's channel, sorted as
// the XML exchanges are (TradeKit_Outcome): Dropped once the state has ended
// (before the send or while it ran), Failed on a transport failure or a
// reply that did not read whole (with the channel's text for its code),
// Refused for a return code other than 0 (with the reply's message),
// Accepted. The reply is the caller's to take apart.
template <class Reply>
struct Quote_BinaryAnswer {
  TradeKit_Outcome outcome = TradeKit_Outcome::Dropped;
  std::shared_ptr<Reply> reply;  // set when Refused or Accepted
  std::int64_t code = 0;
  std::string message;

  bool accepted() const { return outcome == TradeKit_Outcome::Accepted; }
};

template <class Reply>
Quote_BinaryAnswer<Reply> Quote_sendBinary(const TradeKit_ModuleState& state,
                                           std::shared_ptr<const BinaryRequestVO> request) {
  Quote_BinaryAnswer<Reply> answer;
  const auto link = state.channel();
  if (state.isDisposed() || !link) return answer;
  const std::shared_ptr<BinaryResponseVO> response = link->sendSynchronousBinaryRequestVO(std::move(request));
  if (state.isDisposed()) return answer;
  auto typed = std::dynamic_pointer_cast<Reply>(response);
  if (!typed || typed->error()) {
    const std::int64_t code = response && response->error() ? response->error()->code() : 4;
    answer.outcome = TradeKit_Outcome::Failed;
    answer.code = code;
    answer.message = HttpTrade::errorTextForCode(code);
    return answer;
  }
  answer.code = typed->retCode;
  answer.outcome = typed->retCode == 0 ? TradeKit_Outcome::Accepted : TradeKit_Outcome::Refused;
  if (typed->retCode != 0) answer.message = typed->retMessage.value_or("");
  answer.reply = std::move(typed);
  return answer;
}
