/*
 * Works out column widths, resting offsets and visible row numbers from plain sizes, with no
 * state.
 */
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"

#include <algorithm>
#include <cmath>

namespace Quotation_QuoteRowLayout {

int nameWidth(int width) {
  if (width < 2 * kColumnWidth) return std::max(width / 2, 0);
  // The inner division drops the remainder: for 375, 295 / 80 gives 3 columns, and 375 - 240
  // leaves 135.
  return width - (width - kColumnWidth) / kColumnWidth * kColumnWidth;
}

double nearestTargetOffset(double x) {
  const auto whole = static_cast<std::int64_t>(std::trunc(x));
  const auto r = static_cast<double>(whole % kColumnWidth);
  // 130 has r = 50 and moves on to 160; 110 has r = 30 and goes back to 80.
  return r < kColumnWidth / 2 ? x - r : x + kColumnWidth - r;
}

std::optional<Quotation_QuoteListModel::VisibleRows> visibleRows(double offsetY, double height, std::int64_t count,
                                                                 int rowHeight) {
  if (count <= 0 || rowHeight <= 0) return std::nullopt;
  const double top = std::max(offsetY, 0.0);
  // The last point inside the view, hence the minus 1: 88 points from offset 0 end at 87, in row
  // 1, not row 2.
  const double bottom = top + std::max(height, 1.0) - 1;
  const auto first = std::min<std::int64_t>(static_cast<std::int64_t>(top / rowHeight), count - 1);
  const auto last = std::clamp<std::int64_t>(static_cast<std::int64_t>(bottom / rowHeight), first, count - 1);
  return Quotation_QuoteListModel::VisibleRows{first, last};
}

}  // namespace Quotation_QuoteRowLayout
