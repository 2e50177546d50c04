#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/State/TradeKit_Locked.h"
#include "util/Exception/VelkExceptions.h"

class HttpTrade;
class ProtocolTradeManagerCommunicate;

// A trader's session in a trading module, as its set-up fills it.
struct TradeKit_TraderSession {
  std::string tradeModeID;  // the module's trade mode
  std::string marketID;
  std::string marketName;
  std::string traderID;
  std::int64_t sessionID = 0;
  std::string communicateURL;  // the module's trading servlet of the market
};

// The base of a trading module's state: one instance per module while a
// trader's session is open, held as shared_ptr (TradeKit_SingleState makes
// and finds it). Threads, queued callbacks and screens keep the instance they
// were made for; once dispose() has run, the instance stays ended: its sends
// go nowhere and replies that arrive late are dropped, and nothing makes it
// live again. Thread-safe.
class TradeKit_ModuleState : public std::enable_shared_from_this<TradeKit_ModuleState> {
 public:
  virtual ~TradeKit_ModuleState() = default;
  TradeKit_ModuleState(const TradeKit_ModuleState&) = delete;
  TradeKit_ModuleState& operator=(const TradeKit_ModuleState&) = delete;

  // Takes the session and opens a new channel to its servlet; the trade
  // account manager's bridge is held weakly. Throws
  // IllegalArgumentException ("url is nil") without an address.
  void setSession(TradeKit_TraderSession session, std::weak_ptr<ProtocolTradeManagerCommunicate> bridge);
  TradeKit_TraderSession session() const;
  // The session, channel and bridge as they stand, to put back when a new
  // session's load fails.
  struct SessionSnapshot {
    TradeKit_TraderSession session;
    std::shared_ptr<HttpTrade> channel;
    std::weak_ptr<ProtocolTradeManagerCommunicate> bridge;
  };
  SessionSnapshot sessionSnapshot() const;
  void restoreSession(SessionSnapshot snapshot);
  // The session ID as requests carry it (S_I, decimal text).
  std::string sessionText() const;
  // Whose the module's day files and settings are: trade mode, market, trader.
  TradeKit_BufferOwner owner() const;
  // The bridge, while it lives.
  std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManagerCommunicate() const;
  // The session channel; null before setSession().
  std::shared_ptr<HttpTrade> channel() const;

  // Sends `request` on the session channel and waits for the answer. Dropped,
  // with nothing sent, once the state is disposed or when it has no channel;
  // Dropped too when the state was disposed while the exchange ran.
  template <class Reply>
  TradeKit_Exchange<Reply> send(std::shared_ptr<const RequestVO> request, const TradeKit_Accepts& accepts = {}) const {
    return TradeKit_typed<Reply>(sendAndSort(std::move(request), accepts));
  }
  TradeKit_Answer sendAndSort(std::shared_ptr<const RequestVO> request, const TradeKit_Accepts& accepts = {}) const;

  bool isDisposed() const { return disposed_.load(); }
  // Ends the state, once: willDispose() (save, stop threads), then the
  // module forgets this instance. Any thread; never waits for a thread.
  void dispose();
  // The trader's session is gone on the server: hands the trader back to the
  // trade account manager (exitTradeManagerwithTradeError with `message`),
  // then dispose(). Main thread. Nothing once disposed, so the hand-over
  // happens once whoever reports the loss.
  void leaveTrading(const std::string& message);

 protected:
  TradeKit_ModuleState() = default;
  // Runs once at dispose(), before the instance is forgotten.
  virtual void willDispose() {}
  // Drops this instance from the module's slot (TradeKit_SingleState).
  virtual void forgetInstance() = 0;

  // A session load: one at a time, refused without a trader ("userID is
  // null") or a session ID ("sessionID is null"); `load` gathers what the
  // session needs without changing the state, `commit` takes it unless the
  // state ended meanwhile ("<moduleName> module ended"). Throws
  // IllegalArgumentException with the text to show.
  template <class Load, class Commit>
  void loadSession(const char* moduleName, Load&& load, Commit&& commit) {
    std::lock_guard loading(loadMutex_);
    const TradeKit_TraderSession s = session();
    if (s.traderID.empty()) throw IllegalArgumentException("userID is null");
    if (s.sessionID <= 0) throw IllegalArgumentException("sessionID is null");
    auto loaded = load(s);
    if (isDisposed()) throw IllegalArgumentException(std::string(moduleName) + " module ended");
    commit(std::move(loaded));
  }

 private:
  void finish();

  mutable std::mutex mutex_;
  TradeKit_TraderSession session_;
  std::shared_ptr<HttpTrade> channel_;
  std::weak_ptr<ProtocolTradeManagerCommunicate> bridge_;
  std::atomic<bool> disposed_{false};
  std::mutex loadMutex_;  // one session load at a time
};

// An exchange of a session load that did not succeed (an answer with an
// outcome and a message), as the load tells it: "<moduleName> module ended"
// when the state ended, else the answer's text.
template <class Answer>
[[noreturn]] void TradeKit_raiseLoadFailure(const Answer& answer, const char* moduleName) {
  if (answer.outcome == TradeKit_Outcome::Dropped) throw IllegalArgumentException(std::string(moduleName) + " module ended");
  throw IllegalArgumentException(answer.message);
}

// What a module's system-time poll keeps of the server: the trade day, the
// server's date, the trade count and the last broadcast read. A module's
// state derives from it; its load sets them all at once. Thread-safe.
class TradeKit_TradeDayState {
 public:
  std::optional<std::string> curTradeDay() const { return curTradeDay_.get(); }
  std::optional<std::string> nowDateStr() const { return nowDateStr_.get(); }
  void setNowDateStr(std::optional<std::string> date) { nowDateStr_.set(std::move(date)); }
  std::int64_t tradeCount() const { return tradeCount_.get(); }
  void setTradeCount(std::int64_t count) { tradeCount_.set(count); }
  std::optional<std::string> lastBroadcastID() const { return lastBroadcastID_.get(); }
  void setLastBroadcastID(std::optional<std::string> id) { lastBroadcastID_.set(std::move(id)); }
  // The last broadcast kept under the setting `key` of `owner` (none: the setting goes).
  void saveLastBroadcastID(const char* key, const TradeKit_BufferOwner& owner) const;
  static std::optional<std::string> savedLastBroadcastID(const char* key, const TradeKit_BufferOwner& owner);

 protected:
  TradeKit_TradeDayState() = default;
  ~TradeKit_TradeDayState() = default;

  TradeKit_Locked<std::optional<std::string>> curTradeDay_;
  TradeKit_Locked<std::optional<std::string>> nowDateStr_;
  TradeKit_Locked<std::int64_t> tradeCount_;
  TradeKit_Locked<std::optional<std::string>> lastBroadcastID_;
};

// The one live instance of a module's state `Derived`:
//
//   class Issue_MemoryData : public TradeKit_SingleState<Issue_MemoryData> { ... };
//   auto state = Issue_MemoryData::GetInstance();  // the set-up makes it
//   if (auto state = Issue_MemoryData::current()) ...  // anyone else finds it
//
// `Derived` is default-constructible.
template <class Derived>
class TradeKit_SingleState : public TradeKit_ModuleState {
 public:
  // The live instance, made when there is none (the module's set-up).
  static std::shared_ptr<Derived> GetInstance() {
    std::lock_guard lock(slotMutex_);
    if (!instance_) instance_ = std::make_shared<Derived>();
    return instance_;
  }
  // The live instance, or null; never makes one.
  static std::shared_ptr<Derived> current() {
    std::lock_guard lock(slotMutex_);
    return instance_;
  }
  // This instance, shared.
  std::shared_ptr<Derived> self() { return std::static_pointer_cast<Derived>(shared_from_this()); }
  // Takes the trader's session in the module's trade mode (Derived::kTradeModelID).
  void setTrader(const std::string& marketID, const std::string& marketName, const std::string& traderID,
                 std::int64_t sessionID, const std::string& communicateURL,
                 std::weak_ptr<ProtocolTradeManagerCommunicate> bridge) {
    setSession({Derived::kTradeModelID, marketID, marketName, traderID, sessionID, communicateURL}, std::move(bridge));
  }

 protected:
  void forgetInstance() override {
    std::shared_ptr<Derived> dropped;  // released after the lock
    std::lock_guard lock(slotMutex_);
    if (instance_.get() == this) dropped = std::move(instance_);
  }

 private:
  static inline std::mutex slotMutex_;
  static inline std::shared_ptr<Derived> instance_;
};

// A module's session load: the state (made when there is none) takes the
// trader (`take`) and loads (`initData()`, which throws with the text to
// show). On failure the earlier session goes on as it was, or a state made
// for this try is ended (`abandon`), and the exception goes on to the caller.
template <class State, class Take, class Abandon>
std::shared_ptr<State> TradeKit_loadSession(Take&& take, Abandon&& abandon) {
  const bool hadSession = State::current() != nullptr;
  const auto state = State::GetInstance();
  TradeKit_ModuleState::SessionSnapshot earlier = state->sessionSnapshot();
  take(*state);
  try {
    state->initData();
  } catch (...) {
    if (hadSession)
      state->restoreSession(std::move(earlier));
    else
      abandon(*state);
    throw;
  }
  return state;
}
