#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QWheelEvent;

// Gesture recognisers in the phone's terms, driven by the mouse and the wheel.
//
// A recogniser is attached to a view (and owned by it, as a QObject child). It
// sees the mouse presses, moves and releases that land on the view or on any
// of its descendants (one application event filter routes them), and calls
// its actions when it recognises its gesture:
//
//   tap           press and release without moving; N taps in a row
//   long press    held still for the minimum duration: began, changed, ended
//   pan           dragged farther than 10 points: began, changed, ended
//   pinch         Ctrl + wheel (a notch scales by 1.1), or a touchpad pinch
//   swipe         a quick straight drag of 50 points in a wanted direction
//
// As on the phone, only one recogniser recognises a mouse sequence unless a
// pair is allowed to recognise simultaneously; a recogniser can wait for
// another one to fail (a single tap waiting for the double tap); a view's own
// touch ends (a button under a scroll) are cancelled when a pan or long press
// begins. Tests can drive a recogniser directly with its simulate methods,
// which run its actions synchronously and bypass the mouse and the waiting.
namespace platform::ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public QObject {
  Q_OBJECT
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  ~GestureRecognizer() override;

  QWidget* view() const { return view_; }
  GestureState state() const { return state_; }
  // Location of the gesture in the recogniser's view, or in another widget.
  QPointF location() const { return location_; }
  QPointF locationIn(const QWidget* other) const;

  void addAction(Action action);
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // Asked at each press: the touched widget (the deepest under the mouse) and
  // the location in the recogniser's view. A false answer ignores the press.
  void setShouldReceiveTouch(std::function<bool(QWidget* touched, QPointF location)> fn);
  // Asked when the gesture is about to begin or be recognised; false fails it.
  void setShouldBegin(std::function<bool(GestureRecognizer&)> fn);
  // Asked with another recogniser of the same sequence; true lets both recognise.
  void setShouldRecognizeSimultaneously(std::function<bool(const GestureRecognizer& other)> fn);
  // Recognises only once `other` has failed; fails when `other` recognises.
  void requireToFail(GestureRecognizer* other);
  // Whether a beginning pan or long press cancels the touched widget's press.
  void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
  bool cancelsTouchesInView() const { return cancelsTouches_; }

  // Routing entry points (the router calls these; tests normally do not).
  virtual void touchBegan(QPointF p, qint64 ms);
  virtual void touchMoved(QPointF p, qint64 ms);
  virtual void touchEnded(QPointF p, qint64 ms);
  virtual void touchCancelled();
  virtual bool wheel(const QWheelEvent& e);  // true when consumed
  // A touchpad zoom step (`value` as Qt gives it); true when consumed.
  virtual bool nativeZoom(Qt::NativeGestureType type, double value, QPointF p);

  bool isTracking() const { return tracking_; }
  bool isWaiting() const { return waitingFor_ != GestureState::Possible; }
  bool allowsSimultaneous(const GestureRecognizer& other) const;

 signals:
  void stateChanged(platform::ui::GestureState state);

 protected:
  explicit GestureRecognizer(QWidget* view);

  // Moves to `s`, applying the exclusivity and failure-requirement rules for
  // Began and Ended from Possible; runs the actions for Began, Changed, Ended
  // and Cancelled. Ended, Failed and Cancelled reset to Possible afterwards.
  void transition(GestureState s);
  void setLocation(QPointF p) { location_ = p; }
  void setTracking(bool on) { tracking_ = on; }
  virtual void reset() {}
  // Subclass hook for simulations: run a transition without the rules.
  void forceTransition(GestureState s);

  std::function<bool(QWidget*, QPointF)> shouldReceive_;
  std::function<bool(GestureRecognizer&)> shouldBegin_;

 private:
  void finish(GestureState s);
  void dependencyChanged(GestureState s);
  void runActions();

  QPointer<QWidget> view_;
  GestureState state_ = GestureState::Possible;
  QPointF location_;
  std::vector<Action> actions_;
  bool enabled_ = true;
  bool tracking_ = false;
  bool cancelsTouches_ = true;
  GestureState waitingFor_ = GestureState::Possible;  // deferred transition
  std::function<bool(const GestureRecognizer&)> simultaneous_;
  std::vector<QPointer<GestureRecognizer>> failureRequirements_;

  friend class GestureRouter;
};

class TapGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit TapGestureRecognizer(QWidget* view, int numberOfTaps = 1);
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
  // Longest pause between two taps of a multi-tap (300 ms by default).
  void setTapInterval(int ms) { intervalMs_ = ms; }

  void simulateTap(QPointF location, QWidget* touched = nullptr);

  void touchBegan(QPointF p, qint64 ms) override;
  void touchMoved(QPointF p, qint64 ms) override;
  void touchEnded(QPointF p, qint64 ms) override;
  void touchCancelled() override;

 protected:
  void reset() override;

 private:
  int taps_;
  int count_ = 0;
  int intervalMs_ = 300;
  QPointF start_;
  QTimer gap_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit LongPressGestureRecognizer(QWidget* view);
  void setMinimumPressDuration(int ms) { durationMs_ = ms; }
  int minimumPressDuration() const { return durationMs_; }
  void setAllowableMovement(double points) { allowable_ = points; }
  double allowableMovement() const { return allowable_; }

  // Began at `start`, Changed at each of `moves`, Ended at the last point.
  void simulateLongPress(QPointF start, const std::vector<QPointF>& moves = {});

  void touchBegan(QPointF p, qint64 ms) override;
  void touchMoved(QPointF p, qint64 ms) override;
  void touchEnded(QPointF p, qint64 ms) override;
  void touchCancelled() override;

 protected:
  void reset() override;

 private:
  int durationMs_ = 500;
  double allowable_ = 10;
  QPointF start_;
  QTimer hold_;
};

class PanGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit PanGestureRecognizer(QWidget* view);
  // Movement from the press point, in points.
  QPointF translation() const { return translation_; }
  void setTranslation(QPointF t);
  // Points per second, from the latest moves.
  QPointF velocity() const { return velocity_; }
  QPointF startLocation() const { return start_; }
  // Distance the mouse must travel before the pan begins (10 points).
  void setHysteresis(double points) { hysteresis_ = points; }

  // Presses at points[0], moves through the others (Began at points[1]) and
  // releases at the last with `endVelocity`.
  void simulatePan(const std::vector<QPointF>& points, QPointF endVelocity = {});

  void touchBegan(QPointF p, qint64 ms) override;
  void touchMoved(QPointF p, qint64 ms) override;
  void touchEnded(QPointF p, qint64 ms) override;
  void touchCancelled() override;

 protected:
  void reset() override;

 private:
  void sample(QPointF p, qint64 ms);
  QPointF start_;
  QPointF origin_;  // translation is measured from here (moves with setTranslation)
  QPointF translation_;
  QPointF velocity_;
  QPointF lastPoint_;
  qint64 lastMs_ = 0;
  double hysteresis_ = 10;
};

class PinchGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit PinchGestureRecognizer(QWidget* view);
  double scale() const { return scale_; }
  void setScale(double s) { scale_ = s; }
  double velocity() const { return velocity_; }
  // A pinch made of wheel notches ends after this pause (250 ms).
  void setIdleEnd(int ms) { idle_.setInterval(ms); }

  // Began with scales[0], Changed with the others, then Ended.
  void simulatePinch(const std::vector<double>& scales, QPointF centre = {});

  bool wheel(const QWheelEvent& e) override;
  bool nativeZoom(Qt::NativeGestureType type, double value, QPointF p) override;
  void touchCancelled() override;

 protected:
  void reset() override;

 private:
  double scale_ = 1.0;
  double velocity_ = 0;
  qint64 lastMs_ = 0;
  QTimer idle_;
  void step(double factor, QPointF p);
};

class SwipeGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  // The phone's direction bits.
  enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
  explicit SwipeGestureRecognizer(QWidget* view, int directions = Right);
  int direction() const { return directions_; }
  void setDirection(int directions) { directions_ = directions; }
  void setMinimumDistance(double points) { distance_ = points; }
  void setMaximumDuration(int ms) { maxMs_ = ms; }

  void simulateSwipe(QPointF location = {});

  void touchBegan(QPointF p, qint64 ms) override;
  void touchMoved(QPointF p, qint64 ms) override;
  void touchEnded(QPointF p, qint64 ms) override;
  void touchCancelled() override;

 private:
  int directions_;
  double distance_ = 50;
  int maxMs_ = 500;
  QPointF start_;
  qint64 startMs_ = 0;
};

}  // namespace platform::ui
