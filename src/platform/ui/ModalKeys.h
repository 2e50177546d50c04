#pragma once

#include <QObject>
#include <functional>

namespace platform::ui {

class ViewController;

// The keys of a controller that lies over its window and asks for an answer
// (an alert, a confirmation card), while it is on top: Return and Enter run
// its main action, Esc its harmless choice, wherever the focus is in the
// window; the screens below get none of these keys meanwhile.
//
// Only a fresh press acts, and only once:
// - a key held down (an auto-repeated press) runs nothing;
// - the press whose handling presented the controller (a Return that pressed
//   a form's button) never reaches it: the keys are its own from the next
//   turn of the main queue after it starts to appear;
// - after the first action the keys are swallowed until it goes.
class ModalKeys : public QObject {
 public:
  // The action for Return (Qt::Key_Return) or Esc (Qt::Key_Escape) now, or
  // none. It runs on a later turn of the main queue, never inside the key's
  // delivery (it may take the focused widget away).
  using ActionFor = std::function<std::function<void()>(int key)>;

  ModalKeys(ViewController& owner, ActionFor actionFor);
  ~ModalKeys() override;

  // From the owner's viewWillAppear.
  void start();
  // From the owner's viewDidDisappear.
  void stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ViewController& owner_;
  ActionFor actionFor_;
  bool shown_ = false;  // between start() and stop()
  bool acted_ = false;
};

}  // namespace platform::ui
