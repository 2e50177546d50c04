#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

// Text input in the phone's vocabulary: text fields, text views and search
// bars, with the phone's delegate questions (may editing begin, may these
// characters change, ...) and the first-responder notion.
//
// There is no soft keyboard on the desktop. A field's input view (a picker, a
// keypad) and its accessory bar are docked at the bottom edge of the field's
// window while it is being edited, where the phone shows its keyboard; the
// window's screens get the height above the dock, so it covers no control.
// Keyboard (Screen.h) announces a dock as a keyboard of its height, so
// screens lift the edited field above it the way they do on the phone.
//
// Ranges and lengths are UTF-16 code units, as on the phone (QString's own).
namespace platform::ui {

struct TextRange {
  int location = 0;
  int length = 0;
  bool operator==(const TextRange&) const = default;
};

// Which characters a field accepts as typed (the phone's keyboard kinds).
enum class KeyboardType {
  Default,
  ASCIICapable,           // printable ASCII
  NumberPad,              // 0-9
  DecimalPad,             // 0-9 and "."
  PhonePad,               // 0-9, "+", "*", "#"
  NumbersAndPunctuation,  // ASCII digits and punctuation
};

enum class TextFieldEvent { EditingDidBegin, EditingChanged, EditingDidEnd, EditingDidEndOnExit };

// The label of the return key, as the phone's keyboards show it; told to an
// input method that asks (Qt::ImEnterKeyType).
enum class ReturnKeyType { Default, Done };

class TextField;
class TextView;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // A user's edit replaces `range` of the current text by `replacement`
  // (empty for a deletion). False refuses the edit.
  virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const QString& /*replacement*/) { return true; }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  // The return key; the usual answer resigns the field and returns true.
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// The control being edited (a TextField or TextView), or nullptr.
QWidget* firstResponder();
// Ends editing of the first responder when it lies in `root` (anywhere when
// `root` is nullptr): its delegate is asked and told, its dock closes.
// Returns whether a control was editing there.
bool endEditingIn(QWidget* root);

// Return in a form, as on a desktop: it moves on to the next field of `form`
// (in reading order: the shown, enabled fields among its descendants, a line
// left to right) that takes typing, past fields filled from a picker; where
// no such field follows it presses `button`, the form's main button, when
// that is shown and enabled. A field whose delegate refuses
// the return, or that has an EditingDidEndOnExit action, answers it itself.
// `form` keeps the link while both live.
void setFormReturnButton(QWidget* form, QAbstractButton* button);
// The form (of setFormReturnButton) holding `w`, or nullptr.
QWidget* formOf(const QWidget* w);
// The main button named for `form`, or nullptr.
QAbstractButton* formMainButton(const QWidget* form);

// Holds the input view and accessory bar of the control being edited, at
// the bottom of its window. One dock per window.
class InputDock;
// The frame of the dock shown in `w`'s window, in window coordinates; empty
// when none is shown.
QRect inputDockFrame(const QWidget* w);

class TextField : public QLineEdit {
  Q_OBJECT
 public:
  enum class BorderStyle { None, Line, RoundedRect };
  using Action = std::function<void(TextField&)>;

  explicit TextField(QWidget* parent = nullptr);
  ~TextField() override;

  // Text set from code: neither the filter nor the actions see it. Set from
  // inside the delegate's filter, it is applied once the user's edit is done.
  // A field not being edited shows the start of a text wider than itself
  // (so does one whose editing ends).
  void setText(const QString& text);
  // The text; inside the delegate's filter, the text before the edit (as on the phone).
  QString text() const { return inFilter_ ? committed_ : QLineEdit::text(); }
  void setPlaceholder(const QString& text) { setPlaceholderText(text); }
  void setSecureTextEntry(bool on);
  bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
  void setKeyboardType(KeyboardType type) { keyboard_ = type; }
  KeyboardType keyboardType() const { return keyboard_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  using QLineEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void setTextColor(const QColor& c);
  void setTextAlignment(Qt::Alignment a) { setAlignment(a | Qt::AlignVCenter); }
  void setBorderStyle(BorderStyle s);
  void setBackgroundColor(const QColor& c);
  void setBorder(double width, const QColor& color);
  void setCornerRadius(double r);
  // The phone's clear tint: no visible caret.
  void setCaretHidden(bool hidden);
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }

  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }  // not owned
  TextFieldDelegate* delegate() const { return delegate_; }
  void addAction(TextFieldEvent event, Action action);

  // Replaces the keyboard while editing. A view without a parent becomes
  // the field's; one view may serve several fields.
  void setInputView(QWidget* view);
  QWidget* inputView() const { return inputView_; }
  // Whether the field's input view is a picker (Picker, DatePicker): its text
  // is what the picker writes. It takes no typed key, paste, drop or input
  // method text, and Return in a form moves past it.
  bool choosesFromInputView() const;
  // A bar shown above the input view (or alone) while editing.
  void setInputAccessoryView(QWidget* view);
  QWidget* inputAccessoryView() const { return accessory_; }

  // Asks the delegate, takes the focus and docks the input view. False when refused.
  bool becomeFirstResponder();
  // Asks the delegate, ends editing and undocks. False when refused.
  bool resignFirstResponder();
  bool isFirstResponder() const { return editing_; }
  bool isEditing() const { return editing_; }

  // Test hooks acting as the user: each character is one key press (through
  // the keyboard kind and the delegate's filter); a deletion of the
  // character before the cursor; the return key.
  void typeText(const QString& text);
  void deleteBackward();
  void pressReturn();

  // The edit `next` would make to the current text, as range and replacement
  // (the cursor position disambiguates repeated characters).
  static std::pair<TextRange, QString> diff(const QString& before, const QString& after, int cursorAfter);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  friend class FieldValidator;
  void applyPendingText();
  void showStartWhenCut();
  bool acceptsEdit(const QString& proposed, int cursor);
  void beginEditing();
  void endEditingNow();
  void run(TextFieldEvent event);
  void onFocusChanged(QWidget* old, QWidget* now);
  bool focusGoesToDock() const;
  void applyStyle();

  TextFieldDelegate* delegate_ = nullptr;
  std::map<TextFieldEvent, std::vector<Action>> actions_;
  KeyboardType keyboard_ = KeyboardType::Default;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  QPointer<QWidget> inputView_;
  QPointer<QWidget> accessory_;
  QString committed_;       // text after the last accepted change
  bool programmatic_ = false;
  bool inFilter_ = false;
  bool hasPending_ = false;
  QString pending_;
  bool editing_ = false;
  bool ending_ = false;
  BorderStyle border_ = BorderStyle::None;
  QColor textColor_ = Qt::black;
  QColor background_ = Qt::transparent;
  double borderWidth_ = 0;
  QColor borderColor_ = QColor(204, 204, 204);
  double cornerRadius_ = 0;
  bool caretHidden_ = false;
};

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeText(TextView&, TextRange, const QString& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
};

// Several lines of plain text, editable or not.
class TextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextView(QWidget* parent = nullptr);
  ~TextView() override;

  QString text() const { return toPlainText(); }
  void setText(const QString& text);  // from code: no filter, no delegate call
  void setEditable(bool on);
  bool isEditable() const { return !isReadOnly(); }
  void setTextColor(const QColor& c);
  void setBackgroundColor(const QColor& c);
  void setBorder(double width, const QColor& color, double cornerRadius = 0);
  void setDelegate(TextViewDelegate* d) { delegate_ = d; }
  TextViewDelegate* delegate() const { return delegate_; }
  void setInputAccessoryView(QWidget* view);
  QWidget* inputAccessoryView() const { return accessory_; }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }

  bool becomeFirstResponder();
  void resignFirstResponder();
  bool isFirstResponder() const { return editing_; }

  // Test hook: types at the cursor through the delegate's filter.
  void typeText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool allows(TextRange range, const QString& replacement);
  bool insertFiltered(const QString& text);
  void beginEditing();
  void endEditingNow();
  void onFocusChanged(QWidget* old, QWidget* now);

  TextViewDelegate* delegate_ = nullptr;
  QPointer<QWidget> accessory_;
  bool editing_ = false;
  bool programmatic_ = false;
};

class SearchBar;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  virtual bool searchBarShouldChangeText(SearchBar&, TextRange, const QString& /*replacement*/) { return true; }
  virtual void searchBarTextDidChange(SearchBar&, const QString& /*text*/) {}
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// A search field with a magnifier and an optional cancel button.
class SearchBar : public QWidget {
  Q_OBJECT
 public:
  explicit SearchBar(QWidget* parent = nullptr);
  ~SearchBar() override;

  QString text() const;
  void setText(const QString& text);  // from code: no delegate call
  void setPlaceholder(const QString& text);
  void setShowsCancelButton(bool on);
  bool showsCancelButton() const { return showsCancel_; }
  void setCancelButtonTitle(const QString& title);
  void setBarTintColor(const QColor& c);
  void setDelegate(SearchBarDelegate* d) { delegate_ = d; }
  SearchBarDelegate* delegate() const { return delegate_; }
  TextField* textField() const { return field_; }
  Button* cancelButton() const { return cancel_; }

  bool becomeFirstResponder() { return field_->becomeFirstResponder(); }
  bool resignFirstResponder() { return field_->resignFirstResponder(); }

  // Test hooks acting as the user.
  void typeText(const QString& text) { field_->typeText(text); }
  void pressSearch() { field_->pressReturn(); }
  void tapCancel() { cancel_->tap(); }

  QSize sizeHint() const override { return QSize(320, 44); }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  class FieldAdapter;
  void layoutParts();
  SearchBarDelegate* delegate_ = nullptr;
  TextField* field_;
  Button* cancel_;
  std::unique_ptr<FieldAdapter> adapter_;
  bool showsCancel_ = false;
  QColor barTint_ = QColor(201, 201, 206);
};

}  // namespace platform::ui
