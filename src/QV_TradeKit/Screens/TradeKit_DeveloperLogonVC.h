#pragma once

// A developer's logon of an order-book trading module (time-bargain,
// turn-date), outside the trade account manager: a trader ID and password,
// and buttons that log the trader on to the module's trading servlet
// ("user_login") and open the trade container or the delivery container on
// its first tab (or, where the module gives one, its quick order window)
// through the module's entry, pushed on the screen's navigation stack. It
// exists only while the module's developer setting is on. The servlet, the market and the logon key come from the
// user defaults named in the settings: nothing is built in. Neither the
// password nor the session is ever logged, and nothing of the module's
// state changes unless the server accepts the logon. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
  Open openQuickOrder;  // the quick order window; none: no such button
};

// The settings of an order-book module's developer logon: the user defaults
// named, the market "2" when unset, and the trade container on its first
// tab and the delivery container on its first key through the module's
// entry `Entry`.
template <class Entry>
TradeKit_DeveloperLogonSettings TradeKit_orderBookLogonSettings(std::string servletKey, std::string marketKey,
                                                                std::string logonKeyKey, std::string tradeModeID) {
  TradeKit_DeveloperLogonSettings settings;
  settings.servletKey = std::move(servletKey);
  settings.marketKey = std::move(marketKey);
  settings.defaultMarket = "2";
  settings.logonKeyKey = std::move(logonKeyKey);
  settings.tradeModeID = std::move(tradeModeID);
  settings.openTrade = [](const TraderVO& trader, const std::string& url) {
    return Entry::entry()->gotoMainTradeViewByTraderVO(trader, url, 0, nullptr);
  };
  settings.openDelivery = [](const TraderVO& trader, const std::string& url) {
    return Entry::entry()->gotoMainDelayTradeViewByTraderVO(trader, url, Entry::kFirstDelayKey);
  };
  return settings;
}

// One developer logon ("user_login") of `userID` to the servlet `url` with
// the logon key `logonKey`: the trader with the session the server handed
// out, or nothing. No servlet set: "developerNoServlet" of the bundle in the
// module's alert; a refusal (a code below 1): its MESSAGE in that alert; a
// failed exchange is only logged. Neither the password nor the session is
// logged. Main thread, blocking.
std::optional<TraderVO> TradeKit_developerLogon(const std::string& bundleName, const std::string& url,
                                                const std::string& userID, const std::string& password,
                                                const std::string& logonKey);

class TradeKit_DeveloperLogonVC : public TradeKit_BaseViewController {
 public:
  static constexpr const char* kUserNameName = "userNameTF";
  static constexpr const char* kPasswordName = "passwordTF";
  static constexpr const char* kTradeButtonName = "gotoTradeBtn";
  static constexpr const char* kDelayButtonName = "gotoDelayBtn";
  static constexpr const char* kQuickOrderButtonName = "gotoOneOrderBtn";

  TradeKit_DeveloperLogonVC(TradeKit_ScreenModule module, TradeKit_DeveloperLogonSettings settings);

  // The bundle keys of what is wrong with the form, in order: an empty user
  // name, an empty password, a password shorter than 6 characters.
  static std::vector<std::string> validationKeys(const QString& userName, const QString& password);
  // Shows the texts of the keys, one a line, in the module's alert; false then.
  bool validateForm();
  // Logs on and opens the trade (1) or the delivery (2) container, or the quick order window (3).
  void gotoTradeBtnClick() { logon(1); }
  void gotoDelayBtnClick() { logon(2); }
  void gotoOneOrderBrnClick() { logon(3); }

  // Whether the developer setting `enabledKey` is on (off when unset).
  static bool enabled(const char* enabledKey);
  // Registers `make` as `identifier` of `storyboard` when enabled(enabledKey);
  // whether it is registered.
  static bool registerIfEnabled(const char* enabledKey, const std::string& storyboard, const std::string& identifier,
                                std::function<std::shared_ptr<platform::ui::ViewController>()> make);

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
  platform::ui::Button* quickOrder_ = nullptr;
};
