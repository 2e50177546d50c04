#pragma once

// What the chart painters share: the module bundle's captions, fonts scaled
// to the user's text size, line heights, right-aligned text, the price
// colour rule and the direction of a deal.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <memory>
#include <string_view>

#include "QV_Quotation/Page/Quotation_RHColor.h"

namespace platform::ui {
class Canvas;
}  // namespace platform::ui
struct Quotation_BillData;

class Quotation_MemoryData;

namespace Quotation_ChartText {

// The store's current colour scheme; style 1 while the store has none.
std::shared_ptr<const Quotation_RHColor> colorsOf(const std::shared_ptr<Quotation_MemoryData>& store);

// The caption of `key` in the quotation bundle; empty when the table lacks it.
QString localized(std::string_view key);
// The system font of a design size scaled to the user's text size.
QFont scaledFont(double designSize);
// Height of "中" in `font`, cut to whole points: the line height of a painter.
int lineHeight(const QFont& font);
// Width of `text` in `font` outside a paint (layout sizes).
double textWidth(const QString& text, const QFont& font);

// Draws `text` with its right edge at `right` (its left edge at right − width).
// Returns the left edge.
double drawRightAligned(platform::ui::Canvas& canvas, const QString& text, double right, double top,
                        const QFont& font, const QColor& color);

// `font` made one point smaller at a time while `text` is wider than
// `maxWidth` in it, never below 1 point. `width`, when given, receives the
// text's width in the returned font.
QFont fittedFont(const platform::ui::Canvas& canvas, const QString& text, const QFont& font, double maxWidth,
                 double* width = nullptr);

// clIncrease above `base`, clDecrease below, clEqual when equal.
const QColor& priceColor(const Quotation_RHColor& colors, double value, double base);

// Which way a deal went against the best bid and ask at the deal before it.
enum class DealDirection { Unknown, Up, Down, Level };
// Unknown without a previous deal; Down when the previous bid is 0.001 or
// less; Up at or above the previous ask; Down at or below the previous bid;
// otherwise toward the nearer side in thousandths (Level when equally near).
DealDirection dealDirection(const Quotation_BillData* previous, const Quotation_BillData& deal);

}  // namespace Quotation_ChartText
