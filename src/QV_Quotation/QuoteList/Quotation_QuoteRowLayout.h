#pragma once

// Geometry shared by the quote lists' title bands and rows: the fixed
// commodity part on the left and 80-point value columns that scroll sideways
// and come to rest on whole columns.

#include <cstdint>
#include <optional>

#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"

namespace Quotation_QuoteRowLayout {

inline constexpr int kColumnWidth = 80;
inline constexpr int kRowHeight = 44;
inline constexpr int kTitleHeight = 30;

// Width of the fixed part for a list `width` points wide: what is left after
// as many whole columns as fit beside at least one column's width, so that
// the columns at rest are never cut at the right edge (375: 135, 320: 80).
int nameWidth(int width);

// Where a sideways drag released at `x` comes to rest: r = the whole part of
// x modulo 80 (with the sign of x); x - r when r < 40, else x + 80 - r.
double nearestTargetOffset(double x);

// The rows a table of fixed-height rows shows at vertical offset `offsetY`
// and height `height`; at least the row at the offset. None for no rows.
std::optional<Quotation_QuoteListModel::VisibleRows> visibleRows(double offsetY, double height, std::int64_t count,
                                                                 int rowHeight = kRowHeight);

}  // namespace Quotation_QuoteRowLayout
