#pragma once

// While a user is logged on, asks the user-and-market service every half hour
// whether the session is still valid ("islogon") and forgets the user when the
// service answers that it has ended (-101). The first check runs as soon as
// the thread starts. The thread holds no store: each cycle takes the current
// one, so a check that outlives a logout acts on the new store's (absent) user.

#include <chrono>
#include <memory>

#include "platform/foundation/VelkThread.h"

class Framework_CheckLogonThread : public platform::VelkThread {
 public:
  static constexpr std::chrono::seconds kDefaultCheckInterval{1800};

  // `clock` nullptr: the default clock.
  explicit Framework_CheckLogonThread(std::chrono::seconds interval = kDefaultCheckInterval,
                                      std::shared_ptr<platform::Clock> clock = nullptr);
  ~Framework_CheckLogonThread() override;

  std::chrono::seconds interval() const { return interval_; }

  // One check: "islogon" for the logged-on user of the current store; the
  // user is dropped on -101. Failures are logged, never thrown.
  static void checkOnce();

  // Makes every store built from now on get a logon-check thread with this
  // interval and clock (the start-up calls it with the defaults).
  static void registerWithStore(std::chrono::seconds interval = kDefaultCheckInterval,
                                std::shared_ptr<platform::Clock> clock = nullptr);
  // Stores built from now on get no logon-check thread.
  static void unregisterFromStore();

 protected:
  void main() override;

 private:
  const std::chrono::seconds interval_;
};
