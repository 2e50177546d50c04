#pragma once

// The trade-logon check thread: checks the current trader's session on its
// trading server every check interval ("check_user") and, when the server
// refuses it, marks the trader (its retMessage becomes the server's message)
// and raises the logon-again alert. A marked trader is not checked again
// until a new logon enters a fresh record for it. A failed exchange is only
// logged: the next period checks again.
//
// One per store; the store starts it (initData) and stops it (dispose). The
// first pass runs as soon as the thread starts. The thread never waits for
// the main thread: the alert is posted to the main queue.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/VelkThread.h"

class TradeManager_MemoryData;

class TradeManager_CheckTradeLogonThread : public platform::VelkThread {
 public:
  static constexpr std::chrono::seconds kCheckInterval{30};

  // `store`: the store the thread checks for (not kept alive by the thread).
  // `clock` nullptr: the default clock.
  explicit TradeManager_CheckTradeLogonThread(std::weak_ptr<TradeManager_MemoryData> store,
                                              std::shared_ptr<platform::Clock> clock = nullptr);
  ~TradeManager_CheckTradeLogonThread() override;

  // The period of threads made from now on (tests); kCheckInterval by default.
  static void setCheckInterval(platform::Clock::Duration interval);
  static platform::Clock::Duration checkInterval();

  // Key of the trader whose session was last refused ("" when none).
  std::string key() const;

  // One pass over the logged-on traders (the thread's loop runs it).
  void checkOnce();

  // Main thread: after a refusal of the trader under `key` of `store`, the
  // current trader takes the refusal message, and the logon-again alert is
  // shown when the trading home page of that trader is in view on the trade
  // tab (otherwise the home page shows it when it is next laid out).
  static void alertMessage(const std::shared_ptr<TradeManager_MemoryData>& store, const std::string& key,
                           const std::string& message);

 protected:
  void main() override;

 private:
  std::weak_ptr<TradeManager_MemoryData> store_;
  const platform::Clock::Duration interval_;
  mutable std::mutex mutex_;
  std::string key_;
};
