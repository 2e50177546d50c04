#pragma once

// Base of the web mall's screens: a white 18-point title on the bar, a busy
// indicator that locks the screen, and the keyboard handling of a remembered
// text field (lifted to 64 points above the keyboard, put back by the
// accessory bar's done button). Main thread.

#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/UIKeyboardCustomView.h"

class WebShop_BaseVC : public platform::ui::ViewController, public UIKeyboardViewDelegate {
  Q_OBJECT
 public:
  // Points left between the remembered field's top and the keyboard's.
  static constexpr double kKeyboardMargin = 64;

  // A white, centred 18-point label with `title` as the bar's title view.
  virtual void setNavigationItemTitle(const QString& title);
  void showActivityIndicatorView() { form_.showActivityIndicator(view()); }
  void hideActivityIndicatorView() { form_.hideActivityIndicator(); }
  bool isActivityIndicatorShown() const { return form_.isActivityIndicatorShown(); }

  // Keeps the field above the keyboard: at once when the keyboard is up
  // already, else when it comes up.
  void adaptKeyboardHeightByTextField(QWidget* field) { form_.rememberFieldAndLift(field, kKeyboardMargin); }
  // The keyboard is about to show with this final frame.
  void keyboardWasShown(const QRect& keyboardEndFrame) { form_.liftAboveKeyboard(keyboardEndFrame, kKeyboardMargin); }
  static void recoverViewFrame() { FormScreenSupport::recoverViewFrame(); }
  void addToolbarToKeyboard();
  // The accessory bar's done button puts the view back.
  void toolbarButtonTap(platform::ui::Button& button) override { FormScreenSupport::handleToolbarTap(button); }

  // Shows the picture fileUrl + url (trimmed) in `imageView`: the cached
  // copy at once, else "Placeholder" until the download lands. Nothing
  // without a path.
  static void setImageWithImageView(platform::ui::ImageView* imageView, const std::optional<std::string>& url,
                                    const std::string& fileUrl);

 protected:
  void viewDidLoad() override;

 private:
  FormScreenSupport form_;
};
