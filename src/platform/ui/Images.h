#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <filesystem>

#include "platform/ui/UiTypes.h"

class QPainter;

// Images in the phone's terms: a bitmap with a scale (an "@2x" file holds two
// pixels per point), an optional stretchable frame (cap insets in points: the
// corners keep their size, the edges and the centre stretch), drawn into any
// rectangle. Values are cheap to copy (QImage shares its pixels).
namespace platform::ui {

class Image {
 public:
  enum class ResizingMode { Stretch, Tile };

  Image() = default;
  explicit Image(QImage image, double scale = 1.0);

  // Pixels per point at which drawings (SVG) are rendered.
  static constexpr double kDrawingScale = 2.0;

  // Loads `file`. When the file has no scale suffix, "name@3x.ext" and
  // "name@2x.ext" beside it are preferred, and a name without extension gets
  // ".png". A PNG name with no bitmap of that name but "name.svg" beside it
  // gives the drawing (fromDrawing) at `drawingScale`. A null image when
  // nothing loads, marked as missing artwork.
  static Image fromFile(const std::filesystem::path& file, double drawingScale = kDrawingScale);
  // Renders an SVG file at `scale` pixels per point of its own size. The
  // pixels are kept in the caches, and later calls (in this or a later
  // process) read them instead while the file is unchanged.
  static Image fromDrawing(const std::filesystem::path& svgFile, double scale = kDrawingScale);
  // The picture in `file` (one pixel per point) reduced as fittedToFill
  // reduces it, kept as plain pixels in the caches as drawings are, so that
  // a later call reads it instead of decoding and reducing it again. A null
  // image when the file does not decode.
  static Image fromFileFittedToFill(const std::filesystem::path& file, QSizeF bounds, double pixelRatio);
  // A plain image of one colour, `size` points at scale 1.
  static Image withColor(const QColor& color, QSizeF size = QSizeF(1, 1));

  // Decode a picture file or its bytes; a null image when they hold none.
  // PNG, JPEG and GIF are told by their first bytes, so Qt loads at most the
  // one plugin the format needs instead of loading and asking every image
  // plugin in turn; anything else is left to Qt to recognise.
  static QImage decodeFile(const std::filesystem::path& file);
  static QImage decodeBytes(const QByteArray& bytes);

  bool isNull() const { return image_.isNull(); }
  // A null image that stands for artwork asked for by name that is not
  // there (yet): image controls draw a placeholder for it (drawPlaceholder).
  bool isMissingArtwork() const { return image_.isNull() && missing_; }
  // The placeholder of missing artwork: a light frame with a small picture mark.
  static void drawPlaceholder(QPainter& painter, const QRectF& target);
  QSizeF size() const;  // in points
  double scale() const { return scale_; }
  const QImage& qimage() const { return image_; }
  QPixmap pixmap() const;
  QIcon icon() const;

  EdgeInsets capInsets() const { return caps_; }
  ResizingMode resizingMode() const { return mode_; }

  // A copy that draws as a nine-patch with the given cap insets.
  Image resizable(const EdgeInsets& capInsets, ResizingMode mode = ResizingMode::Stretch) const;
  // The older form: caps of leftCapWidth and topCapHeight, the right and
  // bottom caps being what remains after one stretchable pixel.
  Image stretchable(double leftCapWidth, double topCapHeight) const;
  // A copy redrawn at `size` points (same scale, no cap insets).
  Image scaled(QSizeF size) const;
  // A copy flipped left to right (cap insets follow the flip).
  Image mirrored() const;
  // For a view that scales the whole picture into its bounds (fill, fit or
  // stretch): a copy with no more pixels than filling `bounds` points at
  // `pixelRatio` takes, at the same size in points; this image itself when
  // it has no more than that. Downloaded pictures often come at twice the
  // size they are shown, and would otherwise be kept and scaled whole.
  Image fittedToFill(QSizeF bounds, double pixelRatio) const;

  // Draws into `target` (points). Stretches plainly without cap insets.
  void draw(QPainter& painter, const QRectF& target) const;
  // The image drawn at `size` points, at `devicePixelRatio`, as a QImage.
  QImage render(QSizeF size, double devicePixelRatio = 1.0) const;

 private:
  QImage image_;
  static Image missingArtwork();

  bool missing_ = false;
  double scale_ = 1.0;
  EdgeInsets caps_;
  ResizingMode mode_ = ResizingMode::Stretch;
};

}  // namespace platform::ui
