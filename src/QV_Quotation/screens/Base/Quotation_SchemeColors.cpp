#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"

namespace {

// The list colours of the six styles (red, green, blue), in the order of the
// roles below; style 1 stands for any other number.
struct Quotation_ListStyleColors {
  QRgb background, separator, titleBack, productName, commodityCode, increase, decrease, equal, volume, number,
      reserve;
};

constexpr Quotation_ListStyleColors kQuotationListStyles[6] = {
    {0xFFFFFF, 0xDCDCDC, 0xEAEAEA, 0x000000, 0x888888, 0xFF0000, 0x009900, 0x444444, 0x656007, 0x333333, 0x656007},
    {0x080808, 0x202020, 0xEAEAEA, 0xFFFF00, 0xFFFF00, 0xFF0000, 0x00FF00, 0xFFFFFF, 0xFFFF00, 0xC0C0C0, 0x00FF00},
    {0xFFFFFF, 0xDCDCDC, 0xEAEAEA, 0x000080, 0x000080, 0xF00000, 0x008000, 0x444444, 0x0000C0, 0x000080, 0x408080},
    {0x000080, 0x022892, 0xEAEAEA, 0xFFFF00, 0x888888, 0xFF0000, 0x00FFFF, 0xFFFFFF, 0xE0E000, 0xC0C0C0, 0x408080},
    {0xF8F8F0, 0xDCDCDC, 0xEAEAEA, 0x0000FF, 0x0000FF, 0xFF0000, 0x00A000, 0x000000, 0x606000, 0x404040, 0x408080},
    {0xF5FCFD, 0xDCDCDC, 0xEAEAEA, 0x4040FF, 0x4040FF, 0xFF8080, 0x00FF00, 0xA0A0A0, 0x808000, 0x202020, 0x408080},
};

const Quotation_ListStyleColors& currentListStyle() {
  std::int64_t style = 0;
  if (const auto store = Quotation_MemoryData::current())
    if (const auto scheme = store->rhColor()) style = scheme->style();
  if (style < 0 || style > 5) style = 1;
  return kQuotationListStyles[style];
}

}  // namespace

namespace Quotation_SchemeColors {

QColor text(Quotation_ListColor role) {
  const Quotation_ListStyleColors& c = currentListStyle();
  switch (role) {
    case Quotation_ListColor::ProductName: return QColor(c.productName);
    case Quotation_ListColor::CommodityCode: return QColor(c.commodityCode);
    case Quotation_ListColor::Increase: return QColor(c.increase);
    case Quotation_ListColor::Decrease: return QColor(c.decrease);
    case Quotation_ListColor::Equal: return QColor(c.equal);
    case Quotation_ListColor::Volume: return QColor(c.volume);
    case Quotation_ListColor::Number: return QColor(c.number);
    case Quotation_ListColor::Reserve: return QColor(c.reserve);
  }
  return QColor(c.equal);
}

QColor background() { return QColor(currentListStyle().background); }
QColor separatorLine() { return QColor(currentListStyle().separator); }
QColor titleBack() { return QColor(currentListStyle().titleBack); }

}  // namespace Quotation_SchemeColors
