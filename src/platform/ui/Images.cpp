#include "platform/ui/Images.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UniqueFd.h"

namespace platform::ui {

namespace {

bool hasScaleSuffix(const std::string& stem) {
  return stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x';
}

// Artwork drawn as SVG: "name.svg" stands for "name.png" (and its @2x and @3x
// forms) when no such bitmap exists beside it. It is rendered at
// Image::kDrawingScale pixels per point of the drawing's own size.
std::optional<std::filesystem::path> svgDrawingFor(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.extension() == ".svg") return path;
  if (path.extension() != ".png" || std::filesystem::exists(path, ec)) return std::nullopt;
  const std::string stem = path.stem().string();
  for (const char* scale : {"@2x", "@3x"})
    if (std::filesystem::exists(path.parent_path() / (stem + scale + ".png"), ec)) return std::nullopt;
  std::filesystem::path drawing = path;
  drawing.replace_extension(".svg");
  if (!std::filesystem::is_regular_file(drawing, ec)) return std::nullopt;
  return drawing;
}

// Draws `src` (pixels) into `dst` (points), stretched or tiled.
void drawPart(QPainter& p, const QImage& img, const QRectF& dst, const QRectF& src,
              Image::ResizingMode mode, double scale) {
  if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0) return;
  if (mode == Image::ResizingMode::Stretch) {
    p.drawImage(dst, img, src);
    return;
  }
  const double tileW = src.width() / scale;
  const double tileH = src.height() / scale;
  p.save();
  p.setClipRect(dst, Qt::IntersectClip);
  for (double y = dst.top(); y < dst.bottom(); y += tileH) {
    for (double x = dst.left(); x < dst.right(); x += tileW) {
      p.drawImage(QRectF(x, y, tileW, tileH), img, src);
    }
  }
  p.restore();
}

// The format named by a picture's first bytes, or empty when they name none
// of the formats pictures reach the client in.
QByteArray formatOfContent(const QByteArray& head) {
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
  if (head.startsWith("\xff\xd8\xff")) return QByteArrayLiteral("jpeg");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QByteArrayLiteral("gif");
  return {};
}

QImage decodeFrom(QIODevice& device) {
  const QByteArray format = formatOfContent(device.peek(8));
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(format.isEmpty());
  return reader.read();
}

// Drawings rendered once, and pictures reduced once to the view that shows
// them, are kept as plain pixels in the caches, so a later start copies them
// instead of drawing or decoding again (a screen-sized drawing took several
// ms to render, a PNG of it 7 ms to decode). The name covers the source
// file's path, size and time and what was made of it (scale, or bounds).
struct KeptPixelsHeader {
  char magic[8];
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t format;  // QImage::Format, RGB32 or ARGB32_Premultiplied
  // A reduced picture: the width it was reduced from, which gives its scale.
  // 0 for a drawing, whose scale is the one asked for.
  std::uint32_t sourceWidth;
};
constexpr char kKeptPixelsMagic[8] = {'V', 'E', 'L', 'K', 'P', 'I', 'X', '1'};
constexpr std::uint32_t kKeptPixelsMaxSide = 8192;

// `made`: what was made of the source ("2.000000" for a drawing's scale).
std::optional<std::filesystem::path> keptPixelsFile(const std::filesystem::path& source, const std::string& made) {
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(source, error);
  if (error) return std::nullopt;
  const QByteArray key = QByteArray::fromStdString(
      absolute.string() + '\n' + std::to_string(info.st_size) + '\n' + std::to_string(info.st_mtim.tv_sec) + '.' +
      std::to_string(info.st_mtim.tv_nsec) + '\n' + made);
  const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
  return paths::buffer() / "Drawings" / (name.toStdString() + ".pixels");
}

// Reads exactly `size` bytes; false on an error or a short file.
bool readFully(int fd, void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= std::size_t(got);
  }
  return true;
}

// Pixels of a large picture are the kept file's own pages, mapped read-only
// in one call: no copy, and no fresh page to clear and fault in per 4 KB (a
// screen-sized picture has hundreds). The files are only ever replaced by a
// rename, never rewritten in place, so the mapping stays whole. The image is
// read-only: a change to it makes a copy first.
struct MappedPixels {
  void* base;
  std::size_t length;
};
void unmapPixels(void* info) {
  auto* pixels = static_cast<MappedPixels*>(info);
  ::munmap(pixels->base, pixels->length);
  delete pixels;
}
constexpr std::size_t kMappedPixelsFrom = 256 * 1024;
static_assert(sizeof(KeptPixelsHeader) % 4 == 0, "mapped rows must start 32-bit aligned");

// The kept pixels, or a null image when the file is missing or not one of
// ours; `sourceWidth` gets the header's.
QImage readKeptPixels(const std::filesystem::path& file, std::uint32_t* sourceWidth = nullptr) {
  const UniqueFd opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!opened) return {};
  const int fd = opened.get();
  struct stat info {};
  KeptPixelsHeader header{};
  if (::fstat(fd, &info) != 0 || !readFully(fd, &header, sizeof header)) return {};
  if (std::memcmp(header.magic, kKeptPixelsMagic, sizeof header.magic) != 0) return {};
  const auto format = static_cast<QImage::Format>(header.format);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
  if (header.width == 0 || header.height == 0 || header.width > kKeptPixelsMaxSide ||
      header.height > kKeptPixelsMaxSide)
    return {};
  const std::size_t rowBytes = std::size_t(header.width) * 4;
  const std::size_t length = rowBytes * header.height;
  // The size is checked against the file before anything is allocated for it.
  if (std::uint64_t(info.st_size) != sizeof header + length) return {};
  if (sourceWidth) *sourceWidth = header.sourceWidth;
  if (length < kMappedPixelsFrom) {
    QImage image(int(header.width), int(header.height), format);
    if (image.isNull() || !readFully(fd, image.bits(), length)) return {};
    return image;
  }
  const std::size_t mapped = sizeof header + length;
  void* base = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (base == MAP_FAILED) return {};
  return QImage(static_cast<const uchar*>(base) + sizeof header, int(header.width), int(header.height),
                qsizetype(rowBytes), format, unmapPixels, new MappedPixels{base, mapped});
}

// The pixels to keep: an opaque drawing loses its alpha channel, so it is
// later drawn by copying instead of being blended pixel by pixel.
QImage pixelsToKeep(const QImage& drawn) {
  QImage pixels = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    if (!std::all_of(line, line + pixels.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; })) return pixels;
  }
  return pixels.convertToFormat(QImage::Format_RGB32);
}

void keepPixels(const std::filesystem::path& file, const QImage& made, std::uint32_t sourceWidth = 0) {
  const QImage pixels = pixelsToKeep(made);
  if (pixels.isNull()) return;
  KeptPixelsHeader header{};
  std::memcpy(header.magic, kKeptPixelsMagic, sizeof header.magic);
  header.width = std::uint32_t(pixels.width());
  header.height = std::uint32_t(pixels.height());
  header.format = std::uint32_t(pixels.format());
  header.sourceWidth = sourceWidth;
  // Rows of 32-bit pixels lie back to back, with no padding between them.
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(pixels.constBits()), std::size_t(pixels.sizeInBytes()));
  // A failed write only means the next start draws it again.
  (void)paths::writeFileAtomically(file, bytes);
}

}  // namespace

QImage Image::decodeFile(const std::filesystem::path& file) {
  QFile device(QString::fromStdString(file.string()));
  if (!device.open(QIODevice::ReadOnly)) return {};
  return decodeFrom(device);
}

QImage Image::decodeBytes(const QByteArray& bytes) {
  QByteArray data = bytes;
  QBuffer device(&data);
  if (!device.open(QIODevice::ReadOnly)) return {};
  return decodeFrom(device);
}

Image::Image(QImage image, double scale) : image_(std::move(image)), scale_(scale > 0 ? scale : 1.0) {}

Image Image::fromFile(const std::filesystem::path& file, double drawingScale) {
  std::filesystem::path path = file;
  if (!path.has_extension()) path += ".png";
  if (const auto drawing = svgDrawingFor(path)) return fromDrawing(*drawing, drawingScale);
  const std::string stem = path.stem().string();
  if (!hasScaleSuffix(stem)) {
    for (int s : {3, 2}) {
      std::filesystem::path variant =
          path.parent_path() / (stem + "@" + std::to_string(s) + "x" + path.extension().string());
      if (!std::filesystem::exists(variant)) continue;
      if (QImage img = decodeFile(variant); !img.isNull()) return Image(std::move(img), s);
    }
  }
  QImage img = decodeFile(path);
  if (img.isNull()) return missingArtwork();
  double scale = 1.0;
  if (hasScaleSuffix(stem)) scale = stem[stem.size() - 2] - '0';
  return Image(std::move(img), scale > 0 ? scale : 1.0);
}

Image Image::missingArtwork() {
  Image missing;
  missing.missing_ = true;
  return missing;
}

Image Image::fromDrawing(const std::filesystem::path& svgFile, double scale) {
  const auto keptFile = keptPixelsFile(svgFile, std::to_string(scale));
  if (keptFile) {
    if (QImage kept = readKeptPixels(*keptFile); !kept.isNull()) return Image(std::move(kept), scale);
  }
  QImageReader reader(QString::fromStdString(svgFile.string()), "svg");
  reader.setAutoDetectImageFormat(false);  // only the SVG plugin is loaded
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return missingArtwork();
  reader.setScaledSize(QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale))));
  QImage image = reader.read();
  if (image.isNull()) return missingArtwork();
  // Kept beside the caller's work, never in its way.
  if (keptFile) dispatch::globalQueue().async([file = *keptFile, image] { keepPixels(file, image); });
  return Image(std::move(image), scale);
}

Image Image::fromFileFittedToFill(const std::filesystem::path& file, QSizeF bounds, double pixelRatio) {
  const auto keptFile = keptPixelsFile(file, "fill " + std::to_string(bounds.width()) + " x " +
                                                 std::to_string(bounds.height()) + " @ " + std::to_string(pixelRatio));
  if (keptFile) {
    std::uint32_t sourceWidth = 0;
    if (QImage kept = readKeptPixels(*keptFile, &sourceWidth); !kept.isNull() && sourceWidth > 0) {
      const double scale = double(kept.width()) / sourceWidth;
      return Image(std::move(kept), scale);
    }
  }
  const QImage decoded = decodeFile(file);
  if (decoded.isNull()) return {};
  const Image fitted = Image(decoded).fittedToFill(bounds, pixelRatio);
  if (keptFile) {
    dispatch::globalQueue().async([file = *keptFile, pixels = fitted.qimage(), width = std::uint32_t(decoded.width())] {
      keepPixels(file, pixels, width);
    });
  }
  return fitted;
}

Image Image::withColor(const QColor& color, QSizeF size) {
  QImage img(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(color);
  return Image(std::move(img), 1.0);
}

void Image::drawPlaceholder(QPainter& p, const QRectF& target) {
  if (target.width() < 2 || target.height() < 2) return;
  const double side = std::min(target.width(), target.height());
  const QRectF box(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor line(190, 190, 196);
  p.setPen(QPen(line, 1));
  p.setBrush(QColor(242, 242, 246));
  const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(frame, side / 8, side / 8);
  // A sun and a hill, inside the frame.
  p.setPen(Qt::NoPen);
  p.setBrush(line);
  const double u = side / 10;
  p.drawEllipse(QPointF(box.left() + 3.2 * u, box.top() + 3.4 * u), 1.1 * u, 1.1 * u);
  QPolygonF hill;
  hill << QPointF(box.left() + 1.6 * u, box.bottom() - 2 * u) << QPointF(box.left() + 4.4 * u, box.top() + 4.6 * u)
       << QPointF(box.left() + 6.2 * u, box.top() + 6.4 * u) << QPointF(box.left() + 7.2 * u, box.top() + 5.4 * u)
       << QPointF(box.right() - 1.6 * u, box.bottom() - 2 * u);
  p.drawPolygon(hill);
  p.restore();
}

QSizeF Image::size() const {
  if (image_.isNull()) return {0, 0};
  return QSizeF(image_.width() / scale_, image_.height() / scale_);
}

QPixmap Image::pixmap() const {
  QPixmap pm = QPixmap::fromImage(image_);
  pm.setDevicePixelRatio(scale_);
  return pm;
}

QIcon Image::icon() const { return QIcon(pixmap()); }

Image Image::resizable(const EdgeInsets& capInsets, ResizingMode mode) const {
  Image copy = *this;
  copy.caps_ = capInsets;
  copy.mode_ = mode;
  return copy;
}

Image Image::stretchable(double leftCapWidth, double topCapHeight) const {
  const QSizeF s = size();
  const double onePixel = 1.0 / scale_;
  EdgeInsets caps(topCapHeight, leftCapWidth,
                  topCapHeight > 0 ? std::max(0.0, s.height() - topCapHeight - onePixel) : 0,
                  leftCapWidth > 0 ? std::max(0.0, s.width() - leftCapWidth - onePixel) : 0);
  return resizable(caps, ResizingMode::Stretch);
}

Image Image::scaled(QSizeF target) const {
  if (image_.isNull()) return {};
  return Image(render(target, scale_), scale_);
}

Image Image::mirrored() const {
  Image copy = *this;
  copy.image_ = image_.mirrored(true, false);
  std::swap(copy.caps_.left, copy.caps_.right);
  return copy;
}

Image Image::fittedToFill(QSizeF bounds, double pixelRatio) const {
  if (image_.isNull() || bounds.isEmpty() || pixelRatio <= 0 || !caps_.isZero()) return *this;
  const double fill =
      std::max(bounds.width() * pixelRatio / image_.width(), bounds.height() * pixelRatio / image_.height());
  if (fill >= 1) return *this;
  const QSize pixels(std::max(1, int(std::ceil(image_.width() * fill))),
                     std::max(1, int(std::ceil(image_.height() * fill))));
  const QImage fitted = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return Image(fitted, scale_ * fitted.width() / image_.width());
}

void Image::draw(QPainter& p, const QRectF& target) const {
  if (image_.isNull() || target.isEmpty()) return;
  const bool smooth = p.renderHints().testFlag(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (caps_.isZero()) {
    p.drawImage(target, image_, QRectF(image_.rect()));
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return;
  }
  // Nine patches: source cuts in pixels, target cuts in points. Caps that do
  // not fit the target shrink in proportion so they never overlap.
  const double sx[4] = {0, caps_.left * scale_, image_.width() - caps_.right * scale_, double(image_.width())};
  const double sy[4] = {0, caps_.top * scale_, image_.height() - caps_.bottom * scale_, double(image_.height())};
  double l = caps_.left, r = caps_.right, t = caps_.top, b = caps_.bottom;
  if (l + r > target.width() && l + r > 0) {
    const double k = target.width() / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > target.height() && t + b > 0) {
    const double k = target.height() / (t + b);
    t *= k;
    b *= k;
  }
  const double dx[4] = {target.left(), target.left() + l, target.right() - r, target.right()};
  const double dy[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      const QRectF dst(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      const bool corner = (row != 1 && col != 1);
      drawPart(p, image_, dst, src, corner ? ResizingMode::Stretch : mode_, scale_);
    }
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QImage Image::render(QSizeF s, double dpr) const {
  const int w = std::max(1, int(std::ceil(s.width() * dpr)));
  const int h = std::max(1, int(std::ceil(s.height() * dpr)));
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  out.setDevicePixelRatio(dpr);
  QPainter p(&out);
  draw(p, QRectF(QPointF(0, 0), s));
  p.end();
  return out;
}

}  // namespace platform::ui
