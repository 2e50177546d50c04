#pragma once

// The trade tab's root navigation controller: one per process, made on first
// use from the storyboard registry and dropped by clean(). Its first screen is
// the account logon list when the user's history holds accounts of offered
// markets, else the market logon screen. Main thread.

#include <memory>

#include "platform/ui/NavigationController.h"

class TraderManager_LogonRootNAV : public platform::ui::NavigationController {
 public:
  static constexpr const char* kStoryboard = "TradeManager_LogonStoryboard";
  static constexpr const char* kIdentifier = "TraderManagerRootNAV";

  // The trade tab's root, made on first use (its first screen chosen then).
  static std::shared_ptr<TraderManager_LogonRootNAV> initRootNav();
  // The root when one exists, without making one.
  static std::shared_ptr<TraderManager_LogonRootNAV> existingRootNav();
  // Drops the root; the next initRootNav makes a new one.
  static void clean();

  // Puts the first screen in place of the stack's first element (the rest stays).
  void initRootViewController();
};

// Registers the screens of the trade tab's logon and binding flows under
// "TradeManager_LogonStoryboard" (the root, the account logon list, the market
// logon screen and the market picker), "TradeManager_BindingStoryboard" (the
// introductions, the agreement, the protection password set-up and keypad,
// the binding list and the binding-or-logon screen) and the password change
// "TradeManager_ChangeTraderPasswordVC" of "TradeManager_MainPageStoryboard".
// Main thread; call once at start-up (again replaces the entries).
void TradeManager_registerLogonScreens();
