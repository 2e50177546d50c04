/*
 * Runs the form that changes the funds password, shared by a set-up screen and a change screen.
 * submit checks the form, builds the request from the fields and the virtual currentPassword, and
 * hands it over with one callback for acceptance and one for an unknown outcome. The subclasses
 * differ through that method, forgetHeldPassword and afterUnknownOutcome. oldPasswordTF_ is null
 * on the set-up screen, so shared code tests it before use.
 */
#include "QV_Bank/Controller/Bank/QV_BankPasswordVC.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "util/Views/FormScreenSupport.h"

namespace {

// One key serves both the in-flight test and the send; with two different ones a second submit
// would not be held back.
constexpr const char* kBankPasswordKey = "change_funds_password";

// Overwrites a held secret before letting it go.
void bankForget(std::string& secret) {
  // The fill comes first because clear() alone changes the length and may leave the characters in
  // the buffer.
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

QV_BankPasswordVC::QV_BankPasswordVC(bool setUp)
    : setUp_(setUp), exchanger_(std::weak_ptr<TradeKit_ModuleState>(state())) {}

QV_BankPasswordVC::~QV_BankPasswordVC() = default;

bool QV_BankPasswordVC::validatePassword(const QString& text) {
  // \A and \z bind the whole text; `$` would also accept a line break at the end. "abc123" passes,
  // while "abc12" is too short and "abc_123" has a character outside the set.
  static const QRegularExpression rule(QStringLiteral("\\A[a-zA-Z0-9]{6,32}\\z"));
  return rule.match(text).hasMatch();
}

// Reads the field of the change screen. The set-up screen has no such field and overrides this
// with the password it holds.
std::string QV_BankPasswordVC::currentPassword() const {
  return oldPasswordTF_ ? oldPasswordTF_->text().toStdString() : std::string();
}

void QV_BankPasswordVC::loadView() {
  using namespace platform::ui;
  auto* root = QV_Bank_rootView(screenName());
  if (!setUp_) {
    QV_Bank_caption(root, "QV_Bank_oldPassword");
    oldPasswordTF_ = QV_Bank_field(root, "oldPasswordTF", true);
  }
  QV_Bank_caption(root, "QV_Bank_newPassword");
  passwordTF_ = QV_Bank_field(root, "passwordTF", true);
  QV_Bank_caption(root, "QV_Bank_surePassword");
  surePasswordTF_ = QV_Bank_field(root, "surePasswordTF", true);
  for (TextField* field : {oldPasswordTF_, passwordTF_, surePasswordTF_})
    if (field) field->setPlaceholder(QV_Bank_text("QV_Bank_passwordPlaceholder"));
  submitBtn_ = QV_Bank_button(root, "submitBtn", "QV_Bank_submitButton", true);
  submitBtn_->addAction([this](Button&) { submit(); });
  setFormReturnButton(root, submitBtn_);
  setView(root);
}

void QV_BankPasswordVC::viewDidLoad() {
  QV_BankBaseVC::viewDidLoad();
  setLogoTitle(QV_Bank_text("QV_Bank_setfundspasswordTitle"));
  for (platform::ui::TextField* field : {oldPasswordTF_, passwordTF_, surePasswordTF_}) {
    if (!field) continue;
    field->addAction(platform::ui::TextFieldEvent::EditingDidBegin,
                     [this](platform::ui::TextField& f) { adaptKeyboardHeightByTextField(&f); });
  }
  FormScreenSupport::onBackgroundTap(view(), [this] { hiddenKeyBoardAction(); });
  addToolbarToKeyboard();
}

void QV_BankPasswordVC::viewDidLayoutSubviews() {
  QV_BankBaseVC::viewDidLayoutSubviews();
  if (!view() || !passwordTF_) return;
  const int width = view()->width();
  int top = 15;
  const auto row = [&](const char* caption, QWidget* field) {
    // A missing field returns before `top` moves on, so the set-up screen's first row still starts
    // at 15 and leaves no gap.
    if (!field) return;
    QV_Bank_placeRow(view(), caption, field, top);
    top += kQV_Bank_RowHeight + 10;
  };
  row("QV_Bank_oldPassword", oldPasswordTF_);
  row("QV_Bank_newPassword", passwordTF_);
  row("QV_Bank_surePassword", surePasswordTF_);
  submitBtn_->setGeometry(15, top + 10, width - 30, 40);
}

void QV_BankPasswordVC::hiddenKeyBoardAction() {
  for (platform::ui::TextField* field : {passwordTF_, surePasswordTF_, oldPasswordTF_})
    if (field) field->resignFirstResponder();
  FormScreenSupport::recoverViewFrame();
}

bool QV_BankPasswordVC::validateForm() {
  const QString password = passwordTF_->text();
  QStringList problems;
  // The checks are independent and their messages add up: an empty new password with "abc" as its
  // repeat gives all three. The current password is only tested for being empty; whether it is
  // right is for the server to say.
  if (password.isEmpty() || (oldPasswordTF_ && oldPasswordTF_->text().isEmpty()))
    problems << QV_Bank_text("QV_Bank_tx_password_nil");
  if (password != surePasswordTF_->text()) problems << QV_Bank_text("QV_Bank_tx_password_sure_error");
  if (!validatePassword(password)) problems << QV_Bank_text("QV_Bank_txPasswordError");
  if (problems.isEmpty()) return true;
  QV_Bank_showAlert(problems.join(QLatin1Char('\n')));
  return false;
}

void QV_BankPasswordVC::submit() {
  hiddenKeyBoardAction();
  const auto current = state();
  // validateForm stands last because it can raise an alert, which should not appear while an
  // earlier change is still under way.
  if (!current || exchanger_.isInFlight(kBankPasswordKey) || !validateForm()) return;
  auto request = std::make_shared<QV_BankChangeFundsPasswordRequestVO>();
  fillSession(*request);
  request->fundsPassword_old = currentPassword();
  request->fundsPassword_new = passwordTF_->text().toStdString();
  TradeKit_ChangeActions actions;
  actions.screen = setUp_ ? "QV_BankFirstSetFundsPasswordVC" : "QV_BankFundsPasswordVC";
  actions.errors = &QV_BankTools::tool();
  actions.state = current;
  actions.accepted = [this](const TradeKit_ChangeResult&) { passwordChanged(); };
  // The fields are emptied before afterUnknownOutcome, whose query may end in passwordChanged and
  // close the screen.
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    emptyFields();
    QV_Bank_showAlert(QV_Bank_text("QV_Bank_passwordUnknown"));
    afterUnknownOutcome();
  };
  TradeKit_sendChange<QV_BankChangeFundsPasswordResponseVO>(*this, alive(), exchanger_, kBankPasswordKey,
                                                            std::move(request), nullptr, std::move(actions));
}

void QV_BankPasswordVC::emptyFields() {
  for (platform::ui::TextField* field : {oldPasswordTF_, passwordTF_, surePasswordTF_})
    if (field) field->setText(QString());
}

// Reached from an accepted change and, on the set-up screen, from the query after an unknown
// outcome that finds the password in force.
void QV_BankPasswordVC::passwordChanged() {
  emptyFields();
  forgetHeldPassword();
  std::weak_ptr<bool> alive = this->alive();
  // The alert can outlast the screen, so its button tests the flag before touching `this`.
  QV_Bank_showAlert(QV_Bank_text("QV_Bank_setFundsPassword_ok"), [this, alive] {
    const auto held = alive.lock();
    if (!held || !*held) return;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
  });
}

void QV_BankFirstSetFundsPasswordVC::setOldpassword(std::string password) {
  // Overwritten first, since the move assignment may release the old buffer with its characters
  // still in it.
  bankForget(oldpassword_);
  oldpassword_ = std::move(password);
}

void QV_BankFirstSetFundsPasswordVC::forgetHeldPassword() { bankForget(oldpassword_); }

// A screen that is merely covered also disappears but still has its navigation controller. It
// keeps the password then, as a later submit sends it.
void QV_BankFirstSetFundsPasswordVC::viewDidDisappear(bool animated) {
  QV_BankPasswordVC::viewDidDisappear(animated);
  // Closed: off its navigation stack.
  if (!navigationController()) forgetHeldPassword();
}

void QV_BankFirstSetFundsPasswordVC::afterUnknownOutcome() {
  const auto current = state();
  if (!current) return;
  auto request = std::make_shared<QV_BankVerifyMoneyPwdRequestVO>();
  fillSession(*request);
  sendQuery<QV_BankVerifyMoneyPwdResponseVO>(
      std::move(request), true, [this](const TradeKit_Exchange<QV_BankVerifyMoneyPwdResponseVO>& answer) {
        // If this query fails as well, the screen stays open with the password it already held.
        if (!answer.accepted() || !answer.reply->result) return;
        // A first password is still wanted, so the change did not take effect; the password given
        // now replaces the held one for the next submit.
        if (answer.reply->result->mustSetPassword())
          setOldpassword(answer.reply->result->password.value_or(""));
        else
          passwordChanged();  // the new password is in force
      });
}
