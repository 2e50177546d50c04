#pragma once

// Base of every screen of the quotation module: a white navigation title, a
// busy indicator that blocks touches, one keyboard accessory bar for every
// text input, lifting the window content above the keyboard for the field
// being edited, and the one notice the module shows while its quotation
// connection is down or its feed stalls ("quotes interrupted, reconnecting").
// Main thread.

#include <QPointer>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "QV_Quotation/screens/Base/Quotation_FeedNotice.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/UIKeyboardCustomView.h"

class Quotation_BaseVC : public platform::ui::ViewController, public UIKeyboardViewDelegate {
 public:
  // Points kept between the edited field's top and the keyboard top.
  static constexpr double kKeyboardMargin = 64;

  Quotation_BaseVC();
  ~Quotation_BaseVC() override;

  // The screen's own class name, recorded when the view loads.
  const std::string& className() const { return className_; }

  // Shows `title` as a white, centred 18-point label in the navigation bar.
  // Nothing is stored: logoTitle() keeps its value.
  void setLogoTitle(const QString& title);
  // The navigation bar in the module's navigation colour, with white titles and buttons.
  void paintNavigationBar();
  const QString& logoTitle() const { return logoTitle_; }

  // The busy indicator over the view, made on first use; the view takes no
  // input while it shows.
  void showActivityIndicatorView();
  // Hides it and lets input through; nothing when it was never shown.
  void hideActivityIndicatorView();
  bool isActivityIndicatorShown() const { return form_.isActivityIndicatorShown(); }

  // One accessory bar (view width x 38) for every text field and text view now in the view.
  void addToolbarToKeyboard();
  UIKeyboardCustomView* keyboardBar() const { return form_.keyboardBar(); }
  // Every descendant: direct subviews in order, then each one's descendants.
  static std::vector<QWidget*> allSubviews(QWidget* view);
  void toolbarButtonTap(platform::ui::Button& button) override;
  // Keeps the field above the keyboard: at once when the keyboard is up
  // already, else when it comes up.
  void adaptKeyboardHeightByTextField(QWidget* field);
  // Return in the form's last field clicks `button`, and each field of the
  // form stays clear of the keyboard while edited (FormScreenSupport).
  void setFormMainButton(QWidget* form, QAbstractButton* button) { form_.setMainButton(form, button, kKeyboardMargin); }
  // Lifts the key window's root view so the remembered field stays 64 points
  // above a keyboard whose final frame is `keyboardEndFrame`.
  void keyboardWasShown(const QRect& keyboardEndFrame);
  // Ends editing and puts the key window's root view back at (0, 0).
  void recoverViewFrame();

  // The module's notice that quotes are interrupted, laid over `host` (this
  // screen's view when null) as a band `top` points below its top edge. The
  // band takes no touches; what lies under it stays usable.
  void showFeedNotice(QWidget* host = nullptr, int top = 0);
  void hideFeedNotice();
  bool isFeedNoticeShown() const;
  Quotation_FeedNotice* feedNotice() const { return feedNotice_; }

  // A text of the module bundle ("" when the table has none).
  static QString bundleText(const char* key);

 protected:
  void viewDidLoad() override;

 private:
  std::string className_;
  QString logoTitle_;
  FormScreenSupport form_;
  QPointer<Quotation_FeedNotice> feedNotice_;
};
