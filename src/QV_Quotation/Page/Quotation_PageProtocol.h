#pragma once

// What a chart page implements for the page frame: the page operations the
// painting view and the refresh thread call, and the optional gesture
// operations. A paint draws into a Quotation_PaintContext, which also
// collects the row buttons the painters want over the view; the view places
// them once the paint is done, so no widget is made, moved or removed while
// a paint runs.

#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <vector>

namespace platform::ui {
class Canvas;
class GestureRecognizer;
class PinchGestureRecognizer;
}  // namespace platform::ui

// A tappable row the painters want over the painting view: a bid or ask row
// of the quote panel. Tapped, it calls the detail screen's sellBtnClick or
// buyBtnClick with the button, whose tag names the level.
struct Quotation_RowButton {
  enum class Action { Sell, Buy };
  int tag = 0;
  QRectF frame;
  Action action = Action::Sell;
  friend bool operator==(const Quotation_RowButton&, const Quotation_RowButton&) = default;
};

// One off-screen paint: the canvas and the row buttons asked for so far.
class Quotation_PaintContext {
 public:
  explicit Quotation_PaintContext(platform::ui::Canvas& canvas) : canvas_(canvas) {}
  platform::ui::Canvas& canvas() const { return canvas_; }
  // A later request for the same tag replaces the earlier one.
  void addRowButton(const Quotation_RowButton& button);
  const std::vector<Quotation_RowButton>& rowButtons() const { return buttons_; }

 private:
  platform::ui::Canvas& canvas_;
  std::vector<Quotation_RowButton> buttons_;
};

// Page operations. askForDataOnce, askForDataOnTimer and currentPage run on
// the page's refresh thread too; everything else on the main thread.
class Quotation_PageProtocol {
 public:
  virtual ~Quotation_PageProtocol() = default;
  // Sends every request the page needs to start (refresh thread).
  virtual void askForDataOnce() = 0;
  // Sends the periodic requests (refresh thread).
  virtual void askForDataOnTimer() = 0;
  // The page code: 1 minute line, 2 K-line, 4 bills. Any thread.
  virtual unsigned currentPage() const = 0;
  // Paints the whole page off-screen.
  virtual void paint(Quotation_PaintContext& context) = 0;
  // Asks for data now.
  virtual void refreshPage() = 0;
  // Releases the page's painters.
  virtual void dispose() = 0;
  // Paints the overlay (cursor and its labels) straight onto the view.
  virtual void paintOther(platform::ui::Canvas& /*canvas*/) {}
  // Rebuilds the fonts of the page and its painters (text size changed).
  virtual void resetFont() {}
};

// Gesture operations, all optional: each answers true when the page must be
// painted again; the defaults ignore the gesture.
class Quotation_GestureProtocol {
 public:
  // The platform's swipe direction bits.
  enum SwipeDirection : std::int64_t { kSwipeRight = 1, kSwipeLeft = 2, kSwipeUp = 4, kSwipeDown = 8 };

  virtual ~Quotation_GestureProtocol() = default;
  virtual bool onSingleTapUp(QPointF /*point*/) { return false; }
  virtual bool onDoubleTap(QPointF /*point*/) { return false; }
  // Never called by the view: a long press arrives through onPanVelocity.
  virtual bool onLongPress(QPointF /*point*/) { return false; }
  virtual bool onPinch(double /*scale*/, platform::ui::PinchGestureRecognizer& /*gesture*/) { return false; }
  virtual bool onSwipe(std::int64_t /*direction*/) { return false; }
  // `translation` and `curPoint` are the touch point, `curTranslation` the
  // move since the previous event ((0, 0) when the gesture begins).
  virtual bool onPanVelocity(QPointF /*velocity*/, QPointF /*translation*/, QPointF /*curTranslation*/,
                             platform::ui::GestureRecognizer& /*gesture*/, QPointF /*curPoint*/) {
    return false;
  }
};
