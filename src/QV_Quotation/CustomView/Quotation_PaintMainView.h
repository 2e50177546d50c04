#pragma once

// The view that hosts one chart page. The page is painted off-screen on the
// main thread (repaint: background, header zone, then the page), and every
// display pass copies that image and draws the page's overlay (cursor and
// its labels) over it, so a cursor move (needPaint) repaints no chart.
// Touches become calls of the page's gesture operations; when one answers
// true the page is painted again.
//
// Row buttons the painters ask for are placed after the paint: a button whose
// tag and frame are unchanged is kept, one whose frame changed is replaced,
// and one no longer asked for is removed.
//
// Main thread only.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <map>
#include <memory>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {
class Button;
class GestureRecognizer;
class LongPressGestureRecognizer;
class PinchGestureRecognizer;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform::ui

class Quotation_PaintMainView : public platform::ui::CanvasView, public Quotation_ChartView {
  Q_OBJECT

 public:
  // A paint slower than this is written to the log as a warning.
  static constexpr double kSlowPaintSeconds = 0.2;

  // initWithFrame: the gestures installed and the background painted.
  explicit Quotation_PaintMainView(const QRect& frame, QWidget* parent = nullptr);
  ~Quotation_PaintMainView() override;

  // Makes the page of `pageCode` (Quotation_PageCode) over the whole view,
  // in place of the current one (released, not destroyed), and paints it.
  // Any other code changes nothing; false then.
  bool directTOPage(unsigned pageCode);

  Quotation_PageMain* mainGraph() override { return mainGraph_.get(); }
  const std::shared_ptr<Quotation_PageMain>& mainGraphShared() const { return mainGraph_; }
  // Hosts `page` in place of the current one; it is painted at the next repaint.
  void setMainGraph(std::shared_ptr<Quotation_PageMain> page);

  // The paint rectangle: (0, 0) and the view's size.
  const QRectF& paintRect() const { return m_rcMain_; }
  void setGraphSize();
  // After a change of the view's size: the page gets the new rectangle and
  // is painted again at once. (A resize of the view does this by itself.)
  void reSetGraphSize();
  // The off-screen paint, now.
  void repaint() override;
  void repaintOnMainThread();
  // Redraws the overlay over the unchanged image.
  void needPaint();
  // Drops the image and destroys the page (its refresh thread ends).
  void destory();

  // The off-screen paint's body into any canvas: background, header zone,
  // then the page. Row buttons asked for go into `context`.
  void paintPage(Quotation_PaintContext& context);

  // The row buttons over the view, by tag.
  platform::ui::Button* rowButton(int tag) const;
  std::vector<int> rowButtonTags() const;

  // The recognisers (for the detail screen's scroller, and for tests).
  platform::ui::TapGestureRecognizer* singleTapRecognizer() const { return singleTap_; }
  platform::ui::TapGestureRecognizer* doubleTapRecognizer() const { return doubleTap_; }
  platform::ui::PinchGestureRecognizer* pinchRecognizer() const { return pinch_; }
  platform::ui::SwipeGestureRecognizer* swipeRecognizer(int direction) const;
  platform::ui::LongPressGestureRecognizer* longPressRecognizer() const { return longPress_; }
  // Makes a pan of a scroller around the view wait until the up and down
  // swipes of the view have failed.
  void requireVerticalSwipesToFail(platform::ui::GestureRecognizer* scrollerPan) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PlacedButton {
    QPointer<platform::ui::Button> button;
    QRectF frame;
  };

  void addViewGestureRecognizer();
  void onSingleTapUp(platform::ui::GestureRecognizer& gesture);
  void onDoubleTap(platform::ui::GestureRecognizer& gesture);
  void onPinch(platform::ui::PinchGestureRecognizer& gesture);
  void onSwipe(platform::ui::SwipeGestureRecognizer& gesture);
  void onPan(platform::ui::GestureRecognizer& gesture);
  void placeRowButtons(const std::vector<Quotation_RowButton>& wanted);
  platform::ui::Button* makeRowButton(const Quotation_RowButton& wanted);

  std::shared_ptr<Quotation_PageMain> mainGraph_;
  QRectF m_rcMain_;
  QPointF prePanPoint_;
  std::vector<Quotation_RowButton> paintedButtons_;  // asked for by the last paint
  bool inRepaint_ = false;
  std::map<int, PlacedButton> rowButtons_;
  platform::ui::TapGestureRecognizer* singleTap_ = nullptr;
  platform::ui::TapGestureRecognizer* doubleTap_ = nullptr;
  platform::ui::PinchGestureRecognizer* pinch_ = nullptr;
  std::vector<platform::ui::SwipeGestureRecognizer*> swipes_;
  platform::ui::LongPressGestureRecognizer* longPress_ = nullptr;
};
