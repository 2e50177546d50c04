#pragma once

// The trade account manager's user-defaults keys (one value per device).
// Every setter writes the key and synchronises at once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class TraderManager_NSUserDefaultTools {
 public:
  static constexpr const char* kFirstLogonTowTraderKey = "firstLogonTowTrader";
  static constexpr const char* kCheckBindingPasswordCountKey = "CheckBindingPasswordCount";
  static constexpr const char* kLastRefreshTimeKey = "LastRefreshTime";

  // YES once the history list has grown from one account to two.
  static void setFirstLogonTowTrader(bool value);
  static bool isFirstLogonTowTrader();
  // Wrong protection-password entries.
  static void setCheckBindingPasswordCount(std::int64_t count);
  static std::int64_t checkBindingPasswordCount();
  // Last funds refresh, kept as whole seconds since 1970 (fraction cut off);
  // absent reads as 1970-01-01.
  static void setLastRefreshTime(std::chrono::system_clock::time_point time);
  static std::chrono::system_clock::time_point getLastRefreshTime();
  // The random key of an account, under "<marketID>_<traderID>".
  static void setRandomKey(const std::optional<std::string>& randomKey, const std::optional<std::string>& marketID,
                           const std::optional<std::string>& traderID);
  static std::optional<std::string> getRandomKeyWithMarketID(const std::optional<std::string>& marketID,
                                                             const std::optional<std::string>& traderID);
};
