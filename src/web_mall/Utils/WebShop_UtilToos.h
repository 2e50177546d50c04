#pragma once

// The web mall's tools: its resource bundle, its dialogs and the product
// picture cache.
//
// Dialogs take their title from "promptInfo", the confirm button from
// "confirmButtonTitile" and the cancel button from "CancelButtonTitile" of
// the mall bundle. The given screen (the key window's root when none)
// presents the dialog on a later turn of the main queue, whichever thread
// calls. A missing handler only closes the dialog.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class ViewController;
}

class WebShop_UtilToos {
 public:
  using Handler = std::function<void()>;
  static constexpr const char* kBundleName = "QV_WebShopBundle.bundle";
  // The text of `key` in the mall bundle (the key itself when missing).
  static QString bundleText(std::string_view key);

  static void showDialogWithMessage(const QString& message);
  static void showDialogWithMessage(const QString& message, std::weak_ptr<platform::ui::ViewController> screen);
  static void showDialogWithMessage(const QString& message, Handler confirm);
  static void showDialogWithMessage(const QString& message, Handler confirm,
                                    std::weak_ptr<platform::ui::ViewController> screen);
  static void showDialogWithMessage(const QString& message, Handler confirm, Handler cancel,
                                    std::weak_ptr<platform::ui::ViewController> screen);
  // A cancel button first when `cancelTitle` is not empty, then the confirm
  // button. An expired `screen` (or none) presents on the key window.
  static void showDialogWithTitle(const QString& title, const QString& message, const QString& confirmTitle,
                                  Handler confirm, const QString& cancelTitle, Handler cancel,
                                  std::weak_ptr<platform::ui::ViewController> screen);
};

// The picture at `url`, from the picture cache of the Documents folder
// ("images", one file per whole address), downloaded into it first when
// missing; a null image for an empty address or a failed download.
// Blocks on the download: call it off the main thread.
QImage webShop_imageWithUrl(const std::string& url);
