/*
 * Shows the mall's dialogs and fetches product pictures. The shorter dialog overloads fill in
 * bundle texts and empty handlers and all end in showDialogWithTitle, which builds and presents
 * the alert on the main queue. Callers therefore get control back before the dialog appears.
 */
#include "web_mall/Utils/WebShop_UtilToos.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "util/Views/NetWorkFile.h"

QString WebShop_UtilToos::bundleText(std::string_view key) { return platform::ui::Bundle::named(kBundleName).text(key); }

void WebShop_UtilToos::showDialogWithMessage(const QString& message) { showDialogWithMessage(message, Handler()); }

void WebShop_UtilToos::showDialogWithMessage(const QString& message, std::weak_ptr<platform::ui::ViewController> screen) {
  showDialogWithMessage(message, Handler(), std::move(screen));
}

void WebShop_UtilToos::showDialogWithMessage(const QString& message, Handler confirm) {
  showDialogWithMessage(message, std::move(confirm), {});
}

void WebShop_UtilToos::showDialogWithMessage(const QString& message, Handler confirm,
                                             std::weak_ptr<platform::ui::ViewController> screen) {
  // The empty cancel title is what leaves this dialog with a single button.
  showDialogWithTitle(bundleText("promptInfo"), message, bundleText("confirmButtonTitile"), std::move(confirm), QString(),
                      Handler(), std::move(screen));
}

void WebShop_UtilToos::showDialogWithMessage(const QString& message, Handler confirm, Handler cancel,
                                             std::weak_ptr<platform::ui::ViewController> screen) {
  showDialogWithTitle(bundleText("promptInfo"), message, bundleText("confirmButtonTitile"), std::move(confirm),
                      bundleText("CancelButtonTitile"), std::move(cancel), std::move(screen));
}

void WebShop_UtilToos::showDialogWithTitle(const QString& title, const QString& message, const QString& confirmTitle,
                                           Handler confirm, const QString& cancelTitle, Handler cancel,
                                           std::weak_ptr<platform::ui::ViewController> screen) {
  // Everything is captured by copy because the block runs after the caller has returned. The
  // screen is captured as a weak pointer, so a waiting dialog does not keep it alive.
  platform::dispatch::mainQueue().async([=] {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(title, message);
    if (!cancelTitle.isEmpty()) alert->addAction(cancelTitle, platform::ui::AlertActionStyle::Cancel, cancel);
    alert->addAction(confirmTitle, platform::ui::AlertActionStyle::Default, confirm);
    // The screen is checked when the block runs, not at the call: if it has gone by then, or its
    // view is not loaded, the key window presents instead.
    if (const auto presenter = screen.lock(); presenter && presenter->viewIfLoaded())
      presenter->presentViewController(alert, true);
    else
      platform::ui::Window::presentOnKeyWindow(alert, true);
  });
}

QImage webShop_imageWithUrl(const std::string& url) {
  // An empty address returns early, without touching the cache or the network.
  if (url.empty()) return {};
  return NetWorkFile::getImageWithUrl(url, std::string(NetWorkFile::kDefaultImageDirectory)).qimage();
}
