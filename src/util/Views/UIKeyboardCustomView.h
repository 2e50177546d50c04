#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

namespace platform::ui {
class Button;
class View;
}

// Told when a button of the keyboard bar is tapped. The done button has tag 3.
class UIKeyboardViewDelegate {
 public:
  virtual ~UIKeyboardViewDelegate() = default;
  virtual void toolbarButtonTap(platform::ui::Button& button) = 0;
};

// The accessory bar shown above the keyboard (or input view) of a text
// input: a tool bar (a light strip with a hairline on top) with one done
// button at its right end, whose tap goes to the delegate. Screens pass a
// frame at (0, 0), 38 high. Only the button takes clicks.
class UIKeyboardCustomView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDoneButtonTag = 3;

  explicit UIKeyboardCustomView(const QRect& frame, QWidget* parent = nullptr);
  ~UIKeyboardCustomView() override;

  platform::ui::View* keyboardToolbar() const { return keyboardToolbar_; }
  platform::ui::Button* doneButton() const { return done_; }

  // Not retained: the bar forgets a delegate that has gone.
  std::shared_ptr<UIKeyboardViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIKeyboardViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Forwards the tap to the delegate, when there is one.
  void toolbarButtonTap(platform::ui::Button& button);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  platform::ui::View* keyboardToolbar_;
  platform::ui::Button* done_;
  std::weak_ptr<UIKeyboardViewDelegate> delegate_;
};
