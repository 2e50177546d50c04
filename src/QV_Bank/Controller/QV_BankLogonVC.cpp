/*
 * Logs a trader on from a two-field form and hands the resulting session to the bank module's
 * entry. A button press runs the form checks, sends the logon on a worker queue and brings the
 * sorted answer back to the main queue, where an accepted one opens the next screen. The worker
 * works from copied values; the screen's own members are touched again only on the main queue,
 * once the alive token shows the screen still exists.
 */
#include "QV_Bank/Controller/QV_BankLogonVC.h"

#include <QStringList>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// A setting that was never stored reads as off.
bool bank_developer::enabled() { return platform::UserDefaults::standard()->getBool(kEnabledKey).value_or(false); }

void QV_BankLogonVC::loadView() {
  using namespace platform::ui;
  auto* root = QV_Bank_rootView(screenName());
  QV_Bank_caption(root, "QV_Bank_userName");
  userNameTF_ = QV_Bank_field(root, "userNameTF");
  QV_Bank_caption(root, "QV_Bank_password");
  passwordTF_ = QV_Bank_field(root, "passwordTF", true);
  logonBtn_ = QV_Bank_button(root, "logonBtn", "QV_Bank_logonButton", true);
  logonBtn_->addAction([this](Button&) { btnLogonClick(); });
  setView(root);
}

void QV_BankLogonVC::viewDidLoad() {
  QV_BankBaseVC::viewDidLoad();
  setLogoTitle(QV_Bank_text("QV_Bank_logonTitle"));
  addToolbarToKeyboard();
}

void QV_BankLogonVC::viewDidLayoutSubviews() {
  QV_BankBaseVC::viewDidLayoutSubviews();
  // Layout may be asked for before loadView has built the fields.
  if (!view() || !userNameTF_) return;
  QV_Bank_placeRow(view(), "QV_Bank_userName", userNameTF_, 15);
  QV_Bank_placeRow(view(), "QV_Bank_password", passwordTF_, 59);
  // 15 points stay free on each side: a view 320 wide gives a button 290 wide.
  logonBtn_->setGeometry(15, 113, view()->width() - 30, 40);
}

// Collects the problems so that one alert shows them together, a line each. An empty password
// gives two lines, since its length 0 is also below 6.
bool QV_BankLogonVC::validateForm() {
  QStringList problems;
  if (userNameTF_->text().isEmpty()) problems << QV_Bank_text("QV_Bank_txUserNameIsNil");
  if (passwordTF_->text().isEmpty()) problems << QV_Bank_text("QV_Bank_txPasswordIsNil");
  if (passwordTF_->text().size() < 6) problems << QV_Bank_text("QV_Bank_txPasswordLengthError");
  if (problems.isEmpty()) return true;
  QV_Bank_showAlert(problems.join(QLatin1Char('\n')));
  return false;
}

void QV_BankLogonVC::btnLogonClick() {
  if (!validateForm()) return;
  const auto defaults = platform::UserDefaults::standard();
  // Read once and carried along, so the session is used at the address that issued it even if the
  // setting changes meanwhile.
  const std::string url = defaults->getString(bank_developer::kServerURLKey).value_or("");
  auto request = std::make_shared<LogonReqVO>();
  request->userID = userNameTF_->text().toStdString();
  request->password = passwordTF_->text().toStdString();
  request->encryptStr = defaults->getString(bank_developer::kLogonKeyKey).value_or("");
  // Copied now because the request is moved into the worker below.
  const std::string traderID = *request->userID;
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = this->alive();
  platform::dispatch::globalQueue().async([this, alive, url, traderID, request = std::move(request)] {
    TradeKit_Answer answer;
    try {
      // Built inside the try, so an exception from the constructor ends as Failed just like one
      // from the exchange.
      HttpTrade channel(url);
      // A positive return code is the session.
      answer = TradeKit_sendAndSort(channel, request, [](std::int64_t code) { return code >= 1; });
    } catch (const std::exception& failure) {
      answer.outcome = TradeKit_Outcome::Failed;
      answer.message = failure.what();
    }
    platform::dispatch::mainQueue().async([this, alive, url, traderID, answer] {
      const auto held = alive.lock();
      if (!held || !*held) return;
      // Comes before the outcomes are told apart, so the indicator goes away for each of them.
      hideActivityIndicatorView();
      switch (answer.outcome) {
        // The accepted code doubles as the session number.
        case TradeKit_Outcome::Accepted: loggedOn(traderID, answer.code, url); break;
        case TradeKit_Outcome::Refused:
          VLOG_INFO("logonResponseVO retCode=%lld", static_cast<long long>(answer.code));
          QV_Bank_showAlert(QString::fromStdString(answer.message));
          break;
        case TradeKit_Outcome::Failed: VLOG_INFO("logonResponseVO error=%s", answer.message.c_str()); break;
        case TradeKit_Outcome::Dropped: break;
      }
    });
  });
}

void QV_BankLogonVC::loggedOn(const std::string& traderID, std::int64_t sessionID, const std::string& url) {
  // The session itself is never logged.
  VLOG_INFO("logonResponseVO logged on");
  TraderVO trader;
  trader.marketID = std::string("test");
  trader.traderID = traderID;
  // The record carries the session as text, and the entry's set-up turns it back into a number: 42
  // travels as "42".
  trader.sessionID = TradeKit_decimal(sessionID);
  // Key 0 is the funds-in tab, and no bridge is passed. The answer may be the funds-password
  // set-up screen instead, or nullptr, in which case nothing is pushed.
  auto screen = QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader, url, 0, nullptr);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
