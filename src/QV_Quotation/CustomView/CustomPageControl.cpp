/*
 * Draws the page indicator as flat bars. It keeps its own copy of the two tint colours to fill the
 * bars from, and still hands the colours and the page number on to the base control. paintEvent
 * takes its geometry from indicatorRects, worked out afresh at the current size.
 */
#include "QV_Quotation/CustomView/CustomPageControl.h"

#include <QPainter>

namespace {
constexpr double kPageDotSize = 7;
constexpr double kPageDotPitch = 16;
constexpr double kPageBarShift = 2;
}  // namespace

CustomPageControl::CustomPageControl(QWidget* parent) : PageControl(parent) {
  setObjectName(QStringLiteral("customPageControl"));
  // Passive: a tap never changes the page and reaches what lies below.
  setEnabled(false);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CustomPageControl::setCurrentPage(int page) {
  PageControl::setCurrentPage(page);
  update();
}

void CustomPageControl::setPageIndicatorTintColor(const QColor& color) {
  dot_ = color;
  PageControl::setPageIndicatorTintColor(color);
}

void CustomPageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
  currentDot_ = color;
  PageControl::setCurrentPageIndicatorTintColor(color);
}

std::vector<QRectF> CustomPageControl::indicatorRects() const {
  std::vector<QRectF> rects;
  const int pages = numberOfPages();
  if (pages <= 0) return rects;
  // N dots 16 apart span (N - 1) * 16 + 7. Three pages in a width of 100 span 39, so the first dot
  // stands at 30.5 and the bars start at 28.5, 44.5 and 60.5.
  const double total = (pages - 1) * kPageDotPitch + kPageDotSize;
  const double first = (width() - total) / 2;
  const double y = (height() - kBarHeight) / 2;
  for (int i = 0; i < pages; ++i) rects.emplace_back(first + i * kPageDotPitch - kPageBarShift, y, kBarWidth, kBarHeight);
  return rects;
}

void CustomPageControl::paintEvent(QPaintEvent*) {
  const std::vector<QRectF> bars = indicatorRects();
  if (bars.empty()) return;
  QPainter painter(this);
  for (std::size_t i = 0; i < bars.size(); ++i) painter.fillRect(bars[i], indicatorColor(static_cast<int>(i)));
}
