/*
 * Replaces the trading password of the current account through a form of three masked fields.
 * confirmButton checks the texts, sends one request over channel_ and returns; the outcome comes
 * back in didReceiveResponseVO or didFailWithError. The activity indicator is put up after the
 * send, and both callbacks take it down first. Only a reply that reports the change leads back to
 * the root screen, once the user has closed the success alert.
 */
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderPasswordVC.h"

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

TradeManager_ChangeTraderPasswordVC::TradeManager_ChangeTraderPasswordVC() = default;
TradeManager_ChangeTraderPasswordVC::~TradeManager_ChangeTraderPasswordVC() = default;

void TradeManager_ChangeTraderPasswordVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("changePasswordBackground"));
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, platform::ui::Screen::height());
  // Each field is a child of root and goes away with it; the QPointer members only observe the
  // fields and turn null then.
  auto field = [&](const char* name, const char* placeholderKey, int top) {
    auto* f = new platform::ui::TextField(root);
    f->setObjectName(QString::fromLatin1(name));
    f->setSecureTextEntry(true);
    f->setBorderStyle(platform::ui::TextField::BorderStyle::RoundedRect);
    f->setPlaceholder(bundleText(placeholderKey));
    f->setGeometry(20, top, width - 40, 44);
    return f;
  };
  // The tops step by 54, a height of 44 plus a gap of 10. The last field ends at 128 + 44 = 172,
  // so the button at 196 keeps 24 clear.
  originalPasswordTextField_ = field("originalPasswordTextField", "originalPasswordPlaceholder", 20);
  setNewPasswordTextField_ = field("setNewPasswordTextField", "newPasswordPlaceholder", 74);
  confirmNewPasswordTextField_ = field("confirmNewPasswordTextField", "confirmPasswordPlaceholder", 128);
  auto* confirm = new platform::ui::Button(bundleText("confirmChangePassword"), root, platform::ui::Button::Type::Custom);
  confirm->setObjectName(QStringLiteral("confirmButton"));
  confirm->setBackgroundColor(QColor(0, 122, 255));
  confirm->setCornerRadius(4);
  confirm->setGeometry(20, 196, width - 40, 44);
  confirm->addAction([this](platform::ui::Button&) { confirmButton(); });
  platform::ui::setFormReturnButton(root, confirm);
  setView(root);
}

void TradeManager_ChangeTraderPasswordVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  setNavigationItemTitle(QStringLiteral("修改交易密码"));
  auto* tap = new platform::ui::TapGestureRecognizer(view());
  tap->setObjectName(QStringLiteral("endsEditingOnTap"));
  QWidget* background = view();
  // Takes a touch only when it lands on the bare background. Without this test a tap on a field
  // would also count and end the editing it had just begun.
  tap->setShouldReceiveTouch([background](QWidget* touched, QPointF) { return touched == background; });
  tap->addAction([this](platform::ui::GestureRecognizer&) { touchesBegan(); });
}

void TradeManager_ChangeTraderPasswordVC::touchesBegan() {
  originalPasswordTextField_->resignFirstResponder();
  setNewPasswordTextField_->resignFirstResponder();
  confirmNewPasswordTextField_->resignFirstResponder();
}

// The empty tests run before the comparison, so "a", "b" and an empty confirmation give
// "txConfirmPasswordIsNil", not the mismatch key. The result points to a string literal and stays
// valid after the call.
std::optional<const char*> TradeManager_ChangeTraderPasswordVC::validationKey(const QString& original,
                                                                             const QString& newPassword,
                                                                             const QString& confirmation) {
  if (original.isEmpty()) return "txPasswordIsNil";
  if (newPassword.isEmpty()) return "txNewPasswordIsNil";
  if (confirmation.isEmpty()) return "txConfirmPasswordIsNil";
  if (newPassword != confirmation) return "txConfirmPasswordError";
  return std::nullopt;
}

void TradeManager_ChangeTraderPasswordVC::confirmButton() {
  touchesBegan();
  if (const auto key = validationKey(originalPasswordTextField_->text(), setNewPasswordTextField_->text(),
                                     confirmNewPasswordTextField_->text())) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(appText("promptInfo"), bundleText(*key));
    alert->addAction(appText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    return;
  }
  const auto trader = TradeManager_MemoryData::GetInstance()->currentTraderInfo();
  auto request = std::make_shared<ChangePwdReqVO>();
  request->userID = trader.traderID;
  request->oldPassword = originalPasswordTextField_->text().toStdString();
  // validationKey has passed by now, so the confirmation equals the new password and either field
  // would serve.
  request->n_Password = confirmNewPasswordTextField_->text().toStdString();
  request->sessionID = trader.sessionID;
  // A missing and an empty address are treated alike. The return comes before the indicator is
  // shown, so nothing has to be hidden.
  if (!trader.entranceTradeServerURL || trader.entranceTradeServerURL->empty()) {
    TradeManager_SystemTools::processNSError(nullptr, HttpTrade::errorTextForCode(4));
    return;
  }
  // Held in a member because the reply comes after this function has returned; a further confirm
  // replaces the channel with a new one.
  channel_ = std::make_shared<HttpTrade>(trader.entranceTradeServerURL);
  channel_->sendAsynchronousRequestVO(request, this);
  showActivityIndicatorView();
}

void TradeManager_ChangeTraderPasswordVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // A null response or one of another type makes the cast yield null, and a default result then
  // stands in, so the code below needs no null tests.
  const auto* reply = dynamic_cast<const ChangePwdRepVO*>(response.get());
  const ChangePasswordResponseResultVO result =
      reply && reply->result ? *reply->result : ChangePasswordResponseResultVO();
  if (!result.isChanged()) {
    // A refusal, or a reply without a return code, which confirms nothing.
    std::string message = result.retMessage().value_or(std::string());
    // Covers both a missing and an empty message, so the user is shown the general text of code 0
    // instead of a blank.
    if (message.empty()) message = HttpTrade::errorTextForCode(0);
    TradeManager_SystemTools::processErrorResponse(response.get(), result.retCode(), message);
    return;
  }
  auto alert = platform::ui::AlertController::alertControllerWithTitle(appText("promptInfo"), QStringLiteral("修改成功"));
  // The alert can outlive this controller, so its action touches this only after the weak pointer
  // locks. The controller must be owned by a shared_ptr, or the lock fails and the pop is skipped.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  alert->addAction(appText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, weak] {
    if (!weak.lock()) return;
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// The error code picks the text, which goes both to the log and to the user.
void TradeManager_ChangeTraderPasswordVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  const std::string text = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", "TradeManager_ChangeTraderPasswordVC", text.c_str());
  TradeManager_SystemTools::processNSError(&error, text);
}
