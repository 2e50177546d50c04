#pragma once

// The order quantity keypad: digits, "000", "0", a delete key that repeats
// while held, and four position keys that write the whole available quantity
// or its half, third or quarter. It becomes the input view and the text
// delegate of its field; typed input is filtered to one digit at a time, never
// a leading 0. Main thread.

#include <chrono>
#include <cstdint>
#include <functional>

#include <QPointer>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class Issue_PriceNumberKeyboardViewToolDelegate {
 public:
  virtual ~Issue_PriceNumberKeyboardViewToolDelegate() = default;
  // After each key the keypad handled; `sender` is always nullptr.
  virtual void numberDidChange(void* sender, platform::ui::TextField& field) = 0;
};

// Laid over the delete key: a press removes one character at once; held for
// kHoldDelay it removes one more every kRepeatInterval until released or the
// field is empty.
class LongButton : public QWidget {
 public:
  static std::chrono::milliseconds kHoldDelay;
  static std::chrono::milliseconds kRepeatInterval;

  explicit LongButton(QWidget* parent = nullptr);
  bool isLonging() const { return isLonging_; }
  void setTextfield(platform::ui::TextField* field) { textfield_ = field; }
  platform::ui::TextField* textfield() const { return textfield_; }

  // A touch on the key begins and ends (mouse press and release call these).
  void touchBegan();
  void touchEnded();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool deleteOne();
  QPointer<platform::ui::TextField> textfield_;
  QTimer hold_;
  QTimer repeat_;
  bool isLonging_ = false;
};

class Issue_PriceNumberKeyboardViewTool : public platform::ui::View, public platform::ui::TextFieldDelegate {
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
  Issue_PriceNumberKeyboardViewTool(platform::ui::TextField* field, std::int64_t storehouseNumber, EndBlock block);

  std::int64_t storehouseNumber() const { return storehouseNumber_; }
  void setStorehouseNumber(std::int64_t n) { storehouseNumber_ = n; }
  void setDelegate(Issue_PriceNumberKeyboardViewToolDelegate* delegate) { delegate_ = delegate; }  // not owned
  platform::ui::TextField* textfiled() const { return textfiled_; }

  // The action of every key, by tag.
  void clickButton(int tag);
  void numberKeyboardInput(const QString& text);
  void numberKeyboardBackspace();
  // Tags 100 to 103 write the position quantity; any other does nothing.
  void leftKeyboardInputText(int tag);

  platform::ui::Button* keyWithTag(int tag) const;
  LongButton* deleteOverlay() const { return longButton_; }

  // ---- text delegate of the field ----
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

  QSize sizeHint() const override;

 private:
  QPointer<platform::ui::TextField> textfiled_;
  std::int64_t storehouseNumber_ = 0;
  EndBlock block_;
  Issue_PriceNumberKeyboardViewToolDelegate* delegate_ = nullptr;
  LongButton* longButton_ = nullptr;
};
