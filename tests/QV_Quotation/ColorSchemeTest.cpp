/*
 * Checks the colour schemes by building them from a style number and comparing the colours they
 * hand out. One helper gathers a scheme's colours into a list, so that whole schemes can be
 * compared at once. Single colours are pinned by table, and the ones shared between styles are
 * checked in a loop over all styles. No window or store is needed, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "QV_Quotation/Page/Quotation_RHColor.h"

namespace {

using Role = std::function<QColor(const Quotation_RHColor&)>;

// Every colour of a scheme, the six indicator colours last.
std::vector<QColor> allColors(const Quotation_RHColor& s) {
  // A colour added to the scheme has to be added here too, or the comparisons and the opacity
  // check will pass without looking at it.
  std::vector<QColor> colors{
      s.clBackGround(), s.clIncrease(), s.clDecrease(), s.clEqual(), s.clGrid(), s.clMinLine(), s.clCursor(),
      s.clPickViewBG(), s.clItem(), s.clMultiQuote_TitleBack(), s.clProductName(), s.clVolume(), s.clReserve(),
      s.clNumber(), s.clKLineUp(), s.clKLineDown(), s.clKLineEqual(), s.clPolyLine(), s.clUSALine(),
      s.clSeparatorLine(), s.clSectionHeaderBG(), s.clDetailHeaderBG(), s.clKLineButtonBG(),
      s.clKLineButtonText(), s.clCommodityCode()};
  for (std::size_t i = 0; i < Quotation_RHColor::kIndicatorColors; ++i) colors.push_back(s.clIndicator()[i]);
  return colors;
}

}  // namespace

TEST(QuotationColorScheme, StylesOutsideTheSixBuildStyleOne) {
  const Quotation_RHColor one(1);
  // The first number past the last style, a negative one and a large one: each falls back to style
  // 1, not to 0 or to the nearest valid style.
  for (const std::int64_t style : {6, -1, 1000}) {
    const Quotation_RHColor scheme(style);
    EXPECT_EQ(scheme.curStyle(), 1) << style;
    EXPECT_EQ(allColors(scheme), allColors(one)) << style;
  }
  // The dark scheme really differs from the light ones.
  EXPECT_NE(allColors(Quotation_RHColor(0)), allColors(one));
}

TEST(QuotationColorScheme, OpaqueColoursOfTheTable) {
  struct Case {
    std::int64_t style;
    // Used in the failure message only; the colour is read through get.
    const char* role;
    // Holds a plain getter or a lambda. The indicator colours come as an array, so those rows need
    // a lambda to pick one entry.
    Role get;
    QColor want;
  };
  const std::vector<Case> cases = {
      {0, "clGrid", &Quotation_RHColor::clGrid, QColor(100, 100, 101)},
      {1, "clBackGround", &Quotation_RHColor::clBackGround, QColor(8, 8, 8)},
      {1, "clGrid", &Quotation_RHColor::clGrid, QColor(192, 0, 0)},
      {2, "clCursor", &Quotation_RHColor::clCursor, QColor(255, 128, 0)},
      {3, "clDetailHeaderBG", &Quotation_RHColor::clDetailHeaderBG, QColor(0, 0, 111)},
      {3, "clKLineDown", &Quotation_RHColor::clKLineDown, QColor(128, 255, 255)},
      {4, "clBackGround", &Quotation_RHColor::clBackGround, QColor(248, 248, 240)},
      {5, "clIncrease", &Quotation_RHColor::clIncrease, QColor(255, 128, 128)},
      {5, "clCommodityCode", &Quotation_RHColor::clCommodityCode, QColor(64, 64, 255)},
      {0, "clIndicator[0]", [](const Quotation_RHColor& s) { return s.clIndicator()[0]; }, QColor(66, 66, 0)},
      {4, "clIndicator[2]", [](const Quotation_RHColor& s) { return s.clIndicator()[2]; }, QColor(32, 128, 32)},
  };
  for (const Case& c : cases) {
    const Quotation_RHColor scheme(c.style);
    EXPECT_EQ(c.get(scheme), c.want) << "style " << c.style << " " << c.role;
  }
  for (const QColor& colour : allColors(Quotation_RHColor(2))) EXPECT_EQ(colour.alpha(), 255);
  // The fourth value is the alpha from 0 to 255, passed on unscaled: 128 stays 128.
  EXPECT_EQ(Quotation_RHColor::getColorFromRed(10, 20, 30, 128), QColor(10, 20, 30, 128));
}

TEST(QuotationColorScheme, IndicatorLineFiveAndSharedColours) {
  const Quotation_RHColor zero(0);
  EXPECT_EQ(zero.clIndicator()[5], QColor(0, 91, 91));
  // Starts at 1 because style 0 has its own sixth indicator colour, checked above.
  for (std::int64_t style = 1; style < Quotation_RHColor::kStyleCount; ++style)
    EXPECT_EQ(Quotation_RHColor(style).clIndicator()[5], QColor(128, 128, 16)) << style;

  for (std::int64_t style = 0; style < Quotation_RHColor::kStyleCount; ++style) {
    const Quotation_RHColor scheme(style);
    // A valid number is kept, so the fallback to style 1 does not touch the styles in range.
    EXPECT_EQ(scheme.curStyle(), style);
    EXPECT_EQ(scheme.clKLineUp(), QColor(255, 0, 0)) << style;
    EXPECT_EQ(scheme.clPolyLine(), QColor(0, 255, 255)) << style;
    EXPECT_EQ(scheme.clUSALine(), QColor(0, 255, 255)) << style;
    EXPECT_EQ(scheme.clMultiQuote_TitleBack(), QColor(234, 234, 234)) << style;
  }
}
