#pragma once

// A baseline for benchmarks that paint widgets: what a widget's paint asked
// of its painter, recorded once at the paint engine (every primitive with
// the pen, brush, font, transform, clip and hints in force) and replayed as
// plain QPainter calls, each a ready closure. Unlike a QPicture, nothing is
// decoded at replay: the replay costs what the same calls on a bare painter
// cost.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QWidget>
#include <functional>
#include <vector>

class PaintCallRecorder final : public QPaintDevice {
 public:
  using Call = std::function<void(QPainter&)>;

  // Records what `widget` paints when rendered at its own size.
  explicit PaintCallRecorder(QWidget& widget) : size_(widget.size()), engine_(calls_) {
    QPainter painter(this);
    widget.render(&painter);
  }
  ~PaintCallRecorder() override = default;
  PaintCallRecorder(const PaintCallRecorder&) = delete;
  PaintCallRecorder& operator=(const PaintCallRecorder&) = delete;

  const std::vector<Call>& calls() const { return calls_; }
  // Replays every call on `painter`, begun on the target.
  void replay(QPainter& painter) const {
    for (const Call& call : calls_) call(painter);
  }

  QPaintEngine* paintEngine() const override { return &engine_; }

  // Pixels in which a replay onto `background` differs from `painted`, the
  // widget's own paint onto the same background: whether the recording
  // holds everything the paint did.
  int pixelsDifferingFrom(const QImage& painted, const QColor& background) const {
    QImage image(painted.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    {
      QPainter painter(&image);
      replay(painter);
    }
    const QImage own = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int row = 0; row < image.height(); ++row) {
      const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(row));
      const auto* q = reinterpret_cast<const QRgb*>(own.constScanLine(row));
      for (int column = 0; column < image.width(); ++column) differing += p[column] != q[column];
    }
    return differing;
  }

 protected:
  // The metrics of an image of the same size, so text is laid out as it is
  // for an image.
  int metric(PaintDeviceMetric m) const override {
    const QImage like(1, 1, QImage::Format_ARGB32_Premultiplied);
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / (like.logicalDpiX() * 10);
      case PdmHeightMM: return size_.height() * 254 / (like.logicalDpiY() * 10);
      case PdmNumColors: return like.colorCount();
      case PdmDepth: return like.depth();
      case PdmDpiX: return like.logicalDpiX();
      case PdmDpiY: return like.logicalDpiY();
      case PdmPhysicalDpiX: return like.physicalDpiX();
      case PdmPhysicalDpiY: return like.physicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    explicit Engine(std::vector<Call>& calls) : QPaintEngine(AllFeatures), calls_(calls) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // The state changes in the order a QPicture records them.
    void updateState(const QPaintEngineState& s) override {
      const DirtyFlags dirty = s.state();
      if (dirty & DirtyPen) calls_.push_back([pen = s.pen()](QPainter& p) { p.setPen(pen); });
      if (dirty & DirtyBrush) calls_.push_back([brush = s.brush()](QPainter& p) { p.setBrush(brush); });
      if (dirty & DirtyBrushOrigin)
        calls_.push_back([origin = s.brushOrigin()](QPainter& p) { p.setBrushOrigin(origin); });
      if (dirty & DirtyBackground)
        calls_.push_back([brush = s.backgroundBrush()](QPainter& p) { p.setBackground(brush); });
      if (dirty & DirtyBackgroundMode)
        calls_.push_back([mode = s.backgroundMode()](QPainter& p) { p.setBackgroundMode(mode); });
      if (dirty & DirtyFont) calls_.push_back([font = s.font()](QPainter& p) { p.setFont(font); });
      if (dirty & DirtyTransform)
        calls_.push_back([transform = s.transform()](QPainter& p) { p.setTransform(transform); });
      if (dirty & DirtyClipEnabled)
        calls_.push_back([on = s.isClipEnabled()](QPainter& p) { p.setClipping(on); });
      if (dirty & DirtyClipRegion)
        calls_.push_back([region = s.clipRegion(), op = s.clipOperation()](QPainter& p) {
          p.setClipRegion(region, op);
        });
      if (dirty & DirtyClipPath)
        calls_.push_back([path = s.clipPath(), op = s.clipOperation()](QPainter& p) { p.setClipPath(path, op); });
      if (dirty & DirtyHints)
        calls_.push_back([hints = s.renderHints()](QPainter& p) { p.setRenderHints(hints, true); });
      if (dirty & DirtyCompositionMode)
        calls_.push_back([mode = s.compositionMode()](QPainter& p) { p.setCompositionMode(mode); });
      if (dirty & DirtyOpacity) calls_.push_back([opacity = s.opacity()](QPainter& p) { p.setOpacity(opacity); });
    }

    void drawRects(const QRectF* rects, int count) override {
      calls_.push_back([r = std::vector<QRectF>(rects, rects + count)](QPainter& p) {
        p.drawRects(r.data(), static_cast<int>(r.size()));
      });
    }
    void drawLines(const QLineF* lines, int count) override {
      calls_.push_back([l = std::vector<QLineF>(lines, lines + count)](QPainter& p) {
        p.drawLines(l.data(), static_cast<int>(l.size()));
      });
    }
    void drawEllipse(const QRectF& r) override {
      calls_.push_back([r](QPainter& p) { p.drawEllipse(r); });
    }
    void drawPath(const QPainterPath& path) override {
      calls_.push_back([path](QPainter& p) { p.drawPath(path); });
    }
    void drawPoints(const QPointF* points, int count) override {
      calls_.push_back([pts = std::vector<QPointF>(points, points + count)](QPainter& p) {
        p.drawPoints(pts.data(), static_cast<int>(pts.size()));
      });
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
      calls_.push_back([pts = std::vector<QPointF>(points, points + count), mode](QPainter& p) {
        const int n = static_cast<int>(pts.size());
        if (mode == PolylineMode) p.drawPolyline(pts.data(), n);
        else p.drawPolygon(pts.data(), n, mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
      });
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
      calls_.push_back([r, pm, sr](QPainter& p) { p.drawPixmap(r, pm, sr); });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
      calls_.push_back([r, pm, s](QPainter& p) { p.drawTiledPixmap(r, pm, s); });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
      calls_.push_back([r, image, sr, flags](QPainter& p) { p.drawImage(r, image, sr, flags); });
    }
    // A run of text in the font it was laid out in, from its baseline.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      calls_.push_back([at, text = item.text(), font = item.font()](QPainter& p) {
        p.setFont(font);
        p.drawText(at, text);
      });
    }

   private:
    std::vector<Call>& calls_;
  };

  QSize size_;
  std::vector<Call> calls_;
  mutable Engine engine_;
};
