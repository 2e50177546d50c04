#pragma once

// Base of the frame's screens: a white title in the navigation bar, a busy
// indicator that blocks touches, one keyboard accessory bar shared by every
// text input, lifting the window content above the keyboard for the field
// being edited, and remote images through the file cache. The base does
// nothing by itself except observe the keyboard.

#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/UIKeyboardCustomView.h"


class Framework_BaseViewController : public platform::ui::ViewController, public UIKeyboardViewDelegate {

 public:
  // Points kept between the edited field's top and the keyboard top.
  static constexpr double kKeyboardMargin = 64;
  // Item name of the mall's logo, which also becomes the store's share picture.
  static constexpr const char* kOmbrixShopModelName = "OMBRIXSHOP";

  Framework_BaseViewController();
  ~Framework_BaseViewController() override;

  // White, centred 18-point label as the navigation item's title view.
  void setNavigationItemTitle(const QString& title);
  // Shows the busy indicator (made on first use); the root view takes no input.
  void showActivityIndicatorView();
  // Hides it and lets input through; nothing when it was never shown.
  void hideActivityIndicatorView();
  platform::ui::BusyIndicator* activityIndicatorView() const { return form_.activityIndicator(); }

  // One accessory bar for every text field and text view now in the view.
  void addToolbarToKeyboard();
  UIKeyboardCustomView* keyboardBar() const { return form_.keyboardBar(); }
  // Every descendant: direct subviews in order, then each one's descendants.
  static std::vector<QWidget*> allSubviews(QWidget* view);

  // Keeps the field above the keyboard: at once when the keyboard is up
  // already, else when it comes up.
  void adaptKeyboardHeightByTextField(QWidget* field);
  // Return in the form's last field clicks `button`, and each field of the
  // form stays clear of the keyboard while edited (FormScreenSupport).
  void setFormMainButton(QWidget* form, QAbstractButton* button) { form_.setMainButton(form, button, kKeyboardMargin); }
  // Lifts the key window's root view so the remembered field stays above a
  // keyboard whose final frame is `keyboardEndFrame` (window coordinates).
  void keyboardWasShown(const QRect& keyboardEndFrame);
  // Ends editing and puts the key window's root view back at (0, 0).
  void recoverViewFrame();
  void toolbarButtonTap(platform::ui::Button& button) override;

  // Shows the cached image of fileUrl + url (trimmed), else the placeholder
  // while it downloads on a global queue. Nothing when url is empty. Given
  // the size the view shows, a cached picture is kept reduced to its pixels,
  // which spares decoding it at each start.
  void setImageWithImageView(platform::ui::ImageView* imageView, const std::string& url, const std::string& fileUrl,
                             const std::string& modelName, QSizeF shownSize = {});

 protected:
  void viewDidLoad() override;

 private:
  FormScreenSupport form_;
};
