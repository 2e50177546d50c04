#pragma once

// The logon-again alert: a trading server has refused the session of a
// trader. Title "账号<traderID>", the server's message, and the buttons
// "logonAgain" (log the trader on again: a bound account at once with its
// stored password, otherwise through the binding-or-logon screen),
// "SwitchAccount" (only with two or more history accounts or an unlocked
// protection password: the home page's account switcher) and "closeLogout"
// (log every trader off and go back to the logon screens).

#include <optional>
#include <string>

class TradeManager_LogonAgainAlertTools {
 public:
  // Builds the alert and presents it on the main queue; any thread.
  static void showLogonAgainAlertControl(const std::string& message, const std::optional<std::string>& traderID);
};
