/*
 * Turns a tap on one of the logon buttons into a logged-on trader and a pushed module screen. The
 * tap runs logon(), which checks the form, reads the servlet and logon key from the user defaults,
 * makes one blocking request through TradeKit_developerLogon(), completes the trader with market
 * and trade mode, and calls the opener the settings hold for that button. A step that fails ends
 * the run there, so nothing is opened without an accepted logon. The settings are fixed at
 * construction, while the user defaults are read again on each tap that passes the form check.
 */
#include "QV_TradeKit/Screens/TradeKit_DeveloperLogonVC.h"

#include <QStringList>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"

namespace {

// A key that is not set reads as an empty string, so callers test empty() and treat "unset" and
// "set to nothing" alike.
std::string tradeKitDeveloperSetting(const std::string& key) {
  return platform::UserDefaults::standard()->getString(key).value_or("");
}

}  // namespace

bool TradeKit_DeveloperLogonVC::enabled(const char* enabledKey) {
  return platform::UserDefaults::standard()->getBool(enabledKey).value_or(false);
}

bool TradeKit_DeveloperLogonVC::registerIfEnabled(const char* enabledKey, const std::string& storyboard,
                                                  const std::string& identifier,
                                                  std::function<std::shared_ptr<platform::ui::ViewController>()> make) {
  // With the setting off, `make` is dropped and the storyboard is left untouched.
  if (!enabled(enabledKey)) return false;
  platform::ui::Storyboard::registerScreen(storyboard, identifier, std::move(make));
  return true;
}

TradeKit_DeveloperLogonVC::TradeKit_DeveloperLogonVC(TradeKit_ScreenModule module,
                                                     TradeKit_DeveloperLogonSettings settings)
    : TradeKit_BaseViewController(std::move(module)), settings_(std::move(settings)) {}

// The checks are independent, so several keys can come back at once: an empty user name with the
// password "abc" gives txUserNameIsNil and txPasswordLengthError. An empty password gives both
// password keys, since its size 0 is also below 6.
std::vector<std::string> TradeKit_DeveloperLogonVC::validationKeys(const QString& userName, const QString& password) {
  std::vector<std::string> keys;
  if (userName.isEmpty()) keys.push_back("txUserNameIsNil");
  if (password.isEmpty()) keys.push_back("txPasswordIsNil");
  if (password.size() < 6) keys.push_back("txPasswordLengthError");
  return keys;
}

bool TradeKit_DeveloperLogonVC::validateForm() {
  const auto keys = validationKeys(userName_->text(), password_->text());
  if (keys.empty()) return true;
  const auto bundle = platform::ui::Bundle::named(module().bundleName);
  // The texts keep the order of the keys and are joined into one alert, so the user sees all the
  // faults of the form together.
  QStringList texts;
  for (const std::string& key : keys) texts << bundle.text(key.c_str());
  TradeKit_presentAlert(module().bundleName, texts.join("\n").toStdString());
  return false;
}

void TradeKit_DeveloperLogonVC::viewDidLoad() {
  TradeKit_BaseViewController::viewDidLoad();
  const auto bundle = platform::ui::Bundle::named(module().bundleName);
  setLogoTitle(bundle.text("developerLogonTitle"));
  userName_ = new platform::ui::TextField(view());
  userName_->setObjectName(kUserNameName);
  userName_->setPlaceholder(bundle.text("developerUserName"));
  password_ = new platform::ui::TextField(view());
  password_->setObjectName(kPasswordName);
  password_->setPlaceholder(bundle.text("developerPassword"));
  password_->setSecureTextEntry(true);
  // Makes one red button and ties its click to a member function. The click handler copies
  // `action`, because the parameter is gone by the time of a tap; passing `this` as the
  // connection's context ends the connection with the controller.
  const auto button = [&](const char* name, const char* textKey, void (TradeKit_DeveloperLogonVC::*action)()) {
    auto* made = new platform::ui::Button(view());
    made->setObjectName(name);
    made->setTitle(bundle.text(textKey));
    made->setTitleColor(Qt::white);
    made->setBackgroundColor(QColor(233, 48, 56));
    QObject::connect(made, &platform::ui::Button::clicked, this, [this, action] { (this->*action)(); });
    return made;
  };
  trade_ = button(kTradeButtonName, "developerGotoTrade", &TradeKit_DeveloperLogonVC::gotoTradeBtnClick);
  delay_ = button(kDelayButtonName, "developerGotoDelay", &TradeKit_DeveloperLogonVC::gotoDelayBtnClick);
  // Without an opener the button is not made and quickOrder_ stays null, which the layout below
  // has to allow for.
  if (settings_.openQuickOrder)
    quickOrder_ =
        button(kQuickOrderButtonName, "developerGotoQuickOrder", &TradeKit_DeveloperLogonVC::gotoOneOrderBrnClick);
  addToolbarToKeyboard();
}

void TradeKit_DeveloperLogonVC::viewDidLayoutSubviews() {
  TradeKit_BaseViewController::viewDidLayoutSubviews();
  // A layout pass can come before viewDidLoad() has made the controls. The user name field stands
  // for all of them, as they are made together there; only the quick order button needs its own
  // test.
  if (!userName_) return;
  // Leaves a margin of 20 on both sides: a view 320 wide gives controls 280 wide. The buttons are
  // 44 high with gaps of 12, hence the tops 140, 196 and 252.
  const int width = view()->width() - 40;
  userName_->setGeometry(20, 30, width, 40);
  password_->setGeometry(20, 80, width, 40);
  trade_->setGeometry(20, 140, width, 44);
  delay_->setGeometry(20, 196, width, 44);
  if (quickOrder_) quickOrder_->setGeometry(20, 252, width, 44);
}

std::optional<TraderVO> TradeKit_developerLogon(const std::string& bundleName, const std::string& url,
                                                const std::string& userID, const std::string& password,
                                                const std::string& logonKey) {
  if (url.empty()) {
    TradeKit_presentAlert(bundleName, platform::ui::Bundle::named(bundleName).text("developerNoServlet").toStdString());
    return std::nullopt;
  }
  auto request = std::make_shared<LogonReqVO>();
  request->userID = userID;
  request->password = password;
  request->encryptStr = logonKey;
  std::shared_ptr<ResponseVO> response;
  // An exception of the exchange ends here as an empty result, so the caller has a single failure
  // path.
  try {
    response = HttpTrade(url).sendSynchronousRequestVO(request);
  } catch (const std::exception& e) {
    VLOG_INFO("logon failed: %s", e.what());
    return std::nullopt;
  }
  // The cast gives null both for no response and for a response of another type. Testing `reply`
  // first in the condition below therefore also keeps response->error() from being called on a
  // null response.
  const auto* reply = dynamic_cast<const LogonRepVO*>(response.get());
  if (!reply || response->error() || !reply->result) {
    // A failed exchange is only logged.
    VLOG_INFO("logon failed: %s", response && response->error() ? "transport" : "no reply");
    return std::nullopt;
  }
  // An accepted logon's code is the session: it is not logged.
  if (!reply->result->isLogonSuccess()) {
    VLOG_INFO("logon refused: %lld", static_cast<long long>(reply->result->retCode()));
    // A refusal that carries no message still raises the alert, with an empty text.
    TradeKit_presentAlert(bundleName, reply->result->retMessage().value_or(""));
    return std::nullopt;
  }
  VLOG_INFO("logon accepted");
  // Only the trader ID and the session are filled in here; logon() adds the market and the trade
  // mode before the trader reaches an opener.
  TraderVO trader;
  trader.traderID = userID;
  trader.sessionID = reply->result->tradingSessionID();
  return trader;
}

void TradeKit_DeveloperLogonVC::logon(int model) {
  if (!validateForm()) return;
  const std::string url = tradeKitDeveloperSetting(settings_.servletKey);
  auto trader = TradeKit_developerLogon(module().bundleName, url, userName_->text().toStdString(),
                                        password_->text().toStdString(),
                                        tradeKitDeveloperSetting(settings_.logonKeyKey));
  // The user has had an alert or the log an entry by now, so nothing more is reported.
  if (!trader) return;
  const std::string market = tradeKitDeveloperSetting(settings_.marketKey);
  trader->marketID = market.empty() ? settings_.defaultMarket : market;
  trader->tradeModelID = settings_.tradeModeID;
  // Any model other than 1 or 2 selects the quick order opener. An opener that is not set gives a
  // null screen, and then nothing is pushed.
  const auto& open = model == 1 ? settings_.openTrade : model == 2 ? settings_.openDelivery : settings_.openQuickOrder;
  const auto screen = open ? open(*trader, url) : nullptr;
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
