#pragma once

// The order quantity keypad of the trading modules: digits, "000", "0", a
// delete key that repeats while held, and four position keys that write the
// whole available quantity or its half, third or quarter. It becomes the
// input view and the text delegate of its field; typed input is filtered to
// one digit at a time, never a leading 0. A module names its bundle, the
// delete key's image in it and the prefix of the keys' object names. Main
// thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <QPointer>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class TradeKit_PriceNumberKeyboardViewDelegate {
 public:
  virtual ~TradeKit_PriceNumberKeyboardViewDelegate() = default;
  // After each key the keypad handled; `sender` is always nullptr.
  virtual void numberDidChange(void* sender, platform::ui::TextField& field) = 0;
};

// Laid over the delete key: a press removes one character at once; held for
// kHoldDelay it removes one more every kRepeatInterval until released or the
// field is empty.
class TradeKit_LongButton : public QWidget {
 public:
  static std::chrono::milliseconds kHoldDelay;
  static std::chrono::milliseconds kRepeatInterval;

  explicit TradeKit_LongButton(QWidget* parent = nullptr);
  bool isLonging() const { return isLonging_; }
  void setTextfield(platform::ui::TextField* field) { textfield_ = field; }
  platform::ui::TextField* textfield() const { return textfield_; }

  // A touch on the key begins and ends (mouse press and release call these).
  void touchBegan();
  void touchEnded();
  // The touch was taken away (the keypad hidden, the press grabbed
  // elsewhere, a touch cancelled): the hold ends as on a release.
  void touchCancelled() { touchEnded(); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  bool deleteOne();
  QPointer<platform::ui::TextField> textfield_;
  QTimer hold_;
  QTimer repeat_;
  bool isLonging_ = false;
};

// What a module gives its keypad.
struct TradeKit_KeypadLook {
  std::string bundleName;   // the module's bundle
  std::string deleteImage;  // the delete key's image in it
  std::string namePrefix;   // object names: "<prefix>NumberKeypad", "<prefix>Key<tag>"
};

class TradeKit_PriceNumberKeyboardView : public platform::ui::View, public platform::ui::TextFieldDelegate {
 public:
  static constexpr int kHeight = 216;
  static constexpr int kLeftWidth = 70;
  static constexpr int kKeyHeight = 54;
  // Position keys "全仓", "半仓", "1/3仓", "1/4仓".
  static constexpr int kWholeTag = 100;
  static constexpr int kQuarterTag = 103;
  // Digits 1 to 9 are 201 to 209.
  static constexpr int kThousandTag = 210;
  static constexpr int kZeroTag = 211;
  static constexpr int kDeleteTag = 212;

  using EndBlock = std::function<void(platform::ui::TextField&)>;

  // Edits `field`: becomes its text delegate and input view.
  TradeKit_PriceNumberKeyboardView(const TradeKit_KeypadLook& look, platform::ui::TextField* field,
                                   std::int64_t storehouseNumber, EndBlock block);

  std::int64_t storehouseNumber() const { return storehouseNumber_; }
  void setStorehouseNumber(std::int64_t n) { storehouseNumber_ = n; }
  void setDelegate(TradeKit_PriceNumberKeyboardViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  platform::ui::TextField* textfiled() const { return textfiled_; }

  // The action of every key, by tag.
  void clickButton(int tag);
  void numberKeyboardInput(const QString& text);
  void numberKeyboardBackspace();
  // Tags 100 to 103 write the position quantity; any other does nothing.
  void leftKeyboardInputText(int tag);

  platform::ui::Button* keyWithTag(int tag) const;
  TradeKit_LongButton* deleteOverlay() const { return longButton_; }

  // ---- text delegate of the field ----
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

  QSize sizeHint() const override;

 private:
  QPointer<platform::ui::TextField> textfiled_;
  std::int64_t storehouseNumber_ = 0;
  EndBlock block_;
  TradeKit_PriceNumberKeyboardViewDelegate* delegate_ = nullptr;
  TradeKit_LongButton* longButton_ = nullptr;
};
