#pragma once

// A developer's logon of an order-book trading module (time-bargain,
// turn-date), outside the trade account manager: a trader ID and password,
// and two buttons that log the trader on to the module's trading servlet
// ("user_login") and open the trade container or the delivery container on
// its first tab through the module's entry, pushed on the screen's
// navigation stack. The servlet, the market and the logon key come from the
// user defaults named in the settings: nothing is built in. Neither the
// password nor the session is ever logged, and nothing of the module's
// state changes unless the server accepts the logon. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

namespace platform::ui {
class Button;
class TextField;
}  // namespace platform::ui

// What the module gives its developer logon.
struct TradeKit_DeveloperLogonSettings {
  using Open = std::function<std::shared_ptr<platform::ui::ViewController>(const TraderVO&, const std::string& url)>;
  std::string servletKey;     // user default: the trading servlet's address
  std::string marketKey;      // user default: the market of the trader
  std::string defaultMarket;  // when the market is not set
  std::string logonKeyKey;    // user default: the logon key sent as IC
  std::string tradeModeID;
  Open openTrade;     // the trade container on its first tab
  Open openDelivery;  // the delivery container on its first tab
};

class TradeKit_DeveloperLogonVC : public TradeKit_BaseViewController {
 public:
  static constexpr const char* kUserNameName = "userNameTF";
  static constexpr const char* kPasswordName = "passwordTF";
  static constexpr const char* kTradeButtonName = "gotoTradeBtn";
  static constexpr const char* kDelayButtonName = "gotoDelayBtn";

  TradeKit_DeveloperLogonVC(TradeKit_ScreenModule module, TradeKit_DeveloperLogonSettings settings);

  // The bundle keys of what is wrong with the form, in order: an empty user
  // name, an empty password, a password shorter than 6 characters.
  static std::vector<std::string> validationKeys(const QString& userName, const QString& password);
  // Shows the texts of the keys, one a line, in the module's alert; false then.
  bool validateForm();
  // Logs on and opens the trade (1) or the delivery (2) container.
  void gotoTradeBtnClick() { logon(1); }
  void gotoDelayBtnClick() { logon(2); }

  platform::ui::TextField* userNameTF() const { return userName_; }
  platform::ui::TextField* passwordTF() const { return password_; }

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void logon(int model);

  TradeKit_DeveloperLogonSettings settings_;
  platform::ui::TextField* userName_ = nullptr;
  platform::ui::TextField* password_ = nullptr;
  platform::ui::Button* trade_ = nullptr;
  platform::ui::Button* delay_ = nullptr;
};
