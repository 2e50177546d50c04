#pragma once

// Plumbing shared by the base screens that hold text inputs: a busy indicator
// that locks the screen, one keyboard accessory bar for every text input,
// lifting the key window's content above the keyboard for one remembered
// field, and putting it back. A screen owns one instance and forwards to it.
// Main thread.

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BusyIndicator.h"
#include "util/Views/UIKeyboardCustomView.h"

class QAbstractButton;
class QLabel;
class QObject;
class QWidget;

namespace platform::ui {
class Button;
class TapGestureRecognizer;
}

class FormScreenSupport {
 public:
  // Height of the keyboard accessory bar.
  static constexpr int kKeyboardBarHeight = 38;

  // Every view below `view`: its direct subviews in order, then for each of
  // them in turn its own list.
  static std::vector<QWidget*> allSubviews(QWidget* view);
  // The root view of the key window's root screen (null when none).
  static QWidget* keyRootView();
  // fileUrl + url without leading and trailing blanks.
  static std::string imageAddress(const std::string& fileUrl, const std::string& url);
  // Styles `label` as a navigation title: white, centred, 18-point, clear.
  static void styleNavigationTitle(QLabel* label);
  // Runs `action` on a tap that lands on `root` or on a view inside it that
  // is no control (no button, text input or other view that takes the focus
  // on a click): the tap on a form's background. The recogniser is `root`'s.
  static platform::ui::TapGestureRecognizer* onBackgroundTap(QWidget* root, std::function<void()> action);
  // Calls `onShow` with the keyboard's final frame each time it is about to
  // appear, for as long as `context` lives.
  static QMetaObject::Connection observeKeyboard(QObject* context, std::function<void(QRect)> onShow);

  // Shows the indicator over `root` (made on first use, blue) and locks it.
  void showActivityIndicator(QWidget* root);
  // Hides it and unlocks the view; nothing when it was never shown.
  void hideActivityIndicator();
  platform::ui::BusyIndicator* activityIndicator() const { return activityIndicator_; }
  bool isActivityIndicatorShown() const;

  // One accessory bar (0, 0, root width, 38) inside `root` for every text
  // field and text view now below it; taps go to `delegate` when given.
  void addToolbarToKeyboard(QWidget* root, const std::shared_ptr<UIKeyboardViewDelegate>& delegate);
  UIKeyboardCustomView* keyboardBar() const { return keyboardBar_; }
  // Runs recoverViewFrame() when `button` is the bar's done button.
  static void handleToolbarTap(const platform::ui::Button& button);

  // The field that the next keyboard appearance keeps visible (once).
  void rememberField(QWidget* field) { editField_ = field; }
  // rememberField(), and the lift at once when the keyboard is up already: it
  // comes up as a field starts editing, before the field's own actions on
  // the start of editing run.
  void rememberFieldAndLift(QWidget* field, double margin);
  // Names `button` the main button of the form `form` (TextInput.h's
  // setFormReturnButton: Return in the form's last field clicks it) and keeps
  // each text field now in the form clear of the keyboard while it is edited
  // (rememberFieldAndLift as its editing begins, lowerRootView as it ends).
  void setMainButton(QWidget* form, QAbstractButton* button, double margin);
  // Moves the key window's root view up by fieldTop - (shownBottom - margin)
  // when that is positive, and further when the field's form (TextInput.h's
  // setFormReturnButton) would keep its main button out of sight, as far as
  // the field's top stays in the window; then forgets the field. shownBottom
  // is the keyboard's top or, when higher, the lowest bottom edge of the
  // views holding the field (a tab bar stays at the root's bottom edge).
  void liftAboveKeyboard(const QRect& keyboardEndFrame, double margin);
  // Ends editing in the key window and puts its root view back at (0, 0).
  static void recoverViewFrame();
  // Puts the key window's root view back at (0, 0) and leaves the editing
  // alone: for a field's end of editing, when the next field may be taking
  // over.
  static void lowerRootView();

 private:
  QPointer<platform::ui::BusyIndicator> activityIndicator_;
  QPointer<QWidget> editField_;
  QPointer<UIKeyboardCustomView> keyboardBar_;
};
