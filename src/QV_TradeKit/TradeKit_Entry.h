#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

// The entry in use of a trading module (`Module` implementing `Protocol`):
// the registered implementation, or the module's own when none is
// registered. Thread-safe; registering nullptr restores the built-in one.
template <class Module, class Protocol>
class TradeKit_EntryRegistry {
 public:
  static std::shared_ptr<Protocol> entry() {
    std::lock_guard lock(mutex_);
    if (!entry_) entry_ = std::make_shared<Module>();
    return entry_;
  }
  static void setEntry(std::shared_ptr<Protocol> entry) {
    std::lock_guard lock(mutex_);
    entry_ = std::move(entry);
  }

 private:
  static inline std::mutex mutex_;
  static inline std::shared_ptr<Protocol> entry_;
};

// What a module keeps of its session after an accepted set-up.
struct TradeKit_Session {
  TraderVO trader;
  std::string communicateURL;
  std::weak_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate;
};

// A module's session, read and replaced from any thread.
template <class Session>
class TradeKit_SessionSlot {
 public:
  std::optional<Session> get() const {
    std::lock_guard lock(mutex_);
    return session_;
  }
  void set(Session session) {
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
  }
  // Changes the session in place, when there is one.
  template <class Change>
  void update(Change&& change) {
    std::lock_guard lock(mutex_);
    if (session_) change(*session_);
  }
  void reset() {
    std::lock_guard lock(mutex_);
    session_.reset();
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Session> session_;
};

// An order record for the trader alone (no commodity).
OneOrderVO TradeKit_orderOf(const TraderVO& trader);
// `index` when it names one of `count` tabs, else tab 0.
std::size_t TradeKit_tabIn(std::int64_t index, std::size_t count);
// The trading servers' return codes that mean the session has ended
// (-101, -103, -1008), as the issue, time-bargain, turn-date and bank
// modules read them.
bool TradeKit_endsTradingSession(std::int64_t retCode);
