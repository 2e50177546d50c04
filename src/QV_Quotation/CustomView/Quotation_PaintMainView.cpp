/*
 * Paints one chart page into the canvas view's image and turns touches into calls of that page's
 * gesture operations. repaintOnMainThread runs the painter, which calls paintPage and collects the
 * row buttons the page asked for, and placeRowButtons then matches the real child buttons to that
 * list. A gesture the page answers with true leads back into repaint, while an overlay request
 * from the page goes to needPaint and leaves the image alone. The page is held by shared pointer
 * and can be absent, in which case just the background is painted.
 */
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"

#include <QResizeEvent>
#include <chrono>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/CustomView/Quotation_CustomButton.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_PageBill.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "QV_Quotation/Page/Quotation_PageMinLine.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"

using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::SwipeGestureRecognizer;

namespace {

// The page of a code, or null for a code without one.
std::shared_ptr<Quotation_PageMain> makeChartPage(unsigned pageCode, const QRectF& rect) {
  switch (pageCode) {
    case Quotation_PageCode::kBill:
      return Quotation_PageMain::create<Quotation_PageBill>(rect);
    case Quotation_PageCode::kMinLine: return Quotation_PageMain::create<Quotation_PageMinLine>(rect);
    case Quotation_PageCode::kKLine: return Quotation_PageMain::create<Quotation_PageKLine>(rect);
    default:
      return nullptr;
  }
}

}  // namespace

Quotation_PaintMainView::Quotation_PaintMainView(const QRect& frame, QWidget* parent) : CanvasView(parent) {
  setGeometry(frame);
  addViewGestureRecognizer();
  setGraphSize();
  // The painter just records the wanted buttons. Child widgets are created and hidden after the
  // paint, outside the painting code.
  setPainter([this](platform::ui::Canvas& canvas, const QRectF&) {
    Quotation_PaintContext context(canvas);
    paintPage(context);
    paintedButtons_ = context.rowButtons();
    // A paint the canvas view scheduled by itself places its buttons once it is over.
    if (!inRepaint_)
      QMetaObject::invokeMethod(this, [this] { placeRowButtons(paintedButtons_); }, Qt::QueuedConnection);
  });
  // mainGraph_ is read at each pass, so replacing the page needs no new overlay painter.
  setOverlayPainter([this](platform::ui::Canvas& canvas, const QRectF&) {
    if (mainGraph_) mainGraph_->drawRect(canvas);
  });
  // The first paint comes last because it needs the painter and the rectangle from setGraphSize.
  // With no page yet it fills the background.
  repaint();
}

Quotation_PaintMainView::~Quotation_PaintMainView() = default;

bool Quotation_PaintMainView::directTOPage(unsigned pageCode) {
  // The new page is made before the old one is let go, so an unknown code leaves the current page
  // and its image in place.
  auto page = makeChartPage(pageCode, m_rcMain_);
  if (!page) return false;
  setMainGraph(std::move(page));
  repaint();
  return true;
}

void Quotation_PaintMainView::setMainGraph(std::shared_ptr<Quotation_PageMain> page) {
  mainGraph_ = std::move(page);
  // The page is shared and may outlive this view, so its callback holds a guarded pointer and does
  // nothing once the view is gone.
  if (mainGraph_) mainGraph_->setOverlayRequest([view = QPointer<Quotation_PaintMainView>(this)] {
    if (view) view->needPaint();
  });
}

void Quotation_PaintMainView::setGraphSize() { m_rcMain_ = QRectF(0, 0, width(), height()); }

void Quotation_PaintMainView::reSetGraphSize() {
  setGraphSize();
  if (mainGraph_) {
    // The page gets its rectangle before it is told to recompute its sizes, and both come before
    // the paint that uses them.
    mainGraph_->setRect(m_rcMain_);
    mainGraph_->reSetGraphSize();
  }
  repaintOnMainThread();
}

void Quotation_PaintMainView::repaint() { repaintOnMainThread(); }

void Quotation_PaintMainView::repaintOnMainThread() {
  // The flag tells the painter that the buttons are placed right here after displayNow returns.
  // Without it each explicit repaint would also queue a second placement.
  inRepaint_ = true;
  displayNow();
  inRepaint_ = false;
  placeRowButtons(paintedButtons_);
}

void Quotation_PaintMainView::needPaint() { setNeedsOverlay(); }

void Quotation_PaintMainView::destory() {
  // Releasing the pointer alone would not end the page while someone else shares it, so destroy is
  // called explicitly first.
  if (mainGraph_) mainGraph_->destroy();
  mainGraph_.reset();
  repaintOnMainThread();  // the background alone, no row buttons
}

void Quotation_PaintMainView::paintPage(Quotation_PaintContext& context) {
  platform::ui::Canvas& canvas = context.canvas();
  platform::Clock& clock = *platform::Clock::defaultClock();
  const auto started = clock.now();
  const auto colors = Quotation_ChartText::colorsOf(Quotation_MemoryData::current());

  // Clearing before the fill keeps the previous picture from showing through a background colour
  // that is not opaque.
  canvas.clearRect(m_rcMain_);
  canvas.setFillColor(colors->clBackGround());
  canvas.fillRect(m_rcMain_);
  if (mainGraph_) {
    // The zone the page reported during its previous paint; the bill page
    // has no header zone of its own colour.
    const QRectF zone = mainGraph_->scorllZoneRect();
    if (!zone.isEmpty() && mainGraph_->currentPage() != Quotation_PageCode::kBill) {
      canvas.setFillColor(colors->clDetailHeaderBG());
      canvas.fillRect(zone);
    }
    mainGraph_->paint(context);
  }

  const double seconds = std::chrono::duration<double>(clock.now() - started).count();
  // With the limit at 0.2, a paint of 0.25 seconds is logged and one of 0.1 is not. The time
  // covers the background, the header zone and the page, but not the placing of buttons.
  if (seconds > kSlowPaintSeconds) VLOG_WARN("repaint costTime=%f", seconds);
}

platform::ui::Button* Quotation_PaintMainView::rowButton(int tag) const {
  const auto found = rowButtons_.find(tag);
  // The guarded pointer gives null if the button was deleted elsewhere, so callers get null both
  // for an unknown tag and for a dead button.
  return found == rowButtons_.end() ? nullptr : found->second.button.data();
}

std::vector<int> Quotation_PaintMainView::rowButtonTags() const {
  // The tags come out in ascending order, as the map keeps them, and entries whose button has died
  // are left out.
  std::vector<int> tags;
  for (const auto& [tag, placed] : rowButtons_)
    if (placed.button) tags.push_back(tag);
  return tags;
}

platform::ui::Button* Quotation_PaintMainView::makeRowButton(const Quotation_RowButton& wanted) {
  auto* button = new platform::ui::Button(this, platform::ui::Button::Type::Custom);
  // Rounding goes outwards so the whole row stays covered: a top of 10.4 with height 30 becomes 10
  // with height 31. The frame kept for later comparison is the unrounded one.
  button->setGeometry(wanted.frame.toAlignedRect());
  button->setTag(wanted.tag);
  // A pressed row darkens under half-transparent white.
  button->setBackgroundImage(Quotation_DrawTools::getImageFromColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f)),
                             platform::ui::ControlState::Highlighted);
  button->addAction([action = wanted.action](platform::ui::Button& sender) {
    // The detail screen is looked up at the tap, not when the button is made, so the tap reaches
    // the screen that is current then. Without a store or a detail screen it does nothing.
    const auto store = Quotation_MemoryData::current();
    const auto detail = store ? store->commodityDetailVC() : nullptr;
    if (!detail) return;
    if (action == Quotation_RowButton::Action::Sell) detail->sellBtnClick(sender);
    else detail->buyBtnClick(sender);
  });
  button->show();
  return button;
}

void Quotation_PaintMainView::placeRowButtons(const std::vector<Quotation_RowButton>& wanted) {
  // Kept buttons move from rowButtons_ to next, so what is left in rowButtons_ after the loop is
  // stale. With tags 1, 2 and 3 placed and 2, 3 and 4 wanted, where 3 has moved, 2 is kept, 3 and
  // 4 are made new, and 1 and the old 3 go. Tags are expected to be unique within one list.
  std::map<int, PlacedButton> next;
  for (const Quotation_RowButton& row : wanted) {
    auto found = rowButtons_.find(row.tag);
    if (found != rowButtons_.end() && found->second.button && found->second.frame == row.frame) {
      next[row.tag] = found->second;
      rowButtons_.erase(found);
      continue;
    }
    next[row.tag] = PlacedButton{makeRowButton(row), row.frame};
  }
  // Buttons of rows no longer drawn, or drawn elsewhere now. A button may be
  // the one whose tap led here, so it goes once the tap is over.
  for (auto& [tag, placed] : rowButtons_) {
    if (!placed.button) continue;
    placed.button->hide();
    placed.button->deleteLater();
  }
  rowButtons_ = std::move(next);
}

void Quotation_PaintMainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The comparison skips a second layout and paint when reSetGraphSize has already taken up this
  // size.
  if (QSizeF(event->size()) != m_rcMain_.size()) reSetGraphSize();
}

// ---- gestures ----------------------------------------------------------------

void Quotation_PaintMainView::addViewGestureRecognizer() {
  // Qt delivers touch events to a widget only when this attribute is set.
  setAttribute(Qt::WA_AcceptTouchEvents);
  singleTap_ = new platform::ui::TapGestureRecognizer(this, 1);
  doubleTap_ = new platform::ui::TapGestureRecognizer(this, 2);
  // The single tap waits for the double tap to fail, so the first half of a double tap does not
  // also act as a single one.
  singleTap_->requireToFail(doubleTap_);
  singleTap_->addAction([this](GestureRecognizer& g) { onSingleTapUp(g); });
  doubleTap_->addAction([this](GestureRecognizer& g) { onDoubleTap(g); });

  pinch_ = new platform::ui::PinchGestureRecognizer(this);
  pinch_->addAction([this](GestureRecognizer& g) { onPinch(static_cast<platform::ui::PinchGestureRecognizer&>(g)); });

  for (const int direction : {SwipeGestureRecognizer::Left, SwipeGestureRecognizer::Right,
                              SwipeGestureRecognizer::Up, SwipeGestureRecognizer::Down}) {
    auto* swipe = new SwipeGestureRecognizer(this, direction);
    swipe->addAction([this](GestureRecognizer& g) { onSwipe(static_cast<SwipeGestureRecognizer&>(g)); });
    swipes_.push_back(swipe);
  }

  longPress_ = new platform::ui::LongPressGestureRecognizer(this);
  longPress_->setMinimumPressDuration(200);
  longPress_->setAllowableMovement(5);
  longPress_->addAction([this](GestureRecognizer& g) { onPan(g); });

  // A press on a button laid over the chart (the K-line function bar's) is
  // the button's own: a tap on zoom neither hides nor moves the cursor, and
  // a button held to repeat is not taken for a long press.
  const auto onChart = [this](QWidget* touched, QPointF) {
    // Walks up from the touched widget to this view, so a touch on a child inside such a button
    // counts as the button's too.
    for (QWidget* w = touched; w && w != this; w = w->parentWidget())
      if (qobject_cast<Quotation_CustomButton*>(w)) return false;
    return true;
  };
  // The filter is set per recogniser, so one added later has to join this list to leave those
  // buttons alone.
  std::vector<GestureRecognizer*> recognizers = {singleTap_, doubleTap_, pinch_, longPress_};
  recognizers.insert(recognizers.end(), swipes_.begin(), swipes_.end());
  for (GestureRecognizer* recognizer : recognizers) recognizer->setShouldReceiveTouch(onChart);
}

platform::ui::SwipeGestureRecognizer* Quotation_PaintMainView::swipeRecognizer(int direction) const {
  for (SwipeGestureRecognizer* swipe : swipes_)
    if (swipe->direction() == direction) return swipe;
  return nullptr;
}

void Quotation_PaintMainView::requireVerticalSwipesToFail(GestureRecognizer* scrollerPan) const {
  if (!scrollerPan) return;
  scrollerPan->requireToFail(swipeRecognizer(SwipeGestureRecognizer::Up));
  scrollerPan->requireToFail(swipeRecognizer(SwipeGestureRecognizer::Down));
}

void Quotation_PaintMainView::onSingleTapUp(GestureRecognizer& gesture) {
  // The page's gesture delegate is asked for at each event, so a replaced page takes over with the
  // next touch. Without a page or a delegate the gesture is dropped. The other handlers follow the
  // same pattern.
  Quotation_GestureProtocol* pages = mainGraph_ ? mainGraph_->gestureDelegate() : nullptr;
  if (pages && pages->onSingleTapUp(gesture.location())) repaint();
}

void Quotation_PaintMainView::onDoubleTap(GestureRecognizer& gesture) {
  Quotation_GestureProtocol* pages = mainGraph_ ? mainGraph_->gestureDelegate() : nullptr;
  if (pages && pages->onDoubleTap(gesture.location())) repaint();
}

void Quotation_PaintMainView::onPinch(platform::ui::PinchGestureRecognizer& gesture) {
  Quotation_GestureProtocol* pages = mainGraph_ ? mainGraph_->gestureDelegate() : nullptr;
  if (pages && pages->onPinch(gesture.scale(), gesture)) repaint();
}

void Quotation_PaintMainView::onSwipe(SwipeGestureRecognizer& gesture) {
  Quotation_GestureProtocol* pages = mainGraph_ ? mainGraph_->gestureDelegate() : nullptr;
  if (pages && pages->onSwipe(gesture.direction())) repaint();
}

// A long press moves like a pan: the touch point is both the translation and
// the current point, and curTranslation is the move since the last event.
void Quotation_PaintMainView::onPan(GestureRecognizer& gesture) {
  const QPointF point = gesture.location();
  const GestureState state = gesture.state();
  // A press that begins at (100, 50) reports a move of (0, 0), and the next event at (104, 50)
  // reports (4, 0). The move is computed before prePanPoint_ is overwritten. A point left over
  // from a press that did not end normally is harmless, since Began ignores it.
  const QPointF moved = state == GestureState::Began ? QPointF(0, 0) : point - prePanPoint_;
  prePanPoint_ = state == GestureState::Ended ? QPointF(0, 0) : point;
  Quotation_GestureProtocol* pages = mainGraph_ ? mainGraph_->gestureDelegate() : nullptr;
  if (pages && pages->onPanVelocity(QPointF(0, 0), point, moved, gesture, point)) repaint();
}
