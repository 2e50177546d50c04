/*
 * Every scheme colour is found through one lookup: the current memory store goes to the chart
 * text's colour source, and the scheme that comes back is asked for a single value. Nothing is
 * kept between calls.
 */
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"

#include <memory>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"

namespace {

std::shared_ptr<const Quotation_RHColor> currentListScheme() {
  return Quotation_ChartText::colorsOf(Quotation_MemoryData::current());
}

}  // namespace

namespace Quotation_SchemeColors {

QColor text(Quotation_ListColor role) {
  // Held for the whole call, so the shared scheme stays alive while its colour is read.
  const auto scheme = currentListScheme();
  switch (role) {
    case Quotation_ListColor::ProductName: return scheme->clProductName();
    case Quotation_ListColor::CommodityCode: return scheme->clCommodityCode();
    case Quotation_ListColor::Increase: return scheme->clIncrease();
    case Quotation_ListColor::Decrease: return scheme->clDecrease();
    case Quotation_ListColor::Equal: return scheme->clEqual();
    case Quotation_ListColor::Volume: return scheme->clVolume();
    case Quotation_ListColor::Number: return scheme->clNumber();
    case Quotation_ListColor::Reserve: return scheme->clReserve();
    // The one role with a fixed colour; it does not follow the scheme.
    case Quotation_ListColor::PureRed: return QColor(255, 0, 0);
  }
  // Reached only when `role` holds none of the values listed above.
  return scheme->clEqual();
}

QColor background() { return currentListScheme()->clBackGround(); }
QColor separatorLine() { return currentListScheme()->clSeparatorLine(); }
QColor titleBack() { return currentListScheme()->clMultiQuote_TitleBack(); }
QColor sectionHeaderBack() { return currentListScheme()->clSectionHeaderBG(); }
std::int64_t style() { return currentListScheme()->curStyle(); }

}  // namespace Quotation_SchemeColors
