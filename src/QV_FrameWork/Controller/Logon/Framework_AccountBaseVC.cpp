#include "QV_FrameWork/Controller/Logon/Framework_AccountBaseVC.h"

#include <QEvent>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace framework_logon {

QString text(const char* key) { return platform::ui::Bundle::main().text(key); }

void showWelcomeAsRoot() {
  platform::ui::Window* window = platform::ui::Window::key();
  auto welcome = platform::ui::Storyboard(kWelcomeStoryboard).instantiateInitialViewController();
  if (!window || !welcome) {
    VLOG_ERROR("no window or no welcome screen to return to");
    return;
  }
  window->setRootViewController(std::move(welcome));
}

}  // namespace framework_logon

using framework_logon::text;

void Framework_AccountBaseVC::showAlertControlWithArray(const QStringList& texts, std::function<void()> onConfirm) {
  if (texts.isEmpty()) return;
  auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), texts.join(QChar('\n')));
  alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, std::move(onConfirm));
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void Framework_AccountBaseVC::showScreenAlert(const QString& message, std::function<void()> onConfirm) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), message);
  alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, std::move(onConfirm));
  presentViewController(alert, true);
}

void Framework_AccountBaseVC::didFailWithError(const VelkError& error) {
  const std::string message = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", screenName(), message.c_str());
  Framework_SystemTools::processNSError(&error, message);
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
  // Puts the window content back; the field has already ended its editing.
  if (platform::ui::Window* window = platform::ui::Window::key())
    if (window->rootViewController() && window->rootViewController()->viewIfLoaded())
      window->rootViewController()->viewIfLoaded()->move(0, 0);
}

void Framework_AccountBaseVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  view()->installEventFilter(this);
}

bool Framework_AccountBaseVC::eventFilter(QObject* watched, QEvent* event) {
  // A touch on the background (not on a control) ends editing.
  if (watched == viewIfLoaded() && event->type() == QEvent::MouseButtonPress) endEditingHere();
  return Framework_BaseViewController::eventFilter(watched, event);
}

void Framework_AccountBaseVC::endEditingHere() {
  if (QWidget* root = viewIfLoaded()) platform::ui::endEditingIn(root);
}

bool Framework_AccountBaseVC::sendSynchronously(std::shared_ptr<RequestVO> request) {
  auto store = Framework_MemoryData::GetInstance();
  auto channel = store ? store->tarlo_httpTrade() : nullptr;
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return false;
  }
  const auto alive = lifetimeToken();
  channel->sendSynchronousRequestVO(std::move(request), this);
  if (alive.expired()) return false;
  showActivityIndicatorView();
  return true;
}

void Framework_AccountBaseVC::showRefusal(const ResponseVO* reply, std::int64_t code, const velk::Text& message) {
  const std::string shown =
      message && !message->empty() ? *message : text("serverRefusedNoMessage").toStdString();
  Framework_SystemTools::processErrorResponse(reply, code, shown);
}

void Framework_AccountBaseVC::showProtocolError(const ResponseVO* reply) {
  Framework_SystemTools::processErrorResponse(reply, 0, text("serverReplyInvalid").toStdString());
}

platform::ui::TextField* Framework_AccountBaseVC::makeField(const char* name, const char* placeholderKey,
                                                            const QRect& frame, bool secure, QWidget* parent) {
  auto* field = new platform::ui::TextField(parent ? parent : view());
  field->setObjectName(QString::fromUtf8(name));
  if (placeholderKey) field->setPlaceholder(text(placeholderKey));
  field->setGeometry(frame);
  field->setBorderStyle(platform::ui::TextField::BorderStyle::RoundedRect);
  field->setSecureTextEntry(secure);
  field->setDelegate(this);
  return field;
}

platform::ui::Button* Framework_AccountBaseVC::makeButton(const char* name, const QString& title, const QRect& frame,
                                                          const QColor& background, double cornerRadius,
                                                          QWidget* parent) {
  auto* button = new platform::ui::Button(title, parent ? parent : view(), platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(frame);
  button->setBackgroundColor(background);
  button->setCornerRadius(cornerRadius);
  return button;
}

platform::ui::Label* Framework_AccountBaseVC::makeLabel(const char* name, const QString& labelText,
                                                        const QRect& frame, QWidget* parent) {
  auto* label = new platform::ui::Label(labelText, parent ? parent : view());
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(frame);
  return label;
}

std::string Framework_AccountBaseVC::fieldText(const platform::ui::TextField* field) {
  return field ? field->text().toStdString() : std::string();
}
