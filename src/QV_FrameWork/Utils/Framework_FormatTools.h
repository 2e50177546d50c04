#pragma once

// Text formatting of the frame's lists: large numbers with Chinese magnitude
// units, grouped amounts with a currency prefix by format type, QR-code
// images, and the lines a label would show. Numbers are formatted in the C
// locale.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <cstdint>
#include <string>
#include <variant>

class QLabel;

// A value handed to getFormatResult: nothing (or an object of another kind),
// a text, or a number (integer or floating point).
using Framework_FormatValue = std::variant<std::monostate, std::string, std::int64_t, double>;

class Framework_FormatTools {
 public:
  // "1.50万", "150亿", "2.00万亿"; below 10000 the number itself ("%.0f" when
  // whole, else "%.2f").
  static std::string numberShortDisplay(double number);
  // Type 1 to 13 (see the table in the implementation); "--" is the empty answer.
  static std::string getFormatResult(const Framework_FormatValue& value, std::int64_t formatType);
  // Prefix, thousands-grouped integer part, "." and two decimals; a negative
  // number gets "-" after a one-character prefix.
  static std::string stringFormatWithNumber(double number, const std::string& prefix);

  // A QR code of `text` (UTF-8, error correction L), `size` pixels wide, its
  // dark modules black (or the given colour, components 0..255 truncated) and
  // its light ones transparent. A null image when the text cannot be encoded.
  static QImage getQRCodeImageFromUrl(const std::string& text, double size);
  static QImage getQRCodeImageFromUrl(const std::string& text, double size, double red, double green, double blue);
  // The code at one pixel per module with a one-module quiet zone, 8-bit
  // grey (dark 0, light 255).
  static QImage createQRForString(const std::string& text);
  // Scaled by the smaller of size / width and size / height, without
  // interpolation, to an 8-bit grey image.
  static QImage createNonInterpolatedUIImageFormCIImage(const QImage& image, double size);
  // Pixels whose colour (as 0xRRGGBB) is at least 0x999999 become
  // transparent; the others take the colour, opaque.
  static QImage imageBlackToTransparent(const QImage& image, double red, double green, double blue);

  // The texts of the lines that `text` in `font` breaks into at `width`.
  static QStringList getSeparatedLinesFromLabel(const QString& text, const QFont& font, double width);
  static QStringList getSeparatedLinesFromLabel(const QLabel& label, double width);
};
