// Short numbers, grouped amounts, the format types, QR images and label lines.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <cmath>

#include "QV_FrameWork/Utils/Framework_FormatTools.h"

namespace {

using FmtTools = Framework_FormatTools;

// Shortening starts at 10000. Two decimals are kept for 15000 but not from 1500000 on, and 亿
// repeats the pattern between 3e9 and 1.5e10. Rounding doesn't move a value to the next unit:
// 99999999 / 10000 = 9999.9999 becomes 10000万, not 1.00亿. Negative numbers are not shortened.
TEST(FormatToolsTest, ShortNumbers) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},           {9999.5, "9999.50"},     {15000, "1.50万"},        {999999, "100.00万"},
      {1500000, "150万"}, {99999999, "10000万"},   {2.5e8, "2.50亿"},        {1.5e10, "150亿"},
      {2e12, "2.00万亿"}, {-20000, "-20000"},      {-0.5, "-0.50"},          {9999, "9999"},
      {10000, "1.00万"},  {1e8, "1.00亿"},         {3e9, "30.00亿"},         {-3e12, "-3000000000000.00"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(FmtTools::numberShortDisplay(x), text) << x;
}

// The prefix stands before the minus sign. Commas are placed after rounding, so -999999.999 gets
// the extra group of -1,000,000.00, and -0.001 keeps its sign although the digits are zero.
TEST(FormatToolsTest, GroupedAmounts) {
  const std::tuple<double, const char*, const char*> cases[] = {
      {1234567.891, "￥", "￥1,234,567.89"}, {-1234.5, "￥", "￥-1,234.50"}, {999.995, "￥", "￥1,000.00"},
      {0, "￥", "￥0.00"},                   {0.004, "￥", "￥0.00"},       {-0.001, "￥", "￥-0.00"},
      {-1234.5, "", "-1,234.50"},            {123, "$", "$123.00"},        {1000, "", "1,000.00"},
      {100000, "", "100,000.00"},            {-999999.999, "$", "$-1,000,000.00"},
  };
  for (const auto& [x, prefix, text] : cases) EXPECT_EQ(FmtTools::stringFormatWithNumber(x, prefix), text) << x;
}

// No value gives "--", while an empty string gives "--" for type 1 and stays empty for type 2.
// Other text passes through even for the unknown type 99, but a number with unknown type 14 gives
// "--". Zero is an amount for type 2 and counts as missing for types 3, 5, 6 and 12.
TEST(FormatToolsTest, FormatTypes) {
  const Framework_FormatValue none;
  const Framework_FormatValue empty = std::string();
  const Framework_FormatValue zero = 0.0;
  const Framework_FormatValue amount = 1234.5;
  const Framework_FormatValue count = std::int64_t{42};
  struct Case {
    Framework_FormatValue value;
    std::int64_t type;
    const char* text;
  };
  const Case cases[] = {
      {none, 2, "--"},           {empty, 1, "--"},          {empty, 2, ""},
      {std::string("x"), 1, "x"}, {std::string("x"), 99, "x"},
      {amount, 2, "￥1,234.50"}, {zero, 2, "￥0.00"},       {zero, 3, "--"},
      {amount, 3, "￥1,234.50"}, {amount, 4, "$1,234.50"},  {zero, 5, "--"},
      {zero, 6, "--"},           {amount, 6, "1234.50"},    {amount, 7, "1,234.50"},
      {amount, 8, "1234.50"},    {amount, 9, "1234"},       {amount, 10, "1234.500000"},
      {amount, 11, "1234.5"},    {count, 11, "42"},         {zero, 12, "--"},
      {count, 12, "42"},         {amount, 13, "1,234.50元"}, {count, 13, "42.00元"},
      {amount, 1, "--"},         {amount, 14, "--"},
  };
  for (const Case& c : cases) EXPECT_EQ(FmtTools::getFormatResult(c.value, c.type), c.text) << c.type;
}

TEST(QRCodeTest, ScaledWithoutInterpolationDarkModulesColouredLightOnesTransparent) {
  const QImage raw = FmtTools::createQRForString("https://example.com/member/1001");
  ASSERT_FALSE(raw.isNull());
  const int side = raw.width();
  EXPECT_EQ(raw.height(), side);
  // A QR code has 17 + 4 * version modules per side, and the raw image adds one module of margin
  // on each edge. Version 3 gives 29 + 2 = 31, and 31 - 19 = 12 divides by 4.
  EXPECT_EQ((side - 2 - 17) % 4, 0);  // a version's module count plus the quiet zone

  // The colour parts 12.9 and 200.2 are fractional on purpose: the checks expect 12 and 200, so
  // the fraction is cut off and not rounded.
  const QImage image = FmtTools::getQRCodeImageFromUrl("https://example.com/member/1001", 200, 12.9, 200.2, 255);
  // Written as the same product in floating point, because it may land just below 200 and be cut
  // to 199.
  const int scaled = static_cast<int>(side * (200.0 / side));
  ASSERT_EQ(image.width(), scaled);
  ASSERT_EQ(image.height(), scaled);
  EXPECT_TRUE(image.hasAlphaChannel());
  const double s = 200.0 / side;
  // The quiet zone is transparent; the finder pattern's corner is dark.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  // The middle of module (1, 1), the first one inside the margin. It belongs to a finder pattern,
  // whose outer ring is dark in any QR code.
  const QRgb corner = image.pixel(static_cast<int>(1.5 * s), static_cast<int>(1.5 * s));
  EXPECT_EQ(corner, qRgba(12, 200, 255, 255));
  // Every pixel is either transparent or the ink: no interpolated greys.
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) {
      const QRgb p = image.pixel(x, y);
      ASSERT_TRUE(qAlpha(p) == 0 || p == qRgba(12, 200, 255, 255)) << x << "," << y;
    }
  // The same modules as the raw code, read at the centre of each.
  for (int my = 0; my < side; ++my)
    for (int mx = 0; mx < side; ++mx) {
      const bool dark = qGray(raw.pixel(mx, my)) == 0;
      // Reading at the centre keeps clear of module edges, where uneven scaling shifts the border
      // by a pixel. With 31 modules s is about 6.45, so module 2 is read at 2.5 * 6.45 = 16.
      const QRgb p = image.pixel(static_cast<int>((mx + 0.5) * s), static_cast<int>((my + 0.5) * s));
      ASSERT_EQ(qAlpha(p) == 255, dark) << mx << "," << my;
    }
}

// The three results fit a comparison of the packed RRGGBB number with 0x999999. 0x999998 is
// smaller and becomes ink, while 0x9A0000 is larger and becomes transparent, although its green
// and blue are zero.
TEST(QRCodeTest, GreyThresholdDecidesTransparency) {
  QImage grey(3, 1, QImage::Format_RGB32);
  grey.setPixel(0, 0, qRgb(0x99, 0x99, 0x99));  // at the threshold: transparent
  grey.setPixel(1, 0, qRgb(0x99, 0x99, 0x98));  // just below: ink
  grey.setPixel(2, 0, qRgb(0x9A, 0x00, 0x00));  // red byte decides: transparent
  const QImage out = FmtTools::imageBlackToTransparent(grey, 1, 2, 3);
  EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
  EXPECT_EQ(out.pixel(1, 0), qRgba(1, 2, 3, 255));
  EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0);
}

TEST(LabelLinesTest, LinesCoverTheTextAndFitTheWidth) {
  // Mixes Chinese, which can break between characters, with English, which breaks at spaces, so
  // both kinds of line break can occur.
  const QString text = QStringLiteral("经济观察会员列表 The member list of the economic observer wraps into lines");
  QFont font;
  font.setPointSizeF(14);
  const double width = 120;
  const QStringList lines = FmtTools::getSeparatedLinesFromLabel(text, font, width);
  ASSERT_GT(lines.size(), 1);
  // Joining without a separator must give back the text, so the spaces at the breaks stay in the
  // lines. That is why each line is trimmed before it is measured.
  EXPECT_EQ(lines.join(QString()), text);
  const QFontMetricsF metrics(font);
  // The extra 0.5 allows for fractional glyph widths that differ slightly between layout and
  // measuring.
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width + 0.5) << line.toStdString();
  EXPECT_EQ(FmtTools::getSeparatedLinesFromLabel(QStringLiteral("short"), font, 1000), QStringList{"short"});
}

}  // namespace
