#pragma once

// How a trading module's screens send a request that changes something
// (orders, cancels, transfers, bills...) and queries whose outcome they sort
// the same way: off the main thread, the outcome sorted so that a lost reply
// is never taken for a success or a refusal, and one exchange per key at a
// time. Main thread but for the exchanges themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"

class HttpTrade;

// How an exchange ended, as a screen tells it.
enum class TradeKit_ChangeOutcome {
  Accepted,  // RETCODE 0
  Refused,   // another RETCODE: the server's MESSAGE is shown
  Invalid,   // a reply without RETCODE (or not the request's): a protocol error
  Unknown,   // the transport failed after the request went out: it may have been applied
  Dropped,   // the module's session ended meanwhile: nothing to show
};

struct TradeKit_ChangeResult {
  TradeKit_ChangeOutcome outcome = TradeKit_ChangeOutcome::Dropped;
  std::int64_t code = 0;
  std::string message;
  std::shared_ptr<const ResponseVO> reply;  // Accepted and Refused: the reply, of the request's family
};

// The answer sorted into an outcome: a failure with code 0 (a reply came
// without a return code) is Invalid, any other failure Unknown.
TradeKit_ChangeResult TradeKit_changeResultOf(const TradeKit_Answer& answer);

// The answer with a reply of another class than `Reply` taken as a reply
// without a return code: an error, never a success.
template <class Reply>
TradeKit_Answer TradeKit_typedAnswer(TradeKit_Answer answer) {
  if (answer.reply && !dynamic_cast<const Reply*>(answer.reply.get())) {
    answer.outcome = TradeKit_Outcome::Failed;
    answer.code = 0;
    answer.message = kTradeKit_NoRetCodeText;
    answer.reply.reset();
  }
  return answer;
}

// Runs a module's requests that change something on a global queue and
// hands each result to the main queue. One exchange per key at a time: a
// second send under a key still in flight is refused (returns false, sends
// nothing), so a double tap on a confirmation sends once. The module's
// notification `changed`, when given, is posted on the main queue when the
// request was accepted or its outcome is unknown, before `done` runs.
//
// It sends on the module state's session, or, for a screen that runs
// without the module's session (a quick order), on a channel of its own for
// a trader and a session given.
class TradeKit_ChangeExchanger {
 public:
  using Done = std::function<void(const TradeKit_ChangeResult&)>;
  // One exchange, run on a global queue, its answer sorted.
  using Send = std::function<TradeKit_Answer()>;

  // `request` on the session channel of `state`, its reply of class `Reply`.
  template <class Reply>
  static Send onSession(std::shared_ptr<TradeKit_ModuleState> state, std::shared_ptr<const RequestVO> request) {
    return [state = std::move(state), request = std::move(request)] {
      return TradeKit_typedAnswer<Reply>(state->sendAndSort(request));
    };
  }
  // `request` on a channel of the caller's own.
  template <class Reply>
  static Send onChannel(std::shared_ptr<HttpTrade> channel, std::shared_ptr<const RequestVO> request) {
    return [channel = std::move(channel), request = std::move(request)] {
      return TradeKit_typedAnswer<Reply>(TradeKit_sendAndSort(*channel, request));
    };
  }
  // A query (it changes nothing): runs `send` on a global queue, `done` on
  // the main queue. Nothing while the module's state has ended.
  static void fetch(const std::weak_ptr<TradeKit_ModuleState>& state, Send send, Done done);

  explicit TradeKit_ChangeExchanger(std::weak_ptr<TradeKit_ModuleState> state) : state_(std::move(state)) {}
  // Sends on a channel of its own for `traderID` with `sessionID`.
  TradeKit_ChangeExchanger(std::shared_ptr<HttpTrade> channel, std::string traderID, std::string sessionID)
      : channel_(std::move(channel)), traderID_(std::move(traderID)), sessionID_(std::move(sessionID)) {}

  // A request under `key`: refused while that key is in flight or once the
  // module's state has ended (without a channel of its own).
  bool exchange(const std::string& key, Send send, const char* changed, Done done);
  // The same for `request`, whose reply is of class `Reply`, on the
  // exchanger's own channel or else the module's session.
  template <class Reply>
  bool exchange(const std::string& key, std::shared_ptr<const RequestVO> request, const char* changed, Done done) {
    if (channel_) return exchange(key, onChannel<Reply>(channel_, std::move(request)), changed, std::move(done));
    auto state = state_.lock();
    if (!state) return false;
    return exchange(key, onSession<Reply>(std::move(state), std::move(request)), changed, std::move(done));
  }

  bool isInFlight(const std::string& key) const { return inFlight_->count(key) != 0; }

 protected:
  // The trader and session text of the requests; false without a session.
  bool identity(std::string& traderID, std::string& sessionID) const;

 private:
  std::weak_ptr<TradeKit_ModuleState> state_;
  std::shared_ptr<HttpTrade> channel_;
  std::string traderID_;
  std::string sessionID_;
  std::shared_ptr<std::set<std::string>> inFlight_ = std::make_shared<std::set<std::string>>();
};
