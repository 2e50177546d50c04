#pragma once

// The colours the quotation screens draw with, taken from the current colour
// scheme of the module store at each use, so a change of style shows at the
// next fill.

#include <QColor>
#include <cstdint>

#include "QV_Quotation/QuoteList/Quotation_QuoteRowFormat.h"

namespace Quotation_SchemeColors {

QColor text(Quotation_ListColor role);
QColor background();     // screens, lists and tables
QColor separatorLine();  // row separators
QColor titleBack();      // the column title bands
QColor sectionHeaderBack();  // the market headers of the my-commodity lists
std::int64_t style();    // the scheme's style number

}  // namespace Quotation_SchemeColors
