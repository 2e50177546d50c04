#pragma once

// Shared pieces of the user-centre screens: string-table texts (an empty
// text for a missing key), the links the screens open outside the
// application, and the end of a session that returns the window to the
// welcome screen. The prompt and the failure report are those of the
// account screens (Framework_AccountExchange.h).

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"

namespace platform::ui {
class ViewController;
class Window;
}  // namespace platform::ui

namespace usercenter {

inline constexpr const char* kStoryboard = "Framework_UserCenterStoryboard";
inline constexpr const char* kLogonStoryboard = "Framework_LogonStoryboard";
inline constexpr const char* kWelcomeStoryboard = "Framework_WelcomeStoryboard";

// The text of `key` in the main bundle, or "" when the table lacks it.
QString text(std::string_view key);

// The one-button prompt and the failure report of every account screen.
using framework_account::presentPrompt;
using framework_account::reportExchangeFailure;

// The window a screen acts on: the application delegate's, else its own,
// else the key window.
platform::ui::Window* targetWindow(const platform::ui::ViewController* screen);

// Ends the session (logout of the modules and the store), forgets the
// remembered logon and makes the initial screen of the welcome storyboard
// the root of the target window.
void endSessionAndReturnToWelcome(const platform::ui::ViewController* screen);

// ---- links opened outside the application ----

// Opens a URL with the platform's URL opener. Returns what the opener answered.
bool openExternalURL(const QUrl& url);
// Replaces the opener (tests); an empty function restores the platform's.
void setExternalURLOpener(std::function<bool(const QUrl&)> opener);

// The web site as an openable URL: only "http://" or "https://" addresses
// (scheme in any case) with a host; nothing otherwise.
std::optional<QUrl> websiteURL(std::string_view site);
// "mailto:" and the address, percent-encoded except for its unreserved
// characters and the "@"; nothing for an empty address or one without a
// single "@" between a non-empty local part and domain.
std::optional<QUrl> mailtoURL(std::string_view address);
// "tel:" and the number with every character but digits, "+", "-", "*",
// "#", "(", ")" and "." removed; nothing when no digit is left.
std::optional<QUrl> telURL(std::string_view number);

}  // namespace usercenter
