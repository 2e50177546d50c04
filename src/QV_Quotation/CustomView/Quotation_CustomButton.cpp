/*
 * Turns presses into action calls through two one-shot timers. touchBegan starts the hold timer;
 * if it fires first, holdDetected marks the press as long and starts the chain in which repeat
 * calls the action and sets the next timer. touchEnded calls the action only for a press not yet
 * marked long. Mouse and keyboard events feed the same three touch methods, so the state rules
 * live there alone.
 */
#include "QV_Quotation/CustomView/Quotation_CustomButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class Quotation_MainQueueButtonClock final : public Quotation_ButtonClock {
 public:
  std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                         std::function<void()> call) override {
    return platform::dispatch::after(delay, std::move(call));
  }
};

}  // namespace

std::shared_ptr<Quotation_ButtonClock> Quotation_ButtonClock::system() {
  static const auto clock = std::make_shared<Quotation_MainQueueButtonClock>();
  return clock;
}

Quotation_CustomButton::Quotation_CustomButton(QWidget* parent) : QWidget(parent), clock_(Quotation_ButtonClock::system()) {
  // Focus comes by the Tab key only; a click does not take it from another widget.
  setFocusPolicy(Qt::TabFocus);
}

Quotation_CustomButton::~Quotation_CustomButton() { stopTimers(); }

void Quotation_CustomButton::addTarget(QObject* target, Action action) {
  target_ = target;
  // Remembers that a receiver was given, because the guarded pointer alone reads null both when
  // there was none and when it has been destroyed. With no receiver the action is still called.
  hasTarget_ = target != nullptr;
  action_ = std::move(action);
}

void Quotation_CustomButton::setImage(const platform::ui::Image& image) {
  delete imageView_;
  imageView_ = new platform::ui::ImageView(image, this);
  imageView_->setObjectName(QStringLiteral("funcationImage"));
  imageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  imageView_->setGeometry(15, 7, 25, 25);
  // A child added to a parent that is already visible stays hidden until it is shown.
  imageView_->show();
}

void Quotation_CustomButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (imageView_) imageView_->setGeometry(15, (height() - 25) / 2, 25, 25);
}

void Quotation_CustomButton::callAction() {
  if (!action_) return;
  if (hasTarget_ && !target_) return;  // the receiver is gone
  action_(*this);
}

void Quotation_CustomButton::stopTimers() {
  if (hold_) hold_->cancel();
  if (repeat_) repeat_->cancel();
  hold_.reset();
  repeat_.reset();
}

void Quotation_CustomButton::touchBegan() {
  stopTimers();
  pressed_ = true;
  isLonging_ = false;
  // The timer call holds a guarded pointer, so one that runs after the button is destroyed does
  // nothing.
  QPointer<Quotation_CustomButton> self(this);
  hold_ = clock_->after(kMinimumPressDuration, [self] {
    if (self) self->holdDetected();
  });
}

void Quotation_CustomButton::holdDetected() {
  hold_.reset();
  if (!pressed_ || isLonging_) return;
  // Set before the tag is tested, so that lifting the finger after a hold on tag 0 counts as held
  // and calls nothing.
  isLonging_ = true;
  if (tag() == 0) return;  // the first button acts on taps only
  QPointer<Quotation_CustomButton> self(this);
  repeat_ = clock_->after(kRepeatInterval, [self] {
    if (self) self->repeat();
  });
}

void Quotation_CustomButton::repeat() {
  repeat_.reset();
  if (!isLonging_ || tag() == 0) return;
  QPointer<Quotation_CustomButton> self(this);
  callAction();
  // The action may have deleted the button or ended the touch, so this test comes before any
  // member is used. The next timer starts only after the action returns: an action that takes 5 ms
  // is called about every 25 ms, and slow calls do not pile up.
  if (!self || !isLonging_) return;
  repeat_ = clock_->after(kRepeatInterval, [self] {
    if (self) self->repeat();
  });
}

void Quotation_CustomButton::touchEnded() {
  if (!pressed_) return;
  pressed_ = false;
  const bool held = isLonging_;
  stopTimers();
  isLonging_ = false;
  // Comes last, with the state already cleared, because the action may delete the button.
  if (!held) callAction();
}

void Quotation_CustomButton::touchCancelled() {
  pressed_ = false;
  isLonging_ = false;
  stopTimers();
}

void Quotation_CustomButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  touchBegan();
  event->accept();
}

void Quotation_CustomButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // A release outside the button is a touch taken away (a gesture cancels
  // touches that way): it ends a hold and calls nothing.
  if (rect().contains(event->position().toPoint())) touchEnded();
  else touchCancelled();
  event->accept();
}

void Quotation_CustomButton::hideEvent(QHideEvent* event) {
  // A hidden button may not get the release, and the repeats would otherwise go on.
  touchCancelled();
  QWidget::hideEvent(event);
}

namespace {
bool isQuotationButtonKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
}  // namespace

void Quotation_CustomButton::keyPressEvent(QKeyEvent* event) {
  if (!isQuotationButtonKey(event)) return QWidget::keyPressEvent(event);
  // A key held down sends repeated presses; starting over on each would keep cancelling the hold
  // timer before its 300 ms are up.
  if (!event->isAutoRepeat()) touchBegan();
  event->accept();
}

void Quotation_CustomButton::keyReleaseEvent(QKeyEvent* event) {
  if (!isQuotationButtonKey(event)) return QWidget::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) touchEnded();
  event->accept();
}
