/*
 * Builds the activation form and runs its two requests, one for an SMS code and one that submits
 * it. Each click handler fills a request from the stored user and the fields and sends it;
 * didReceiveResponseVO tells the two replies apart by type. Whether the stored user has a phone
 * number decides the layout and where the number comes from. A typed number is locked from the
 * code request until a refusal or the end of the countdown. An accepted activation stores the pins
 * code and leaves for the welcome flow.
 */
#include "QV_FrameWork/Controller/Logon/Framework_ActivateVC.h"

#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

using framework_logon::text;

Framework_ActivateVC::Framework_ActivateVC() = default;

void Framework_ActivateVC::viewDidLoad() {
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("activeTitle"));
  const int width = platform::ui::Screen::width();
  phoneTF_ = makeField("phoneTF", "activePhonePlaceholder", QRect(20, phoneLabelTop_, width - 40, 40));
  phoneTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  phoneTF_->setBackgroundColor(Qt::white);
  // The field ends at width - 30 - kCodeButtonWidth and the button begins 10 further right, so
  // both widths have to change together.
  verifyCodeTF_ = makeField("verifyCodeTF", "activeCodePlaceholder", QRect(20, 70, width - 50 - kCodeButtonWidth, 40));
  const CodeButton code = makeCodeButton("labelGetActive", QRect(width - 20 - kCodeButtonWidth, 70, kCodeButtonWidth, 40));
  getVerifyBtn_ = code.button;
  getVerifyBtn_->setBackgroundColor(QColor(226, 98, 99));
  countDownLabel_ = code.label;
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  submitBtn_ = makeButton("submitBtn", text("activeButtonTitle"), QRect(20, 150, width - 40, 44));
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(submitBtn_->parentWidget(), submitBtn_);
  addToolbarToKeyboard();
  // Comes last because it hides and moves widgets that must exist by then.
  initView();
}

// False for no user, no phone value and an empty one alike, so each of these cases leads to the
// typed number.
bool Framework_ActivateVC::storedUserHasPhone() const {
  const auto user = framework_account::logonUser();
  return user && user->phone && !user->phone->empty();
}

// With a stored number the code row goes from 70 to 30 and the submit button from 150 to 110, the
// same 40 by which phoneLabelTop_ drops from 20 to -20. The moves are relative, so a second call
// would shift the rows again.
void Framework_ActivateVC::initView() {
  if (!storedUserHasPhone()) return;
  phoneTF_->hide();
  phoneLabelTop_ = -20;
  // The rows below the hidden field move up with the label's offset.
  for (QWidget* row : {static_cast<QWidget*>(verifyCodeTF_), static_cast<QWidget*>(getVerifyBtn_),
                       static_cast<QWidget*>(submitBtn_)})
    row->move(row->x(), row->y() - 40);
}

// While locked, the field keeps the number the code was requested for, and submitClick later reads
// that same number from it.
void Framework_ActivateVC::lockPhone(bool locked) {
  phoneTF_->setBackgroundColor(locked ? QColor(Qt::lightGray) : QColor(Qt::white));
  phoneTF_->setEnabled(!locked);
}

void Framework_ActivateVC::getVerifyCodeClick() {
  const auto user = framework_account::logonUser();
  auto request = std::make_shared<Orvane_GetActiveCodeRequestVO>();
  if (user) {
    request->userID = user->userID;
    request->sessionID = user->sessionID;
  }
  request->marketID = framework_account::kMarketID;
  // With a stored number the request's phone is left unset. A typed one is validated before the
  // lock, so a rejected number stays editable.
  if (!storedUserHasPhone()) {
    const std::string phone = fieldText(phoneTF_);
    if (!framework_account::validatePhone(phone)) {
      showAlertControlWithArray({text("txPhoneNumError")});
      return;
    }
    lockPhone(true);
    request->phone = phone;
  }
  sendSynchronously(request);
}

bool Framework_ActivateVC::validateForm() {
  if (!verifyCodeTF_->text().isEmpty()) return true;
  showAlertControlWithArray({text("activeCodeNil")});
  return false;
}

void Framework_ActivateVC::submitClick() {
  if (!validateForm()) return;
  const auto user = framework_account::logonUser();
  auto request = std::make_shared<Orvane_ActiveRequestVO>();
  if (user) {
    request->userID = user->userID;
    request->sessionID = user->sessionID;
  }
  request->activeCode = fieldText(verifyCodeTF_);
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  // A hidden field holds no text: the stored number is used by the service.
  request->phone = phoneTF_->isHidden() ? std::string() : fieldText(phoneTF_);
  sendSynchronously(request);
}

// The busy indicator goes away first, on every path. A reply of another type, or a null one,
// matches neither cast and has no further effect.
void Framework_ActivateVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  if (auto* code = dynamic_cast<Orvane_GetActiveCodeReponseVO*>(response.get())) {
    // An absent return code counts as success here, while the activation below needs an explicit 0
    // because it changes the account.
    if (!framework_account::accepted(*code)) {
      lockPhone(false);
      return;
    }
    // The callback can run up to 180 seconds later, so it holds a QPointer that reads null once
    // the screen is deleted.
    QPointer<Framework_ActivateVC> self(this);
    startCountDown(countDownLabel_, getVerifyBtn_, "labelGetActive", [self] {
      if (self) self->lockPhone(false);
    });
    showAlertControlWithArray({text("active_success")});
    return;
  }
  if (auto* active = dynamic_cast<Orvane_ActiveResponseVO*>(response.get())) {
    // Returns before the result is read, and the fields keep their text so the user can try again.
    if (!framework_account::acceptedChange(*active)) return;
    phoneTF_->setText(QString());
    verifyCodeTF_->setText(QString());
    Framework_NSUserDefaultsTools::setActiveCode(active->result->pinsCode);
    framework_account::showWelcomeAsRoot();
  }
}
