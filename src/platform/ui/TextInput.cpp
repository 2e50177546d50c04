/*
 * Runs text entry for single-line fields, multi-line views and a search bar on top of Qt's
 * editors, with one control editing at a time. Editing starts from a focus change or a call from
 * code: the delegate may refuse, the previous editor is ended, and the control then becomes the
 * shared responder and docks its input or accessory view at the window's bottom edge. User edits
 * are checked before they reach the text, in a field by a validator, in a text view by its event
 * handlers. Return in a field can move on through the enclosing form to its main button.
 */
#include "platform/ui/TextInput.h"

#include <QFontMetricsF>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QTextBlock>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// The control being edited, shared by all windows. It becomes null by itself when that widget is
// destroyed.
QPointer<QWidget> gResponder;

// Checks inserted text only, so an empty string passes and deletions are not blocked here. It goes
// by UTF-16 unit: "12.5" fails on the number pad at the dot and passes on the decimal pad.
bool allowedByKeyboard(KeyboardType type, const QString& text) {
  for (QChar c : text) {
    const ushort u = c.unicode();
    const bool digit = u >= '0' && u <= '9';
    switch (type) {
      case KeyboardType::Default: break;
      case KeyboardType::ASCIICapable:
        if (u < 0x20 || u > 0x7e) return false;
        break;
      case KeyboardType::NumberPad:
        if (!digit) return false;
        break;
      case KeyboardType::DecimalPad:
        if (!digit && u != '.') return false;
        break;
      case KeyboardType::PhonePad:
        if (!digit && u != '+' && u != '*' && u != '#') return false;
        break;
      case KeyboardType::NumbersAndPunctuation:
        if (u < 0x20 || u > 0x7e || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return false;
        break;
    }
  }
  return true;
}

// Ends the editing of another control before `next` starts.
bool takeResponder(QWidget* next) {
  // A text field may refuse to end through its delegate, and then the handover fails and the old
  // responder stays. A text view cannot refuse. The new responder is stored last, because ending
  // the old one clears the pointer.
  QWidget* current = gResponder;
  if (current && current != next) {
    if (auto* f = qobject_cast<TextField*>(current)) {
      if (!f->resignFirstResponder()) return false;
    } else if (auto* v = qobject_cast<TextView*>(current)) {
      v->resignFirstResponder();
    }
  }
  gResponder = next;
  return true;
}

// Gives the caret zero width and leaves all other metrics to the base style.
class NoCaretStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    if (m == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(m, o, w);
  }
};

// The main button of a form, kept as a child of the form.
class FormReturnLink : public QObject {
 public:
  // Being a child of the form makes the link findable from the form and deletes it together with
  // the form.
  FormReturnLink(QWidget* form, QAbstractButton* button) : QObject(form), button_(button) {}
  QAbstractButton* button() const { return button_; }

 private:
  // The button is not owned and may be destroyed before the form; the pointer is null from then
  // on.
  QPointer<QAbstractButton> button_;
};

// Looks at direct children only, so a link on a nested form is not taken for this one's. The class
// has no Q_OBJECT macro, hence dynamic_cast rather than Qt's own lookup by type.
FormReturnLink* linkHeldBy(const QWidget* form) {
  for (QObject* child : form->children())
    if (auto* link = dynamic_cast<FormReturnLink*>(child)) return link;
  return nullptr;
}

// Starts at the widget itself and climbs, so with nested forms the innermost one wins.
FormReturnLink* formLinkOf(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (FormReturnLink* link = linkHeldBy(w)) return link;
  return nullptr;
}

// The fields of a form a user can type into, in reading order.
std::vector<TextField*> formFields(QWidget* form) {
  std::vector<TextField*> fields;
  for (TextField* f : form->findChildren<TextField*>())
    if (f->isVisible() && f->isEnabled() && !f->isReadOnly()) fields.push_back(f);
  std::stable_sort(fields.begin(), fields.end(), [form](const TextField* a, const TextField* b) {
    // Positions are compared in the form's coordinates because the fields may sit in different
    // containers. With 30-high fields, tops at 100 and 110 share a line (20 < 30) and go by x;
    // tops at 100 and 115 do not (30 >= 30) and go by y.
    const QPoint pa = a->mapTo(form, QPoint(0, 0)), pb = b->mapTo(form, QPoint(0, 0));
    // Fields whose tops lie within half a field of each other share a line.
    if (std::abs(pa.y() - pb.y()) * 2 >= std::min(a->height(), b->height())) return pa.y() < pb.y();
    return pa.x() < pb.x();
  });
  return fields;
}

}  // namespace

// The old link is deleted first, so a form holds at most one. A null button just removes the link.
void setFormReturnButton(QWidget* form, QAbstractButton* button) {
  if (!form) return;
  delete linkHeldBy(form);
  if (button) new FormReturnLink(form, button);
}

QAbstractButton* formMainButton(const QWidget* form) {
  FormReturnLink* link = form ? linkHeldBy(form) : nullptr;
  return link ? link->button() : nullptr;
}

// The link's parent is the form, since its constructor accepts nothing but a widget as parent.
QWidget* formOf(const QWidget* w) {
  FormReturnLink* link = formLinkOf(w);
  return link ? static_cast<QWidget*>(link->parent()) : nullptr;
}

// ---- InputDock ------------------------------------------------------------

class InputDock : public QWidget {
 public:
  // The object name is how a window's dock is found again, and find() casts on the strength of it,
  // so no other direct child of a window may carry this name.
  static constexpr const char* kName = "velkInputDock";
  // The window's dock, or nullptr when it has none.
  static InputDock* find(QWidget* window) {
    if (!window) return nullptr;
    return static_cast<InputDock*>(
        window->findChild<QWidget*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
  }
  // Creates the dock on first use; the window owns it from then on.
  static InputDock* forWindow(QWidget* window) {
    if (!window) return nullptr;
    InputDock* dock = find(window);
    if (!dock) dock = new InputDock(window);
    return dock;
  }

  // Shows `input` under `accessory` at the bottom edge of the window, where
  // the phone shows its keyboard, at the window's width. The window's screens
  // then get the height above it (Window), so the dock covers no control.
  void dock(QWidget* input, QWidget* accessory) {
    // Sends the views of the previous editor home before new ones are taken, which also empties
    // homes_ for this round.
    undock();
    QWidget* window = parentWidget();
    const int width = window->width();
    int y = 0;
    int accessoryH = 0;
    if (accessory) {
      // An accessory without a height falls back to its size hint, and to 38 when the hint gives
      // none, so an accessory takes up some height in any case.
      accessoryH = accessory->height() > 0 ? accessory->height() : accessory->sizeHint().height();
      if (accessoryH <= 0) accessoryH = 38;
      adopt(accessory);
      accessory->setGeometry(0, 0, width, accessoryH);
      accessory->show();
      y = accessoryH;
    }
    int inputH = 0;
    if (input) {
      // A new widget has a default height that nobody chose. WA_Resized tells an explicit size
      // from that default; without it the size hint decides, and 216 if there is no hint.
      inputH = input->height() > 0 && input->testAttribute(Qt::WA_Resized) ? input->height()
                                                                           : input->sizeHint().height();
      if (inputH <= 0) inputH = 216;
      adopt(input);
      input->setGeometry(0, y, width, inputH);
      input->show();
    }
    const int h = accessoryH + inputH;
    // Both heights have positive fallbacks, so zero means that neither view was given and the dock
    // stays hidden.
    if (h == 0) return;
    // With a 38-high accessory, a 216-high input and a 600-high window, h is 254 and the dock
    // starts at y 346. A window lower than the dock puts it at 0.
    setGeometry(0, std::max(0, window->height() - h), width, h);
    show();
    raise();
    // Comes after show(), because inputDockFrame() reports a frame only while the dock is visible.
    detail::windowContentChanged(window);
    Keyboard::instance().show(h);
  }

  // Does nothing when the dock is empty and hidden, so the editors may call it on every end of
  // editing, docked or not.
  void undock() {
    if (homes_.empty() && isHidden()) return;
    for (auto& [w, home] : homes_) {
      // A view destroyed while docked has become null and is skipped.
      QPointer<QWidget> guard(w);
      if (!guard) continue;
      guard->hide();
      // The view returns to the parent it had before docking. If there was none, or it is gone,
      // nobody else holds the view as a child, and it is deleted once control is back in the event
      // loop.
      if (home) guard->setParent(home);
      else guard->deleteLater();
    }
    homes_.clear();
    // isHidden() is asked rather than isVisible(), so a dock opened in a window that is not on
    // screen yet still counts as shown and the keyboard is told to hide.
    const bool wasShown = !isHidden();
    hide();
    if (!wasShown) return;
    detail::windowContentChanged(parentWidget());
    Keyboard::instance().hide();
  }

 private:
  explicit InputDock(QWidget* window) : QWidget(window) {
    setObjectName(QLatin1String(kName));
    hide();
  }

  void adopt(QWidget* w) {
    // The parent must be noted before setParent() replaces it.
    homes_.emplace_back(w, w->parentWidget());
    w->setParent(this);
  }

  // Each docked view with the parent it goes back to. Either can be destroyed in the meantime, so
  // both are guarded pointers.
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> homes_;
};

// In window coordinates, as the dock is a direct child of the window. The rectangle is empty when
// no dock is visible.
QRect inputDockFrame(const QWidget* w) {
  const InputDock* dock = w ? InputDock::find(w->window()) : nullptr;
  return dock && dock->isVisible() ? dock->geometry() : QRect();
}

QWidget* firstResponder() { return gResponder; }

// A null root means any place. The result tells that an editor was found under root, not that it
// stopped: a field's delegate may still have refused.
bool endEditingIn(QWidget* root) {
  QWidget* current = gResponder;
  if (!current) return false;
  if (root && current != root && !root->isAncestorOf(current)) return false;
  if (auto* f = qobject_cast<TextField*>(current)) f->resignFirstResponder();
  else if (auto* v = qobject_cast<TextView*>(current)) v->resignFirstResponder();
  return true;
}

// ---- TextField ------------------------------------------------------------

class FieldValidator : public QValidator {
 public:
  explicit FieldValidator(TextField* field) : QValidator(field), field_(field) {}
  // QLineEdit asks this for each change and restores the old text on Invalid. Intermediate is not
  // used, since QLineEdit holds back returnPressed until the input is Acceptable.
  State validate(QString& input, int& pos) const override {
    return field_->acceptsEdit(input, pos) ? Acceptable : Invalid;
  }

 private:
  TextField* field_;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  setFont(systemFont(17));
  setFrame(false);
  setValidator(new FieldValidator(this));
  setAttribute(Qt::WA_MacShowFocusRect, false);
  applyStyle();
  // committed_ follows the accepted text and is the base against which the next edit is compared.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { committed_ = t; });
  // textEdited is emitted for the user's edits but not for setText(), so EditingChanged stays
  // silent when code sets the text.
  connect(this, &QLineEdit::textEdited, this, [this] { run(TextFieldEvent::EditingChanged); });
  connect(this, &QLineEdit::returnPressed, this, &TextField::pressReturn);
  // The signal is application-wide: each field hears of all focus changes and picks out its own.
  connect(qApp, &QApplication::focusChanged, this, &TextField::onFocusChanged);
}

TextField::~TextField() {
  // Undocking here puts views that belong to this field back under it while it still exists, so
  // they are destroyed with it. The delegate is not told of this end.
  if (editing_) {
    editing_ = false;
    if (auto* dock = InputDock::find(window())) dock->undock();
  }
  if (gResponder == this) gResponder = nullptr;
}

void TextField::setText(const QString& text) {
  // The delegate is being asked from inside the line edit's own validation, so the text cannot be
  // replaced now. It is stored, the last call wins, and one queued call applies it if no event
  // handler does so earlier.
  if (inFilter_) {
    pending_ = text;
    if (!hasPending_) {
      hasPending_ = true;
      QMetaObject::invokeMethod(this, &TextField::applyPendingText, Qt::QueuedConnection);
    }
    return;
  }
  // The flag lets the validator pass any text, so code may set what the keyboard type or the
  // delegate would refuse to a user.
  programmatic_ = true;
  QLineEdit::setText(text);
  programmatic_ = false;
  committed_ = text;
  if (!editing_) showStartWhenCut();
}

// Scrolls back to the beginning if the text is too wide. A 200-wide field without a frame and with
// margins of 7 has 200 - 14 - 4 = 182 of room, so a 190-wide text moves the cursor to the start.
void TextField::showStartWhenCut() {
  // Qt keeps two points free at each side of the text.
  const QMargins margins = textMargins();
  const double room = contentsRect().width() - margins.left() - margins.right() - 4;
  if (QFontMetricsF(font()).horizontalAdvance(displayText()) > room) home(false);
}

void TextField::setSecureTextEntry(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

void TextField::setTextColor(const QColor& c) {
  textColor_ = c;
  applyStyle();
}

// Fills in only what is still unset: a width of 2 set earlier survives RoundedRect, while 0
// becomes 0.5. Line forces a black colour, and the remaining styles drop the width to 0.
void TextField::setBorderStyle(BorderStyle s) {
  border_ = s;
  if (s == BorderStyle::RoundedRect) {
    if (borderWidth_ == 0) borderWidth_ = 0.5;
    if (cornerRadius_ == 0) cornerRadius_ = 5;
    if (background_.alpha() == 0) background_ = Qt::white;
  } else if (s == BorderStyle::Line) {
    if (borderWidth_ == 0) borderWidth_ = 1;
    borderColor_ = Qt::black;
  } else {
    borderWidth_ = 0;
  }
  applyStyle();
}

void TextField::setBackgroundColor(const QColor& c) {
  background_ = c;
  update();
}

void TextField::setBorder(double width, const QColor& color) {
  borderWidth_ = width;
  borderColor_ = color;
  // The width decides the text margins as well as the border, so a repaint alone would not do.
  applyStyle();
}

void TextField::setCornerRadius(double r) {
  cornerRadius_ = r;
  update();
}

void TextField::setCaretHidden(bool hidden) {
  if (hidden == caretHidden_) return;
  caretHidden_ = hidden;
  if (hidden) {
    // QWidget::setStyle() does not take ownership, so the field is made the style's parent.
    auto* style = new NoCaretStyle;
    style->setParent(this);
    setStyle(style);
  } else {
    setStyle(nullptr);
  }
}

void TextField::applyStyle() {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, textColor_);
  // The line edit paints its own base over the field; a transparent one keeps the background from
  // paintEvent visible.
  pal.setColor(QPalette::Base, Qt::transparent);
  setPalette(pal);
  const int pad = (border_ == BorderStyle::None && borderWidth_ == 0) ? 0 : 7;
  setTextMargins(pad, 0, pad, 0);
  update();
}

void TextField::paintEvent(QPaintEvent* e) {
  {
    // This painter lives in its own block so that it has ended before QLineEdit opens another on
    // the same widget.
    QPainter p(this);
    // The field being edited shows it with a tinted border (no desktop focus frame).
    const bool marked = editing_ && hasFocus() && borderWidth_ > 0;
    // While marked, a 0.5 border is widened to 1 and a border of 2 stays 2.
    ViewStyle s{background_, cornerRadius_, marked ? std::max(borderWidth_, 1.0) : borderWidth_,
                marked ? QColor(0, 122, 255) : borderColor_};
    s.paint(p, QRectF(rect()));
  }
  QLineEdit::paintEvent(e);
}

void TextField::addAction(TextFieldEvent event, Action action) { actions_[event].push_back(std::move(action)); }

void TextField::run(TextFieldEvent event) {
  auto it = actions_.find(event);
  if (it == actions_.end()) return;
  // Works on a copy, because an action may add further actions and so move the list under the
  // loop.
  const auto actions = it->second;
  for (const Action& a : actions) a(*this);
}

// A view without a parent becomes a hidden child of the field, which gives undock() a place to
// return it to. A view set during editing is docked the next time editing begins.
void TextField::setInputView(QWidget* view) {
  if (view && !view->parentWidget()) {
    view->setParent(this);
    view->hide();
  }
  inputView_ = view;
}

bool TextField::choosesFromInputView() const {
  return qobject_cast<const Picker*>(inputView_.data()) || qobject_cast<const DatePicker*>(inputView_.data());
}

void TextField::setInputAccessoryView(QWidget* view) {
  if (view && !view->parentWidget()) {
    view->setParent(this);
    view->hide();
  }
  accessory_ = view;
}

// Finds the one replaced span between two texts by cutting off their common start and end. "cat"
// to "cut" keeps one character on each side and gives range {1, 1} with "u".
std::pair<TextRange, QString> TextField::diff(const QString& before, const QString& after, int cursorAfter) {
  const int lb = int(before.size());
  const int la = int(after.size());
  int p = 0;
  while (p < lb && p < la && before[p] == after[p]) ++p;
  // The suffix stops where the prefix ends; otherwise characters would count twice and the lengths
  // turn negative.
  int s = 0;
  while (s < lb - p && s < la - p && before[lb - 1 - s] == after[la - 1 - s]) ++s;
  int location = p;
  int removed = lb - p - s;
  int inserted = la - p - s;
  // A run of equal characters makes the place ambiguous; the cursor tells.
  if (removed == 0 && inserted > 0 && location + inserted != cursorAfter) {
    // Typing "a" at the start of "aa" gives "aaa" with the cursor at 1. The prefix scan places the
    // insertion at 2, but 2 + 1 is not 1, so l = 0 is tried, fits both texts and becomes the
    // location.
    const int l = cursorAfter - inserted;
    if (l >= 0 && l <= location && before.left(l) == after.left(l) && before.mid(l) == after.mid(l + inserted)) {
      location = l;
    }
  } else if (inserted == 0 && removed > 0 && location != cursorAfter) {
    // After a deletion the cursor stands where the text was: "aaa" to "aa" with the cursor at 0
    // moves the location from 2 to 0.
    const int l = cursorAfter;
    if (l >= 0 && l <= location && before.left(l) == after.left(l) && before.mid(l + removed) == after.mid(l)) {
      location = l;
    }
  }
  return {TextRange{location, removed}, after.mid(location, inserted)};
}

// Decides each change before it lands, cheapest test first: changes by code, a picker's field, the
// keyboard type, then the delegate.
bool TextField::acceptsEdit(const QString& proposed, int cursor) {
  if (programmatic_ || proposed == committed_) return true;
  // Keys, paste, drop and input methods all come this way: a picker's field
  // holds only what the picker (or the code) wrote.
  if (choosesFromInputView()) return false;
  auto [range, replacement] = diff(committed_, proposed, cursor);
  // Only the new characters are checked, so text set by code that this keyboard could not type can
  // still be edited around.
  if (!allowedByKeyboard(keyboard_, replacement)) return false;
  if (!delegate_) return true;
  inFilter_ = true;
  const bool ok = delegate_->textFieldShouldChangeCharacters(*this, range, replacement);
  inFilter_ = false;
  // A delegate that set the text itself decides the outcome with that text.
  return ok && !hasPending_;
}

// May run twice for one stored text, from an event handler and from the queue; the flag makes the
// second run do nothing.
void TextField::applyPendingText() {
  if (!hasPending_) return;
  hasPending_ = false;
  setText(pending_);
}

void TextField::keyPressEvent(QKeyEvent* e) {
  QLineEdit::keyPressEvent(e);
  // Applies a text that the delegate set at once, so it is in place when the key event returns.
  applyPendingText();
}

void TextField::inputMethodEvent(QInputMethodEvent* e) {
  if (choosesFromInputView()) {
    e->accept();  // not even a composition shows in a picker's field
    return;
  }
  QLineEdit::inputMethodEvent(e);
  applyPendingText();
}

void TextField::beginEditing() {
  // ending_ keeps focus changes and callbacks during endEditingNow() from starting the same field
  // again.
  if (editing_ || ending_) return;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) {
    if (hasFocus()) clearFocus();
    return;
  }
  // Asked after this field's own delegate, so a refusal there leaves the other control's editing
  // untouched. The focus may have arrived already and is given up again.
  if (!takeResponder(this)) {
    if (hasFocus()) clearFocus();
    return;
  }
  editing_ = true;
  // A field without a parent is its own window and would have to hold the dock inside itself, so
  // it gets none.
  if ((inputView_ || accessory_) && window() != this) {
    if (auto* dock = InputDock::forWindow(window())) dock->dock(inputView_, accessory_);
  }
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  run(TextFieldEvent::EditingDidBegin);
}

bool TextField::becomeFirstResponder() {
  if (!isEnabled()) return false;
  // Editing starts before the focus moves; the focus change that follows finds editing_ set and
  // does nothing. The result speaks of editing, not of focus.
  if (!editing_) beginEditing();
  if (editing_ && !hasFocus()) {
    // Without an active window Qt keeps the focus request for later; a field
    // of a screen about to appear is not shown yet: it takes the focus once
    // it is.
    setFocus(Qt::OtherFocusReason);
    // One more try from the event loop. It checks the state again, as editing may have ended by
    // then, and is dropped if the field is destroyed first.
    if (!isVisible())
      QMetaObject::invokeMethod(
          this, [this] {
            if (editing_ && isVisible() && !hasFocus()) setFocus(Qt::OtherFocusReason);
          },
          Qt::QueuedConnection);
  }
  return editing_;
}

// The order matters: editing_ is cleared before clearFocus() so that focusOutEvent does not resign
// again, and the responder before the callbacks so that they can start another control. ending_
// stays set until the last callback has returned.
void TextField::endEditingNow() {
  if (!editing_ || ending_) return;
  ending_ = true;
  editing_ = false;
  if (gResponder == this) gResponder = nullptr;
  if (auto* dock = InputDock::find(window())) dock->undock();
  if (hasFocus()) clearFocus();
  showStartWhenCut();
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  run(TextFieldEvent::EditingDidEnd);
  ending_ = false;
}

// False means that the delegate refused and editing goes on. A field that is not editing counts as
// resigned.
bool TextField::resignFirstResponder() {
  if (!editing_) {
    if (hasFocus()) clearFocus();
    return true;
  }
  if (delegate_ && !delegate_->textFieldShouldEndEditing(*this)) return false;
  endEditingNow();
  return true;
}

void TextField::onFocusChanged(QWidget*, QWidget* now) {
  if (now == this) beginEditing();
}

bool TextField::focusGoesToDock() const {
  QWidget* now = QApplication::focusWidget();
  QWidget* dock = InputDock::find(window());
  return now && dock && (dock == now || dock->isAncestorOf(now));
}

void TextField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  update();
}

void TextField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  update();
  // Losing the focus with the window (or to a popup) keeps the editing; losing
  // it inside the window (a tap elsewhere, clearFocus) ends it, unless it went
  // into the docked input view.
  if (!editing_ || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  if (focusGoesToDock()) return;
  // The delegate refused to end, so the field takes back the focus it has just lost.
  if (!resignFirstResponder()) setFocus(Qt::OtherFocusReason);
}

// Sends real key events, so each character passes the validator, keyboard type and delegate as if
// typed.
void TextField::typeText(const QString& text) {
  if (!editing_ && !becomeFirstResponder()) return;
  for (int i = 0; i < text.size(); ++i) {
    QString ch = text.mid(i, 1);
    // A surrogate pair goes out as one key press, and the extra i++ skips its second half.
    if (text[i].isHighSurrogate() && i + 1 < text.size()) ch = text.mid(i++, 2);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
    QApplication::sendEvent(this, &press);
  }
}

void TextField::deleteBackward() {
  if (!editing_ && !becomeFirstResponder()) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(this, &press);
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Tells the platform that a picker's field takes no input method.
  if (query == Qt::ImEnabled && choosesFromInputView()) return false;
  if (query == Qt::ImEnterKeyType && returnKey_ == ReturnKeyType::Done) return Qt::EnterKeyDone;
  return QLineEdit::inputMethodQuery(query);
}

void TextField::pressReturn() {
  // returnPressed arrives with a sender. A plain call from code has none and counts only while the
  // field is being edited.
  if (sender() == nullptr && !editing_) return;
  if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
  // Exit actions replace the walk through the form: once they have run, the field resigns and no
  // other field or button is touched.
  auto it = actions_.find(TextFieldEvent::EditingDidEndOnExit);
  if (it != actions_.end() && !it->second.empty()) {
    run(TextFieldEvent::EditingDidEndOnExit);
    resignFirstResponder();
    return;
  }
  // With fields name, date (a picker) and code, Return in name goes on to code, and Return in code
  // clicks the main button.
  FormReturnLink* link = formLinkOf(this);
  if (!link) return;
  const auto fields = formFields(static_cast<QWidget*>(link->parent()));
  const auto at = std::find(fields.begin(), fields.end(), this);
  // The next field to type in: a picker's field is passed over (its picker
  // would take the digits meant for the field after it).
  const auto next = at == fields.end() ? fields.end() : std::find_if(std::next(at), fields.end(), [](TextField* f) {
    return !f->choosesFromInputView();
  });
  if (next != fields.end()) {
    (*next)->becomeFirstResponder();
    return;
  }
  // Resigning runs delegate and action code that may destroy the button, hence the guarded
  // pointer. It comes before the click so that the end-of-editing handlers have run by then.
  QPointer<QAbstractButton> button = link->button();
  resignFirstResponder();
  if (button && button->isVisible() && button->isEnabled()) button->click();
}

// ---- TextView -------------------------------------------------------------

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {
  setFont(systemFont(14));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextColor(Qt::black);
  setBackgroundColor(Qt::white);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires for setText(); the flag keeps changes made by code from the delegate.
    if (!programmatic_ && delegate_) delegate_->textViewDidChange(*this);
  });
  connect(qApp, &QApplication::focusChanged, this, &TextView::onFocusChanged);
}

TextView::~TextView() {
  if (editing_) {
    editing_ = false;
    if (auto* dock = InputDock::find(window())) dock->undock();
  }
  if (gResponder == this) gResponder = nullptr;
}

void TextView::setText(const QString& text) {
  programmatic_ = true;
  setPlainText(text);
  programmatic_ = false;
}

void TextView::setEditable(bool on) {
  setReadOnly(!on);
  // Text that is not editable can still be selected with the mouse, but beginEditing() turns it
  // away.
  setTextInteractionFlags(on ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
}

void TextView::setTextColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, c);
  setPalette(pal);
}

void TextView::setBackgroundColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
}

// The colour is written with its alpha, so a half-transparent red becomes #80ff0000 and keeps its
// transparency.
void TextView::setBorder(double width, const QColor& color, double cornerRadius) {
  setStyleSheet(QStringLiteral("QPlainTextEdit { border: %1px solid %2; border-radius: %3px; }")
                    .arg(width)
                    .arg(color.name(QColor::HexArgb))
                    .arg(cornerRadius));
}

void TextView::setInputAccessoryView(QWidget* view) {
  if (view && !view->parentWidget()) {
    view->setParent(this);
    view->hide();
  }
  accessory_ = view;
}

bool TextView::allows(TextRange range, const QString& replacement) {
  return !delegate_ || delegate_->textViewShouldChangeText(*this, range, replacement);
}

// The common way in for keys, Return, pasted text and typeText(). Text replaces the selection:
// with 2 to 5 selected, "x" is offered to the delegate as range {2, 3}.
bool TextView::insertFiltered(const QString& text) {
  QTextCursor c = textCursor();
  const int start = c.selectionStart();
  const int end = c.selectionEnd();
  if (!allows(TextRange{start, end - start}, text)) return false;
  c.insertText(text);
  // textCursor() returned a copy, so the caret is moved behind the new text by setting the cursor
  // back.
  setTextCursor(c);
  return true;
}

void TextView::keyPressEvent(QKeyEvent* e) {
  if (isReadOnly()) {
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  QTextCursor c = textCursor();
  const int start = c.selectionStart();
  const int end = c.selectionEnd();
  if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
    TextRange r{start, end - start};
    // Without a selection the key removes one neighbour: Backspace at 5 asks about {4, 1}.
    // characterCount() includes the final paragraph mark, so for "abc" it is 4 and Delete at 3
    // leaves the range empty, with nothing to ask.
    if (r.length == 0) {
      if (e->key() == Qt::Key_Backspace && start > 0) r = {start - 1, 1};
      else if (e->key() == Qt::Key_Delete && start < document()->characterCount() - 1) r = {start, 1};
    }
    if (r.length > 0 && !allows(r, QString())) return;
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Return is offered to the delegate as "\n", which lets it refuse the line break and treat the
    // key in its own way.
    insertFiltered(QStringLiteral("\n"));
    return;
  }
  if (e->matches(QKeySequence::Paste)) {
    QPlainTextEdit::keyPressEvent(e);  // reaches insertFromMimeData
    return;
  }
  const QString t = e->text();
  // Printable text is filtered; Control and Alt combinations and keys without text, such as the
  // arrows, go to Qt.
  if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    insertFiltered(t);
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TextView::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text is put to the delegate. A composition in progress is not part of the text
  // yet and passes through.
  if (!e->commitString().isEmpty() && !isReadOnly()) {
    if (!allows(TextRange{textCursor().selectionStart(), textCursor().selectionEnd() - textCursor().selectionStart()},
                e->commitString())) {
      e->accept();
      return;
    }
  }
  QPlainTextEdit::inputMethodEvent(e);
}

// Takes the plain text and nothing else, so formatting and other kinds of content are dropped.
void TextView::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) insertFiltered(source->text());
}

void TextView::beginEditing() {
  if (editing_ || isReadOnly()) return;
  if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) {
    if (hasFocus()) clearFocus();
    return;
  }
  if (!takeResponder(this)) return;
  editing_ = true;
  if (accessory_ && window() != this) {
    // A text view has no input view of its own, so an accessory is the one reason for it to open
    // the dock.
    if (auto* dock = InputDock::forWindow(window())) dock->dock(nullptr, accessory_);
  }
  if (delegate_) delegate_->textViewDidBeginEditing(*this);
}

void TextView::endEditingNow() {
  if (!editing_) return;
  // Cleared first, so that the focus loss caused below does not end the editing a second time.
  editing_ = false;
  if (gResponder == this) gResponder = nullptr;
  if (auto* dock = InputDock::find(window())) dock->undock();
  if (hasFocus()) clearFocus();
  if (delegate_) delegate_->textViewDidEndEditing(*this);
}

bool TextView::becomeFirstResponder() {
  beginEditing();
  if (editing_ && !hasFocus()) setFocus(Qt::OtherFocusReason);
  return editing_;
}

// Returns nothing because a text view cannot refuse to end; takeResponder() relies on that.
void TextView::resignFirstResponder() { endEditingNow(); }

void TextView::focusInEvent(QFocusEvent* e) { QPlainTextEdit::focusInEvent(e); }

void TextView::onFocusChanged(QWidget*, QWidget* now) {
  if (now == this || (now && isAncestorOf(now))) beginEditing();
}

void TextView::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (!editing_ || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  QWidget* now = QApplication::focusWidget();
  QWidget* dock = InputDock::find(window());
  // Focus that moved to a child of the view or into the dock does not end the editing.
  if (now && (isAncestorOf(now) || (dock && (dock == now || dock->isAncestorOf(now))))) return;
  endEditingNow();
}

void TextView::typeText(const QString& text) {
  // Nothing is typed if editing cannot start, which includes a read-only view.
  if (!editing_ && !becomeFirstResponder()) return;
  for (int i = 0; i < text.size(); ++i) {
    // A character outside the basic plane is one key press, not two halves.
    const int length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    insertFiltered(text.mid(i, length));
    i += length - 1;
  }
}

// ---- SearchBar ------------------------------------------------------------

class SearchBar::FieldAdapter : public TextFieldDelegate {
 public:
  // Passes the field's questions and events on to the bar's delegate. That delegate is looked up
  // at each call, so it may be changed or cleared at any time; without one the answer is yes.
  explicit FieldAdapter(SearchBar* bar) : bar_(bar) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    return !bar_->delegate_ || bar_->delegate_->searchBarShouldBeginEditing(*bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (bar_->delegate_) bar_->delegate_->searchBarTextDidBeginEditing(*bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (bar_->delegate_) bar_->delegate_->searchBarTextDidEndEditing(*bar_);
  }
  bool textFieldShouldChangeCharacters(TextField&, TextRange r, const QString& s) override {
    return !bar_->delegate_ || bar_->delegate_->searchBarShouldChangeText(*bar_, r, s);
  }
  bool textFieldShouldReturn(TextField&) override {
    if (bar_->delegate_) bar_->delegate_->searchBarSearchButtonClicked(*bar_);
    // Refusing here stops the field's own Return handling, so the field goes on editing and no
    // form moves on until the bar's delegate acts.
    return false;
  }

 private:
  SearchBar* bar_;
};

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent), field_(new TextField(this)), cancel_(new Button(QStringLiteral("取消"), this)),
      adapter_(std::make_unique<FieldAdapter>(this)) {
  field_->setFont(systemFont(14));
  field_->setDelegate(adapter_.get());
  // Hangs on EditingChanged, so the delegate hears of the user's edits but not of
  // SearchBar::setText().
  field_->addAction(TextFieldEvent::EditingChanged, [this](TextField& f) {
    if (delegate_) delegate_->searchBarTextDidChange(*this, f.text());
  });
  cancel_->setTitleFont(systemFont(15));
  cancel_->hide();
  cancel_->addAction([this](Button&) {
    if (delegate_) delegate_->searchBarCancelButtonClicked(*this);
  });
  resize(sizeHint());
}

// The adapter is destroyed with the bar's members, but the field, a child widget, lives on until
// the QWidget destructor, so it must let go of the adapter first.
SearchBar::~SearchBar() { field_->setDelegate(nullptr); }

QString SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const QString& text) { field_->setText(text); }
void SearchBar::setPlaceholder(const QString& text) { field_->setPlaceholder(text); }

void SearchBar::setShowsCancelButton(bool on) {
  showsCancel_ = on;
  cancel_->setVisible(on);
  layoutParts();
}

void SearchBar::setCancelButtonTitle(const QString& title) {
  cancel_->setTitle(title);
  layoutParts();
}

void SearchBar::setBarTintColor(const QColor& c) {
  barTint_ = c;
  update();
}

// For a 320 by 44 bar and a cancel button 40 wide, cancelW is 48 and the white box runs from x 8
// to 264. The field starts at 36, right of the magnifier, and is 222 wide; the button covers 272
// to 312.
void SearchBar::layoutParts() {
  const int margin = 8;
  const int cancelW = showsCancel_ ? cancel_->sizeHint().width() + 8 : 0;
  const QRect box(margin, 7, width() - 2 * margin - cancelW, height() - 14);
  field_->setGeometry(box.adjusted(28, 0, -6, 0));
  if (showsCancel_) cancel_->setGeometry(width() - margin - cancelW + 8, 0, cancelW - 8, height());
  update();
}

void SearchBar::resizeEvent(QResizeEvent*) { layoutParts(); }

void SearchBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), barTint_);
  const int margin = 8;
  const int cancelW = showsCancel_ ? cancel_->sizeHint().width() + 8 : 0;
  // The same box as in layoutParts(); change both together, or the field no longer sits inside the
  // white area.
  const QRectF box(margin, 7, width() - 2 * margin - cancelW, height() - 14);
  QPainterPath path;
  path.addRoundedRect(box, 5, 5);
  p.fillPath(path, Qt::white);
  // The magnifier.
  const QPointF c(box.left() + 14, box.center().y() - 1);
  p.setPen(QPen(QColor(142, 142, 147), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 5, 5);
  p.drawLine(c + QPointF(3.6, 3.6), c + QPointF(7, 7));
}

}  // namespace platform::ui
