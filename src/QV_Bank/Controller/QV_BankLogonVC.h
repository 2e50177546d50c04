#pragma once

// A developer's way into the bank module without the trade account manager:
// logs a trader on ("user_login") to the test trading server the settings
// name, then opens the bank main screen on the funds-in tab through the
// module's entry. It exists only when the user default "BankDeveloperScreens"
// is on; the server's address ("BankTestServerURL", https) and the logon key
// ("BankTestLogonKey") are user defaults too, so the product carries no test
// server or key. Main thread.

#include <string>

#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

namespace bank_developer {
inline constexpr const char* kEnabledKey = "BankDeveloperScreens";
inline constexpr const char* kServerURLKey = "BankTestServerURL";
inline constexpr const char* kLogonKeyKey = "BankTestLogonKey";
inline constexpr const char* kStoryboard = "QV_BankLogonVC";  // also the identifier
bool enabled();
}  // namespace bank_developer

class QV_BankLogonVC : public QV_BankBaseVC {
 public:
  // The logon button: the checks, then "user_login" off the main thread.
  void btnLogonClick();
  bool validateForm();

  platform::ui::TextField* userNameTF() const { return userNameTF_; }
  platform::ui::TextField* passwordTF() const { return passwordTF_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  std::string screenName() const override { return "QV_BankLogonVC"; }

 private:
  void loggedOn(const std::string& traderID, std::int64_t sessionID, const std::string& url);

  platform::ui::TextField* userNameTF_ = nullptr;
  platform::ui::TextField* passwordTF_ = nullptr;
  platform::ui::Button* logonBtn_ = nullptr;
};
