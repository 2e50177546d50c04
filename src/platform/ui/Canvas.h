#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Images.h"

class QPainter;

// A drawing context in the phone's terms, for charts and drawn views.
//
// Coordinates are points with the origin at the top left. The state (colours,
// line width and dash, blend mode, clip) is kept by the Canvas itself and
// saved and restored as a stack; a path is built with moveTo/addLineTo/... and
// consumed by drawPath, as on the phone. Text is placed by the top left of
// its line box (not by its baseline).
//
// QtCanvas paints with QPainter, into an off-screen image of its own or into a
// painter it is given. RecordingCanvas paints nothing: it records every call
// with the state in force and measures text with fixed metrics, for tests.
namespace platform::ui {

enum class BlendMode { Normal, Difference, Copy, Clear };
enum class PathMode { Fill, Stroke, FillStroke };

struct CanvasState {
  QColor strokeColor = Qt::black;
  QColor fillColor = Qt::black;
  double lineWidth = 1.0;
  std::vector<double> dashLengths;  // empty: solid; lengths in points
  double dashPhase = 0.0;
  Qt::PenCapStyle lineCap = Qt::FlatCap;
  Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
  BlendMode blendMode = BlendMode::Normal;
  bool antialias = true;
  std::optional<QRectF> clip;  // intersection of every clipToRect since the last save
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  virtual QSizeF size() const = 0;

  // State.
  const CanvasState& state() const { return state_; }
  void saveState();
  void restoreState();  // does nothing on an empty stack
  void setStrokeColor(const QColor& c);
  void setFillColor(const QColor& c);
  void setLineWidth(double w);
  // Dash lengths in points, alternating on and off; empty for a solid line.
  void setLineDash(double phase, std::vector<double> lengths);
  void setLineCap(Qt::PenCapStyle cap);
  void setLineJoin(Qt::PenJoinStyle join);
  void setBlendMode(BlendMode mode);
  void setAntialias(bool on);
  void clipToRect(const QRectF& r);

  // Shapes, in the current state.
  virtual void strokeLine(QPointF from, QPointF to) = 0;
  // Pairs of points, each pair one segment.
  void strokeLineSegments(const std::vector<QPointF>& points);
  virtual void fillRect(const QRectF& r) = 0;
  virtual void strokeRect(const QRectF& r) = 0;
  virtual void clearRect(const QRectF& r) = 0;  // to transparent
  virtual void fillEllipse(const QRectF& r) = 0;
  virtual void strokeEllipse(const QRectF& r) = 0;
  void fillCircle(QPointF centre, double radius);
  void strokeCircle(QPointF centre, double radius);

  // The current path.
  void beginPath();
  void moveTo(QPointF p);
  void addLineTo(QPointF p);
  void addRect(const QRectF& r);
  void addEllipse(const QRectF& r);
  void closePath();
  const QPainterPath& currentPath() const { return path_; }
  // Draws the current path and empties it.
  void drawPath(PathMode mode);
  void strokePath() { drawPath(PathMode::Stroke); }
  void fillPath() { drawPath(PathMode::Fill); }

  // Text with its line box's top left at `topLeft`.
  virtual void drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) = 0;
  // Text aligned inside `rect` (one line, clipped to nothing).
  void drawText(const QString& text, const QRectF& rect, const QFont& font, const QColor& color,
                Qt::Alignment align);
  // Width and line height of `text` in `font`.
  virtual QSizeF measureText(const QString& text, const QFont& font) const = 0;

  virtual void drawImage(const Image& image, const QRectF& r) = 0;

 protected:
  Canvas() = default;
  // Called after every change of the state (including restore).
  virtual void stateChanged() {}
  virtual void drawPathImpl(const QPainterPath& path, PathMode mode) = 0;

 private:
  CanvasState state_;
  std::vector<CanvasState> stack_;
  QPainterPath path_;
};

// Paints with QPainter.
class QtCanvas final : public Canvas {
 public:
  // An off-screen image of `size` points at `devicePixelRatio`, transparent.
  QtCanvas(QSizeF size, double devicePixelRatio);
  // Paints into a painter that the caller owns and keeps alive.
  QtCanvas(QPainter& painter, QSizeF size);
  ~QtCanvas() override;

  QSizeF size() const override { return size_; }
  // Ends an off-screen paint and hands the image over (null when wrapping a painter).
  QImage takeImage();

  void strokeLine(QPointF from, QPointF to) override;
  void fillRect(const QRectF& r) override;
  void strokeRect(const QRectF& r) override;
  void clearRect(const QRectF& r) override;
  void fillEllipse(const QRectF& r) override;
  void strokeEllipse(const QRectF& r) override;
  void drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) override;
  QSizeF measureText(const QString& text, const QFont& font) const override;
  void drawImage(const Image& image, const QRectF& r) override;

 protected:
  void stateChanged() override;
  void drawPathImpl(const QPainterPath& path, PathMode mode) override;

 private:
  QPen pen() const;
  const QFontMetricsF& metricsOf(const QFont& font) const;
  QSizeF size_;
  QImage image_;
  std::unique_ptr<QPainter> owned_;
  QPainter* painter_ = nullptr;
  mutable QFont metricsFont_;
  mutable std::optional<QFontMetricsF> metrics_;
};

// Records calls; draws nothing.
//
// Text metrics are fixed so tests do not depend on fonts: with s the font's
// pixel size, a character from U+1100 up (CJK, Hangul, full-width forms) is s
// wide and any other character s / 2; a line is 1.2 s high.
class RecordingCanvas final : public Canvas {
 public:
  enum class Kind {
    Line, FillRect, StrokeRect, ClearRect, FillEllipse, StrokeEllipse,
    FillPath, StrokePath, FillStrokePath, Text, Image
  };
  struct Op {
    Kind kind;
    CanvasState state;             // the state in force at the call
    std::vector<QPointF> points;   // line ends; path points in order
    QRectF rect;                   // rectangle, ellipse box, image or text box
    QString text;
    QFont font;
    QColor color;                  // text colour
  };

  explicit RecordingCanvas(QSizeF size = QSizeF(375, 667)) : size_(size) {}
  QSizeF size() const override { return size_; }

  const std::vector<Op>& ops() const { return ops_; }
  std::vector<Op> opsOf(Kind kind) const;
  void clear() { ops_.clear(); }

  static QSizeF fixedTextSize(const QString& text, const QFont& font);

  void strokeLine(QPointF from, QPointF to) override;
  void fillRect(const QRectF& r) override;
  void strokeRect(const QRectF& r) override;
  void clearRect(const QRectF& r) override;
  void fillEllipse(const QRectF& r) override;
  void strokeEllipse(const QRectF& r) override;
  void drawText(const QString& text, QPointF topLeft, const QFont& font, const QColor& color) override;
  QSizeF measureText(const QString& text, const QFont& font) const override;
  void drawImage(const Image& image, const QRectF& r) override;

 protected:
  void drawPathImpl(const QPainterPath& path, PathMode mode) override;

 private:
  Op make(Kind kind) const;
  QSizeF size_;
  std::vector<Op> ops_;
};

// A view drawn by a paint function into an off-screen image.
//
// setNeedsDisplay (from any thread, coalesced) schedules the off-screen paint
// as a slot on the main thread; the paint runs the painter over a fresh image
// at the window's device pixel ratio, filled with the background colour.
// paintEvent only copies the last image and then runs the overlay painter
// straight on the view, so a cursor moves without repainting the chart.
class CanvasView : public QWidget {
  Q_OBJECT
 public:
  using PaintFn = std::function<void(Canvas& canvas, const QRectF& bounds)>;

  explicit CanvasView(QWidget* parent = nullptr);
  ~CanvasView() override;

  void setPainter(PaintFn fn);
  void setOverlayPainter(PaintFn fn);
  void setBackgroundColor(const QColor& c);  // transparent by default

  // Schedules the off-screen paint; safe from any thread while the view lives.
  void setNeedsDisplay();
  // Runs the off-screen paint now (main thread only).
  void displayNow();
  // Runs a scheduled off-screen paint now, if one is pending (main thread only).
  void displayIfNeeded();
  // Redraws the overlay over the unchanged image.
  void setNeedsOverlay() { update(); }

  const QImage& image() const { return image_; }
  int paintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private slots:
  void runScheduledPaint();

 private:
  PaintFn painter_;
  PaintFn overlay_;
  QColor background_ = Qt::transparent;
  QImage image_;
  int paintCount_ = 0;
  std::atomic<bool> pending_{false};
};

}  // namespace platform::ui
