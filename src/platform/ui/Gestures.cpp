/*
 * Turns the application's mouse, wheel and native gesture events into taps, long presses, pans,
 * pinches and swipes. One application-wide event filter finds the recognisers on the receiving
 * widget and its ancestors and feeds them touches or zoom steps. They answer by calling
 * transition(), which applies the begin test, the failure requirements and the arbitration against
 * other recognisers before actions run. A gesture closes in finish(): actions first, then the
 * signal that waiting recognisers listen to, then the return to Possible. The simulate functions
 * bypass both the router and that arbitration. The QApplication must exist before the first
 * recogniser is made, because the filter is installed then.
 */
#include "platform/ui/Gestures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

namespace {

// Milliseconds on a monotonic clock that starts at the first call, so only differences between two
// readings mean anything.
qint64 nowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

double length(QPointF p) { return std::hypot(p.x(), p.y()); }

bool isActive(GestureState s) { return s == GestureState::Began || s == GestureState::Changed; }

// As on the phone, a control's own tap comes first: a tap recogniser of a
// view that holds an enabled control (a button, segments, page dots, a
// field, a list or picker) does not see a press on that control.
bool controlTakesTap(QWidget* touched, const GestureRecognizer& r) {
  // Pans, long presses and the other kinds still see presses on controls, so a drag can start on
  // top of a button.
  if (!qobject_cast<const TapGestureRecognizer*>(&r)) return false;
  // The walk stops before the recogniser's own view: a tap recogniser attached directly to a
  // button is not blocked by that button.
  for (QWidget* w = touched; w && w != r.view(); w = w->isWindow() ? nullptr : w->parentWidget()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<SegmentedControl*>(w) ||
                         qobject_cast<PageControl*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractItemView*>(w) || qobject_cast<Picker*>(w) ||
                         qobject_cast<DatePicker*>(w);
    // A disabled control does not claim the press, so the search goes on upwards and the tap may
    // reach the recogniser.
    if (control && w->isEnabled()) return true;
  }
  return false;
}

}  // namespace

// Routes the application's mouse and wheel events to the recognisers of the
// receiving widget and its ancestors, and arbitrates between recognisers.
class GestureRouter : public QObject {
 public:
  static GestureRouter& instance() {
    // The router is never deleted, so recognisers destroyed late in shutdown can still unregister
    // from it.
    static GestureRouter* router = [] {
      auto* r = new GestureRouter;
      qApp->installEventFilter(r);
      return r;
    }();
    return *router;
  }

  void add(GestureRecognizer* r) { all_.push_back(r); }
  void remove(GestureRecognizer* r) {
    all_.erase(std::remove(all_.begin(), all_.end(), r), all_.end());
  }

  // Looks at every registered recogniser, whatever its view: one gesture in progress blocks a new
  // one anywhere in the application unless either of the two allows the pair.
  bool mayRecognize(const GestureRecognizer* r) const {
    for (GestureRecognizer* o : all_) {
      if (o != r && isActive(o->state()) && !r->allowsSimultaneous(*o)) return false;
    }
    return true;
  }

  void failOthers(GestureRecognizer* r) {
    // Cancelling emits stateChanged, whose listeners may create or destroy recognisers, so the
    // loop runs over a copy. alive() compares pointers only, which makes it usable on one that has
    // been destroyed meanwhile.
    const std::vector<GestureRecognizer*> others = all_;
    for (GestureRecognizer* o : others) {
      if (o == r || !alive(o)) continue;
      // Waiting recognisers are left alone here; their fate is settled by the requirement they
      // wait for, in dependencyChanged().
      if (o->isTracking() && o->state() == GestureState::Possible && !o->isWaiting() &&
          !r->allowsSimultaneous(*o)) {
        o->touchCancelled();
      }
    }
  }

  // The touched widget's own press ends without a click: it gets a release
  // far outside itself, and the rest of the sequence is kept from it.
  void cancelTouches() {
    if (cancelled_ || !pressReceiver_) return;
    cancelled_ = true;
    const QPointF far(-100000, -100000);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() passes through this same filter. The flag lets the made-up release go straight
    // to the widget instead of ending the real touch sequence.
    synthesizing_ = true;
    QApplication::sendEvent(pressReceiver_, &release);
    synthesizing_ = false;
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (synthesizing_) return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonRelease && t != QEvent::Wheel && t != QEvent::NativeGesture) {
      return false;
    }
    auto* w = qobject_cast<QWidget*>(obj);
    // With no recognisers registered, events pass untouched. Objects that are not widgets, such as
    // the native window that gets the event first, are skipped too.
    if (!w || all_.empty()) return false;
    // Mouse, wheel and native gesture events all derive from QSinglePointEvent, so the cast holds
    // for each type let through above.
    auto* input = static_cast<QSinglePointEvent*>(e);
    const QPointF global = input->globalPosition();
    // A mouse event ignored by a child is offered again to its parent; the
    // recognisers see each event once.
    if (t == lastType_ && input->timestamp() == lastStamp_ && global == lastGlobal_ && w != lastReceiver_ &&
        lastReceiver_ && w->isAncestorOf(lastReceiver_)) {
      // The parent gets the same answer as the child did, so an event that was consumed stays
      // consumed on its way up.
      return consumedLast_;
    }
    lastType_ = t;
    lastStamp_ = input->timestamp();
    lastGlobal_ = global;
    lastReceiver_ = w;
    consumedLast_ = dispatch(w, e, global);
    return consumedLast_;
  }

 private:
  bool alive(GestureRecognizer* r) const { return std::find(all_.begin(), all_.end(), r) != all_.end(); }

  // Enabled recognisers from the innermost widget outwards, up to and including the window; on one
  // view they come in order of creation. Wheel and zoom events are offered in this order.
  std::vector<GestureRecognizer*> chain(QWidget* w) const {
    std::vector<GestureRecognizer*> out;
    for (QWidget* v = w; v; v = v->isWindow() ? nullptr : v->parentWidget()) {
      for (GestureRecognizer* r : all_) {
        if (r->view() == v && r->isEnabled()) out.push_back(r);
      }
    }
    return out;
  }

  bool dispatch(QWidget* w, QEvent* e, QPointF global) {
    const qint64 ms = nowMs();
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      // Qt sends a double-click event in place of the second press, so it has to count as a press
      // or a two-tap gesture would miss its second touch.
      case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        const std::vector<GestureRecognizer*> targets = chain(w);
        // Recognisers still tracking an earlier sequence elsewhere give up.
        for (GestureRecognizer* r : std::vector<GestureRecognizer*>(all_)) {
          // A recogniser in the gap between two taps is still tracking. It keeps its count if the
          // new press lands on its view or a descendant, and fails if the press is elsewhere.
          if (alive(r) && r->isTracking() &&
              std::find(targets.begin(), targets.end(), r) == targets.end()) {
            r->touchCancelled();
          }
        }
        sequence_.clear();
        pressReceiver_ = w;
        cancelled_ = false;
        for (GestureRecognizer* r : targets) {
          // A waiting recogniser has already seen its whole gesture or its start, so a new press
          // must not restart it.
          if (!alive(r) || r->isWaiting()) continue;
          const QPointF p = r->view()->mapFromGlobal(global);
          if (r->shouldReceive_ && !r->shouldReceive_(w, p)) continue;
          if (controlTakesTap(w, *r)) continue;
          sequence_.push_back(r);
          r->touchBegan(p, ms);
        }
        // The press always goes on to the widget; if a gesture begins later, cancelTouches() takes
        // it back.
        return false;
      }
      case QEvent::MouseMove: {
        if (!(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) return false;
        // Handlers run user code that can destroy recognisers or change sequence_, hence the copy
        // and the guarded pointers.
        for (const QPointer<GestureRecognizer>& r : std::vector<QPointer<GestureRecognizer>>(sequence_)) {
          if (r && r->view() && alive(r)) r->touchMoved(r->view()->mapFromGlobal(global), ms);
        }
        // Read after the recognisers ran, so the very move that makes a pan begin is already kept
        // from the widget.
        return cancelled_;
      }
      case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        // Emptied before the handlers run, so a nested event started by an action finds no old
        // sequence to feed.
        const auto seq = std::move(sequence_);
        sequence_.clear();
        for (const QPointer<GestureRecognizer>& r : seq) {
          if (r && r->view() && alive(r)) r->touchEnded(r->view()->mapFromGlobal(global), ms);
        }
        const bool consumed = cancelled_;
        cancelled_ = false;
        pressReceiver_ = nullptr;
        return consumed;
      }
      case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        for (GestureRecognizer* r : chain(w)) {
          // The first recogniser to accept the event ends the search and keeps it from the widget;
          // a refusal passes it to the next one outwards.
          if (alive(r) && r->wheel(*we)) return true;
        }
        return false;
      }
      case QEvent::NativeGesture: {
        auto* ne = static_cast<QNativeGestureEvent*>(e);
        for (GestureRecognizer* r : chain(w)) {
          if (alive(r) && r->nativeZoom(ne->gestureType(), ne->value(), r->view()->mapFromGlobal(global))) {
            return true;
          }
        }
        return false;
      }
      default:
        return false;
    }
  }

  std::vector<GestureRecognizer*> all_;
  std::vector<QPointer<GestureRecognizer>> sequence_;
  QPointer<QWidget> pressReceiver_;
  bool cancelled_ = false;
  bool synthesizing_ = false;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastStamp_ = 0;
  QPointF lastGlobal_;
  QPointer<QWidget> lastReceiver_;
  bool consumedLast_ = false;
};

// ---- GestureRecognizer ----------------------------------------------------

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view), view_(view) {
  GestureRouter::instance().add(this);
}

GestureRecognizer::~GestureRecognizer() { GestureRouter::instance().remove(this); }

// Without a view or a target widget, the point comes back unconverted, in the recogniser's own
// coordinates.
QPointF GestureRecognizer::locationIn(const QWidget* other) const {
  if (!view_ || !other) return location_;
  return other->mapFromGlobal(view_->mapToGlobal(location_));
}

void GestureRecognizer::addAction(Action action) { actions_.push_back(std::move(action)); }

void GestureRecognizer::setEnabled(bool enabled) {
  // Runs before the flag changes, so a gesture in progress reports Cancelled to its actions rather
  // than stopping silently.
  if (!enabled && enabled_) touchCancelled();
  enabled_ = enabled;
}

void GestureRecognizer::setShouldReceiveTouch(std::function<bool(QWidget*, QPointF)> fn) { shouldReceive_ = std::move(fn); }
void GestureRecognizer::setShouldBegin(std::function<bool(GestureRecognizer&)> fn) { shouldBegin_ = std::move(fn); }
void GestureRecognizer::setShouldRecognizeSimultaneously(std::function<bool(const GestureRecognizer&)> fn) {
  simultaneous_ = std::move(fn);
}

// Makes this recogniser hold back while `other` is undecided. The list is consulted in
// transition(), and the connection wakes this one when `other` settles. Null and self are ignored.
void GestureRecognizer::requireToFail(GestureRecognizer* other) {
  if (!other || other == this) return;
  failureRequirements_.push_back(other);
  connect(other, &GestureRecognizer::stateChanged, this, &GestureRecognizer::dependencyChanged);
}

// Consent from either side is enough; with no callback set on either, the two exclude each other.
bool GestureRecognizer::allowsSimultaneous(const GestureRecognizer& other) const {
  return (simultaneous_ && simultaneous_(other)) || (other.simultaneous_ && other.simultaneous_(*this));
}

void GestureRecognizer::touchBegan(QPointF, qint64) {}
void GestureRecognizer::touchMoved(QPointF, qint64) {}
void GestureRecognizer::touchEnded(QPointF, qint64) {}
// An active gesture ends as Cancelled, which runs its actions; one that was only tracking ends as
// Failed, which does not. An idle one just resets and emits nothing, which also quietly drops a
// tap that was waiting with tracking off.
void GestureRecognizer::touchCancelled() {
  waitingFor_ = GestureState::Possible;
  if (isActive(state_)) finish(GestureState::Cancelled);
  else if (tracking_) finish(GestureState::Failed);
  else reset();
}
bool GestureRecognizer::wheel(const QWheelEvent&) { return false; }
bool GestureRecognizer::nativeZoom(Qt::NativeGestureType, double, QPointF) { return false; }

void GestureRecognizer::runActions() {
  const auto actions = actions_;  // an action may add another
  for (const Action& a : actions) a(*this);
}

// The final state is visible only while the actions and listeners run. Listeners rely on that: a
// dependent resumed by stateChanged(Failed) must see Failed here, since Possible with tracking on
// would make it wait again. reset() comes last so that actions can still read values such as the
// translation or scale.
void GestureRecognizer::finish(GestureState s) {
  state_ = s;
  if (s != GestureState::Failed) runActions();
  emit stateChanged(s);
  state_ = GestureState::Possible;
  tracking_ = false;
  waitingFor_ = GestureState::Possible;
  reset();
}

// Sets the state for simulated gestures without the begin test, failure requirements or
// arbitration; callers do whatever checks they want beforehand.
void GestureRecognizer::forceTransition(GestureState s) {
  if (s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed) {
    finish(s);
    return;
  }
  state_ = s;
  runActions();
  emit stateChanged(s);
}

void GestureRecognizer::transition(GestureState s) {
  // The gate applies only when leaving Possible. Once begun, a gesture is not questioned again on
  // later changes or at its end.
  if (state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended)) {
    if (shouldBegin_ && !shouldBegin_(*this)) {
      finish(GestureState::Failed);
      return;
    }
    // A requirement already in progress defeats this gesture; one still undecided parks it with
    // the wanted state in waitingFor_. Nothing is reported while parked.
    for (const QPointer<GestureRecognizer>& dep : failureRequirements_) {
      if (!dep) continue;
      if (isActive(dep->state())) {
        finish(GestureState::Failed);
        return;
      }
      if (dep->isTracking() && dep->state() == GestureState::Possible) {
        waitingFor_ = s;
        return;
      }
    }
    GestureRouter& router = GestureRouter::instance();
    if (!router.mayRecognize(this)) {
      finish(GestureState::Failed);
      return;
    }
    // Rivals fail before this gesture's own actions run. Only Began takes the press away from the
    // widget, so a tap or swipe, which goes straight to Ended, leaves it in place.
    router.failOthers(this);
    if (s == GestureState::Began && cancelsTouches_) router.cancelTouches();
  }
  if (s == GestureState::Changed && !isActive(state_)) return;
  if (s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed) {
    finish(s);
    return;
  }
  state_ = s;
  runActions();
  emit stateChanged(s);
}

// Settles a parked gesture. Take a single tap that requires a double tap to fail: after the first
// release the single tap waits. If the gap runs out, the double tap emits Failed and the single
// tap goes on to Ended; if a second tap arrives, the double tap emits Ended and the single tap
// fails.
void GestureRecognizer::dependencyChanged(GestureState s) {
  if (waitingFor_ == GestureState::Possible) return;
  if (s == GestureState::Began || s == GestureState::Ended) {
    finish(GestureState::Failed);
    return;
  }
  if (s != GestureState::Failed && s != GestureState::Cancelled) return;
  for (const QPointer<GestureRecognizer>& dep : failureRequirements_) {
    if (dep && dep != sender() && dep->isTracking() && dep->state() == GestureState::Possible) return;
  }
  // Cleared before the retry because transition() repeats all its checks, the begin test included,
  // and may park the gesture again.
  const GestureState target = waitingFor_;
  waitingFor_ = GestureState::Possible;
  const bool wasTracking = tracking_;
  transition(target);
  // A discrete gesture that waited has no touches left to track.
  if (state_ == GestureState::Possible && target == GestureState::Ended) tracking_ = false;
  (void)wasTracking;
}

// ---- Tap ------------------------------------------------------------------

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, int numberOfTaps)
    : GestureRecognizer(view), taps_(std::max(1, numberOfTaps)) {
  gap_.setSingleShot(true);
  // Fires when the next tap of a multi-tap gesture did not come in time; the failure releases any
  // single tap waiting on this one.
  connect(&gap_, &QTimer::timeout, this, [this] {
    if (isTracking() && state() == GestureState::Possible) transition(GestureState::Failed);
  });
}

void TapGestureRecognizer::reset() {
  count_ = 0;
  gap_.stop();
}

void TapGestureRecognizer::touchBegan(QPointF p, qint64) {
  gap_.stop();
  // Tracking already on means this is a later tap of the same gesture. The count and start point
  // stay, so every tap must land within kTapSlop of the first press.
  if (!isTracking()) {
    count_ = 0;
    start_ = p;
  }
  setTracking(true);
  setLocation(p);
}

void TapGestureRecognizer::touchMoved(QPointF p, qint64) {
  if (!isTracking()) return;
  if (length(p - start_) > kTapSlop) transition(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(QPointF p, qint64) {
  if (!isTracking()) return;
  if (length(p - start_) > kTapSlop) {
    transition(GestureState::Failed);
    return;
  }
  setLocation(p);
  // With two taps wanted, the first release makes count_ 1 and starts the gap timer while tracking
  // stays on; the second makes it 2 and ends the gesture.
  if (++count_ >= taps_) {
    transition(GestureState::Ended);
    // A parked tap has no finger down. With tracking off, a press elsewhere does not cancel it and
    // it can still fire.
    if (isWaiting()) setTracking(false);
    return;
  }
  gap_.start(intervalMs_);
}

void TapGestureRecognizer::touchCancelled() {
  gap_.stop();
  GestureRecognizer::touchCancelled();
}

// `location` is in the view's coordinates. `touched` stands for the widget under the finger and
// defaults to the view itself.
void TapGestureRecognizer::simulateTap(QPointF location, QWidget* touched) {
  if (!isEnabled()) return;
  if (shouldReceive_ && !shouldReceive_(touched ? touched : view(), location)) return;
  if (shouldBegin_ && !shouldBegin_(*this)) return;
  setLocation(location);
  forceTransition(GestureState::Ended);
}

// ---- Long press -----------------------------------------------------------

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget* view) : GestureRecognizer(view) {
  hold_.setSingleShot(true);
  // The gesture begins from this timer, not from a mouse event, so a finger that never moves still
  // triggers it.
  connect(&hold_, &QTimer::timeout, this, [this] {
    if (isTracking() && state() == GestureState::Possible) transition(GestureState::Began);
  });
}

void LongPressGestureRecognizer::reset() { hold_.stop(); }

void LongPressGestureRecognizer::touchBegan(QPointF p, qint64) {
  start_ = p;
  setLocation(p);
  setTracking(true);
  hold_.start(durationMs_);
}

void LongPressGestureRecognizer::touchMoved(QPointF p, qint64) {
  if (!isTracking()) return;
  setLocation(p);
  // Movement beyond allowable_ matters only before the hold time is up; afterwards the finger may
  // travel freely and each move reports Changed.
  if (state() == GestureState::Possible) {
    if (length(p - start_) > allowable_) transition(GestureState::Failed);
    return;
  }
  transition(GestureState::Changed);
}

void LongPressGestureRecognizer::touchEnded(QPointF p, qint64) {
  if (!isTracking()) return;
  setLocation(p);
  // A release before the hold time fails the gesture, and finish() then stops the timer through
  // reset().
  transition(isActive(state()) ? GestureState::Ended : GestureState::Failed);
}

void LongPressGestureRecognizer::touchCancelled() {
  hold_.stop();
  GestureRecognizer::touchCancelled();
}

// Reports Began at `start`, Changed at each of `moves`, and Ended at the last point reached.
void LongPressGestureRecognizer::simulateLongPress(QPointF start, const std::vector<QPointF>& moves) {
  if (!isEnabled()) return;
  if (shouldReceive_ && !shouldReceive_(view(), start)) return;
  if (shouldBegin_ && !shouldBegin_(*this)) return;
  setLocation(start);
  forceTransition(GestureState::Began);
  for (QPointF p : moves) {
    setLocation(p);
    forceTransition(GestureState::Changed);
  }
  forceTransition(GestureState::Ended);
}

// ---- Pan ------------------------------------------------------------------

PanGestureRecognizer::PanGestureRecognizer(QWidget* view) : GestureRecognizer(view) {}

void PanGestureRecognizer::reset() {
  translation_ = {};
  velocity_ = {};
}

// Lets an action consume movement step by step. With the finger at (50,0), setting (0,0) moves
// origin_ to (50,0), and a move to (60,0) then reads as (10,0).
void PanGestureRecognizer::setTranslation(QPointF t) {
  // Later moves measure from the point where this translation held.
  origin_ = location() - t;
  translation_ = t;
}

void PanGestureRecognizer::sample(QPointF p, qint64 ms) {
  // At least 1 ms, so two moves within the same millisecond do not divide by zero. A 5 point step
  // in 10 ms gives 500 points a second.
  const qint64 dt = std::max<qint64>(ms - lastMs_, 1);
  const QPointF v = (p - lastPoint_) * (1000.0 / double(dt));
  // Smooth a little so one jittery sample does not decide a fling.
  velocity_ = lastMs_ == 0 ? v : velocity_ * 0.2 + v * 0.8;
  lastPoint_ = p;
  lastMs_ = ms;
}

void PanGestureRecognizer::touchBegan(QPointF p, qint64 ms) {
  // start_ stays at the press for the hysteresis test, while origin_ can be shifted by
  // setTranslation().
  start_ = origin_ = lastPoint_ = p;
  lastMs_ = ms;
  velocity_ = {};
  translation_ = {};
  setLocation(p);
  setTracking(true);
}

void PanGestureRecognizer::touchMoved(QPointF p, qint64 ms) {
  if (!isTracking()) return;
  sample(p, ms);
  setLocation(p);
  translation_ = p - origin_;
  // Began needs hysteresis_ points of travel from the press, and the first translation includes
  // that travel. The isWaiting() test stops each further move from asking to begin again while a
  // requirement is undecided.
  if (isActive(state())) {
    transition(GestureState::Changed);
  } else if (!isWaiting() && length(p - start_) >= hysteresis_) {
    transition(GestureState::Began);
  }
}

// The release point updates the translation but is not sampled for velocity; the speed of the last
// moves stands unless more than 100 ms passed since then.
void PanGestureRecognizer::touchEnded(QPointF p, qint64 ms) {
  if (!isTracking()) return;
  if (ms - lastMs_ > 100) velocity_ = {};  // held still before letting go
  setLocation(p);
  translation_ = p - origin_;
  transition(isActive(state()) ? GestureState::Ended : GestureState::Failed);
}

void PanGestureRecognizer::touchCancelled() { GestureRecognizer::touchCancelled(); }

void PanGestureRecognizer::simulatePan(const std::vector<QPointF>& points, QPointF endVelocity) {
  // The first point is only the press, so a pan needs a second one to begin. Three points give
  // Began, Changed and then Ended at the third; hysteresis is not applied.
  if (!isEnabled() || points.size() < 2) return;
  if (shouldReceive_ && !shouldReceive_(view(), points.front())) return;
  start_ = origin_ = points.front();
  velocity_ = {};
  for (std::size_t i = 1; i < points.size(); ++i) {
    setLocation(points[i]);
    translation_ = points[i] - origin_;
    if (i + 1 == points.size()) velocity_ = endVelocity;
    if (i == 1) {
      if (shouldBegin_ && !shouldBegin_(*this)) {
        reset();
        return;
      }
      forceTransition(GestureState::Began);
    } else {
      forceTransition(GestureState::Changed);
    }
  }
  velocity_ = endVelocity;
  forceTransition(GestureState::Ended);
}

// ---- Pinch ----------------------------------------------------------------

PinchGestureRecognizer::PinchGestureRecognizer(QWidget* view) : GestureRecognizer(view) {
  // Wheel zooming has no closing event, so 250 ms without another notch ends the pinch.
  idle_.setSingleShot(true);
  idle_.setInterval(250);
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (isActive(state())) transition(GestureState::Ended);
  });
}

void PinchGestureRecognizer::reset() {
  scale_ = 1.0;
  velocity_ = 0;
  lastMs_ = 0;
}

// Applies one relative zoom step. The first makes `factor` the scale and begins the gesture; later
// ones multiply, so two steps of 1.1 give 1.21. Velocity is scale change per second: from 1.1 to
// 1.21 in 20 ms is 5.5.
void PinchGestureRecognizer::step(double factor, QPointF p) {
  const qint64 ms = nowMs();
  const double before = scale_;
  setLocation(p);
  if (!isActive(state())) {
    setTracking(true);
    scale_ = factor;
    velocity_ = 0;
    lastMs_ = ms;
    transition(GestureState::Began);
    // The start was refused or parked, so tracking is turned off, as no touch sequence will come
    // to end it.
    if (!isActive(state())) {
      setTracking(false);
      return;
    }
  } else {
    scale_ *= factor;
    const qint64 dt = std::max<qint64>(ms - lastMs_, 1);
    velocity_ = (scale_ - before) * 1000.0 / double(dt);
    lastMs_ = ms;
    transition(GestureState::Changed);
  }
}

bool PinchGestureRecognizer::wheel(const QWheelEvent& e) {
  // Without Ctrl the event is refused and stays available for ordinary scrolling.
  if (!(e.modifiers() & Qt::ControlModifier)) return false;
  // Qt reports 120 units for one notch of a common wheel. Powers make the directions cancel out:
  // one notch up is 1.1, one down is about 0.909. A purely horizontal Ctrl+wheel is consumed
  // without a step.
  const double notches = e.angleDelta().y() / 120.0;
  if (notches == 0) return true;
  step(std::pow(1.1, notches), e.position());
  idle_.start();
  return true;
}

bool PinchGestureRecognizer::nativeZoom(Qt::NativeGestureType type, double value, QPointF p) {
  switch (type) {
    case Qt::ZoomNativeGesture:
      // The event carries a relative change, so 0.05 becomes a factor of 1.05.
      step(1.0 + value, p);
      return true;
    case Qt::EndNativeGesture:
      if (isActive(state())) transition(GestureState::Ended);
      return true;
    default:
      return false;
  }
}

void PinchGestureRecognizer::touchCancelled() {
  idle_.stop();
  GestureRecognizer::touchCancelled();
}

// `scales` are total scales, not factors: {1.5, 2.0} reports Began at 1.5 and Changed at 2.0, each
// with a velocity of 30, then Ended.
void PinchGestureRecognizer::simulatePinch(const std::vector<double>& scales, QPointF centre) {
  if (!isEnabled() || scales.empty()) return;
  setLocation(centre);
  double prev = 1.0;
  for (std::size_t i = 0; i < scales.size(); ++i) {
    velocity_ = (scales[i] - prev) * 60.0;  // as if 60 steps a second
    scale_ = scales[i];
    prev = scales[i];
    forceTransition(i == 0 ? GestureState::Began : GestureState::Changed);
  }
  forceTransition(GestureState::Ended);
}

// ---- Swipe ----------------------------------------------------------------

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget* view, int directions)
    : GestureRecognizer(view), directions_(directions) {}

void SwipeGestureRecognizer::touchBegan(QPointF p, qint64 ms) {
  start_ = p;
  startMs_ = ms;
  setLocation(p);
  setTracking(true);
}

// Decides during the move, without waiting for release. A finger that takes longer than maxMs_
// fails; under 10 points the direction is still too uncertain to judge. After that the longer axis
// picks the direction, ties counting as horizontal: (-40, 12) is Left with 40 points along.
void SwipeGestureRecognizer::touchMoved(QPointF p, qint64 ms) {
  if (!isTracking() || state() != GestureState::Possible || isWaiting()) return;
  setLocation(p);
  const QPointF d = p - start_;
  if (ms - startMs_ > maxMs_) {
    transition(GestureState::Failed);
    return;
  }
  if (length(d) < 10) return;
  const bool horizontal = std::abs(d.x()) >= std::abs(d.y());
  const int dir = horizontal ? (d.x() > 0 ? Right : Left) : (d.y() > 0 ? Down : Up);
  const double along = horizontal ? std::abs(d.x()) : std::abs(d.y());
  const double across = horizontal ? std::abs(d.y()) : std::abs(d.x());
  // directions_ is a bit mask, so one recogniser can accept several directions.
  if (!(directions_ & dir) || across > along) {
    transition(GestureState::Failed);
    return;
  }
  if (along >= distance_) transition(GestureState::Ended);
}

void SwipeGestureRecognizer::touchEnded(QPointF p, qint64 ms) {
  if (!isTracking()) return;
  // The release counts as a last move, so a quick flick whose final stretch arrives only with the
  // release can still qualify. A swipe that is parked at this point is left to
  // dependencyChanged().
  touchMoved(p, ms);
  if (isTracking() && state() == GestureState::Possible && !isWaiting()) transition(GestureState::Failed);
}

void SwipeGestureRecognizer::touchCancelled() { GestureRecognizer::touchCancelled(); }

// Reports a finished swipe at once; neither direction, distance nor time is tested.
void SwipeGestureRecognizer::simulateSwipe(QPointF location) {
  if (!isEnabled()) return;
  if (shouldReceive_ && !shouldReceive_(view(), location)) return;
  setLocation(location);
  forceTransition(GestureState::Ended);
}

}  // namespace platform::ui
