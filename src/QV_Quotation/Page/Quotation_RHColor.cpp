/*
 * Turns a style number into a full set of chart colours. A constant table holds one row for each
 * colour role and one column for each style; the constructor settles the style, then copies that
 * column into the members through a list of pointers, so table and list are paired by position
 * alone. A greyed scheme is built the same way first, then takes over the source's colours and has
 * those of values overwritten. Colours made from numbers pass through one helper that limits their
 * components.
 */
#include "QV_Quotation/Page/Quotation_RHColor.h"

#include <algorithm>
#include <iterator>

namespace {

// Plain integers keep the table a compile-time constant; a QColor is made from them only when a
// scheme is built.
struct RHColorRgb {
  int r, g, b;
};

// One role's colour in styles 0 to 5.
using RHColorRow = RHColorRgb[Quotation_RHColor::kStyleCount];

// The rows in the order of the destinations listed in the constructor.
constexpr RHColorRow kRHColorTable[] = {
    // clBackGround
    {{255, 255, 255}, {8, 8, 8}, {255, 255, 255}, {0, 0, 128}, {248, 248, 240}, {245, 252, 253}},
    // clIncrease
    {{255, 0, 0}, {255, 0, 0}, {240, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 128, 128}},
    // clDecrease
    {{0, 153, 0}, {0, 255, 0}, {0, 128, 0}, {0, 255, 255}, {0, 160, 0}, {0, 255, 0}},
    // clEqual
    {{68, 68, 68}, {255, 255, 255}, {68, 68, 68}, {255, 255, 255}, {0, 0, 0}, {160, 160, 160}},
    // clGrid
    {{100, 100, 101}, {192, 0, 0}, {160, 160, 160}, {128, 128, 128}, {192, 192, 192}, {128, 128, 128}},
    // clMinLine
    {{0, 0, 0}, {255, 255, 255}, {0, 0, 160}, {255, 255, 255}, {0, 0, 0}, {160, 160, 160}},
    // clCursor
    {{64, 64, 64}, {192, 192, 192}, {255, 128, 0}, {192, 192, 192}, {64, 64, 64}, {32, 32, 32}},
    // clPickViewBG
    {{64, 64, 64}, {192, 192, 192}, {255, 128, 0}, {192, 192, 192}, {64, 64, 64}, {192, 192, 192}},
    // clItem
    {{0, 0, 0}, {0, 255, 255}, {0, 0, 128}, {255, 255, 255}, {0, 0, 0}, {0, 0, 255}},
    // clMultiQuote_TitleBack
    {{234, 234, 234}, {234, 234, 234}, {234, 234, 234}, {234, 234, 234}, {234, 234, 234}, {234, 234, 234}},
    // clProductName
    {{0, 0, 0}, {255, 255, 0}, {0, 0, 128}, {255, 255, 0}, {0, 0, 255}, {64, 64, 255}},
    // clVolume
    {{101, 96, 7}, {255, 255, 0}, {0, 0, 192}, {224, 224, 0}, {96, 96, 0}, {128, 128, 0}},
    // clReserve
    {{101, 96, 7}, {0, 255, 0}, {64, 128, 128}, {64, 128, 128}, {64, 128, 128}, {64, 128, 128}},
    // clNumber
    {{51, 51, 51}, {192, 192, 192}, {0, 0, 128}, {192, 192, 192}, {64, 64, 64}, {32, 32, 32}},
    // clKLineUp
    {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}},
    // clKLineDown
    {{0, 99, 0}, {0, 255, 255}, {0, 128, 0}, {128, 255, 255}, {0, 0, 255}, {0, 255, 0}},
    // clKLineEqual
    {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {255, 255, 255}, {128, 128, 128}, {64, 64, 64}},
    // clPolyLine
    {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}},
    // clUSALine
    {{0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}},
    // clIndicator 0 to 5
    {{66, 66, 0}, {255, 255, 255}, {0, 0, 64}, {255, 255, 0}, {64, 64, 64}, {160, 160, 0}},
    {{128, 128, 16}, {255, 255, 0}, {255, 0, 128}, {255, 255, 255}, {192, 0, 64}, {175, 175, 175}},
    {{255, 0, 255}, {255, 0, 255}, {255, 128, 0}, {0, 0, 255}, {32, 128, 32}, {0, 0, 255}},
    {{0, 255, 0}, {0, 255, 0}, {128, 0, 0}, {255, 128, 64}, {128, 0, 0}, {255, 128, 64}},
    {{255, 128, 0}, {255, 128, 0}, {255, 0, 255}, {255, 0, 255}, {255, 0, 255}, {255, 0, 255}},
    {{0, 91, 91}, {128, 128, 16}, {128, 128, 16}, {128, 128, 16}, {128, 128, 16}, {128, 128, 16}},
    // clSeparatorLine
    {{220, 220, 220}, {32, 32, 32}, {220, 220, 220}, {2, 40, 146}, {220, 220, 220}, {220, 220, 220}},
    // clSectionHeaderBG
    {{247, 247, 247}, {32, 32, 32}, {247, 247, 247}, {2, 40, 146}, {247, 247, 247}, {247, 247, 247}},
    // clDetailHeaderBG
    {{247, 247, 247}, {0, 0, 0}, {246, 246, 246}, {0, 0, 111}, {245, 245, 235}, {231, 248, 250}},
    // clKLineButtonBG
    {{187, 187, 187}, {212, 212, 212}, {187, 187, 187}, {255, 255, 255}, {187, 187, 187}, {187, 187, 187}},
    // clKLineButtonText
    {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}},
    // clCommodityCode
    {{136, 136, 136}, {255, 255, 0}, {0, 0, 128}, {136, 136, 136}, {0, 0, 255}, {64, 64, 255}},
};

}  // namespace

// The style is settled before the body runs because the body uses it as a column index: 3 stays 3,
// while -1 or 6 becomes 1, so the index never leaves the six columns.
Quotation_RHColor::Quotation_RHColor(std::int64_t style)
    : curStyle_(style >= 0 && style < kStyleCount ? style : 1) {
  // The order here follows the table's rows, not the declaration order in Colors, where the
  // indicator array comes last. A new role needs its pointer and its row at the same position.
  QColor* const destinations[] = {
      &c_.backGround, &c_.increase, &c_.decrease, &c_.equal, &c_.grid, &c_.minLine, &c_.cursor,
      &c_.pickViewBG, &c_.item, &c_.multiQuoteTitleBack, &c_.productName, &c_.volume, &c_.reserve,
      &c_.number, &c_.kLineUp, &c_.kLineDown, &c_.kLineEqual, &c_.polyLine, &c_.usaLine,
      &c_.indicator[0], &c_.indicator[1], &c_.indicator[2], &c_.indicator[3], &c_.indicator[4],
      &c_.indicator[5], &c_.separatorLine, &c_.sectionHeaderBG, &c_.detailHeaderBG, &c_.kLineButtonBG,
      &c_.kLineButtonText, &c_.commodityCode,
  };
  // A role added to only one of the two lists stops the build. Two entries swapped within a list
  // still compile and exchange their colours.
  static_assert(std::size(destinations) == std::size(kRHColorTable));
  for (std::size_t i = 0; i < std::size(kRHColorTable); ++i) {
    // For example, style 3 with i = 2 reads {0, 255, 255} and stores it as the decrease colour.
    const RHColorRgb& rgb = kRHColorTable[i][curStyle_];
    *destinations[i] = getColorFromRed(rgb.r, rgb.g, rgb.b);
  }
}

// Works on a new object, so a paint still reading this scheme sees no change.
std::shared_ptr<const Quotation_RHColor> Quotation_RHColor::greyed() const {
  auto made = std::make_shared<Quotation_RHColor>(curStyle_);
  // Only the colours are carried over: the copy's disposed flag starts false even when this scheme
  // has already been disposed.
  made->c_ = c_;
  const QColor grey = staleGrey();
  // Roles missing from this list, such as the K-line, grid and background colours, keep the
  // colours of the style.
  for (QColor* value : {&made->c_.increase, &made->c_.decrease, &made->c_.equal, &made->c_.volume,
                        &made->c_.reserve, &made->c_.number})
    *value = grey;
  return made;
}

QColor Quotation_RHColor::getColorFromRed(int red, int green, int blue, int alpha) {
  // Out-of-range components are pulled to the nearest limit, 300 to 255 and -5 to 0, because
  // QColor would otherwise become an invalid colour. Alpha is limited in the same way.
  const auto component = [](int v) { return std::clamp(v, 0, 255); };
  return QColor(component(red), component(green), component(blue), component(alpha));
}
