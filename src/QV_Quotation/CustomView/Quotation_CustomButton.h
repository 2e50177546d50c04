#pragma once

// An image button that repeats its action while it is held: a tap calls the
// action once when the finger lifts; a press held for 0.3 seconds calls it
// every 0.02 seconds from then on (the first call 0.32 seconds after the
// press) until the finger lifts, which then calls nothing more. Only buttons
// whose tag is not 0 repeat; holding a button of tag 0 calls nothing at all.
// A touch that is cancelled (taken by a gesture, or let go outside the
// button) ends a hold and calls nothing. The repeats come from main-thread
// timers. Main thread.

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Images.h"

// Where the button's timers come from: a delayed call on the main thread.
class Quotation_ButtonClock {
 public:
  virtual ~Quotation_ButtonClock() = default;
  virtual std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                                 std::function<void()> call) = 0;
  // The main queue's delayed calls.
  static std::shared_ptr<Quotation_ButtonClock> system();
};

class Quotation_CustomButton : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<void(Quotation_CustomButton&)>;
  static constexpr std::chrono::milliseconds kMinimumPressDuration{300};
  static constexpr std::chrono::milliseconds kRepeatInterval{20};

  explicit Quotation_CustomButton(QWidget* parent = nullptr);
  ~Quotation_CustomButton() override;

  // The one receiver and action; a later call replaces them. The action is
  // not called once `target` is gone.
  void addTarget(QObject* target, Action action);
  void setImage(const platform::ui::Image& image);
  platform::ui::ImageView* imageView() const { return imageView_; }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return platform::ui::tagOf(this); }
  bool isLonging() const { return isLonging_; }
  // Tests give the button a clock they advance themselves.
  void setClock(std::shared_ptr<Quotation_ButtonClock> clock) { clock_ = std::move(clock); }

  // What a finger does (the mouse events come here too).
  void touchBegan();
  void touchEnded();
  void touchCancelled();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Space or Return held acts as a finger held on the button.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void holdDetected();
  void repeat();
  void callAction();
  void stopTimers();

  platform::ui::ImageView* imageView_ = nullptr;
  QPointer<QObject> target_;
  bool hasTarget_ = false;
  Action action_;
  bool pressed_ = false;
  bool isLonging_ = false;
  std::shared_ptr<Quotation_ButtonClock> clock_;
  std::shared_ptr<platform::dispatch::Cancellable> hold_;
  std::shared_ptr<platform::dispatch::Cancellable> repeat_;
};
