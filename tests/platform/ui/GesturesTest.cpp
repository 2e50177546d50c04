/*
 * Checks which actions the gesture recognizers run, in what order and with what values. The first
 * test calls the recognizers' own simulate methods; the others send Qt mouse or wheel events to a
 * widget, so the path from event to gesture is covered as well. Actions write into local counters
 * and vectors captured by reference, and the expectations read those afterwards. Where a gesture
 * depends on time passing, the test has to run the event loop through the pump helpers before it
 * looks at the result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "support/Pump.h"

using namespace platform::ui;
using namespace std::chrono_literals;

namespace {

// Gives states as words, so that a failed comparison of two sequences can be read. The switch has
// no default, which lets a compiler warn when a new state is missing; the "?" is reached only by a
// value outside the listed ones.
const char* name(GestureState s) {
  switch (s) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
  }
  return "?";
}

// Sends one left button event and returns after it was handled, because sendEvent delivers
// directly and not through the queue; that is also why the event may live on the stack. Qt tells
// the button that caused an event from those held: a press has left in both, a move has none as
// cause but left held, a release has left as cause and none held.
void gestureMouse(QWidget* w, QEvent::Type type, QPointF local) {
  const QPointF global = w->mapToGlobal(local);
  const bool move = type == QEvent::MouseMove;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, local, local, global, move ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The event goes straight to the given widget with the point in its own coordinates. Nothing looks
// up which widget lies under the point, so the caller decides what is touched.
void click(QWidget* w, QPointF p) {
  gestureMouse(w, QEvent::MouseButtonPress, p);
  gestureMouse(w, QEvent::MouseButtonRelease, p);
}

TEST(GestureTest, SimulatedGesturesRunTheirActionsWithTheirValues) {
  QWidget view;
  view.resize(300, 300);

  TapGestureRecognizer tap(&view);
  QPointF tappedAt;
  tap.addAction([&](GestureRecognizer& g) { tappedAt = g.location(); });
  tap.simulateTap(QPointF(12, 34));
  EXPECT_EQ(tappedAt, QPointF(12, 34));

  LongPressGestureRecognizer press(&view);
  std::vector<std::string> states;
  press.addAction([&](GestureRecognizer& g) { states.push_back(name(g.state())); });
  // Two moves between press and release give four calls in all. The state is back at possible once
  // the call returns, ready for the next touch.
  press.simulateLongPress({10, 10}, {{12, 10}, {20, 10}});
  EXPECT_EQ(states, (std::vector<std::string>{"began", "changed", "changed", "ended"}));
  EXPECT_EQ(press.state(), GestureState::Possible);

  PanGestureRecognizer pan(&view);
  std::vector<QPointF> translations;
  QPointF endVelocity;
  pan.addAction([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translations.push_back(p.translation());
    if (g.state() == GestureState::Ended) endVelocity = p.velocity();
  });
  // Translations count from the first point (100, 100): (90, 100) gives (-10, 0) and (60, 110)
  // gives (-40, 10). The end repeats the last one, so three points make three calls.
  pan.simulatePan({{100, 100}, {90, 100}, {60, 110}}, QPointF(-400, 0));
  EXPECT_EQ(translations, (std::vector<QPointF>{{-10, 0}, {-40, 10}, {-40, 10}}));
  EXPECT_EQ(endVelocity, QPointF(-400, 0));

  PinchGestureRecognizer pinch(&view);
  std::vector<double> scales;
  pinch.addAction([&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
  // Three scales make four calls, as the end reports the last scale, 2.0, once more.
  pinch.simulatePinch({1.1, 1.5, 2.0});
  EXPECT_EQ(scales, (std::vector<double>{1.1, 1.5, 2.0, 2.0}));

  SwipeGestureRecognizer swipe(&view, SwipeGestureRecognizer::Up);
  int direction = 0;
  swipe.addAction([&](GestureRecognizer& g) { direction = static_cast<SwipeGestureRecognizer&>(g).direction(); });
  swipe.simulateSwipe();
  // 4 is the number behind Up; the action stores the direction as a plain int.
  EXPECT_EQ(direction, 4);
}

TEST(GestureTest, TapVetoedForTouchesOnControls) {
  // The order form's rule: a tap on the background hides the keyboard, a
  // tap on a control does not.
  QWidget cell;
  cell.resize(300, 100);
  auto* button = new Button(QStringLiteral("下单"), &cell);
  button->setGeometry(200, 10, 80, 30);
  TapGestureRecognizer tap(&cell);
  // The button's parent is the cell, so its touches are refused. The cell itself has no parent
  // here, and null differs from its address, so touches on the background are taken.
  tap.setShouldReceiveTouch([&](QWidget* touched, QPointF) { return touched->parentWidget() != &cell; });
  int hides = 0, orders = 0;
  tap.addAction([&](GestureRecognizer&) { ++hides; });
  button->addAction([&](Button&) { ++orders; });

  click(button, QPointF(10, 10));
  EXPECT_EQ(orders, 1);
  EXPECT_EQ(hides, 0);
  click(&cell, QPointF(50, 50));
  EXPECT_EQ(hides, 1);
}

TEST(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  QWidget view;
  view.resize(200, 200);
  TapGestureRecognizer single(&view);
  TapGestureRecognizer twice(&view, 2);
  // Kept short because the lone click further down has to wait out this interval before the single
  // tap may run.
  twice.setTapInterval(60);
  single.requireToFail(&twice);
  std::vector<std::string> seen;
  single.addAction([&](GestureRecognizer&) { seen.push_back("single"); });
  twice.addAction([&](GestureRecognizer&) { seen.push_back("double"); });

  click(&view, QPointF(50, 50));
  EXPECT_TRUE(seen.empty()) << "the single tap waits";
  // One point beside the first click still counts as the second tap. The list must hold "double"
  // alone: the waiting single tap is dropped, not run late.
  click(&view, QPointF(51, 50));
  EXPECT_EQ(seen, (std::vector<std::string>{"double"}));

  seen.clear();
  click(&view, QPointF(50, 50));
  // No second click comes, so the double tap fails when its interval is over and releases the
  // single tap. That needs a running event loop, which the direct sends above do not provide.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !seen.empty(); }, 1s));
  EXPECT_EQ(seen, (std::vector<std::string>{"single"}));
}

TEST(GestureTest, LongPressFromTheMouseBeginsAfterItsDurationAndExcludesPans) {
  QWidget view;
  view.resize(300, 300);
  LongPressGestureRecognizer press(&view);
  press.setMinimumPressDuration(30);
  press.setAllowableMovement(5);
  PanGestureRecognizer pan(&view);
  std::vector<std::string> states;
  press.addAction([&](GestureRecognizer& g) { states.push_back(name(g.state())); });
  int pans = 0;
  pan.addAction([&](GestureRecognizer&) { ++pans; });

  gestureMouse(&view, QEvent::MouseButtonPress, QPointF(100, 100));
  // The button stays down while the loop runs, so the press begins from time alone, before any
  // move.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !states.empty(); }, 1s));
  // These 40 points are far beyond the allowed movement of 5, yet give "changed": the limit counts
  // only until the press has begun.
  gestureMouse(&view, QEvent::MouseMove, QPointF(140, 100));
  gestureMouse(&view, QEvent::MouseButtonRelease, QPointF(140, 100));
  EXPECT_EQ(states, (std::vector<std::string>{"began", "changed", "ended"}));
  EXPECT_EQ(pans, 0) << "the long press owns the sequence";

  // Moving too far first fails the long press and the pan takes over.
  states.clear();
  gestureMouse(&view, QEvent::MouseButtonPress, QPointF(100, 100));
  gestureMouse(&view, QEvent::MouseMove, QPointF(120, 100));
  // Twice the press duration with the button still down, which shows that the failed long press
  // does not begin later after all.
  testsupport::pumpFor(60ms);
  gestureMouse(&view, QEvent::MouseButtonRelease, QPointF(130, 100));
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(pans, 2);  // began and ended
}

TEST(GestureTest, CtrlWheelPinchesAndEndsWhenIdle) {
  QWidget view;
  view.resize(200, 200);
  PinchGestureRecognizer pinch(&view);
  pinch.setIdleEnd(30);
  std::vector<std::pair<std::string, double>> seen;
  pinch.addAction([&](GestureRecognizer& g) {
    seen.emplace_back(name(g.state()), static_cast<PinchGestureRecognizer&>(g).scale());
  });
  // Each notch multiplies the scale by 1.1, giving 1.1 and then 1.21. Both are sent without the
  // event loop running between them, so the idle time cannot end the pinch after the first.
  for (int i = 0; i < 2; ++i) {
    QWheelEvent w(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &w);
  }
  // A wheel has no release, so the third call, "ended", comes only after the idle time set above
  // has passed.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return seen.size() == 3; }, 1s));
  EXPECT_EQ(seen[0].first, "began");
  EXPECT_DOUBLE_EQ(seen[0].second, 1.1);
  EXPECT_EQ(seen[1].first, "changed");
  EXPECT_DOUBLE_EQ(seen[1].second, 1.1 * 1.1);
  EXPECT_EQ(seen[2].first, "ended");
}

TEST(GestureTest, SwipesFromTheMouseKeepToTheirDirection) {
  QWidget view;
  view.resize(300, 300);
  SwipeGestureRecognizer left(&view, SwipeGestureRecognizer::Left);
  SwipeGestureRecognizer right(&view, SwipeGestureRecognizer::Right);
  std::vector<int> seen;
  left.addAction([&](GestureRecognizer&) { seen.push_back(2); });
  right.addAction([&](GestureRecognizer&) { seen.push_back(1); });
  gestureMouse(&view, QEvent::MouseButtonPress, QPointF(200, 100));
  // Eight moves of 10 points go from 200 to 120, 80 points to the left, with a drift of 2 points
  // down that must not matter. Each action pushes its own mark, so a single 2 means that left ran
  // once and right not at all.
  for (int x = 190; x >= 120; x -= 10) gestureMouse(&view, QEvent::MouseMove, QPointF(x, 102));
  gestureMouse(&view, QEvent::MouseButtonRelease, QPointF(120, 102));
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

}  // namespace
