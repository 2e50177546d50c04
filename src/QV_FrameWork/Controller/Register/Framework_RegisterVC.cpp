/*
 * Builds two registration forms and a read-only text screen. In both forms submitClick runs
 * validateForm, which stops at the first broken rule, then copies the fields into a request and
 * sends it. The answer arrives in didReceiveResponseVO; an accepted one clears fields, stores the
 * new pins code and shows a message whose confirmation opens the welcome screen as root. The phone
 * form receives two kinds of answer there, for the SMS code and for the registration itself. The
 * widgets are created in viewDidLoad, so the methods that read fields need a loaded view.
 */
#include "QV_FrameWork/Controller/Register/Framework_RegisterVC.h"

#include <QFile>

#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

using framework_logon::text;

namespace {

// The rules the question screen starts with, in order: user name, password,
// repetition, mail (an empty mail passes). The first failure's key, or null.
const char* commonFailure(const std::string& userName, const QString& password, const QString& affirm,
                          const std::string& mail) {
  if (!framework_account::validateUserName(userName)) return "txUserNameIsError";
  if (!framework_account::validatePassword(password.toStdString())) return "txPasswordError";
  // The repetition is compared only after the password has met its own rule, so two equal but
  // invalid entries report txPasswordError, not txAffirmPasswordError.
  if (affirm != password) return "txAffirmPasswordError";
  if (!mail.empty() && !framework_account::validateEmail(mail)) return "txMailError";
  return nullptr;
}

// Makes the box mirror the caller's flag, picture and selected state together. The box decides
// nothing: validateForm reads isAgree_, so each change of that flag has to be followed by a call
// here or the user sees a consent that does not count.
void showAgreement(platform::ui::Button& box, bool agreed) {
  const char* name = agreed ? "signed_bg_down.png" : "signed_bg.png";
  box.setImage(platform::ui::Image::fromFile(platform::ui::Bundle::main().path() / name));
  box.setSelected(agreed);
}

}  // namespace

// ---- registration by phone ----

void Framework_RegisterVC::viewDidLoad() {
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("registerTitle"));
  const int width = platform::ui::Screen::width();
  const int w = width - 40;
  userNameTF_ = makeField("userNameTF", "registerUserNamePlaceholder", QRect(20, 10, w, 36));
  nickNameTF_ = makeField("nickNameTF", "nickNamePlaceholder", QRect(20, 52, w, 36));
  nickNameTF_->setTag(kNickNameTag);
  passwordTF_ = makeField("passwordTF", "registerPasswordPlaceholder", QRect(20, 94, w, 36), true);
  affirmPwdTF_ = makeField("affirmPwdTF", "affirmPasswordPlaceholder", QRect(20, 136, w, 36), true);
  mailTF_ = makeField("mailTF", "mailPlaceholder", QRect(20, 178, w, 36));
  mailTF_->setTag(kMailTag);
  phoneNumTF_ = makeField("phoneNumTF", "phoneNumPlaceholder", QRect(20, 220, w, 36));
  phoneNumTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  // The code field shares its row with the button. It ends at 20 + (width - 40 - kCodeButtonWidth
  // - 10) = width - kCodeButtonWidth - 30 and the button starts at width - kCodeButtonWidth - 20,
  // which leaves a gap of 10 at each screen width.
  verifyCodeTF_ = makeField("verifyCodeTF", "smsCodePlaceholder", QRect(20, 262, w - kCodeButtonWidth - 10, 36));
  const CodeButton code = makeCodeButton("labelGetVerify", QRect(width - 20 - kCodeButtonWidth, 262, kCodeButtonWidth, 36));
  getVerifyBtn_ = code.button;
  countDownLabel_ = code.label;
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  agreeBtn_ = makeAgreement(nullptr, 310, [this] { agreeClick(); },
                            [this] { performSegueWithIdentifier("protocolSegue", this); });
  showAgreement(*agreeBtn_, false);
  submitBtn_ = makeButton("submitBtn", text("registerButtonTitle"), QRect(20, 350, w, 44));
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  isAgree_ = false;
  addToolbarToKeyboard();
}

void Framework_RegisterVC::agreeClick() {
  isAgree_ = !isAgree_;
  showAgreement(*agreeBtn_, isAgree_);
}

// Asked before the edit is applied, so the sizes are those of the old text: a nickname of 31 units
// still takes one typed character and reaches 32, the next one is refused. The length test comes
// first because a full field could otherwise not be shortened with a single deletion. Fields
// without one of the two tags have no limit here.
bool Framework_RegisterVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                            platform::ui::TextRange range, const QString&) {
  if (range.length == 1) return true;  // one character replaced or deleted
  if (field.tag() != kNickNameTag && field.tag() != kMailTag) return true;
  // Both limits hold whichever of the two fields is edited.
  return nickNameTF_->text().size() < kNickNameLimit && mailTF_->text().size() < kMailLimit;
}

// Applies the rules of commonFailure in a chain of its own, because the phone is tested between
// the repetition and the mail; a change to a shared rule has to be made in both places. The code
// and the consent come last, so a user with a bad phone number and an unticked box first hears
// about the number. An empty mail passes, a filled one must be valid.
bool Framework_RegisterVC::validateForm() {
  const std::string mail = fieldText(mailTF_);
  const char* failure = nullptr;
  if (!framework_account::validateUserName(fieldText(userNameTF_))) failure = "txUserNameIsError";
  else if (!framework_account::validatePassword(fieldText(passwordTF_))) failure = "txPasswordError";
  else if (affirmPwdTF_->text() != passwordTF_->text()) failure = "txAffirmPasswordError";
  else if (!framework_account::validatePhone(fieldText(phoneNumTF_))) failure = "txPhoneNumError";
  else if (!mail.empty() && !framework_account::validateEmail(mail)) failure = "txMailError";
  else if (verifyCodeTF_->text().isEmpty()) failure = "txVerifyCodeIsNil";
  else if (!isAgree_) failure = "noAgreeProtocol";
  if (!failure) return true;
  showAlertControlWithArray({text(failure)});
  return false;
}

// Only the phone number has to be valid at this point; the rest of the form may still be empty.
// The answer comes back to didReceiveResponseVO, where handleCodeReply gets the first look at it.
void Framework_RegisterVC::getVerifyCodeClick() {
  const std::string phone = fieldText(phoneNumTF_);
  if (!framework_account::validatePhone(phone)) {
    showAlertControlWithArray({text("txPhoneNumError")});
    return;
  }
  sendSynchronously(framework_account::codeRequest(phone, "1"));
}

// A failed check needs no further message here, since validateForm has already shown one.
void Framework_RegisterVC::submitClick() {
  if (!validateForm()) return;
  auto request = std::make_shared<Orvane_RegisterRequestVO>();
  request->userID = fieldText(userNameTF_);
  request->name = fieldText(nickNameTF_);
  request->password = fieldText(passwordTF_);
  request->phone = fieldText(phoneNumTF_);
  request->mail = fieldText(mailTF_);
  request->volatileCode = fieldText(verifyCodeTF_);
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  sendSynchronously(request);
}

// The indicator goes away before the answer is sorted by type, so none of the early returns can
// leave it on screen. A code answer is used up by handleCodeReply, which gets the countdown label
// and the button for that; what it does not claim is tested as a registration answer.
void Framework_RegisterVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  if (handleCodeReply(response.get(), countDownLabel_, getVerifyBtn_, true)) return;
  if (auto* registered = dynamic_cast<Orvane_RegisterResponseVO*>(response.get())) {
    // An answer that is not accepted ends here with the fields untouched, so the user can correct
    // the input and submit again.
    if (!framework_account::acceptedChange(*registered)) return;
    for (platform::ui::TextField* field : {userNameTF_.data(), passwordTF_.data(), affirmPwdTF_.data(),
                                           nickNameTF_.data(), mailTF_.data(), verifyCodeTF_.data()})
      field->setText(QString());
    Framework_NSUserDefaultsTools::setActiveCode(registered->result->pinsCode);
    // The callback captures nothing from this screen, so it does not depend on the screen still
    // existing when the user confirms the message.
    showAlertControlWithArray({text("submit_success")}, [] { framework_account::showWelcomeAsRoot(); });
  }
}

// ---- registration with security questions ----

void Framework_RegisterWithQuestionVC::viewDidLoad() {
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("registerTitle"));
  const int width = platform::ui::Screen::width();
  const int w = width - 40;
  userNameTF_ = makeField("userNameTF", "registerUserNamePlaceholder", QRect(20, 10, w, 34));
  nickNameTF_ = makeField("nickNameTF", "nickNamePlaceholder", QRect(20, 48, w, 34));
  passwordTF_ = makeField("passwordTF", "registerPasswordPlaceholder", QRect(20, 86, w, 34), true);
  affirmPwdTF_ = makeField("affirmPwdTF", "affirmPasswordPlaceholder", QRect(20, 124, w, 34), true);
  mailTF_ = makeField("mailTF", "mailPlaceholder", QRect(20, 162, w, 34));
  question1_ = makeField("question1", "questionPlaceholder", QRect(20, 200, w, 34));
  question1_->setTag(kQuestion1Tag);
  anwser1_ = makeField("anwser1", "answerPlaceholder", QRect(20, 238, w, 34));
  question2_ = makeField("question2", "questionPlaceholder", QRect(20, 276, w, 34));
  question2_->setTag(kQuestion2Tag);
  anwser2_ = makeField("anwser2", "answerPlaceholder", QRect(20, 314, w, 34));
  agreeBtn_ = makeAgreement(nullptr, 352, [this] { agreeClick(); },
                            [this] { performSegueWithIdentifier("protocolSegue", this); });
  showAgreement(*agreeBtn_, false);
  submitBtn_ = makeButton("submitBtn", text("registerButtonTitle"), QRect(20, 388, w, 44));
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  isAgree_ = false;

  addToolbarToKeyboard();
  // One picker takes the keyboard's place for both question fields.
  questionPicker_.attach(*question1_, *question2_);
}

// The two question fields are recognised by their tags, set in viewDidLoad; the other fields get
// only the base class's handling. Tag 11 also marks the mail field in the phone form, but each
// screen compares tags only with its own constants.
void Framework_RegisterWithQuestionVC::textFieldDidEndEditing(platform::ui::TextField& field) {
  Framework_AccountBaseVC::textFieldDidEndEditing(field);
  if (field.tag() == kQuestion1Tag || field.tag() == kQuestion2Tag) questionPicker_.fillChosenQuestion(field);
}

void Framework_RegisterWithQuestionVC::agreeClick() {
  isAgree_ = !isAgree_;
  showAgreement(*agreeBtn_, isAgree_);
}

bool Framework_RegisterWithQuestionVC::validateForm() {
  const char* failure =
      commonFailure(fieldText(userNameTF_), passwordTF_->text(), affirmPwdTF_->text(), fieldText(mailTF_));
  // The questions are looked at only once the common rules pass, because checkQuestions may move
  // the cursor and would otherwise pull it away from the field the alert is about.
  if (!failure) {
    const auto questions = framework_account::checkQuestions(*question1_, *anwser1_, *question2_, *anwser2_);
    if (!questions.passed && !questions.failure) return false;  // the cursor moved to an empty field
    // Three cases remain: a failed question check gives its own key, passed questions without
    // consent give noAgreeProtocol, and passed questions with consent give null, which lets the
    // form through.
    failure = !questions.passed ? questions.failure : isAgree_ ? nullptr : "noAgreeProtocol";
  }
  if (!failure) return true;
  showAlertControlWithArray({text(failure)});
  return false;
}

void Framework_RegisterWithQuestionVC::submitClick() {
  if (!validateForm()) return;
  auto request = std::make_shared<Framework_RegisterSecretQuestionRequestVO>();
  request->userID = fieldText(userNameTF_);
  request->name = fieldText(nickNameTF_);
  request->password = fieldText(passwordTF_);
  request->mail = fieldText(mailTF_);
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  request->question1 = fieldText(question1_);
  request->anwser1 = fieldText(anwser1_);
  request->question2 = fieldText(question2_);
  request->anwser2 = fieldText(anwser2_);
  // Editing ends only when the request was sent; after a failed send the user stays in the field.
  if (sendSynchronously(request)) endEditingHere();
}

void Framework_RegisterWithQuestionVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // A null response also gives a null cast, so it leaves through the same return as an answer of
  // another type.
  auto* registered = dynamic_cast<Framework_RegisterSecretQuestionResponseVO*>(response.get());
  if (!registered || !framework_account::acceptedChange(*registered)) return;
  for (platform::ui::TextField* field : {userNameTF_.data(), nickNameTF_.data(), passwordTF_.data(), affirmPwdTF_.data(),
                                         mailTF_.data(), question1_.data(), anwser1_.data(), question2_.data(),
                                         anwser2_.data()})
    field->setText(QString());
  Framework_NSUserDefaultsTools::setActiveCode(registered->result->pinsCode);
  showAlertControlWithArray({text("register_success")}, [] { framework_account::showWelcomeAsRoot(); });
}

// ---- risk statement ----

void Framework_ProtocolContentVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  // Layout can run while the text view does not exist yet, hence the test. The margin is 10 on
  // each side: an area of 375 by 600 gives a text view of 355 by 580 at (10, 10).
  if (protocolContentTV_) protocolContentTV_->setGeometry(view()->rect().adjusted(10, 10, -10, -10));
}

void Framework_ProtocolContentVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(text("riskStatementTitle"));
  protocolContentTV_ = new platform::ui::TextView(view());
  protocolContentTV_->setObjectName(QStringLiteral("protocolContentTV"));
  protocolContentTV_->setGeometry(view()->rect().adjusted(10, 10, -10, -10));
  protocolContentTV_->setEditable(false);
  // The queued work holds the screen weakly, so a slow read does not keep a closed screen alive.
  // weak_from_this only gives a usable pointer when the screen is owned by a shared_ptr.
  std::weak_ptr<platform::ui::ViewController> screen = weak_from_this();
  // The file is read on a background queue so the screen can appear without waiting for it. A file
  // that is absent or cannot be opened leaves content empty, and the empty text is then shown.
  platform::dispatch::globalQueue().async([screen] {
    QString content;
    if (auto file = platform::ui::Bundle::main().pathForResource(kResourceName)) {
      QFile in(QString::fromStdString(file->string()));
      if (in.open(QIODevice::ReadOnly)) content = QString::fromUtf8(in.readAll());
    }
    platform::dispatch::mainQueue().async([screen, content] {
      // Back on the main queue, where the widgets may be touched, the screen may have been closed
      // meanwhile; then the lock gives null and the text is dropped. Otherwise held keeps the
      // screen alive until the update is done.
      auto held = std::dynamic_pointer_cast<Framework_ProtocolContentVC>(screen.lock());
      if (!held || !held->protocolContentTV()) return;
      held->protocolContentTV()->setText(content);
      held->protocolContentTV()->setEditable(false);
    });
  });
}
