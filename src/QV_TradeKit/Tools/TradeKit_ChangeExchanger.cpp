/*
 * Runs a module's change requests and queries off the main thread and brings each sorted result
 * back to the main queue. An exchange claims its key, sends on a global queue, then on the main
 * queue frees the key, posts the notification if one is due and calls the callback. The set of
 * keys has no lock: it relies on being touched from the main thread only.
 */
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

TradeKit_ChangeResult TradeKit_changeResultOf(const TradeKit_Answer& answer) {
  TradeKit_ChangeResult result;
  result.code = answer.code;
  result.message = answer.message;
  result.reply = answer.reply;
  switch (answer.outcome) {
    case TradeKit_Outcome::Accepted: result.outcome = TradeKit_ChangeOutcome::Accepted; break;
    case TradeKit_Outcome::Refused: result.outcome = TradeKit_ChangeOutcome::Refused; break;
    case TradeKit_Outcome::Dropped: result.outcome = TradeKit_ChangeOutcome::Dropped; break;
    case TradeKit_Outcome::Failed:
      // Code 0: a reply came but had no return code; otherwise the
      // transport failed and the server may have applied the request.
      result.outcome = answer.code == 0 ? TradeKit_ChangeOutcome::Invalid : TradeKit_ChangeOutcome::Unknown;
      break;
  }
  return result;
}

// The state is checked just once, here: when it has ended, or send is empty, done never runs, but
// a state that ends later does not hold the result back.
void TradeKit_ChangeExchanger::fetch(const std::weak_ptr<TradeKit_ModuleState>& state, Send send, Done done) {
  const auto live = state.lock();
  if (!live || live->isDisposed() || !send) return;
  platform::dispatch::globalQueue().async([send = std::move(send), done = std::move(done)] {
    const TradeKit_ChangeResult result = TradeKit_changeResultOf(send());
    platform::dispatch::mainQueue().async([result, done] {
      if (done) done(result);
    });
  });
}

bool TradeKit_ChangeExchanger::exchange(const std::string& key, Send send, const char* changed, Done done) {
  if (inFlight_->count(key) || !send) return false;
  auto state = state_.lock();
  if (!channel_ && (!state || state->isDisposed())) return false;
  inFlight_->insert(key);
  // The closures share the set, so the exchanger may go while a request is out. The changed
  // pointer is carried uncopied and must outlive the exchange, as a string literal does.
  auto inFlight = inFlight_;
  platform::dispatch::globalQueue().async([send = std::move(send), key, inFlight, changed, done = std::move(done)] {
    const TradeKit_ChangeResult result = TradeKit_changeResultOf(send());
    platform::dispatch::mainQueue().async([key, inFlight, changed, result, done] {
      // Freed before done runs, so done may send again under the same key.
      inFlight->erase(key);
      if (changed &&
          (result.outcome == TradeKit_ChangeOutcome::Accepted || result.outcome == TradeKit_ChangeOutcome::Unknown))
        platform::NotificationCenter::defaultCenter().post(changed);
      if (done) done(result);
    });
  });
  return true;
}

// On false both strings are left as they were.
bool TradeKit_ChangeExchanger::identity(std::string& traderID, std::string& sessionID) const {
  if (channel_) {
    traderID = traderID_;
    sessionID = sessionID_;
    return true;
  }
  const auto state = state_.lock();
  if (!state) return false;
  traderID = state->session().traderID;
  sessionID = state->sessionText();
  return true;
}
