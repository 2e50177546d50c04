/*
 * Carries the common machinery of the account screens. Controls made by the make functions land by
 * default in a scroll view that formView creates on first use, and fitForm sizes its content from
 * their frames. A request goes out through sendSynchronously with the screen as receiver; a screen
 * can hand a reply to handleCodeReply, which reports whether it was a code reply and starts the
 * countdown kept in countDown_. Text fields report to the screen as their delegate, while an event
 * filter on the root view and the form content ends editing on background presses.
 */
#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"

#include <QEvent>
#include <algorithm>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace framework_logon {

QString text(const char* key) { return platform::ui::Bundle::main().text(key); }

}  // namespace framework_logon

using framework_logon::text;

void Framework_AccountBaseVC::showAlertControlWithArray(const QStringList& texts, std::function<void()> onConfirm) {
  if (texts.isEmpty()) return;
  auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), texts.join(QChar('\n')));
  alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, std::move(onConfirm));
  // This function is static and has no screen of its own to present from, so the key window does
  // it.
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void Framework_AccountBaseVC::showScreenAlert(const QString& message, std::function<void()> onConfirm) {
  framework_account::presentPrompt(this, message, std::move(onConfirm));
}

void Framework_AccountBaseVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure(screenName(), error);
  // Takes down the indicator that sendSynchronously put up. handleCodeReply does not hide it, so a
  // screen must do that itself when a reply arrives.
  hideActivityIndicatorView();
}

bool Framework_AccountBaseVC::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void Framework_AccountBaseVC::textFieldDidBeginEditing(platform::ui::TextField& field) {
  adaptKeyboardHeightByTextField(&field);
}

void Framework_AccountBaseVC::textFieldDidEndEditing(platform::ui::TextField&) {
  // The field has already ended its editing: only the lifted content goes back.
  framework_account::putBackWindowContent();
}

// The account screens are never shown with the tab bar.
Framework_AccountBaseVC::Framework_AccountBaseVC() { setHidesBottomBarWhenPushed(true); }

void Framework_AccountBaseVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // Covers presses on the root view itself; the form content, which lies over it, gets its own
  // filter in formView.
  view()->installEventFilter(this);
}

QWidget* Framework_AccountBaseVC::formView() {
  // Created on first use, so a screen that places its controls elsewhere has no form, and fitForm
  // then does nothing.
  if (!formScroll_) {
    formScroll_ = new platform::ui::ScrollView(view());
    formScroll_->setObjectName(QStringLiteral("accountForm"));
    formScroll_->setGeometry(view()->rect());
    formScroll_->contentView()->installEventFilter(this);
    // Qt does not show a child added to an already visible parent by itself, so a form created
    // late needs this call.
    formScroll_->show();
  }
  return formScroll_->contentView();
}

// QRect::bottom() is the last row inside the rectangle, hence the + 1. A lowest control at y 400
// with height 44 has bottom 443, so the content becomes 444 + 20 = 464 high, the 20 being a margin
// below it.
void Framework_AccountBaseVC::fitForm() {
  if (!formScroll_) return;
  int bottom = 0;
  // Only direct children count, since the frame of a nested widget, such as the label in a code
  // button, is relative to its own parent. isHidden asks about the control itself and not its
  // ancestors, so the form can be measured before the screen is on show.
  for (QWidget* child : formScroll_->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden()) bottom = std::max(bottom, child->geometry().bottom() + 1);
  formScroll_->setContentSize(QSizeF(view()->width(), bottom + 20));
}

void Framework_AccountBaseVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  if (formScroll_) formScroll_->setGeometry(view()->rect());
  // The content width comes from the view, so it has to be set again after each layout even if no
  // control moved.
  fitForm();
}

bool Framework_AccountBaseVC::eventFilter(QObject* watched, QEvent* event) {
  // A touch on the background (not on a control) ends editing.
  const bool background = watched == viewIfLoaded() || (formScroll_ && watched == formScroll_->contentView());
  if (background && event->type() == QEvent::MouseButtonPress) endEditingHere();
  // The press is not consumed here; the base class decides whether it goes on to the view.
  return Framework_BaseViewController::eventFilter(watched, event);
}

void Framework_AccountBaseVC::endEditingHere() {
  if (QWidget* root = viewIfLoaded()) platform::ui::endEditingIn(root);
}

bool Framework_AccountBaseVC::sendSynchronously(std::shared_ptr<RequestVO> request) {
  // When this returns false the indicator was never shown, and the caller has no reply to wait
  // for.
  if (!framework_account::sendToUserMarket(std::move(request), *this)) return false;
  showActivityIndicatorView();
  return true;
}

void Framework_AccountBaseVC::startCountDown(platform::ui::Label* label, platform::ui::Button* button,
                                             const char* endKey, std::function<void()> onEnd) {
  // shared_from_this needs a screen already owned by a shared_ptr, so this must not be called from
  // a constructor. The new countdown replaces the one held in countDown_.
  countDown_ = Framework_SMSCountDown::start(label, button, text(endKey), shared_from_this(), std::move(onEnd));
}

// True means the reply was a code reply and is dealt with, even if it was refused; only an
// accepted one starts the countdown. A null response fails the cast and gives false, like a reply
// of another type, so the caller can go on testing for its own replies.
bool Framework_AccountBaseVC::handleCodeReply(const ResponseVO* response, platform::ui::Label* label,
                                              platform::ui::Button* button, bool byRoot) {
  const auto* sent = dynamic_cast<const Orvane_SendMessageResponseVO*>(response);
  if (!sent) return false;
  if (!framework_account::accepted(*sent)) return true;
  startCountDown(label, button, "labelGetVerify");
  if (byRoot) showAlertControlWithArray({text("send_success")});
  else showScreenAlert(text("send_success"));
  return true;
}

Framework_AccountBaseVC::CodeButton Framework_AccountBaseVC::makeCodeButton(const char* textKey, const QRect& frame,
                                                                          QWidget* parent) {
  CodeButton code;
  code.button = makeButton("getVerifyBtn", QString(), frame, QColor(229, 23, 37), 4, parent);
  code.label = new platform::ui::Label(text(textKey), code.button);
  code.label->setObjectName(QStringLiteral("countDownLabel"));
  code.label->setTextColor(Qt::white);
  code.label->setFont(platform::ui::systemFont(15));
  code.label->setTextAlignment(Qt::AlignHCenter);
  // The label's text changes during the countdown, so it may shrink to fit the button, at the
  // least to 0.7 of 15 points, that is 10.5.
  code.label->setAdjustsFontSizeToFitWidth(true);
  code.label->setMinimumScaleFactor(0.7);
  code.label->setGeometry(4, 0, frame.width() - 8, frame.height());
  // The label covers nearly the whole button; without this attribute it would receive the presses
  // meant for the button.
  code.label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return code;
}

platform::ui::CheckBox* Framework_AccountBaseVC::makeAgreement(QWidget* parent, int y, std::function<void()> onToggle,
                                                               std::function<void()> onStatement) {
  if (!parent) parent = formView();
  auto* box = new platform::ui::CheckBox(parent);
  box->setObjectName(QStringLiteral("agreeBtn"));
  box->setGeometry(14, y, 36, 30);
  // Both callbacks are called unchecked, and an empty std::function throws when called, so callers
  // must pass real ones.
  box->addAction([onToggle = std::move(onToggle)](platform::ui::Button&) { onToggle(); });
  auto* link = new platform::ui::Button(text("riskStatementTitle"), parent, platform::ui::Button::Type::System);
  link->setObjectName(QStringLiteral("protocolBtn"));
  link->setTitleFont(platform::ui::systemFont(15));
  link->setContentHorizontalAlignment(Qt::AlignLeft);
  // The width is taken from the size hint, so the title font has to be set first. The link starts
  // at 52, just right of the box, which spans 14 to 50.
  link->setGeometry(52, y, link->sizeHint().width() + 8, 30);
  link->addAction([onStatement = std::move(onStatement)](platform::ui::Button&) { onStatement(); });
  return box;
}

platform::ui::TextField* Framework_AccountBaseVC::makeField(const char* name, const char* placeholderKey,
                                                            const QRect& frame, bool secure, QWidget* parent) {
  auto* field = new platform::ui::TextField(parent ? parent : formView());
  field->setObjectName(QString::fromUtf8(name));
  // A null key leaves the field without a placeholder.
  if (placeholderKey) field->setPlaceholder(text(placeholderKey));
  field->setGeometry(frame);
  field->setBorderStyle(platform::ui::TextField::BorderStyle::RoundedRect);
  field->setSecureTextEntry(secure);
  // This connects the field to the delegate methods above; without it, return would not resign the
  // field and editing would not lift the content.
  field->setDelegate(this);
  return field;
}

platform::ui::Button* Framework_AccountBaseVC::makeButton(const char* name, const QString& title, const QRect& frame,
                                                          const QColor& background, double cornerRadius,
                                                          QWidget* parent) {
  auto* button = new platform::ui::Button(title, parent ? parent : formView(), platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(frame);
  button->setBackgroundColor(background);
  button->setCornerRadius(cornerRadius);
  return button;
}

platform::ui::Label* Framework_AccountBaseVC::makeLabel(const char* name, const QString& labelText,
                                                        const QRect& frame, QWidget* parent) {
  auto* label = new platform::ui::Label(labelText, parent ? parent : formView());
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(frame);
  return label;
}

std::string Framework_AccountBaseVC::fieldText(const platform::ui::TextField* field) {
  // A field that was never made reads as empty text, so callers need no null check of their own.
  return field ? field->text().toStdString() : std::string();
}
