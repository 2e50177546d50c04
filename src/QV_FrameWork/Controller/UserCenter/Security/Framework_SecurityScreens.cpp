/*
 * Runs the account security screens of the user centre: a list that leads to a password form and
 * to a security-question form. Each screen sends a request with itself as receiver, shows a busy
 * indicator, and continues in didReceiveResponseVO or didFailWithError, which hide the indicator
 * first. Replies are told apart by their dynamic type, since one screen can wait for more than one
 * kind. A "checkuser" reply decides how the question form opens and how a forgotten password is
 * recovered. The question form has two steps, and replacementStep_ decides which of its buttons
 * may send.
 */
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"

#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <utility>

#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/Controller/Logon/Framework_RecoveryVC.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TextField;

// ---- input rules ------------------------------------------------------------

namespace usercenter {

// Returns the text key of the first rule that fails, or nothing when the form may be sent. Empty
// fields are reported before the rule check, and that before the comparison, so a new password
// that is both invalid and different from its confirmation gives "txPasswordError". The old
// password is only checked for being empty.
std::optional<std::string> passwordFormError(std::string_view oldPassword, std::string_view newPassword,
                                             std::string_view confirmation) {
  if (oldPassword.empty()) return "txOrdPasswordIsNil";
  if (newPassword.empty()) return "txNewPasswordIsNil";
  if (confirmation.empty()) return "txConfirmPasswordIsNil";
  if (!framework_account::validatePassword(newPassword)) return "txPasswordError";
  if (confirmation != newPassword) return "txConfirmPasswordError";
  return std::nullopt;
}

}  // namespace usercenter

namespace {

using framework_account::logonUser;

std::string utf8(const QString& text) { return text.toStdString(); }

TextField* makeField(QWidget* parent, const char* name, const QString& placeholder, bool secure = false) {
  auto* field = new TextField(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setPlaceholder(placeholder);
  field->setSecureTextEntry(secure);
  field->setFixedHeight(40);
  return field;
}

Button* makeButton(QWidget* parent, const char* name, const QString& title) {
  auto* button = new Button(title, parent, Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setBackgroundColor(QColor(70, 145, 238));
  button->setTitleColor(Qt::white);
  button->setCornerRadius(4);
  button->setFixedHeight(44);
  return button;
}

// Sends on the user-and-market channel with `screen` as receiver, then shows
// its busy indicator.
template <class Screen>
void send(Screen& screen, std::shared_ptr<RequestVO> request) {
  // The indicator appears only when the send reports success. It is taken down by the reply and
  // failure handlers, so showing it after a send that did not start could leave it up.
  if (framework_account::sendToUserMarket(std::move(request), screen)) screen.showActivityIndicatorView();
}

// "checkuser" for the logged-on user.
template <class Screen>
void sendCheckUser(Screen& screen) {
  auto request = std::make_shared<Framework_FindPasswordTypeRequestVO>();
  // Without a logged-on user the request still goes out, with userID as the request object was
  // created.
  if (const auto user = logonUser()) request->userID = user->userID;
  send(screen, std::move(request));
}

using Way = Framework_FindPasswordTypeResponseVO::Way;

// The way a "checkuser" reply names (by phone or by questions); a refusal is
// shown, and any other type gives nothing.
std::optional<Way> chosenWay(const ResponseVO* response) {
  // The cast gives null for a null response as well as for another reply type, so callers may pass
  // either.
  const auto* reply = dynamic_cast<const Framework_FindPasswordTypeResponseVO*>(response);
  if (!reply) return std::nullopt;
  const Way way = reply->way();
  if (way == Way::Refused) framework_account::showRefusal(*reply);
  // A refusal ends here too, after its message. Callers therefore see only the two usable ways or
  // nothing.
  if (way != Way::ByPhone && way != Way::ByQuestions) return std::nullopt;
  return way;
}

// The user's two questions from an accepted "checkuser" reply.
std::pair<std::string, std::string> questionsOf(const ResponseVO& response) {
  // Call this only after chosenWay has returned ByQuestions for the same response: the cast relies
  // on that type check, and `result` is read without a test. A missing question becomes an empty
  // string.
  const auto& result = static_cast<const Framework_FindPasswordTypeResponseVO&>(response).result;
  return {result->q1.value_or(""), result->q2.value_or("")};
}

}  // namespace

// ---- security settings list --------------------------------------------------

Framework_SecuritySettingsTableViewVC::Framework_SecuritySettingsTableViewVC() = default;
Framework_SecuritySettingsTableViewVC::~Framework_SecuritySettingsTableViewVC() = default;

void Framework_SecuritySettingsTableViewVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("SecuritySetting"));
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  tableView_ = new TableView(view(), TableView::Style::Grouped);
  tableView_->setDataSource(this);
  // Data source and delegate are set before the reload below, which is what makes the table ask
  // for its rows.
  tableView_->setDelegate(this);
  layout->addWidget(tableView_);
  tableView_->reloadData();
}

TableViewCell* Framework_SecuritySettingsTableViewVC::cellForRowAtIndexPath(TableView& table, IndexPath ip) {
  // Each of the two kinds of row has its own reuse identifier. Label and arrow are still set on
  // every call, so new and reused cells take the same path.
  const QString identifier = ip.row == 0 ? QStringLiteral("ModifyPassword") : QStringLiteral("ModifyProtectionQuestions");
  TableViewCell* cell = table.dequeueReusableCell(identifier);
  if (!cell) cell = new TableViewCell(identifier);
  cell->textLabel()->setText(usercenter::text(ip.row == 0 ? "ChangeMarvolenPassword" : "ModifyProtectionQuestions"));
  cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
  return cell;
}

void Framework_SecuritySettingsTableViewVC::didSelectRowAtIndexPath(TableView& table, IndexPath ip) {
  table.deselectRow(ip, true);
  // Rows after the second give an empty identifier, which performRowAction ignores.
  performRowAction(ip.row == 0 ? "ModifyPassword" : ip.row == 1 ? "ModifyProtectionQuestions" : "");
}

// The password form opens at once. The question form cannot, because it must first know whether
// the user already has questions; getUserType asks, and didReceiveResponseVO pushes the form when
// the answer comes.
void Framework_SecuritySettingsTableViewVC::performRowAction(const std::string& identifier) {
  if (identifier == "ModifyPassword") {
    auto screen = platform::ui::Storyboard(usercenter::kStoryboard)
                      .instantiateViewControllerWithIdentifier("Framework_ModifyPasswordVC");
    if (screen && navigationController()) navigationController()->pushViewController(std::move(screen), true);
  } else if (identifier == "ModifyProtectionQuestions") {
    getUserType();
  }
}

void Framework_SecuritySettingsTableViewVC::getUserType() { sendCheckUser(*this); }

void Framework_SecuritySettingsTableViewVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  // Hidden before anything else, because the paths below return early and would otherwise leave
  // the indicator running.
  hideActivityIndicatorView();
  const auto way = chosenWay(response.get());
  if (!way) return;
  auto form = platform::ui::Storyboard(usercenter::kStoryboard)
                  .instantiate<Framework_ModifyProtectionQuestionsVC>("Framework_ModifyProtectionQuestionsVC");
  if (!form || !navigationController()) return;
  // These fields must be filled before the push, since the form reads them once, in initView, when
  // its view loads. By phone means the user sets questions for the first time; by questions means
  // the old ones are shown and have to be answered.
  form->isFirstSetQuestion = *way == Way::ByPhone;
  if (*way == Way::ByQuestions) std::tie(form->question1, form->question2) = questionsOf(*response);
  // The form is moved into the navigation controller, so `form` must not be used after this line.
  navigationController()->pushViewController(std::move(form), true);
}

void Framework_SecuritySettingsTableViewVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  framework_account::reportExchangeFailure("Framework_SecuritySettingsTableViewVC", error);
}

// ---- password change ----------------------------------------------------------

Framework_ModifyPasswordVC::Framework_ModifyPasswordVC() = default;
Framework_ModifyPasswordVC::~Framework_ModifyPasswordVC() = default;

void Framework_ModifyPasswordVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  initView();
}

void Framework_ModifyPasswordVC::initView() {
  setNavigationItemTitle(usercenter::text("ChangeMarvolenPassword"));
  QWidget* root = view();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(15, 20, 15, 20);
  layout->setSpacing(12);
  originalPasswordTextField_ =
      makeField(root, "originalPasswordTextField", usercenter::text("originalPasswordPlaceholder"), true);
  setNewPasswordTextField_ = makeField(root, "setNewPasswordTextField", usercenter::text("newPasswordPlaceholder"), true);
  confirmNewPasswordTextField_ =
      makeField(root, "confirmNewPasswordTextField", usercenter::text("confirmPasswordPlaceholder"), true);
  confirmButton_ = makeButton(root, "confirmButton", usercenter::text("confirmButtonTitile"));
  auto* forgot = new Button(usercenter::text("forgetPassword"), root, Button::Type::System);
  forgot->setObjectName(QStringLiteral("findPasswordButton"));
  // The casts give the list a single element type, as it mixes fields and buttons. Its order is
  // the order on screen.
  for (QWidget* w : {static_cast<QWidget*>(originalPasswordTextField_.data()),
                     static_cast<QWidget*>(setNewPasswordTextField_.data()),
                     static_cast<QWidget*>(confirmNewPasswordTextField_.data()),
                     static_cast<QWidget*>(confirmButton_.data()), static_cast<QWidget*>(forgot)})
    layout->addWidget(w);
  layout->addStretch();

  confirmButton_->addAction([this](Button&) { confirmButton(); });
  platform::ui::setFormReturnButton(root, confirmButton_);
  forgot->addAction([this](Button&) { findPasswordButton(); });
  FormScreenSupport::onBackgroundTap(root, [this] { tapGesture(); });
  addToolbarToKeyboard();
  // With this screen as delegate, textFieldDidBeginEditing is called for each of the three fields
  // and can adapt the form to the keyboard.
  originalPasswordTextField_->setDelegate(this);
  setNewPasswordTextField_->setDelegate(this);
  confirmNewPasswordTextField_->setDelegate(this);
}

void Framework_ModifyPasswordVC::textFieldDidBeginEditing(TextField& field) { adaptKeyboardHeightByTextField(&field); }

void Framework_ModifyPasswordVC::tapGesture() {
  // The tap does not tell which field is being edited, so all three give up the focus before the
  // frame is put back.
  originalPasswordTextField_->resignFirstResponder();
  setNewPasswordTextField_->resignFirstResponder();
  confirmNewPasswordTextField_->resignFirstResponder();
  recoverViewFrame();
}

void Framework_ModifyPasswordVC::presentUIAlertController(const QString& message) {
  framework_account::presentPrompt(this, message);
}

// Shows one message at most, for the first rule that fails, and returns true only when
// passwordFormError finds nothing.
bool Framework_ModifyPasswordVC::validateForm() {
  const auto error = usercenter::passwordFormError(utf8(originalPasswordTextField_->text()),
                                                   utf8(setNewPasswordTextField_->text()),
                                                   utf8(confirmNewPasswordTextField_->text()));
  if (error) presentUIAlertController(usercenter::text(*error));
  return !error;
}

void Framework_ModifyPasswordVC::confirmButton() {
  if (!validateForm()) return;
  auto request = std::make_shared<Orvane_ChangeMarvolenPasswordRequestVO>();
  if (const auto user = logonUser()) {
    // This request calls the field pindCode, while the question requests below use pinsCode; both
    // take the user's pinsCode. Without a logged-on user neither this nor the session is filled
    // in.
    request->pindCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->oldPassword = utf8(originalPasswordTextField_->text());
  // The confirmation is not sent. It serves only the comparison in validateForm.
  request->userNewPassword = utf8(setNewPasswordTextField_->text());
  send(*this, std::move(request));
}

// The reply arrives in the same didReceiveResponseVO as that of a password change, which sorts the
// two by type.
void Framework_ModifyPasswordVC::findPasswordButton() { sendCheckUser(*this); }

void Framework_ModifyPasswordVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // Needed before openRecovery, which takes a reference and so cannot be given a null response.
  if (!response) return;
  if (auto* changed = dynamic_cast<Orvane_ChangeMarvolenPasswordResponseVO*>(response.get())) {
    // After a refused change the form stays as it is, so the user can correct the fields and
    // confirm again.
    if (!framework_account::acceptedChange(*changed)) return;
    // The session stays usable until the button is pressed; the button ends
    // it, so Esc leaves the notice up.
    QPointer<Framework_ModifyPasswordVC> self(this);
    // The handler runs later, when the button is pressed. It holds a QPointer rather than `this`,
    // so it passes null instead of a dangling pointer if the screen has been destroyed by then.
    framework_account::presentPrompt(
        this, usercenter::text("changePasswordSuccess"),
        [self] { usercenter::endSessionAndReturnToWelcome(self.data()); }, platform::ui::AlertActionRole::Committing);
    // A password reply ends here in any case and never goes on to openRecovery.
    return;
  }
  openRecovery(*response);
}

void Framework_ModifyPasswordVC::openRecovery(const ResponseVO& response) {
  const auto way = chosenWay(&response);
  if (!way) return;
  auto recovery = platform::ui::Storyboard(usercenter::kLogonStoryboard)
                      .instantiate<Framework_BackPwdWithPhoneOrQuestionVC>("Framework_BackPwdWithPhoneOrQuestionVC");
  if (!recovery || !navigationController()) return;
  // The way is chosen already: by phone, or by the questions shown here.
  recovery->setIsNewUser(*way == Way::ByQuestions);
  if (*way == Way::ByQuestions) {
    // The question fields are filled before the push, so the view has to be loaded now for them to
    // exist. On the way by phone there is nothing to fill in, and the load is left to the push.
    recovery->loadViewIfNeeded();
    const auto [q1, q2] = questionsOf(response);
    if (auto* field = recovery->question1TF()) field->setText(QString::fromStdString(q1));
    if (auto* field = recovery->question2TF()) field->setText(QString::fromStdString(q2));
  }
  navigationController()->pushViewController(std::move(recovery), true);
}

void Framework_ModifyPasswordVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  framework_account::reportExchangeFailure("Framework_ModifyPasswordVC", error);
}

// ---- security questions ---------------------------------------------------------

Framework_ModifyProtectionQuestionsVC::Framework_ModifyProtectionQuestionsVC() = default;
Framework_ModifyProtectionQuestionsVC::~Framework_ModifyProtectionQuestionsVC() = default;

void Framework_ModifyProtectionQuestionsVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("ModifyProtectionQuestions"));
  initView();
  addToolbarToKeyboard();
  // attach takes references to the two new-question fields, which initView creates, so it has to
  // come after that call.
  questionPicker_.attach(*reset_question1_, *reset_question2_);
}

// Stacks three blocks in one scroll view: the old questions with their answers, the verify button,
// and the new questions. Each block is a widget of its own so that a step can show or hide it as a
// whole. A first-time user starts with the new questions; anyone else starts with the first two
// blocks and gets the third from enterReplacementStep.
void Framework_ModifyProtectionQuestionsVC::initView() {
  auto* frame = new QVBoxLayout(view());
  frame->setContentsMargins(0, 0, 0, 0);
  scrollView_ = new platform::ui::ScrollView(view());
  scrollView_->setObjectName(QStringLiteral("questionsScrollView"));
  frame->addWidget(scrollView_);
  QWidget* root = scrollView_->contentView();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(15, 10, 15, 10);
  layout->setSpacing(8);

  auto* heading = new platform::ui::Label(usercenter::text("questionViewTitle"), root);
  heading->setObjectName(QStringLiteral("questionViewTitle"));
  layout->addWidget(heading);

  oldPWDView_ = new QWidget(root);
  auto* oldLayout = new QVBoxLayout(oldPWDView_);
  oldLayout->setContentsMargins(0, 0, 0, 0);
  oldQuestion1_ = makeField(oldPWDView_, "oldQuestion1", {});
  old_anwser1_ = makeField(oldPWDView_, "old_anwser1", usercenter::text("answerPlaceholder"));
  oldQuestion2_ = makeField(oldPWDView_, "oldQuestion2", {});
  old_anwser2_ = makeField(oldPWDView_, "old_anwser2", usercenter::text("answerPlaceholder"));
  // The old questions are shown for reading only; the user types just the answers.
  oldQuestion1_->setEnabled(false);
  oldQuestion2_->setEnabled(false);
  for (TextField* f : {oldQuestion1_.data(), old_anwser1_.data(), oldQuestion2_.data(), old_anwser2_.data()})
    oldLayout->addWidget(f);
  layout->addWidget(oldPWDView_);

  verifyBtnView_ = new QWidget(root);
  auto* verifyLayout = new QVBoxLayout(verifyBtnView_);
  auto* verify = makeButton(verifyBtnView_, "verifyButton", usercenter::text("verifyAnswers"));
  verify->addAction([this](Button&) { verifyBtnClick(); });
  platform::ui::setFormReturnButton(oldPWDView_, verify);
  verifyLayout->addWidget(verify);
  layout->addWidget(verifyBtnView_);

  setPQView_ = new QWidget(root);
  auto* newLayout = new QVBoxLayout(setPQView_);
  newLayout->setContentsMargins(0, 0, 0, 0);
  reset_question1_ = makeField(setPQView_, "reset_question1", usercenter::text("chooseQuestion"));
  // The two question tags mark the fields that the picker fills. textFieldShouldChangeCharacters
  // refuses typing in them, and textFieldDidEndEditing copies the chosen question in.
  reset_question1_->setTag(kQuestion1Tag);
  reset_anwser1_ = makeField(setPQView_, "reset_anwser1", usercenter::text("answerPlaceholder"));
  reset_question2_ = makeField(setPQView_, "reset_question2", usercenter::text("chooseQuestion"));
  reset_question2_->setTag(kQuestion2Tag);
  reset_anwser2_ = makeField(setPQView_, "reset_anwser2", usercenter::text("answerPlaceholder"));
  for (TextField* f : {reset_question1_.data(), reset_anwser1_.data(), reset_question2_.data(), reset_anwser2_.data()})
    newLayout->addWidget(f);
  setPQBtn_ = makeButton(setPQView_, "setPQBtn", usercenter::text("confirmButtonTitile"));
  setPQBtn_->addAction([this](Button&) { confirmBtnClick(); });
  platform::ui::setFormReturnButton(setPQView_, setPQBtn_);
  newLayout->addWidget(setPQBtn_);
  layout->addWidget(setPQView_);
  layout->addStretch();

  // The two old-question fields are left out: they are disabled and never start editing.
  for (TextField* f : {old_anwser1_.data(), old_anwser2_.data(), reset_question1_.data(), reset_question2_.data(),
                       reset_anwser1_.data(), reset_anwser2_.data()})
    f->setDelegate(this);

  // Read once, here. Setting isFirstSetQuestion, question1 or question2 after the view has loaded
  // does not change what is shown.
  if (isFirstSetQuestion) {
    oldPWDView_->hide();
    verifyBtnView_->hide();
    replacementStep_ = true;
  } else {
    oldQuestion1_->setText(QString::fromStdString(question1));
    oldQuestion2_->setText(QString::fromStdString(question2));
    setPQView_->hide();
    replacementStep_ = false;
    scrollView_->setScrollEnabled(false);  // until the old answers are verified
  }
  // Called after the blocks are hidden, because a Qt layout leaves hidden widgets out of its size
  // hint.
  updateContentHeight();
  // A touch on the form's background ends editing.
  FormScreenSupport::onBackgroundTap(view(), [this] { platform::ui::endEditingIn(view()); });
}

void Framework_ModifyProtectionQuestionsVC::updateContentHeight() {
  QWidget* content = scrollView_->contentView();
  const int needed = content->layout() ? content->layout()->sizeHint().height() : 0;
  const bool narrow = platform::ui::Screen::width() <= 320;
  // On screens up to 320 points wide the content is at least kNarrowContentHeight high, and higher
  // if the layout needs it. On a 375-point screen it is exactly the height the layout asks for.
  scrollView_->setContentSize(
      QSizeF(platform::ui::Screen::width(), narrow ? std::max(needed, kNarrowContentHeight) : needed));
}

void Framework_ModifyProtectionQuestionsVC::presentUIAlertController(const QString& message) {
  framework_account::presentPrompt(this, message);
}

void Framework_ModifyProtectionQuestionsVC::verifyBtnClick() {
  // Once the old answers are accepted, a further verify does nothing, even if it is triggered
  // without the hidden button being pressed.
  if (replacementStep_) return;
  // An empty answer only moves the focus to its field, without a message. Both fields are tested
  // for being empty before either is tested against the answer rule, so a bad first answer is not
  // reported while the second is still missing.
  if (old_anwser1_->text().isEmpty()) {
    old_anwser1_->becomeFirstResponder();
    return;
  }
  if (old_anwser2_->text().isEmpty()) {
    old_anwser2_->becomeFirstResponder();
    return;
  }
  if (!framework_account::validateAnswer(utf8(old_anwser1_->text()))) {
    presentUIAlertController(usercenter::text("answer1_error"));
    return;
  }
  if (!framework_account::validateAnswer(utf8(old_anwser2_->text()))) {
    presentUIAlertController(usercenter::text("answer2_error"));
    return;
  }
  auto request = std::make_shared<Framework_VerifyOldSecretQuestionRequestVO>();
  if (const auto user = logonUser()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  // The screen cannot judge the answers itself. They go out with the request, and only an accepted
  // reply opens the replacement step.
  request->oldA1 = utf8(old_anwser1_->text());
  request->oldA2 = utf8(old_anwser2_->text());
  send(*this, std::move(request));
}

bool Framework_ModifyProtectionQuestionsVC::validateForm() {
  const auto check =
      framework_account::checkQuestions(*reset_question1_, *reset_anwser1_, *reset_question2_, *reset_anwser2_);
  // `passed` decides the result and `failure` only picks the message, so a check that fails
  // without a key keeps the form open with no prompt.
  if (check.failure) presentUIAlertController(usercenter::text(check.failure));
  return check.passed;
}

void Framework_ModifyProtectionQuestionsVC::confirmBtnClick() {
  // Sends nothing before the replacement step, which is reached by verified old answers or by a
  // first-time setup.
  if (!replacementStep_ || !validateForm()) return;
  auto request = std::make_shared<Framework_ChangeSQRequestVO>();
  if (const auto user = logonUser()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  // The request carries the old answers again next to the new pairs. A first-time user has none,
  // so they go out empty; otherwise the fields still hold what was verified, as
  // enterReplacementStep locks them.
  request->oldA1 = isFirstSetQuestion ? std::string() : utf8(old_anwser1_->text());
  request->oldA2 = isFirstSetQuestion ? std::string() : utf8(old_anwser2_->text());
  request->q1 = utf8(reset_question1_->text());
  request->a1 = utf8(reset_anwser1_->text());
  request->q2 = utf8(reset_question2_->text());
  request->a2 = utf8(reset_anwser2_->text());
  send(*this, std::move(request));
}

// Turns the verify step into the replacement step, with the old questions left in view. The blocks
// are switched first, so that updateContentHeight measures the new set, and scrolling is released
// last, when the content has its new height.
void Framework_ModifyProtectionQuestionsVC::enterReplacementStep() {
  replacementStep_ = true;
  verifyBtnView_->hide();
  setPQView_->show();
  // The old answers are locked, not cleared, because confirmBtnClick reads them again. An edit at
  // this point would send something other than what was verified.
  for (TextField* field : {old_anwser1_.data(), old_anwser2_.data()}) {
    field->setBackgroundColor(QColor(230, 230, 230));
    field->setEnabled(false);
  }
  updateContentHeight();
  scrollView_->setScrollEnabled(true);
}

void Framework_ModifyProtectionQuestionsVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // A refused verification leaves the form in its first step, where the answers can be changed and
  // sent again. A null response fails both casts and does nothing more than hide the indicator.
  if (auto* verified = dynamic_cast<Framework_VerifyOldSecretQuestionResponseVO*>(response.get())) {
    if (framework_account::acceptedChange(*verified)) enterReplacementStep();
    return;
  }
  if (auto* changed = dynamic_cast<Framework_ChangeSQResponseVO*>(response.get())) {
    if (!framework_account::acceptedChange(*changed)) return;
    // The prompt's handler may run after the screen is gone, so it holds a QPointer and tests it,
    // and the navigation controller too, before going back to the root screen.
    QPointer<Framework_ModifyProtectionQuestionsVC> self(this);
    framework_account::presentPrompt(this, usercenter::text("sqaChange_success"), [self] {
      if (self && self->navigationController()) self->navigationController()->popToRootViewController(true);
    });
  }
}

void Framework_ModifyProtectionQuestionsVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  framework_account::reportExchangeFailure("Framework_ModifyProtectionQuestionsVC", error);
}

bool Framework_ModifyProtectionQuestionsVC::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange,
                                                                           const QString&) {
  // The question fields take their text from the picker only.
  return field.tag() != kQuestion1Tag && field.tag() != kQuestion2Tag;
}

bool Framework_ModifyProtectionQuestionsVC::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  return true;
}

void Framework_ModifyProtectionQuestionsVC::textFieldDidBeginEditing(TextField& field) {
  adaptKeyboardHeightByTextField(&field);
}

void Framework_ModifyProtectionQuestionsVC::textFieldDidEndEditing(TextField& field) {
  // Editing is over already: only the lifted form goes back.
  framework_account::putBackWindowContent();
  // The picker's choice is copied into the field when editing ends. Answer fields carry neither
  // tag, so they keep what was typed and only the window content is put back.
  if ((field.tag() == kQuestion1Tag || field.tag() == kQuestion2Tag))
    questionPicker_.fillChosenQuestion(field);
}
