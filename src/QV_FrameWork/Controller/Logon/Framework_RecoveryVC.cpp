/*
 * Lets a user who cannot log on get back a user ID or set a new password. Three screens share one
 * pattern: build the form, ask for an SMS code, check the fields, send a request and handle the
 * reply in didReceiveResponseVO, where a final success leads back to the root screen. The third
 * screen first asks the server how the given user may recover the password, then shows either a
 * phone form or a security question form. Its isNewUser_ flag records that choice and steers both
 * the checks and the request. The phone checks, the password request and the way back are shared
 * helpers.
 */
#include "QV_FrameWork/Controller/Logon/Framework_RecoveryVC.h"

#include <vector>

#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

using framework_logon::text;

namespace {


using framework_account::codeRequest;

// Used by both screens that set a password by phone. The request carries no user ID: the phone
// number and its SMS code are what identify the account.
std::shared_ptr<Orvane_BackPasswordRequestVO> backPasswordRequest(const std::string& phone, const std::string& password,
                                                                  const std::string& code) {
  auto request = std::make_shared<Orvane_BackPasswordRequestVO>();
  request->phone = phone;
  request->password = password;
  request->validateCode = code;
  request->marketID = framework_account::kMarketID;
  return request;
}

// The rules of a new password by phone, in order (phone, password,
// repetition, SMS code): the keys of those that fail.
std::vector<const char*> phonePasswordFailures(const platform::ui::TextField& phone,
                                               const platform::ui::TextField& password,
                                               const platform::ui::TextField& affirm,
                                               const platform::ui::TextField& code) {
  // No rule stops the others, so the list can hold several keys; Framework_BackPwdVC shows them
  // together, while the combined screen shows the first. The order of the tests is therefore the
  // order in which the user sees the messages.
  std::vector<const char*> failures;
  if (!framework_account::validatePhone(phone.text().toStdString())) failures.push_back("txPhoneNumError");
  if (!framework_account::validatePassword(password.text().toStdString())) failures.push_back("txPasswordError");
  // A plain comparison: two empty fields count as equal, so an empty password is left to the
  // password rule above.
  if (affirm.text() != password.text()) failures.push_back("txAffirmPasswordError");
  if (code.text().isEmpty()) failures.push_back("txVerifyCodeIsNil");
  return failures;
}

// "%@%@%@" of the two texts around the user ID.
QString userIDMessage(const velk::Text& userID) {
  // A missing user ID becomes an empty string, so the two surrounding texts are still shown.
  return text("backUserName1") + QString::fromStdString(userID.value_or(std::string())) + text("backUserName2");
}

// Meant for the moment an alert is closed, when the screen may already be gone; then nothing
// happens. The locked pointer also keeps the screen alive during the pop, which may drop the
// navigation controller's hold on it.
void popToRoot(const std::weak_ptr<platform::ui::ViewController>& screen) {
  auto held = screen.lock();
  if (held && held->navigationController()) held->navigationController()->popToRootViewController(true);
}

}  // namespace

// ---- user ID by phone ----

void Framework_BackUserIDVC::viewDidLoad() {
  // One column with margins of 20, where the SMS code field shares its row with the code button.
  // The actions are connected after makeCodeButton has supplied the button and its countdown
  // label.
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("backUserIDTitle"));
  const int width = platform::ui::Screen::width();
  phoneNumTF_ = makeField("phoneNumTF", "phoneNumPlaceholder", QRect(20, 20, width - 40, 40));
  phoneNumTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  // The field ends at width - 30 - kCodeButtonWidth and the button starts at width - 20 -
  // kCodeButtonWidth, which leaves a gap of 10 at any screen width.
  verifyCodeTF_ = makeField("verifyCodeTF", "smsCodePlaceholder", QRect(20, 70, width - 50 - kCodeButtonWidth, 40));
  const CodeButton code = makeCodeButton("labelGetVerify", QRect(width - 20 - kCodeButtonWidth, 70, kCodeButtonWidth, 40));
  getVerifyBtn_ = code.button;
  countDownLabel_ = code.label;
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  submitBtn_ = makeButton("submitBtn", text("submitButtonTitle"), QRect(20, 150, width - 40, 44));
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  addToolbarToKeyboard();
}

void Framework_BackUserIDVC::getVerifyCodeClick() {
  const std::string phone = fieldText(phoneNumTF_);
  // A code is requested only for a well-formed number, so a typing mistake costs no request and
  // starts no countdown.
  if (!framework_account::validatePhone(phone)) {
    showAlertControlWithArray({text("txPhoneNumError")});
    return;
  }
  // This screen asks for its code with "3", the two password screens with "2".
  sendSynchronously(codeRequest(phone, "3"));
}

// Collects both failures before showing them, so a wrong phone number and a missing code are
// reported in one alert. The list is handed over even when empty, so the form relies on the alert
// helper accepting an empty list.
bool Framework_BackUserIDVC::validateForm() {
  QStringList failures;
  if (!framework_account::validatePhone(fieldText(phoneNumTF_))) failures << text("txPhoneNumError");
  if (verifyCodeTF_->text().isEmpty()) failures << text("txVerifyCodeIsNil");
  showAlertControlWithArray(failures);
  return failures.isEmpty();
}

// Sends the phone number with the SMS code; the user ID comes back in didReceiveResponseVO.
void Framework_BackUserIDVC::submitClick() {
  if (!validateForm()) return;
  auto request = std::make_shared<Orvane_GetUserIDByPhoneRequestVO>();
  request->phone = fieldText(phoneNumTF_);
  request->validateCode = fieldText(verifyCodeTF_);
  sendSynchronously(request);
}

void Framework_BackUserIDVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // Replies to the SMS code request are dealt with here and end the handling. The label and button
  // are passed along because the code reply concerns them and not the form.
  if (handleCodeReply(response.get(), countDownLabel_, getVerifyBtn_, true)) return;
  // A null response gives a null pointer here as well, so it passes through without effect.
  if (auto* found = dynamic_cast<Orvane_GetUserIDByPhoneResponseVO*>(response.get())) {
    if (!framework_account::accepted(*found)) return;
    // Emptied before the alert, so the used code is gone when the user closes it.
    phoneNumTF_->setText(QString());
    verifyCodeTF_->setText(QString());
    // The alert's action may run after the screen has been destroyed, so it holds a weak
    // reference, which also does not prolong the screen's life.
    std::weak_ptr<platform::ui::ViewController> self = weak_from_this();
    // An accepted reply without a result is still reported, with an empty user ID in the message.
    showAlertControlWithArray({userIDMessage(found->result ? found->result->userID : velk::Text())},
                              [self] { popToRoot(self); });
  }
}

// ---- password by phone ----

void Framework_BackPwdVC::viewDidLoad() {
  // The same layout as the user ID screen with two password fields added. Despite its name,
  // userIDTF_ takes the phone number: it has the phone placeholder, the number pad and the phone
  // check.
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("backPwdTitle"));
  const int width = platform::ui::Screen::width();
  userIDTF_ = makeField("userIDTF", "phoneNumPlaceholder", QRect(20, 20, width - 40, 40));
  userIDTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  passwordTF_ = makeField("passwordTF", "newPasswordPlaceholder", QRect(20, 70, width - 40, 40), true);
  affirmPwdTF_ = makeField("affirmPwdTF", "affirmPasswordPlaceholder", QRect(20, 120, width - 40, 40), true);
  verifyCodeTF_ = makeField("verifyCodeTF", "smsCodePlaceholder", QRect(20, 170, width - 50 - kCodeButtonWidth, 40));
  const CodeButton code = makeCodeButton("labelGetVerify", QRect(width - 20 - kCodeButtonWidth, 170, kCodeButtonWidth, 40));
  getVerifyBtn_ = code.button;
  countDownLabel_ = code.label;
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  submitBtn_ = makeButton("submitBtn", text("submitButtonTitle"), QRect(20, 250, width - 40, 44));
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  addToolbarToKeyboard();
}

void Framework_BackPwdVC::getVerifyCodeClick() {
  const std::string phone = fieldText(userIDTF_);
  if (!framework_account::validatePhone(phone)) {
    showScreenAlert(text("txPhoneNumError"));
    return;
  }
  // The keyboard stays up when the request was not sent, so the user can go on editing.
  if (!sendSynchronously(codeRequest(phone, "2"))) return;
  // verifyCodeTF_ is left out, so if the user is already in the code field it keeps the focus for
  // typing the code.
  for (platform::ui::TextField* field : {affirmPwdTF_.data(), userIDTF_.data(), passwordTF_.data()})
    field->resignFirstResponder();
}

// Shows the failed rules in one alert, one per line: a wrong phone number and an empty code give
// two lines, the phone number first.
bool Framework_BackPwdVC::validateForm() {
  QStringList failures;
  for (const char* key : phonePasswordFailures(*userIDTF_, *passwordTF_, *affirmPwdTF_, *verifyCodeTF_))
    failures << text(key);
  if (failures.isEmpty()) return true;
  showScreenAlert(failures.join(QChar('\n')));
  return false;
}

// The repeated password serves the check alone and is not sent.
void Framework_BackPwdVC::submitClick() {
  if (!validateForm()) return;
  sendSynchronously(backPasswordRequest(fieldText(userIDTF_), fieldText(passwordTF_), fieldText(verifyCodeTF_)));
}

// Handles two kinds of reply, the SMS code and the password change. A refused change returns early
// and keeps the typed fields, so the user can correct them.
void Framework_BackPwdVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  if (handleCodeReply(response.get(), countDownLabel_, getVerifyBtn_, false)) return;
  if (auto* changed = dynamic_cast<Orvane_BackPasswordResponseVO*>(response.get())) {
    if (!framework_account::acceptedChange(*changed)) return;
    // Both password fields are emptied as soon as the change is accepted, not when the alert is
    // closed.
    for (platform::ui::TextField* field : {userIDTF_.data(), passwordTF_.data(), affirmPwdTF_.data(), verifyCodeTF_.data()})
      field->setText(QString());
    std::weak_ptr<platform::ui::ViewController> self = weak_from_this();
    // The return to the root screen waits until the alert is closed, so the user sees the
    // confirmation on this screen.
    showScreenAlert(text("submit_success"), [self] { popToRoot(self); });
  }
}

// ---- password by phone or by security questions ----

void Framework_BackPwdWithPhoneOrQuestionVC::viewDidLoad() {
  // Builds the user ID row and both recovery forms at once and leaves the forms hidden. Later
  // steps only show, move and fill them, so the field pointers are set whichever form is used.
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("backPwdTitle"));
  const int width = platform::ui::Screen::width();

  userIDView_ = new QWidget(formView());
  userIDView_->setObjectName(QStringLiteral("userIDView"));
  userIDView_->setGeometry(0, 5, width, userIDTFHeight_);
  // Positions in the row and the forms are relative to their parent widget, so showForm can move a
  // whole form without touching its fields.
  userID_ = makeField("userID", "userIDPlaceholder", QRect(20, 2, width - 150, 40), false, userIDView_);
  typeBtn_ = makeButton("typeBtn", text("checkUserButtonTitle"), QRect(width - 120, 2, 100, 40), submitColor(), 4,
                        userIDView_);
  typeBtn_->addAction([this](platform::ui::Button&) { validateUserNameBtnClick(); });
  // The return button is set per parent widget: the row gets the check button, and the forms
  // further down get their own submit buttons.
  platform::ui::setFormReturnButton(typeBtn_->parentWidget(), typeBtn_);

  // The two forms; neither is shown until the way of recovery is known.
  phoneView_ = new QWidget(formView());
  phoneView_->setObjectName(QStringLiteral("phoneView"));
  phoneTF_ = makeField("phoneTF", "phoneNumPlaceholder", QRect(20, 0, width - 40, 40), false, phoneView_);
  phoneTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  passwordTF_ = makeField("passwordTF", "newPasswordPlaceholder", QRect(20, 48, width - 40, 40), true, phoneView_);
  affirmPwdTF_ = makeField("affirmPwdTF", "affirmPasswordPlaceholder", QRect(20, 96, width - 40, 40), true, phoneView_);
  verifyCodeTF_ = makeField("verifyCodeTF", "smsCodePlaceholder", QRect(20, 144, width - 50 - kCodeButtonWidth, 40),
                            false, phoneView_);
  const CodeButton code =
      makeCodeButton("labelGetVerify", QRect(width - 20 - kCodeButtonWidth, 144, kCodeButtonWidth, 40), phoneView_);
  getVerifyBtn_ = code.button;
  countDownLabel_ = code.label;
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  submitBtn_ = makeButton("submitBtn", text("submitButtonTitle"), QRect(20, 195, width - 40, 44), submitColor(), 5,
                          phoneView_);
  // Both submit buttons call modifyBtnClick, which chooses the request by isNewUser_ and not by
  // the button pressed.
  submitBtn_->addAction([this](platform::ui::Button&) { modifyBtnClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  phoneView_->hide();

  securityView_ = new QWidget(formView());
  securityView_->setObjectName(QStringLiteral("securityView"));
  // No placeholder, as the user does not type here: the question text comes from the server's
  // reply.
  question1TF_ = makeField("question1TF", nullptr, QRect(20, 0, width - 40, 40), false, securityView_);
  anwser1TF_ = makeField("anwser1TF", "answerPlaceholder", QRect(20, 45, width - 40, 40), false, securityView_);
  question2TF_ = makeField("question2TF", nullptr, QRect(20, 90, width - 40, 40), false, securityView_);
  anwser2TF_ = makeField("anwser2TF", "answerPlaceholder", QRect(20, 135, width - 40, 40), false, securityView_);
  q_passwordTF_ = makeField("q_passwordTF", "newPasswordPlaceholder", QRect(20, 180, width - 40, 40), true, securityView_);
  q_affirmPwdTF_ =
      makeField("q_affirmPwdTF", "affirmPasswordPlaceholder", QRect(20, 225, width - 40, 40), true, securityView_);
  // The questions are for reading only; what the user enters goes into the answer fields.
  for (platform::ui::TextField* question : {question1TF_.data(), question2TF_.data()}) question->setReadOnly(true);
  q_submitBtn_ = makeButton("q_submitBtn", text("submitButtonTitle"), QRect(20, 272, width - 40, 44), submitColor(), 5,
                            securityView_);
  q_submitBtn_->addAction([this](platform::ui::Button&) { modifyBtnClick(); });
  platform::ui::setFormReturnButton(q_submitBtn_->parentWidget(), q_submitBtn_);
  securityView_->hide();

  addToolbarToKeyboard();
  // Has to come last, because it may show one of the forms and hide the row created above.
  initView();
}

// Skips the user ID step when a logon has already stored a user. A missing record, a missing ID
// and an empty ID all leave the row visible, and the form then waits for the check.
void Framework_BackPwdWithPhoneOrQuestionVC::initView() {
  auto user = Framework_MemoryData::GetInstance()->logonUserInfo();
  if (!user || !user->userID || user->userID->empty()) return;
  userIDTFHeight_ = 0;
  userIDView_->hide();
  // Placed at 0 instead of kFormTop, since the hidden row needs no space. The form is chosen by
  // the current isNewUser_, as no check by the server has taken place.
  showForm(isNewUser_, 0);
  addToolbarToKeyboard();
}

// Places and shows one form, with a height that depends on which it is. It does not hide the other
// one; raise puts the chosen form in front. The fit follows the new geometry, so it has to stay
// after setGeometry and show.
void Framework_BackPwdWithPhoneOrQuestionVC::showForm(bool questions, int top) {
  QWidget* form = questions ? securityView_.data() : phoneView_.data();
  form->setGeometry(0, top, platform::ui::Screen::width(), questions ? kSecurityFormHeight : kPhoneFormHeight);
  form->show();
  form->raise();
  fitForm();
}

// Freezes the user ID once the server has named a way. modifyBtnClick reads this field later, so
// an edit after the check would send an ID that does not belong to the questions shown.
void Framework_BackPwdWithPhoneOrQuestionVC::lockUserRow() {
  userID_->setBackgroundColor(QColor(Qt::lightGray));
  userID_->setEnabled(false);
  typeBtn_->setEnabled(false);
  typeBtn_->setBackgroundColor(QColor(Qt::gray));
}

// Asks the server how this user may recover the password. The reply decides in
// didReceiveResponseVO which form appears.
void Framework_BackPwdWithPhoneOrQuestionVC::validateUserNameBtnClick() {
  if (userID_->text().isEmpty()) {
    showAlertControlWithArray({text("txUserNameIsNil")});
    return;
  }
  auto request = std::make_shared<Framework_FindPasswordTypeRequestVO>();
  request->userID = fieldText(userID_);
  sendSynchronously(request);
}

void Framework_BackPwdWithPhoneOrQuestionVC::getVerifyCodeClick() {
  const std::string phone = fieldText(phoneTF_);
  if (!framework_account::validatePhone(phone)) {
    showScreenAlert(text("txPhoneNumError"));
    return;
  }
  // Editing ends only if the request went out; after a failure the user stays in the field.
  if (sendSynchronously(codeRequest(phone, "2"))) endEditingHere();
}

// Checks the form that isNewUser_ names and reports one problem at a time. The question form goes
// through the password, its repetition, blank answers and then the rules for the answers.
bool Framework_BackPwdWithPhoneOrQuestionVC::validateForm() {
  const char* failure = nullptr;
  if (!isNewUser_) {
    const auto failures = phonePasswordFailures(*phoneTF_, *passwordTF_, *affirmPwdTF_, *verifyCodeTF_);
    // The list is in field order, so its front is the topmost failing field.
    if (!failures.empty()) failure = failures.front();
  } else {
    if (!framework_account::validatePassword(fieldText(q_passwordTF_))) failure = "txPasswordError";
    else if (q_affirmPwdTF_->text() != q_passwordTF_->text()) failure = "txAffirmPasswordError";
    else if (anwser1TF_->text().isEmpty()) {
      // A blank answer moves the focus to its field and shows no message. This test stands before
      // validateAnswer, so a blank answer does not lead to an error alert.
      anwser1TF_->becomeFirstResponder();
      return false;
    } else if (anwser2TF_->text().isEmpty()) {
      anwser2TF_->becomeFirstResponder();
      return false;
    } else if (!framework_account::validateAnswer(fieldText(anwser1TF_))) failure = "answer1_error";
    else if (!framework_account::validateAnswer(fieldText(anwser2TF_))) failure = "answer2_error";
  }
  if (!failure) return true;
  showAlertControlWithArray({text(failure)});
  return false;
}

// Sends the request that fits the visible form. The typed text stays in place until the server
// accepts the change, so a refusal does not force the user to start over.
void Framework_BackPwdWithPhoneOrQuestionVC::modifyBtnClick() {
  const bool questions = isNewUser_;
  if (!validateForm()) return;
  bool sent = false;
  if (questions) {
    auto request = std::make_shared<Framework_SecurityQuestionsRequestVO>();
    auto user = Framework_MemoryData::GetInstance()->logonUserInfo();
    // A logged-on user's ID comes first, because initView has then hidden the row and its field is
    // empty. Otherwise the ID from the checked row is used.
    request->userID = user && user->userID ? user->userID : velk::Text(fieldText(userID_));
    request->password_new = fieldText(q_passwordTF_);
    request->anwser1 = fieldText(anwser1TF_);
    request->anwser2 = fieldText(anwser2TF_);
    sent = sendSynchronously(request);
  } else {
    sent = sendSynchronously(backPasswordRequest(fieldText(phoneTF_), fieldText(passwordTF_), fieldText(verifyCodeTF_)));
  }
  if (sent) endEditingHere();
}

// Common end of both ways: the confirmation is shown and closing it leads to the root screen. The
// weak reference covers a screen that is gone by then.
void Framework_BackPwdWithPhoneOrQuestionVC::popToFirstScreen() {
  std::weak_ptr<platform::ui::ViewController> self = weak_from_this();
  showScreenAlert(text("passwordChange_success"), [self] { popToRoot(self); });
}

void Framework_BackPwdWithPhoneOrQuestionVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // The reply to the user ID check. It is handled apart from the others because it changes the
  // form instead of finishing the recovery.
  if (auto* way = dynamic_cast<Framework_FindPasswordTypeResponseVO*>(response.get())) {
    switch (way->way()) {
      case Framework_FindPasswordTypeResponseVO::Way::Refused:
        // The row stays unlocked, so the check can be repeated.
        framework_account::showRefusal(*way);
        break;
      case Framework_FindPasswordTypeResponseVO::Way::ByPhone:
        lockUserRow();
        // Set before the form is used, because validateForm and modifyBtnClick read the flag to
        // decide which fields count.
        isNewUser_ = false;
        showForm(false, kFormTop);
        addToolbarToKeyboard();
        phoneTF_->becomeFirstResponder();
        break;
      case Framework_FindPasswordTypeResponseVO::Way::ByQuestions:
        lockUserRow();
        isNewUser_ = true;
        showForm(true, kFormTop);
        // The result is read without a test, so ByQuestions must be reported only for a reply that
        // has one. A question that is missing in it is shown as empty text.
        question1TF_->setText(QString::fromStdString(way->result->q1.value_or(std::string())));
        question2TF_->setText(QString::fromStdString(way->result->q2.value_or(std::string())));
        addToolbarToKeyboard();
        q_passwordTF_->becomeFirstResponder();
        break;
      case Framework_FindPasswordTypeResponseVO::Way::NoSuchUser:
        // Tells the user that this user does not exist. No form is shown and the row stays open
        // for another ID.
        showAlertControlWithArray({QStringLiteral("此用户不存在")});
        break;
    }
    return;
  }
  // Reached by replies other than the user ID check. The code button belongs to the phone form, so
  // the question form does not lead here through a code request.
  if (handleCodeReply(response.get(), countDownLabel_, getVerifyBtn_, false)) return;
  if (auto* changed = dynamic_cast<Orvane_BackPasswordResponseVO*>(response.get())) {
    if (!framework_account::acceptedChange(*changed)) return;
    // Clears the phone form before the confirmation, which removes both copies of the new password
    // from the fields.
    for (platform::ui::TextField* field : {phoneTF_.data(), passwordTF_.data(), affirmPwdTF_.data(), verifyCodeTF_.data()})
      field->setText(QString());
    popToFirstScreen();
    return;
  }
  // The question form ends the same way, but its fields are not cleared; they go with the screen
  // when it is popped.
  if (auto* answered = dynamic_cast<Framework_SecurityQuestionsResponseVO*>(response.get()))
    if (framework_account::acceptedChange(*answered)) popToFirstScreen();
}
