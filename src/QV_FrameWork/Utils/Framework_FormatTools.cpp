/*
 * Turns numbers into display text, builds QR code images and splits text into the lines a label
 * would show. getFormatResult picks a number format by its type code and leaves the grouping of
 * thousands to stringFormatWithNumber. The QR path runs in a fixed order: encode at one pixel per
 * module, enlarge, then recolour with a transparent background. A null image from one step passes
 * through the later ones as null.
 */
#include "QV_FrameWork/Utils/Framework_FormatTools.h"

#include <qrencode.h>

#include <QLabel>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/foundation/NumberText.h"

using platform::numtext::formatC;

namespace {

constexpr const char* kEmpty = "--";

// Whether x equals x truncated to a 32-bit integer (out of range: no).
bool isWhole32(double x) {
  const double t = std::trunc(x);
  // Written as a negated range test so that NaN, for which both comparisons are false, is rejected
  // as well.
  if (!(t >= std::numeric_limits<std::int32_t>::min() && t <= std::numeric_limits<std::int32_t>::max()))
    return false;
  return x == t;
}

// "1234567" -> "1,234,567".
std::string groupThousands(const std::string& digits) {
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: with 7 digits,
    // before index 1 (6 left) and index 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

// Needs a variant that holds a number; std::get throws for text or an empty value, which
// getFormatResult has returned for beforehand.
double valueOf(const Framework_FormatValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return std::get<double>(value);
}

// A number's standard text: integers in decimal, others the shortest text
// that reads back as the same value.
std::string standardText(const Framework_FormatValue& value) {
  // Formats the integer directly, since a detour through double would lose digits above 2^53.
  if (const auto* i = std::get_if<std::int64_t>(&value)) return platform::numtext::integerText(*i);
  return platform::numtext::shortestText(std::get<double>(value));
}

// Components run from 0 to 255, not 0 to 1: 127.9 gives 127, 300 gives 255, 0.5 gives 0. Negative
// values and NaN give 0.
int colourByte(double component) {
  // Truncated to an integer byte.
  const double t = std::trunc(component);
  if (!(t > 0)) return 0;
  return t >= 255 ? 255 : static_cast<int>(t);
}

}  // namespace

// The limits rise, so each branch needs only its upper bound. Two decimals and none alternate as
// the numbers grow: 12345 gives "1.23万", 2345678 gives "235万", 250000000 gives "2.50亿".
std::string Framework_FormatTools::numberShortDisplay(double x) {
  if (x < 10000) return isWhole32(x) ? formatC("%.0f", x) : formatC("%.2f", x);
  if (x < 1000000) return formatC("%.2f万", x * 0.0001);
  if (x < 100000000) return formatC("%.0f万", x * 0.0001);
  if (x < 1e10) return formatC("%.2f亿", x * 0.00000001);
  if (x < 1e12) return formatC("%.0f亿", x * 0.00000001);
  return formatC("%.2f万亿", x * 1e-12);
}

std::string Framework_FormatTools::stringFormatWithNumber(double x, const std::string& prefix) {
  if (x == 0) return prefix + "0.00";
  // The absolute value keeps the minus sign away from groupThousands, which would count it as a
  // digit and turn "-123" into "-,123". For -1234.5 with prefix "$" the steps give "1234.50",
  // "$1,234.50" and finally "$-1,234.50".
  const std::string fixed = formatC("%.2f", std::fabs(x));
  const std::size_t dot = fixed.find('.');
  const std::string integer = dot == std::string::npos ? fixed : fixed.substr(0, dot);
  const std::string decimals = dot == std::string::npos ? "00" : fixed.substr(dot + 1);
  std::string result = prefix + groupThousands(integer) + "." + decimals;
  // Prefixes are one character ("￥", "$"), so the sign goes right after it.
  if (x < 0) result.insert(prefix.empty() ? 0 : prefix.size(), "-");
  return result;
}

std::string Framework_FormatTools::getFormatResult(const Framework_FormatValue& value, std::int64_t formatType) {
  // Text is returned unchanged whatever the type, except that empty text becomes "--" under type
  // 1.
  if (std::holds_alternative<std::monostate>(value)) return kEmpty;
  if (const auto* text = std::get_if<std::string>(&value))
    return formatType == 1 && text->empty() ? std::string(kEmpty) : *text;
  const double x = valueOf(value);
  // Types 3, 5, 6 and 12 show zero as "--", while their partners 2, 4, 8 and 11 print it: zero is
  // "￥0.00" under type 2. Type 13 turns 1234.5 into "1,234.50元". Type 1 has no case here, so a
  // number with it ends in the default.
  switch (formatType) {
    case 2:
      return stringFormatWithNumber(x, "￥");
    case 3:
      return x == 0 ? kEmpty : stringFormatWithNumber(x, "￥");
    case 4:
      return stringFormatWithNumber(x, "$");
    case 5:
      return x == 0 ? kEmpty : stringFormatWithNumber(x, "$");
    case 6:
      return x == 0 ? kEmpty : formatC("%.2f", x);
    case 7:
      return stringFormatWithNumber(x, "");
    case 8:
      return formatC("%.2f", x);
    case 9:
      return formatC("%.0f", x);
    case 10:
      return formatC("%f", x);
    case 11:
      return standardText(value);
    case 12:
      return x == 0 ? kEmpty : standardText(value);
    case 13:
      return stringFormatWithNumber(x, "") + "元";
    default:
      return kEmpty;
  }
}

QImage Framework_FormatTools::createQRForString(const std::string& text) {
  // Version 0 lets the library choose the smallest symbol that fits, at the lowest error
  // correction level. The length is passed explicitly, so zero bytes in the text are encoded too.
  // The deleter frees the code on every return path.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!code) return QImage();
  const int modules = code->width;
  const int side = modules + 2;  // one light module around the code
  QImage image(side, side, QImage::Format_Grayscale8);
  image.fill(255);
  for (int y = 0; y < modules; ++y) {
    uchar* line = image.scanLine(y + 1);
    // The lowest bit of a module byte marks it dark. The offset of one in x and y leaves the light
    // border free: 21 modules give an image of 23 by 23 pixels.
    for (int x = 0; x < modules; ++x)
      if (code->data[y * modules + x] & 1) line[x + 1] = 0;
  }
  return image;
}

QImage Framework_FormatTools::createNonInterpolatedUIImageFormCIImage(const QImage& image, double size) {
  if (image.isNull() || !(size > 0)) return QImage();
  // The smaller ratio makes the image fit a square of the given size with its proportions kept: 20
  // by 10 pixels at size 50 gives a factor of 2.5, so 50 by 25.
  const double s = std::min(size / image.width(), size / image.height());
  const int width = static_cast<int>(image.width() * s);
  const int height = static_cast<int>(image.height() * s);
  if (width <= 0 || height <= 0) return QImage();
  // Fast transformation picks the nearest pixel instead of blending, so module edges stay sharp.
  return image.convertToFormat(QImage::Format_Grayscale8).scaled(width, height, Qt::IgnoreAspectRatio,
                                                                   Qt::FastTransformation);
}

QImage Framework_FormatTools::imageBlackToTransparent(const QImage& image, double red, double green, double blue) {
  if (image.isNull()) return QImage();
  // RGB32 guarantees one 32-bit QRgb per pixel, which the scan line casts below depend on.
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  QImage result(source.size(), QImage::Format_ARGB32);
  const QRgb ink = qRgba(colourByte(red), colourByte(green), colourByte(blue), 255);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    // Compares the packed RRGGBB value. For grey pixels this amounts to a limit on one channel:
    // 0x99 and lighter become transparent, 0x98 and darker take the ink colour. In coloured pixels
    // red, the highest byte, weighs most.
    for (int x = 0; x < source.width(); ++x) out[x] = (in[x] & 0xFFFFFFu) >= 0x999999u ? qRgba(0, 0, 0, 0) : ink;
  }
  return result;
}

QImage Framework_FormatTools::getQRCodeImageFromUrl(const std::string& text, double size) {
  return getQRCodeImageFromUrl(text, size, 0, 0, 0);
}

QImage Framework_FormatTools::getQRCodeImageFromUrl(const std::string& text, double size, double red, double green,
                                                    double blue) {
  // Scaling must come before recolouring, because it converts to greyscale and would lose both the
  // ink colour and the transparency.
  const QImage scaled = createNonInterpolatedUIImageFormCIImage(createQRForString(text), size);
  return imageBlackToTransparent(scaled, red, green, blue);
}

QStringList Framework_FormatTools::getSeparatedLinesFromLabel(const QString& text, const QFont& font, double width) {
  QStringList lines;
  QTextLayout layout(text, font);
  QTextOption option;
  // Breaks between words where possible, and inside a word only when it doesn't fit on a line by
  // itself.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width must be set before the next createLine, because it decides how much text this line
    // takes and where the next one starts.
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    // The line that crosses the limit is left out, along with the text after it.
    if (y > 100000) break;  // the layout rectangle is 100000 points high
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

// Uses only the label's text and font; the width comes from the caller, not from the label's
// current size.
QStringList Framework_FormatTools::getSeparatedLinesFromLabel(const QLabel& label, double width) {
  return getSeparatedLinesFromLabel(label.text(), label.font(), width);
}
