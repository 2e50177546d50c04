#pragma once

// The page indicator under the paged charts of the commodity detail screen:
// passive page dots drawn as short flat bars (10 x 2 points, square corners)
// instead of round dots; touches pass through to what lies below. Main thread.

#include <QColor>
#include <QRectF>
#include <vector>

#include "platform/ui/Controls.h"

class CustomPageControl : public platform::ui::PageControl {
  Q_OBJECT

 public:
  static constexpr double kBarWidth = 10;
  static constexpr double kBarHeight = 2;

  explicit CustomPageControl(QWidget* parent = nullptr);

  void setCurrentPage(int page);
  void setPageIndicatorTintColor(const QColor& color);
  void setCurrentPageIndicatorTintColor(const QColor& color);
  QColor pageIndicatorTintColor() const { return dot_; }
  QColor currentPageIndicatorTintColor() const { return currentDot_; }

  // One bar per page, in page order: where the phone's dots stand (7 points
  // wide, 16 apart, centred), each 10 x 2, moved 2 points to the left.
  std::vector<QRectF> indicatorRects() const;
  // The colour of a page's bar.
  QColor indicatorColor(int page) const { return page == currentPage() ? currentDot_ : dot_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor dot_{0, 0, 0, 60};
  QColor currentDot_{Qt::black};
};
