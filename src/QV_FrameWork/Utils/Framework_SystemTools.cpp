/*
 * Gives the frame one entry point to platform services: device, network and keychain calls are
 * forwarded to DeviceServices, and the phone number rule to the platform's text library. The
 * code's own part is the error alert and the end of the application. Both error handlers build
 * their alert through presentPrompt, and the exit code differs by passing a callback that runs
 * exitApplication. The animated exit reaches that same function once the window has shrunk.
 */
#include "QV_FrameWork/Utils/Framework_SystemTools.h"

#include <QWidget>
#include <utility>

#include "platform/services/ProcessExit.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/Reachability.h"
#include "platform/text/PhoneNumber.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

using platform::services::DeviceServices;

// Builds an alert with a single button and presents it on the key window. An empty onConfirm
// leaves the button with no work beyond closing the alert.
void presentPrompt(const std::string& message, std::function<void()> onConfirm,
                   platform::ui::AlertActionRole role = platform::ui::AlertActionRole::Auto) {
  using namespace platform::ui;
  const Bundle bundle = Bundle::main();
  auto alert = AlertController::alertControllerWithTitle(bundle.text("promptInfo"), QString::fromStdString(message));
  alert->addAction(bundle.text("confirmButtonTitile"), AlertActionStyle::Cancel, std::move(onConfirm), role);
  Window::presentOnKeyWindow(alert, true);
}

}  // namespace

std::string Framework_SystemTools::getDevideID() { return DeviceServices::deviceID(); }

std::string Framework_SystemTools::deviceName() {
  return deviceNameForMachine(platform::services::DeviceInfo::machineIdentifier());
}

std::string Framework_SystemTools::deviceNameForMachine(const std::string& machine) {
  return DeviceServices::modelName(machine);
}

std::string Framework_SystemTools::netWorkType() {
  // Each call starts the notifier before the type is read, so callers need no set-up step of their
  // own.
  platform::services::Reachability::startNotifier();
  return DeviceServices::networkType();
}

std::optional<std::string> Framework_SystemTools::netProvider() { return DeviceServices::carrier(); }

void Framework_SystemTools::save(const std::string& key, const Dictionary& data) { DeviceServices::save(key, data); }

std::optional<Framework_SystemTools::Dictionary> Framework_SystemTools::load(const std::string& key) {
  return DeviceServices::load(key);
}

void Framework_SystemTools::deleteItem(const std::string& key) { DeviceServices::remove(key); }

Framework_SystemTools::Dictionary Framework_SystemTools::getKeychainQuery(const std::string& key) {
  return DeviceServices::keychainQuery(key);
}

// Only the code and the text decide what happens; the response itself is not looked at, so
// errorMsg must already be the text to show.
void Framework_SystemTools::processErrorResponse(const ResponseVO* /*response*/, std::int64_t errorCode,
                                                 const std::string& errorMsg) {
  // The exit code's only answer ends the application: not on Esc, though it
  // has the cancel look.
  if (errorCode == kExitErrorCode) {
    presentPrompt(errorMsg, [] { exitApplication(); }, platform::ui::AlertActionRole::Committing);
    // Without this return the plain alert below would be presented as well.
    return;
  }
  presentPrompt(errorMsg, {});
}

void Framework_SystemTools::processNSError(const VelkError* /*error*/, const std::string& errorMsg) {
  presentPrompt(errorMsg, {});
}

bool Framework_SystemTools::isValidatePhoneNumber(std::string_view text) {
  return platform::text::isMobilePhoneNumber(text);
}

// The exit is passed as a callback, not called on the next line, so that the application does not
// end before the shrinking has finished.
void Framework_SystemTools::exitApplicationWithAnimation(QWidget* view) {
  platform::ui::shrinkWindowThen(view, [] { exitApplication(); });
}

void Framework_SystemTools::exitApplication() { platform::exitApplication(0); }
