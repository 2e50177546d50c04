/*
 * Provides a drawing surface with a stack of graphics states, two backends for it and a widget
 * that shows the result. Canvas holds the state and the current path, and reduces circles, segment
 * lists and aligned texts to a few basic calls; after a change of state it calls stateChanged.
 * QtCanvas carries state and calls over to a QPainter, on an image of its own or borrowed, while
 * RecordingCanvas stores each drawing call with a copy of the state. CanvasView paints through a
 * QtCanvas into a cached image, so that a paint event only copies that image and runs the overlay.
 */
#include "platform/ui/Canvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Text widths by font, device resolution and text. Charts measure the same
// few hundred texts on every repaint, and shaping a text is the dearest part
// of measuring it. Bounded: the oldest font goes past 16 fonts, a font's
// widths are dropped past 4096 texts. One per thread.
class CanvasTextWidths {
 public:
  // The metrics must belong to the same font and resolution as the key, because the width measured
  // with them is stored and handed out again without a check.
  qreal width(const QFont& font, int dpi, const QString& text, const QFontMetricsF& metrics) {
    QHash<QString, qreal>& widths = widthsOf(font, dpi);
    if (const auto found = widths.constFind(text); found != widths.cend()) return found.value();
    if (widths.size() >= 4096) widths.clear();
    const qreal measured = metrics.horizontalAdvance(text);
    widths.insert(text, measured);
    return measured;
  }

 private:
  struct Fonts {
    QFont font;
    int dpi;
    QHash<QString, qreal> widths;
  };
  // Fonts leave in the order they were added, however often they are used. The reference points
  // into fonts_ and holds only until a later call adds or erases an entry.
  QHash<QString, qreal>& widthsOf(const QFont& font, int dpi) {
    for (Fonts& entry : fonts_)
      if (entry.dpi == dpi && entry.font == font) return entry.widths;
    if (fonts_.size() >= 16) fonts_.erase(fonts_.begin());
    fonts_.push_back({font, dpi, {}});
    return fonts_.back().widths;
  }
  std::vector<Fonts> fonts_;
};

}  // namespace

// ---- Canvas ---------------------------------------------------------------

void Canvas::saveState() { stack_.push_back(state_); }

// A restore without a matching save does nothing. The clip is part of the state, so restoring is
// also how a clip narrowed by clipToRect becomes wider again.
void Canvas::restoreState() {
  if (stack_.empty()) return;
  state_ = std::move(stack_.back());
  stack_.pop_back();
  stateChanged();
}

void Canvas::setStrokeColor(const QColor& c) { state_.strokeColor = c; stateChanged(); }
void Canvas::setFillColor(const QColor& c) { state_.fillColor = c; stateChanged(); }
void Canvas::setLineWidth(double w) { state_.lineWidth = w; stateChanged(); }
void Canvas::setLineDash(double phase, std::vector<double> lengths) {
  state_.dashPhase = phase;
  state_.dashLengths = std::move(lengths);
  stateChanged();
}
void Canvas::setLineCap(Qt::PenCapStyle cap) { state_.lineCap = cap; stateChanged(); }
void Canvas::setLineJoin(Qt::PenJoinStyle join) { state_.lineJoin = join; stateChanged(); }
void Canvas::setBlendMode(BlendMode mode) { state_.blendMode = mode; stateChanged(); }
void Canvas::setAntialias(bool on) { state_.antialias = on; stateChanged(); }
// Clips only ever narrow here: x from 0 to 100, then from 50 to 150, leaves 50 to 100. Rectangles
// that don't meet leave an empty clip, which hides everything, unlike no clip at all.
void Canvas::clipToRect(const QRectF& r) {
  state_.clip = state_.clip ? state_.clip->intersected(r) : r;
  stateChanged();
}

// Points are taken in pairs, each pair a separate line: five points give two lines and the fifth
// is ignored.
void Canvas::strokeLineSegments(const std::vector<QPointF>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) strokeLine(points[i], points[i + 1]);
}

void Canvas::fillCircle(QPointF c, double r) { fillEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); }
void Canvas::strokeCircle(QPointF c, double r) { strokeEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); }

void Canvas::beginPath() { path_ = QPainterPath(); }
void Canvas::moveTo(QPointF p) { path_.moveTo(p); }
void Canvas::addLineTo(QPointF p) { path_.lineTo(p); }
void Canvas::addRect(const QRectF& r) { path_.addRect(r); }
void Canvas::addEllipse(const QRectF& r) { path_.addEllipse(r); }
void Canvas::closePath() { path_.closeSubpath(); }

// Drawing uses the path up: it is moved out and path_ starts empty again, so a second drawPath
// draws nothing. A path with no more than a moveTo counts as empty.
void Canvas::drawPath(PathMode mode) {
  QPainterPath path = std::move(path_);
  path_ = QPainterPath();
  if (!path.isEmpty()) drawPathImpl(path, mode);
}

// Places one unwrapped line by the backend's own measureText. A text larger than the rectangle is
// not cut but sticks out: centred, a width of 140 in 100 starts 20 left of the rectangle.
void Canvas::drawText(const QString& text, const QRectF& rect, const QFont& font, const QColor& color,
                      Qt::Alignment align) {
  const QSizeF s = measureText(text, font);
  double x = rect.left();
  if (align & Qt::AlignRight) x = rect.right() - s.width();
  else if (align & Qt::AlignHCenter) x = rect.left() + (rect.width() - s.width()) / 2;
  double y = rect.top();
  if (align & Qt::AlignBottom) y = rect.bottom() - s.height();
  else if (align & Qt::AlignVCenter) y = rect.top() + (rect.height() - s.height()) / 2;
  drawText(text, QPointF(x, y), font, color);
}

// ---- QtCanvas -------------------------------------------------------------

namespace {
QPainter::CompositionMode composition(BlendMode m) {
  switch (m) {
    case BlendMode::Difference: return QPainter::CompositionMode_Difference;
    case BlendMode::Copy: return QPainter::CompositionMode_Source;
    case BlendMode::Clear: return QPainter::CompositionMode_Clear;
    case BlendMode::Normal: break;
  }
  return QPainter::CompositionMode_SourceOver;
}
}  // namespace

// The pixel size is rounded up so that no part of a point is lost (10.3 points at 1.5 give 16
// pixels) and is at least 1, since a null image can't be painted on. The ratio is set before the
// painter starts, which lets callers draw in points, and the fill is needed because a new QImage
// holds undefined pixels.
QtCanvas::QtCanvas(QSizeF size, double dpr) : size_(size) {
  if (dpr <= 0) dpr = 1.0;
  image_ = QImage(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr))),
                  QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(dpr);
  image_.fill(Qt::transparent);
  owned_ = std::make_unique<QPainter>(&image_);
  painter_ = owned_.get();
  stateChanged();
}

// The borrowed painter must outlive the canvas: this save is paired with the restore in the
// destructor, which gives the caller its settings back.
QtCanvas::QtCanvas(QPainter& painter, QSizeF size) : size_(size), painter_(&painter) {
  painter_->save();
  stateChanged();
}

QtCanvas::~QtCanvas() {
  if (owned_) {
    if (owned_->isActive()) owned_->end();
  } else if (painter_) {
    painter_->restore();
  }
}

// The painter has to end before its image is moved away. Afterwards the canvas can't draw any
// more, and stateChanged returns early. A canvas on a borrowed painter has no image to give and
// returns a null one.
QImage QtCanvas::takeImage() {
  if (!owned_) return {};
  if (owned_->isActive()) owned_->end();
  return std::move(image_);
}

QPen QtCanvas::pen() const {
  const CanvasState& s = state();
  QPen pen(s.strokeColor);
  pen.setWidthF(s.lineWidth);
  pen.setCapStyle(s.lineCap);
  pen.setJoinStyle(s.lineJoin);
  if (!s.dashLengths.empty()) {
    // QPen measures dashes in line widths; the canvas in points.
    const double unit = s.lineWidth > 0 ? s.lineWidth : 1.0;
    // With a line width of 2, lengths 6 and 3 become 3 and 1.5. A zero length is raised to a tiny
    // one, and an odd list is doubled because QPen expects dash and gap in pairs: 4 becomes 4, 4.
    QList<qreal> pattern;
    for (double d : s.dashLengths) pattern << std::max(d, 1e-3) / unit;
    if (pattern.size() % 2) pattern << pattern;  // an odd pattern repeats as on the phone
    pen.setDashPattern(pattern);
    pen.setDashOffset(s.dashPhase / unit);
  }
  return pen;
}

void QtCanvas::stateChanged() {
  if (!painter_ || !painter_->isActive()) return;
  const CanvasState& s = state();
  painter_->setRenderHint(QPainter::Antialiasing, s.antialias);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->setCompositionMode(composition(s.blendMode));
  // Replaces the painter's clip instead of intersecting with it, since the state already holds the
  // intersection; this is what lets restoreState widen it.
  if (s.clip) painter_->setClipRect(*s.clip);
  else painter_->setClipping(false);
  painter_->setPen(pen());
  painter_->setBrush(Qt::NoBrush);
}

void QtCanvas::strokeLine(QPointF from, QPointF to) {
  painter_->setPen(pen());
  painter_->drawLine(from, to);
}

void QtCanvas::fillRect(const QRectF& r) { painter_->fillRect(r, state().fillColor); }

void QtCanvas::strokeRect(const QRectF& r) {
  painter_->setPen(pen());
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(r);
}

// Clear mode makes the pixels transparent whatever the colour. In a CanvasView this removes the
// background too, as it is filled into the same image. The former mode is put back for the calls
// that follow.
void QtCanvas::clearRect(const QRectF& r) {
  const auto mode = painter_->compositionMode();
  painter_->setCompositionMode(QPainter::CompositionMode_Clear);
  painter_->fillRect(r, Qt::transparent);
  painter_->setCompositionMode(mode);
}

void QtCanvas::fillEllipse(const QRectF& r) {
  // Without this the current pen would outline the ellipse and make it half a line width larger on
  // every side.
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(state().fillColor);
  painter_->drawEllipse(r);
  painter_->setBrush(Qt::NoBrush);
  painter_->setPen(pen());
}

void QtCanvas::strokeEllipse(const QRectF& r) {
  painter_->setPen(pen());
  painter_->setBrush(Qt::NoBrush);
  painter_->drawEllipse(r);
}

void QtCanvas::drawPathImpl(const QPainterPath& path, PathMode mode) {
  // The fill comes first so that the inner half of the outline stays visible on top of it.
  if (mode != PathMode::Stroke) painter_->fillPath(path, state().fillColor);
  if (mode != PathMode::Fill) painter_->strokePath(path, pen());
}

// Every stroke sets its own pen, so the text colour stays set after a text.
void QtCanvas::drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) {
  const QFontMetricsF& fm = metricsOf(font);
  painter_->setFont(font);
  painter_->setPen(color);
  // QPainter places text by its baseline, the canvas by its top: a top of 10 with an ascent of 12
  // draws at 22.
  painter_->drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), text);
}

QSizeF QtCanvas::measureText(const QString& text, const QFont& font) const {
  thread_local CanvasTextWidths widths;
  const QFontMetricsF& fm = metricsOf(font);
  const QPaintDevice* device = painter_ ? painter_->device() : nullptr;
  // The height is the font's line height, so an empty text measures zero wide but still one line
  // high.
  return QSizeF(widths.width(font, device ? device->logicalDpiY() : 0, text, fm), fm.height());
}

// Pages paint most texts in one or two fonts: the metrics of the font used
// last are kept rather than resolved again for every text.
const QFontMetricsF& QtCanvas::metricsOf(const QFont& font) const {
  if (!metrics_ || !(metricsFont_ == font)) {
    metrics_.emplace(font, painter_ ? painter_->device() : nullptr);
    metricsFont_ = font;
  }
  // There is a single slot, so the reference is good only until this is called with another font.
  return *metrics_;
}

void QtCanvas::drawImage(const Image& image, const QRectF& r) { image.draw(*painter_, r); }

// ---- RecordingCanvas ------------------------------------------------------

QSizeF RecordingCanvas::fixedTextSize(const QString& text, const QFont& font) {
  const double s = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
  double width = 0;
  // Counts code points, not UTF-16 units, and asks no installed font, so the sizes are the same
  // everywhere: at size 10, "AB取" is 5 + 5 + 10 = 20 wide and 12 high.
  for (char32_t cp : text.toUcs4()) width += cp >= 0x1100 ? s : s / 2;
  return QSizeF(width, 1.2 * s);
}

// The state is copied, so later setter calls don't alter operations already recorded.
RecordingCanvas::Op RecordingCanvas::make(Kind kind) const {
  Op op{kind, state(), {}, {}, {}, {}, {}};
  return op;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::opsOf(Kind kind) const {
  std::vector<Op> out;
  for (const Op& op : ops_) {
    if (op.kind == kind) out.push_back(op);
  }
  return out;
}

void RecordingCanvas::strokeLine(QPointF from, QPointF to) {
  Op op = make(Kind::Line);
  op.points = {from, to};
  ops_.push_back(std::move(op));
}

void RecordingCanvas::fillRect(const QRectF& r) { Op op = make(Kind::FillRect); op.rect = r; ops_.push_back(std::move(op)); }
void RecordingCanvas::strokeRect(const QRectF& r) { Op op = make(Kind::StrokeRect); op.rect = r; ops_.push_back(std::move(op)); }
void RecordingCanvas::clearRect(const QRectF& r) { Op op = make(Kind::ClearRect); op.rect = r; ops_.push_back(std::move(op)); }
void RecordingCanvas::fillEllipse(const QRectF& r) { Op op = make(Kind::FillEllipse); op.rect = r; ops_.push_back(std::move(op)); }
void RecordingCanvas::strokeEllipse(const QRectF& r) { Op op = make(Kind::StrokeEllipse); op.rect = r; ops_.push_back(std::move(op)); }

void RecordingCanvas::drawPathImpl(const QPainterPath& path, PathMode mode) {
  Op op = make(mode == PathMode::Fill ? Kind::FillPath : mode == PathMode::Stroke ? Kind::StrokePath : Kind::FillStrokePath);
  // Curves are stored as their elements, control points included, without the element types: one
  // ellipse gives 13 points.
  for (int i = 0; i < path.elementCount(); ++i) op.points.push_back(path.elementAt(i));
  op.rect = path.boundingRect();
  ops_.push_back(std::move(op));
}

void RecordingCanvas::drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) {
  Op op = make(Kind::Text);
  op.points = {topLeft};
  // Uses the same measure as measureText, so the recorded box agrees with the placing done by the
  // aligned drawText.
  op.rect = QRectF(topLeft, fixedTextSize(text, font));
  op.text = text;
  op.font = font;
  op.color = color;
  ops_.push_back(std::move(op));
}

QSizeF RecordingCanvas::measureText(const QString& text, const QFont& font) const { return fixedTextSize(text, font); }

// Only the target rectangle and the state are kept, not which image was drawn.
void RecordingCanvas::drawImage(const Image&, const QRectF& r) {
  Op op = make(Kind::Image);
  op.rect = r;
  ops_.push_back(std::move(op));
}

// ---- CanvasView -----------------------------------------------------------

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) {
  // The image may be transparent in places, so Qt has to paint what lies behind the view first.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

CanvasView::~CanvasView() = default;

void CanvasView::setPainter(PaintFn fn) { painter_ = std::move(fn); setNeedsDisplay(); }
// The overlay is not part of the cached image, so a plain update is enough and the main painter
// doesn't run again.
void CanvasView::setOverlayPainter(PaintFn fn) { overlay_ = std::move(fn); update(); }
void CanvasView::setBackgroundColor(const QColor& c) { background_ = c; setNeedsDisplay(); }

// Requests are merged: the first one sets pending_ and queues a paint, and further ones find it
// set and add nothing until that paint has begun. The queued call runs on the view's own thread,
// whichever thread asked.
void CanvasView::setNeedsDisplay() {
  if (!pending_.exchange(true)) {
    QMetaObject::invokeMethod(this, &CanvasView::runScheduledPaint, Qt::QueuedConnection);
  }
}

void CanvasView::runScheduledPaint() { displayIfNeeded(); }

// The flag is cleared before painting, so a request made by the painter itself queues another
// round. When this is called early, the paint still in the queue finds the flag clear and does
// nothing.
void CanvasView::displayIfNeeded() {
  if (pending_.exchange(false)) displayNow();
}

// Paints at once and leaves pending_ alone, so a paint already scheduled still follows. An empty
// view drops its image, doesn't run the painter and isn't counted in paintCount_.
void CanvasView::displayNow() {
  const QSizeF s = size();
  if (s.isEmpty()) {
    image_ = QImage();
    update();
    return;
  }
  QtCanvas canvas(s, devicePixelRatioF());
  if (background_.alpha() > 0) {
    canvas.setFillColor(background_);
    canvas.fillRect(QRectF(QPointF(0, 0), s));
  }
  if (painter_) painter_(canvas, QRectF(QPointF(0, 0), s));
  image_ = canvas.takeImage();
  ++paintCount_;
  update();
}

void CanvasView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.drawImage(QPointF(0, 0), image_);
  if (overlay_) {
    // This canvas borrows p and is destroyed at the end of the block, so its restore runs while p
    // is still active.
    QtCanvas canvas(p, QSizeF(size()));
    overlay_(canvas, QRectF(rect()));
  }
}

void CanvasView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Until the queued paint runs, paintEvent goes on showing the old image at its old size.
  setNeedsDisplay();
}

}  // namespace platform::ui
