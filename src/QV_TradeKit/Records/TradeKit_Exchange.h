#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

class HttpTrade;

// How one synchronous exchange with a trading server ended.
enum class TradeKit_Outcome {
  Dropped,   // nothing to act on: the module's state had ended (before the send or while it ran)
  Failed,    // transport failure, or a reply that is not the request's or has no return code
  Refused,   // the server's return code is not an accepted one
  Accepted,
};

// Which return codes a caller takes as success; empty: only 0.
using TradeKit_Accepts = std::function<bool(std::int64_t)>;

// The answer of one exchange, before the reply is typed.
struct TradeKit_Answer {
  TradeKit_Outcome outcome = TradeKit_Outcome::Dropped;
  std::shared_ptr<const ResponseVO> reply;  // set when Refused or Accepted
  std::int64_t code = 0;  // Failed: the transport code (0 for a reply without RETCODE); else RETCODE
  std::string message;    // Failed: the channel's text for the code; Refused: the reply's MESSAGE
};

// The answer with the reply of the request's family.
template <class Reply>
struct TradeKit_Exchange {
  TradeKit_Outcome outcome = TradeKit_Outcome::Dropped;
  std::shared_ptr<const Reply> reply;  // set when Refused or Accepted
  std::int64_t code = 0;
  std::string message;

  bool accepted() const { return outcome == TradeKit_Outcome::Accepted; }
};

// The text of a failed exchange whose reply had no return code.
inline constexpr const char* kTradeKit_NoRetCodeText = "交易服务器应答异常";

// Sends `request` synchronously on `channel` (blocking the caller) and sorts
// the answer. A reply without a RETCODE that reads as a number fails: a
// missing code is never taken as success.
TradeKit_Answer TradeKit_sendAndSort(HttpTrade& channel, std::shared_ptr<const RequestVO> request,
                                     const TradeKit_Accepts& accepts = {});

// The answer with its reply typed as `Reply`; a reply of another class fails.
template <class Reply>
TradeKit_Exchange<Reply> TradeKit_typed(TradeKit_Answer answer) {
  TradeKit_Exchange<Reply> typed;
  typed.outcome = answer.outcome;
  typed.code = answer.code;
  typed.message = std::move(answer.message);
  if (answer.reply) {
    typed.reply = std::dynamic_pointer_cast<const Reply>(answer.reply);
    if (!typed.reply) {
      typed.outcome = TradeKit_Outcome::Failed;
      typed.code = 0;
      typed.message = kTradeKit_NoRetCodeText;
    }
  }
  return typed;
}

template <class Reply>
TradeKit_Exchange<Reply> TradeKit_exchange(HttpTrade& channel, std::shared_ptr<const RequestVO> request,
                                           const TradeKit_Accepts& accepts = {}) {
  return TradeKit_typed<Reply>(TradeKit_sendAndSort(channel, std::move(request), accepts));
}
