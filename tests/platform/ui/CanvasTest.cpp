/*
 * Checks the drawing layer by reading back what it produced: the operations a recording canvas
 * notes down, single pixels of what the Qt canvas and the canvas view paint, and the sizes, scales
 * and colours of images after stretching, decoding and reducing. The later image tests follow
 * pixels kept on disk. They share the folder Drawings under platform::paths::buffer() and empty it
 * first, so that what is found there stems from the test at hand. Kept files are written by
 * workers after the image is returned, so a test has to wait for them before it reads, damages or
 * counts those files.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchWorkers.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Images.h"
#include "support/Pump.h"

using namespace platform::ui;

namespace {

// The alpha test comes first because a transparent pixel has grey 0 and would otherwise pass for
// ink. Dark is judged by grey value alone: pure red (87) and pure blue (39) count as dark too, so
// these helpers suit black on white drawings. Anything between the two thresholds, such as a
// softened edge, is neither dark nor white.
bool dark(QRgb p) { return qAlpha(p) > 128 && qGray(p) < 100; }
bool white(QRgb p) { return qAlpha(p) > 200 && qGray(p) > 230; }

// Counts dark pixels of `img` inside `box` (points; the image's own ratio applies).
int darkPixels(const QImage& img, const QRectF& box) {
  // The box is given in points and the loops run over pixels: at ratio 2, a left edge of 20 starts
  // at column 40. The right and bottom edges are not counted themselves, and the box has to lie
  // inside the image, since nothing clips it here.
  const double k = img.devicePixelRatio();
  int n = 0;
  for (int y = int(box.top() * k); y < int(box.bottom() * k); ++y) {
    for (int x = int(box.left() * k); x < int(box.right() * k); ++x) n += dark(img.pixel(x, y));
  }
  return n;
}

TEST(CanvasTest, RecordingCanvasCapturesStateWithEveryCall) {
  // The state is changed between the drawing calls, so that an operation which looked its state up
  // late, instead of holding its own copy, would show the wrong values.
  RecordingCanvas c(QSizeF(320, 200));
  c.setLineWidth(2);
  c.setStrokeColor(Qt::red);
  c.setLineDash(1, {4, 2});
  c.setBlendMode(BlendMode::Difference);
  c.strokeLine({0, 10}, {100, 10});
  // From here to restoreState() the dash, the blend mode and the clip differ. Those changes may
  // reach the filled rectangle and nothing after it.
  c.saveState();
  c.setLineDash(0, {});
  c.setBlendMode(BlendMode::Normal);
  c.clipToRect(QRectF(0, 0, 50, 50));
  c.fillRect(QRectF(0, 0, 10, 10));
  c.restoreState();
  c.beginPath();
  c.moveTo({0, 0});
  c.addLineTo({10, 20});
  c.addLineTo({30, 5});
  c.strokePath();
  c.drawText(QStringLiteral("黄金AU"), QPointF(5, 6), systemFont(10), Qt::blue);

  const auto& ops = c.ops();
  // Setters, save and restore, the clip and the building of a path add no operation. The line, the
  // fill, the stroked path and the text are what remains.
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, RecordingCanvas::Kind::Line);
  // The dash was cleared after this line was drawn, so finding {4, 2} here shows that the state
  // was captured at the call.
  EXPECT_EQ(ops[0].state.dashLengths, (std::vector<double>{4, 2}));
  EXPECT_EQ(ops[0].state.dashPhase, 1);
  EXPECT_EQ(ops[0].state.blendMode, BlendMode::Difference);
  EXPECT_EQ(ops[0].state.lineWidth, 2);
  EXPECT_EQ(ops[1].kind, RecordingCanvas::Kind::FillRect);
  EXPECT_TRUE(ops[1].state.dashLengths.empty());
  EXPECT_EQ(ops[1].state.blendMode, BlendMode::Normal);
  EXPECT_EQ(ops[1].state.clip, QRectF(0, 0, 50, 50));
  // Restored: the dash and the blend mode are back, the clip is gone.
  EXPECT_EQ(ops[2].kind, RecordingCanvas::Kind::StrokePath);
  EXPECT_EQ(ops[2].state.dashLengths, (std::vector<double>{4, 2}));
  EXPECT_EQ(ops[2].state.blendMode, BlendMode::Difference);
  EXPECT_FALSE(ops[2].state.clip.has_value());
  // The three points are those of moveTo and the two addLineTo calls, in the order given.
  EXPECT_EQ(ops[2].points, (std::vector<QPointF>{{0, 0}, {10, 20}, {30, 5}}));
  EXPECT_TRUE(c.currentPath().isEmpty()) << "drawing consumes the path";
  EXPECT_EQ(ops[3].text, QStringLiteral("黄金AU"));
  EXPECT_EQ(ops[3].rect, QRectF(5, 6, 30, 12)) << "two wide and two narrow characters at 10 points";
  // Five narrow characters, the dot included, at half of 12 points each make 5 x 6 = 30, and the
  // height is 1.2 x 12 = 14.4. The recording canvas gives such round figures, so tests can state
  // exact text sizes.
  EXPECT_EQ(c.measureText(QStringLiteral("12.50"), systemFont(12)), QSizeF(30, 14.4));
}

TEST(CanvasTest, QtCanvasDrawsLinesDashesBlendsAndChineseText) {
  // 200 x 120 points at ratio 2 make 400 x 240 pixels. Drawing calls below take points, while the
  // probes into the image take pixels, hence the doubled coordinates.
  QtCanvas c(QSizeF(200, 120), 2.0);
  c.setFillColor(Qt::white);
  c.fillRect(QRectF(0, 0, 200, 120));
  c.setStrokeColor(Qt::black);
  c.setLineWidth(2);
  c.strokeLine({10, 10}, {190, 10});
  // With phase 0 and a line that starts at x = 0, points 0 to 10 are painted and 10 to 20 are left
  // blank. The probes at 5 and 15 sit in the middle of each, away from soft edges.
  c.setLineDash(0, {10, 10});
  c.strokeLine({0, 100}, {200, 100});
  c.setLineDash(0, {});
  const QFont font = fontNamed(QStringLiteral("WenQuanYi Micro Hei"), 24);
  const QSizeF textSize = c.measureText(QStringLiteral("黄金"), font);
  c.drawText(QStringLiteral("黄金"), QPointF(20, 40), font, Qt::black);
  // This mode is set after the text, because difference with black leaves the ground as it is and
  // black glyphs could vanish under it.
  c.setBlendMode(BlendMode::Difference);
  c.setFillColor(Qt::white);
  c.fillRect(QRectF(150, 40, 30, 30));  // white over white: black
  const QImage img = c.takeImage();

  ASSERT_EQ(img.size(), QSize(400, 240)) << "painted at the device pixel ratio";
  // A 2-point line at y = 10 covers points 9 to 11, which is pixel rows 18 to 21. Row 20 is
  // therefore inside it, and row 40 is well clear of it.
  EXPECT_TRUE(dark(img.pixel(200, 20)));  // on the solid line
  EXPECT_TRUE(white(img.pixel(200, 40)));
  EXPECT_TRUE(dark(img.pixel(2 * 5, 200)));   // a dash
  EXPECT_TRUE(white(img.pixel(2 * 15, 200)));  // a gap
  EXPECT_TRUE(dark(img.pixel(2 * 165, 2 * 55)));
  EXPECT_GT(textSize.width(), 40);
  EXPECT_GT(darkPixels(img, QRectF(20, 40, textSize.width(), textSize.height())), 200) << "the glyphs are drawn";
  // The strip from 75 to 90 lies between the text, which starts at 40 in a 24-pixel font, and the
  // dashed line at 100. Dark pixels there would mean that the text was placed too low or drawn too
  // large.
  EXPECT_EQ(darkPixels(img, QRectF(20, 75, 100, 15)), 0) << "nothing below the text";
}

// Widths are kept between measures and paints: they must stay those of the
// font asked, and a text's colour must not reach the strokes after it.
TEST(CanvasTest, QtCanvasMeasuresAsItsFontsAndStrokesAfterTextKeepTheirColour) {
  // This image is never painted. Font metrics depend on the device they are made for, so the
  // expected widths are taken on one with the same ratio as the canvas.
  QImage reference(10, 10, QImage::Format_ARGB32_Premultiplied);
  reference.setDevicePixelRatio(2.0);
  const QFont small = systemFont(10);
  const QFont large = systemFont(24);
  const QFont bold = [&] {
    QFont f = systemFont(10);
    f.setBold(true);
    return f;
  }();
  // The second pass uses a new canvas and meets texts that were measured before, so widths kept
  // beyond one canvas are checked as well as fresh ones.
  for (int paint = 0; paint < 2; ++paint) {
    QtCanvas c(QSizeF(100, 60), 2.0);
    // The small font comes back after the large and the bold one. A width remembered by text alone
    // would then belong to the wrong font, and one remembered by text and size alone would mix up
    // bold and regular, which share size 10.
    for (const QFont& font : {small, large, bold, small}) {
      for (const QString& text : {QStringLiteral("12.50"), QStringLiteral("黄金"), QStringLiteral("12.5")}) {
        SCOPED_TRACE(QStringLiteral("%1 at %2, paint %3").arg(text).arg(font.pixelSize()).arg(paint).toStdString());
        EXPECT_DOUBLE_EQ(c.measureText(text, font).width(), QFontMetricsF(font, &reference).horizontalAdvance(text));
      }
    }
  }

  QtCanvas c(QSizeF(100, 60), 2.0);
  c.setStrokeColor(Qt::black);
  c.setLineWidth(2);
  // White text comes right after black was set for strokes. If drawing text left its colour in the
  // painter, the line and the rectangle below would come out white and fail the dark checks.
  c.drawText(QStringLiteral("12"), QPointF(0, 0), small, Qt::white);
  c.strokeLine({0, 40}, {100, 40});
  c.strokeRect(QRectF(10, 50, 20, 8));
  const QImage img = c.takeImage();
  EXPECT_TRUE(dark(img.pixel(2 * 50, 2 * 40)));
  // The top edge of the rectangle runs from x = 10 to 30 at y = 50, so this probe hits the middle
  // of that edge.
  EXPECT_TRUE(dark(img.pixel(2 * 20, 2 * 50)));
}

TEST(CanvasTest, CanvasViewPaintsOnceForManyRequestsAndDrawsTheOverlayOnTop) {
  CanvasView view;
  view.resize(100, 60);
  int paints = 0;
  view.setPainter([&](Canvas& c, const QRectF& r) {
    ++paints;
    c.setFillColor(Qt::white);
    c.fillRect(r);
  });
  // The overlay painter captures this by reference, so assigning a new point later moves the line
  // without setting another painter.
  QPointF cursor(50, 30);
  view.setOverlayPainter([&](Canvas& c, const QRectF& r) {
    c.setStrokeColor(Qt::black);
    c.setLineWidth(2);
    c.strokeLine({cursor.x(), 0}, {cursor.x(), r.height()});
  });
  std::vector<std::thread> threads;
  // Four threads ask for 40 repaints in all, which also shows that requests may come from outside
  // the main thread.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] {
    for (int k = 0; k < 10; ++k) view.setNeedsDisplay();
  });
  // The threads are joined before the event loop is pumped, so the requests have been made by the
  // time the first paint can run. Pumping in between could rightly lead to more than one paint.
  for (auto& t : threads) t.join();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return view.paintCount() > 0; }));
  // The wait above ends at the first paint. These further 20 ms give a surplus second paint the
  // time to arrive and be counted.
  testsupport::pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(view.paintCount(), 1);
  EXPECT_TRUE(white(view.image().pixel(10, 10)));

  // The overlay moves without a new off-screen paint.
  cursor = QPointF(20, 30);
  view.setNeedsOverlay();
  // grab() renders the widget itself and so includes the overlay, unlike the off-screen image
  // checked above. Column 50 being white again shows that the old line was not left behind in the
  // kept drawing.
  const QImage shown = view.grab().toImage();
  EXPECT_TRUE(dark(shown.pixel(20, 30)));
  EXPECT_TRUE(white(shown.pixel(50, 30)));
  EXPECT_EQ(paints, 1);
}

// Builds a picture of nine 10-pixel cells in which corners, edges and centre differ in colour, so
// one pixel of a stretched result tells which kind of cell it came from.
QImage quadrants() {
  // 30 x 30: red 10-point corners, a blue centre, green edges.
  QImage img(30, 30, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::green);
  QPainter p(&img);
  for (QPoint c : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 20), QPoint(20, 20)}) p.fillRect(QRect(c, QSize(10, 10)), Qt::red);
  p.fillRect(QRect(10, 10, 10, 10), Qt::blue);
  return img;
}

TEST(ImageTest, StretchableImagesKeepTheirCapsAndMirroredOnesFlip) {
  const Image nine = Image(quadrants()).resizable(EdgeInsets(10, 10, 10, 10));
  // With caps of 10 on each side, the corners stay 10 x 10 while the centre grows from 10 x 10 to
  // 80 x 30. The edges grow in one direction only: the top one becomes 80 x 10, the left one 10 x
  // 30.
  const QImage out = nine.render(QSizeF(100, 50));
  EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(95, 45), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(50, 25), QColor(Qt::blue));
  EXPECT_EQ(out.pixelColor(50, 5), QColor(Qt::green));
  EXPECT_EQ(out.pixelColor(5, 25), QColor(Qt::green));
  EXPECT_EQ(out.pixelColor(9, 9), QColor(Qt::red)) << "corners keep 10 points";
  EXPECT_EQ(out.pixelColor(11, 5), QColor(Qt::green));

  QImage halves(20, 10, QImage::Format_ARGB32_Premultiplied);
  halves.fill(Qt::red);
  // The painter is a temporary and ends with this statement, so the pixels are finished before the
  // image is copied below.
  QPainter(&halves).fillRect(QRect(10, 0, 10, 10), Qt::blue);
  // The caps are set before mirroring, so they have to change sides together with the pixels: the
  // left cap of 3 becomes a right cap of 3, and the blue half moves to the left.
  const Image flipped = Image(halves).resizable(EdgeInsets(0, 3, 0, 0)).mirrored();
  EXPECT_EQ(flipped.qimage().pixelColor(2, 5), QColor(Qt::blue));
  EXPECT_EQ(flipped.capInsets(), EdgeInsets(0, 0, 0, 3));

  // A left cap of 5 leaves one column to stretch and the rest as right cap: 20 - 5 - 1 = 14. A top
  // cap of 0 means no vertical caps at all, so the bottom is 0 and not 10 - 0 - 1 = 9.
  const Image stretched = Image(halves).stretchable(5, 0);
  EXPECT_EQ(stretched.capInsets(), EdgeInsets(0, 5, 0, 14));
}

TEST(ImageTest, FilesPreferTheirDoubleScaleVariant) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage big(40, 20, QImage::Format_ARGB32);
  big.fill(Qt::red);
  ASSERT_TRUE(big.save(dir.filePath(QStringLiteral("arrow@2x.png"))));
  QImage small(20, 10, QImage::Format_ARGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save(dir.filePath(QStringLiteral("arrow.png"))));

  // The name is given with neither extension nor scale suffix. Both files would measure 20 x 10
  // points, so it is the scale of 2 that proves the 40 x 20 file was taken.
  const Image img = Image::fromFile(dir.filePath(QStringLiteral("arrow")).toStdString());
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.scale(), 2);
  EXPECT_EQ(img.size(), QSizeF(20, 10));
  EXPECT_TRUE(Image::fromFile(dir.filePath(QStringLiteral("missing.png")).toStdString()).isNull());
  EXPECT_EQ(Image::withColor(Qt::red, QSizeF(3, 2)).size(), QSizeF(3, 2));
  EXPECT_EQ(img.scaled(QSizeF(10, 5)).size(), QSizeF(10, 5));
}

// Pictures are told by their bytes, whatever their file is called; what no
// known signature names is still left to Qt to recognise.
TEST(ImageTest, PicturesDecodeByTheirContentWhateverTheirName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // Encodes in memory. A format that Qt cannot write here gives empty bytes, which the emptiness
  // check in the loop turns into a failure instead of a misleading decode result.
  auto encoded = [&picture](const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
  };
  // The least GIF: one pixel (Qt writes no GIF).
  static const char kGif[] =
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
  // A size of 0 x 0 stands for "nothing was decoded". The GIF is passed with an explicit length
  // because it contains zero bytes, at which a plain C string would end; the 1 taken off is the
  // terminating zero of the literal.
  const struct {
    const char* name;
    QByteArray bytes;
    QSize size;
  } cases[] = {
      {"png", encoded("png"), QSize(6, 4)},
      {"jpeg", encoded("jpeg"), QSize(6, 4)},
      {"bmp (no signature of ours)", encoded("bmp"), QSize(6, 4)},
      {"gif", QByteArray(kGif, sizeof kGif - 1), QSize(1, 1)},
      {"not a picture", QByteArrayLiteral("<html>404</html>"), QSize(0, 0)},
      {"a PNG signature and nothing more", QByteArrayLiteral("\x89PNG\r\n\x1a\n"), QSize(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.isEmpty());
    EXPECT_EQ(Image::decodeBytes(c.bytes).size(), c.size);
    // Saved under a name that says otherwise, as a cache file can be.
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // The same path serves every case, so the file is truncated to drop a longer predecessor, and
    // closed so that its bytes are written out before it is decoded.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    EXPECT_EQ(Image::decodeFile(path.toStdString()).size(), c.size);
  }
  EXPECT_TRUE(Image::decodeFile(dir.filePath(QStringLiteral("missing.png")).toStdString()).isNull());
}

// A picture for a view that scales it into its bounds keeps no more pixels
// than filling those bounds takes, and keeps its size in points.
TEST(ImageTest, FittedToFillKeepsThePixelsTheBoundsShow) {
  // The two halves differ in colour so that the probes near both ends tell a picture scaled as a
  // whole from one that was cropped.
  QImage wide(720, 200, QImage::Format_RGB32);
  wide.fill(Qt::red);
  QPainter(&wide).fillRect(QRect(360, 0, 360, 200), Qt::blue);
  // The larger of the two ratios between bounds and picture decides, so that both directions are
  // filled. For bounds of 360 x 90 these are 360/720 = 0.5 and 90/200 = 0.45, giving 360 x 100.
  // For 100 x 100 they are 0.14 and 0.5, with the same result. At ratio 2 the bounds count double:
  // 180 x 40 acts as 360 x 80.
  const struct {
    const char* name;
    Image picture;
    QSizeF bounds;
    double ratio;
    QSize pixels;
  } cases[] = {
      {"wider than its bounds", Image(wide), QSizeF(360, 90), 1, QSize(360, 100)},
      {"taller bounds: the height decides", Image(wide), QSizeF(100, 100), 1, QSize(360, 100)},
      {"at two pixels per point", Image(wide), QSizeF(180, 40), 2, QSize(360, 100)},
      {"no larger than its bounds", Image(wide), QSizeF(720, 200), 1, QSize(720, 200)},
      {"a stretchable image stays whole", Image(wide).resizable(EdgeInsets(10, 10, 10, 10)), QSizeF(36, 10), 1,
       QSize(720, 200)},
      {"empty bounds", Image(wide), QSizeF(), 1, QSize(720, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image fitted = c.picture.fittedToFill(c.bounds, c.ratio);
    EXPECT_EQ(fitted.qimage().size(), c.pixels);
    // Fewer pixels go with a lower scale: 360 pixels at scale 0.5 are still 720 points. The
    // tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(fitted.size().width(), 720, 1);
    EXPECT_NEAR(fitted.size().height(), 200, 1);
    EXPECT_EQ(fitted.qimage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(fitted.qimage().pixelColor(c.pixels.width() - 10, 10), QColor(Qt::blue));
  }
}

// Drawings are rendered once and then read from the kept pixels until the
// drawing changes; a kept file that is not whole is drawn again.
TEST(ImageTest, DrawingsAreKeptAsPixelsUntilTheirFileChanges) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path drawing = dir.filePath(QStringLiteral("mark.svg")).toStdString();
  // The stream is a temporary, so the file is closed and complete when this returns and may be
  // loaded at once.
  const auto draw = [&drawing](int width, const char* body) {
    std::ofstream(drawing, std::ios::trunc) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width
                                            << "' height='8'>" << body << "</svg>";
  };
  const std::filesystem::path folder = platform::paths::buffer() / "Drawings";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Returns an empty path while nothing is kept. The error code matters because the folder may not
  // exist yet, and the iterator would throw without it. It takes the first match, which is enough
  // while one drawing is in use.
  const auto keptFile = [&folder]() -> std::filesystem::path {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().extension() == ".pixels") return entry.path();
    return {};
  };
  // A drawn and a kept image may differ in pixel format, as an opaque one is kept without alpha.
  // Both are brought to one format so that the comparison is about pixels.
  const auto argb = [](const Image& image) { return image.qimage().convertToFormat(QImage::Format_ARGB32); };

  draw(10, "<rect width='10' height='8' fill='#c02020'/>");
  const Image drawn = Image::fromDrawing(drawing, 2);
  ASSERT_EQ(drawn.qimage().size(), QSize(20, 16));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !keptFile().empty(); }));
  const Image kept = Image::fromDrawing(drawing, 2);
  EXPECT_EQ(argb(kept), argb(drawn));
  EXPECT_EQ(kept.scale(), 2);
  EXPECT_FALSE(kept.qimage().hasAlphaChannel()) << "an opaque drawing is kept without alpha";

  const std::filesystem::path file = keptFile();
  std::string whole;
  ASSERT_TRUE(platform::paths::readFile(file, whole));
  // The first 24 bytes are the header and the pixels follow. This copy claims 65535 x 65535
  // pixels, about 17 GB at 4 bytes each, in front of the true pixel data, so the claim has to be
  // held against the length of the file.
  std::string huge = whole.substr(0, 24);
  huge[8] = huge[9] = huge[12] = huge[13] = '\xff';  // 65535 x 65535 claimed, 16 x 20 held
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"empty", ""},
      {"header only", whole.substr(0, 24)},
      {"one pixel short", whole.substr(0, whole.size() - 4)},
      {"not ours", "P6\n20 16\n255\n" + std::string(20 * 16 * 3, '\x40')},
      {"a size it does not hold", huge + whole.substr(24)},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    // The drawing itself is unchanged, so the damaged file is the one the next call would look to.
    // It has to be turned down and the drawing rendered again with the same pixels.
    std::ofstream(file, std::ios::trunc | std::ios::binary) << c.bytes;
    EXPECT_EQ(argb(Image::fromDrawing(drawing, 2)), argb(drawn));
    // The new rendering is kept again by a worker. Without this wait, that write could land on top
    // of the damage done by the next case, which would then test a whole file.
    ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  }

  // A changed drawing is drawn anew, not taken from the pixels of the old one;
  // one with transparent parts keeps its alpha.
  draw(12, "<circle cx='6' cy='4' r='3' fill='#2040c0'/>");
  const Image changed = Image::fromDrawing(drawing, 2);
  ASSERT_EQ(changed.qimage().size(), QSize(24, 16));
  ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  // The workers are done, so this call can find the new pixels. The circle of radius 3 around (6,
  // 4) does not reach the corner, so pixel (0, 0) has to come back with alpha 0.
  const Image keptAgain = Image::fromDrawing(drawing, 2);
  EXPECT_TRUE(keptAgain.qimage().hasAlphaChannel());
  EXPECT_EQ(argb(keptAgain), argb(changed));
  EXPECT_EQ(argb(keptAgain).pixelColor(0, 0).alpha(), 0);
}

// Large kept pixels are the kept file's own pages: the picture stays whole
// when the file is replaced beneath it, and a change is made on a copy.
TEST(ImageTest, LargeKeptPixelsOutliveTheirFileAndChangeOnACopy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path drawing = dir.filePath(QStringLiteral("wide.svg")).toStdString();
  std::ofstream(drawing) << "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='200'>"
                            "<rect width='400' height='200' fill='#20a040'/><rect width='10' height='10' fill='#fff'/></svg>";
  const std::filesystem::path folder = platform::paths::buffer() / "Drawings";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  const Image drawn = Image::fromDrawing(drawing, 2);  // 800 x 400: over a megabyte
  ASSERT_EQ(drawn.qimage().size(), QSize(800, 400));
  ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  const QImage expected = drawn.qimage().convertToFormat(QImage::Format_RGB32);

  QImage kept = Image::fromDrawing(drawing, 2).qimage();
  EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), expected);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pixels") continue;
    // The zeros go into a second file that is then renamed over the kept one. A rename gives the
    // name to a new file and leaves the old file's pages to whoever still maps them, whereas
    // writing in place would alter those pages. The ".new" ending also keeps the loop from picking
    // up its own file.
    const std::filesystem::path other = entry.path().string() + ".new";
    std::ofstream(other, std::ios::binary) << std::string(std::filesystem::file_size(entry.path()), '\0');
    std::filesystem::rename(other, entry.path());  // as a rewrite replaces it
  }
  EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), expected);
  // QImage makes its own copy before a write when its pixels are shared or read-only, so this must
  // neither fail nor disturb the rest. Pixel (20, 20) is the first one past the white square,
  // which is 10 points or 20 pixels wide.
  kept.setPixelColor(0, 0, Qt::black);
  EXPECT_EQ(kept.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(kept.pixelColor(20, 20), expected.pixelColor(20, 20));
}

// A picture reduced to its view is kept so; a later call reads the reduced
// pixels, until the file changes or other bounds are asked for.
TEST(ImageTest, PicturesReducedToTheirViewAreKeptSoUntilTheFileChanges) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path file = dir.filePath(QStringLiteral("banner.png")).toStdString();
  // The left colour tells later which version of the file was read. A failed ASSERT leaves only
  // this lambda, which therefore has to return void.
  const auto save = [&file](QColor left, int width) {
    QImage picture(width, 200, QImage::Format_RGB32);
    picture.fill(left);
    QPainter(&picture).fillRect(QRect(width / 2, 0, width / 2, 200), Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
  };
  const std::filesystem::path folder = platform::paths::buffer() / "Drawings";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Lists every entry, whatever its extension, so the count of one below also rules out a
  // temporary file left behind.
  const auto keptFiles = [&folder] {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
    return files;
  };

  save(Qt::red, 720);
  const Image first = Image::fromFileFittedToFill(file, QSizeF(360, 90), 1);
  EXPECT_EQ(first.qimage().size(), QSize(360, 100));
  EXPECT_NEAR(first.size().width(), 720, 1) << "the same size in points as the picture";
  ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  ASSERT_EQ(keptFiles().size(), 1u);

  // Read from the kept pixels: a mark painted into them shows.
  std::string bytes;
  ASSERT_TRUE(platform::paths::readFile(keptFiles().front(), bytes));
  // The pixels are the last part of the file, at 4 bytes each: 360 x 100 x 4 = 144000. Counting
  // back from the end finds the first one without knowing how long the header is. Three of its
  // bytes are cleared to make it black, and the length stays the same, so the file still passes as
  // whole.
  const std::size_t firstPixel = bytes.size() - std::size_t(360 * 100 * 4);
  bytes[firstPixel] = bytes[firstPixel + 1] = bytes[firstPixel + 2] = '\0';
  std::ofstream(keptFiles().front(), std::ios::trunc | std::ios::binary) << bytes;
  // Decoding the picture again would give red at (0, 0). Black can only come from the marked file.
  const Image kept = Image::fromFileFittedToFill(file, QSizeF(360, 90), 1);
  EXPECT_EQ(kept.qimage().size(), QSize(360, 100));
  EXPECT_EQ(kept.scale(), first.scale());
  EXPECT_EQ(kept.qimage().pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(kept.qimage().pixelColor(350, 50), QColor(Qt::blue));

  // For 720 x 200 in bounds of 180 x 40 the larger ratio is 180/720 = 0.25, giving 180 x 50. The
  // second case keeps those bounds and changes the file to 360 x 200, so the ratio is 0.5 and the
  // result 180 x 100; with equal bounds, only the changed file can call for a new decode.
  const struct {
    const char* name;
    QColor left;
    int width;
    QSizeF bounds;
    QSize pixels;
  } cases[] = {
      {"other bounds", Qt::red, 720, QSizeF(180, 40), QSize(180, 50)},
      {"a changed file", Qt::green, 360, QSizeF(180, 40), QSize(180, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save(c.left, c.width);
    const Image made = Image::fromFileFittedToFill(file, c.bounds, 1);
    EXPECT_EQ(made.qimage().size(), c.pixels);
    EXPECT_EQ(made.qimage().pixelColor(0, 0), c.left) << "decoded anew, not the marked pixels";
    ASSERT_TRUE(platform::dispatch::waitForWorkers(std::chrono::seconds(10)));
  }
  // Reduced pixels for these very bounds were kept a moment ago. They belong to the earlier
  // content, so the result has to be null and not the old picture.
  std::ofstream(file, std::ios::trunc) << "not a picture";
  EXPECT_TRUE(Image::fromFileFittedToFill(file, QSizeF(180, 40), 1).isNull());
}

}  // namespace
