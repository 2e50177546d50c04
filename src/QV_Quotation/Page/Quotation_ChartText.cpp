/*
 * Text helpers for charts: they supply colours, localized strings and fonts, measure and place
 * text, and classify a price or a deal for display. The functions keep no state between calls
 * except the fallback colours and the resource bundle, each created on first use and then reused.
 */
#include "QV_Quotation/Page/Quotation_ChartText.h"

#include <QFontMetricsF>
#include <cmath>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace Quotation_ChartText {

// Never returns null: without a store, or with a store that has no colours yet, every caller
// shares the same fallback object.
std::shared_ptr<const Quotation_RHColor> colorsOf(const std::shared_ptr<Quotation_MemoryData>& store) {
  std::shared_ptr<const Quotation_RHColor> colors = store ? store->rhColor() : nullptr;
  if (colors) return colors;
  static const auto fallback = std::make_shared<const Quotation_RHColor>(1);
  return fallback;
}

QString localized(std::string_view key) {
  static const platform::ui::Bundle bundle = platform::ui::Bundle::named("QV_QuotationBundle.bundle");
  const auto text = bundle.localizedString(key);
  return text ? QString::fromStdString(*text) : QString();
}

QFont scaledFont(double designSize) {
  return platform::ui::systemFont(Quotation_DrawTools::GetFontSizeWithSize(designSize));
}

// The fraction is cut off, not rounded: a height of 17.8 gives 17.
int lineHeight(const QFont& font) { return static_cast<int>(QFontMetricsF(font).height()); }

double textWidth(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

// Returns the left edge, from which a caller can place the next text further left: right 100 and
// width 30 give 70.
double drawRightAligned(platform::ui::Canvas& canvas, const QString& text, double right, double top,
                        const QFont& font, const QColor& color) {
  const double left = right - canvas.measureText(text, font).width();
  canvas.drawText(text, QPointF(left, top), font, color);
  return left;
}

QFont fittedFont(const platform::ui::Canvas& canvas, const QString& text, const QFont& font, double maxWidth,
                 double* width) {
  QFont fitted = font;
  // pixelSize() is -1 for a font set in points, so the point size then serves as the starting
  // number. A text that already fits keeps its font untouched.
  int size = fitted.pixelSize() > 0 ? fitted.pixelSize() : static_cast<int>(fitted.pointSizeF());
  double measured = canvas.measureText(text, fitted).width();
  // Stops at 1 pixel even if the text is still too wide, so the reported width can exceed
  // maxWidth.
  while (size > 1 && measured > maxWidth) {
    fitted.setPixelSize(--size);
    measured = canvas.measureText(text, fitted).width();
  }
  if (width) *width = measured;
  return fitted;
}

// A NaN on either side fails both tests and gets the equal colour.
const QColor& priceColor(const Quotation_RHColor& colors, double value, double base) {
  if (value > base) return colors.clIncrease();
  if (value < base) return colors.clDecrease();
  return colors.clEqual();
}

// Judges a deal by the buy and sell prices of the record before it. The missing-bid test comes
// first and wins even when the deal is at or above the sell price.
DealDirection dealDirection(const Quotation_BillData* previous, const Quotation_BillData& deal) {
  if (!previous) return DealDirection::Unknown;
  if (previous->buyPrice <= 0.001f) return DealDirection::Down;
  if (deal.curPrice >= previous->sellPrice) return DealDirection::Up;
  if (deal.curPrice <= previous->buyPrice) return DealDirection::Down;
  // Inside the spread the nearer side decides, in whole thousandths so that smaller differences
  // are ignored. With 10 bid and 11 asked, a deal at 10.7 is about 300 from the ask and 700 from
  // the bid, hence Up; 10.5 gives 500 each, hence Level.
  const auto toAsk = static_cast<std::int64_t>(std::trunc((previous->sellPrice - deal.curPrice) * 1000.0f));
  const auto toBid = static_cast<std::int64_t>(std::trunc((deal.curPrice - previous->buyPrice) * 1000.0f));
  if (toAsk > toBid) return DealDirection::Down;
  if (toAsk < toBid) return DealDirection::Up;
  return DealDirection::Level;
}

}  // namespace Quotation_ChartText
