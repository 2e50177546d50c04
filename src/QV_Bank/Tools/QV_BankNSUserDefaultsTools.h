#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.h"

// The bank module's settings in the standard user defaults: the bank last
// chosen by each trader (by name, shared by funds in and funds out) and the
// first-visit flag. Setters write the store at once.
class QV_BankNSUserDefaultsTools {
 public:
  static constexpr const char* kLastBankKey = "lastBankInfoAndTradeID";
  static constexpr const char* kFirstGotoBankKey = "firstGotoBank";
  static constexpr const char* kTraderKey = "lastTradeID";
  static constexpr const char* kBankNameKey = "lastBankName";
  using Entries = std::vector<platform::UserDefaults::StringMap>;

  // One entry per trader ("lastTradeID", "lastBankName"), the newest last.
  static std::optional<Entries> lastBankInfoAndTradeID();
  static void setLastBankInfoAndTradeID(const Entries& entries);
  static bool firstGotoBank();
  static void setFirstGotoBank(bool first);
  static void cleanUp();

  // The bank name remembered for the trader (the last matching entry wins).
  static std::optional<std::string> lastBankName(const std::string& traderID);
  // Remembers `bankName` for the trader: the trader's entry moves to the end.
  static void rememberBank(const std::string& traderID, const std::string& bankName);
};
