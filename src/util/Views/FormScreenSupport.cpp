/*
 * Moves the key window's root view so that the text field being edited stays above the keyboard,
 * and also supplies a busy indicator, an accessory bar and a background tap. When a field begins
 * editing it is remembered; the lift then happens at once if the input dock is already up,
 * otherwise when liftAboveKeyboard is next called with a keyboard frame. A lift uses up the
 * remembered field, so each one needs a rememberField before it. Lifting and lowering find the
 * root view through the key window themselves, whichever form asked for them.
 */
#include "util/Views/FormScreenSupport.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The order is not plain depth-first: siblings come before anything below them. For A (holding A1)
// and B the result is A, B, A1. A null view gives an empty list.
std::vector<QWidget*> FormScreenSupport::allSubviews(QWidget* view) {
  std::vector<QWidget*> all;
  if (!view) return all;
  const auto children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  all.insert(all.end(), children.begin(), children.end());
  for (QWidget* child : children) {
    auto below = allSubviews(child);
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

QWidget* FormScreenSupport::keyRootView() {
  platform::ui::Window* window = platform::ui::Window::key();
  if (!window || !window->rootViewController()) return nullptr;
  return window->rootViewController()->view();
}

// Trims the joined text, not each part, so blanks at the seam stay: "a " and " b " give "a  b".
// For " ab " first is 1 and the last non-blank is 2, hence a length of 2 - 1 + 1 = 2.
std::string FormScreenSupport::imageAddress(const std::string& fileUrl, const std::string& url) {
  const std::string text = fileUrl + url;
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void FormScreenSupport::styleNavigationTitle(QLabel* label) {
  label->setFont(platform::ui::systemFont(18));  // 18 points of the phone: 18 device-independent pixels
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

// Qt drops the connection when `context` is destroyed; the returned handle lets a caller end it
// sooner. `onShow` must hold a function, since it is called unchecked.
QMetaObject::Connection FormScreenSupport::observeKeyboard(QObject* context, std::function<void(QRect)> onShow) {
  return QObject::connect(&platform::ui::Keyboard::instance(), &platform::ui::Keyboard::willShow, context,
                          [onShow = std::move(onShow)](QRect endFrame) { onShow(endFrame); });
}

void FormScreenSupport::showActivityIndicator(QWidget* root) {
  // Built with the root of the first call and reused afterwards, whatever root later calls pass.
  // The QPointer turns null if the indicator is destroyed, and the next call then builds a new
  // one.
  if (!activityIndicator_) {
    activityIndicator_ = new platform::ui::BusyIndicator(root);
    activityIndicator_->setColor(QColor(0, 0, 255));
  }
  activityIndicator_->show();
  activityIndicator_->startAnimating();  // covers the view: no touch reaches it
}

void FormScreenSupport::hideActivityIndicator() {
  if (!activityIndicator_) return;
  activityIndicator_->stopAnimating();
  activityIndicator_->hide();
}

bool FormScreenSupport::isActivityIndicatorShown() const {
  return activityIndicator_ && activityIndicator_->isAnimating();
}

void FormScreenSupport::addToolbarToKeyboard(QWidget* root, const std::shared_ptr<UIKeyboardViewDelegate>& delegate) {
  auto* bar = new UIKeyboardCustomView(QRect(0, 0, root->width(), kKeyboardBarHeight), root);
  bar->hide();
  if (delegate) bar->setDelegate(delegate);
  keyboardBar_ = bar;
  // Only inputs that exist now get the bar; call this after the form is built. The width is also
  // the root's width at this moment.
  for (QWidget* widget : allSubviews(root)) {
    if (auto* field = qobject_cast<platform::ui::TextField*>(widget)) field->setInputAccessoryView(bar);
    else if (auto* text = qobject_cast<platform::ui::TextView*>(widget)) text->setInputAccessoryView(bar);
  }
}

platform::ui::TapGestureRecognizer* FormScreenSupport::onBackgroundTap(QWidget* root, std::function<void()> action) {
  auto* tap = new platform::ui::TapGestureRecognizer(root);
  tap->setObjectName(QStringLiteral("endsEditingOnTap"));
  // Climbs from the touched view towards the root, so a label inside a button is refused because
  // of its parent. The root itself is not tested and counts as background even if it takes focus
  // on a click. A touch on no view is refused.
  tap->setShouldReceiveTouch([root](QWidget* touched, QPointF) {
    for (QWidget* w = touched; w && w != root; w = w->parentWidget()) {
      const bool control =
          qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || (w->focusPolicy() & Qt::ClickFocus);
      if (control) return false;
    }
    return touched != nullptr;
  });
  tap->addAction([action = std::move(action)](platform::ui::GestureRecognizer&) { action(); });
  return tap;
}

void FormScreenSupport::handleToolbarTap(const platform::ui::Button& button) {
  if (button.tag() == UIKeyboardCustomView::kDoneButtonTag) recoverViewFrame();
}

// Moves the root view to `y`, its bottom edge staying where the window laid
// it (on the content's bottom edge, above a keyboard shown).
static void moveKeepingBottom(QWidget* root, int y) {
  // Read before the move, which changes the geometry. QRect::bottom() is y + height - 1, hence the
  // + 1 below: a root at 0 with height 800 has bottom 799, and moving it to -200 gives height
  // 1000, with the bottom still at 799.
  const int bottom = root->geometry().bottom();
  root->move(0, y);
  root->resize(root->width(), bottom + 1 - y);
}

void FormScreenSupport::liftAboveKeyboard(const QRect& keyboardEndFrame, double margin) {
  if (!editField_) return;
  // Copied before the member is cleared. The field is forgotten even when no root view is found
  // and nothing moves.
  QPointer<QWidget> field = editField_;
  editField_.clear();  // one move per remembered field
  QWidget* root = keyRootView();
  if (!root || !field) return;
  const double fieldTop = root->mapFromGlobal(field->mapToGlobal(QPoint(0, 0))).y();
  // The field shows above the keyboard and above what stays at the root's
  // bottom edge (a tab bar): the lowest bottom edge of the views holding it.
  // The window keeps the root's bottom edge where it is, so that edge stays
  // put as the root moves up.
  int shownBottom = keyboardEndFrame.top();
  for (QWidget* w = field->parentWidget(); w && w != root; w = w->parentWidget())
    shownBottom = std::min(shownBottom, root->mapFromGlobal(w->mapToGlobal(QPoint(0, w->height()))).y());
  int shift = platform::ui::keyboard::liftOffset(fieldTop, shownBottom, margin);
  // The field's form keeps its main button in sight too, as far as the
  // field's top stays in the window.
  const QAbstractButton* main = platform::ui::formMainButton(platform::ui::formOf(field));
  if (main && main->isVisibleTo(root)) {
    const int buttonBottom = root->mapFromGlobal(main->mapToGlobal(QPoint(0, main->height()))).y();
    // Moving by more than fieldTop would push the field past the window's top. With shownBottom
    // 450 and buttonBottom 640 the button needs 190: a fieldTop of 500 allows all of it, a
    // fieldTop of 120 limits it to 120.
    shift = std::max(shift, std::min(buttonBottom - shownBottom, static_cast<int>(fieldTop)));
  }
  if (shift > 0) moveKeepingBottom(root, -shift);
}

void FormScreenSupport::rememberFieldAndLift(QWidget* field, double margin) {
  // Must come first, as the lift returns early without a remembered field. With an empty dock the
  // field stays remembered for the keyboard's appearance.
  rememberField(field);
  const QRect dock = platform::ui::inputDockFrame(field);
  if (!dock.isEmpty()) liftAboveKeyboard(dock, margin);
}

void FormScreenSupport::setMainButton(QWidget* form, QAbstractButton* button, double margin) {
  using platform::ui::TextField;
  using platform::ui::TextFieldEvent;
  if (!form) return;
  platform::ui::setFormReturnButton(form, button);
  for (TextField* field : form->findChildren<TextField*>()) {
    // Captures `this`, so the instance has to live as long as these fields can begin editing. The
    // end action needs no instance because lowerRootView is static.
    field->addAction(TextFieldEvent::EditingDidBegin, [this, margin](TextField& f) { rememberFieldAndLift(&f, margin); });
    field->addAction(TextFieldEvent::EditingDidEnd, [](TextField&) { lowerRootView(); });
  }
}

// Ending the editing may already lower the view through a field's end action; lowering it again
// leaves the same geometry.
void FormScreenSupport::recoverViewFrame() {
  if (platform::ui::Window* window = platform::ui::Window::key()) window->endEditing();
  lowerRootView();
}

void FormScreenSupport::lowerRootView() {
  if (QWidget* root = keyRootView()) moveKeepingBottom(root, 0);
}
