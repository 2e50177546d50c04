/*
 * Paints a quote panel in two framed halves, the order book on the left and the quote fields with
 * the latest deals on the right. The base class gathers the data and calls paintBody with a ready
 * Paint; the width is cut here, and the rows of both halves are drawn by the base's helpers. Both
 * halves start their second row one row pitch plus 1 point down, so the separator lines under
 * their first rows meet.
 */
#include "QV_Quotation/Page/Quotation_DrawQuote.h"

#include <algorithm>
#include <cmath>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_RHColor.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/ui/Canvas.h"

Quotation_DrawQuote::Quotation_DrawQuote(const Quotation_CommodityInfo& commodity,
                                         std::shared_ptr<Quotation_MemoryData> store)
    : Quotation_DrawQuoteBase(commodity, std::move(store), YesterdayRule::ShowZero) {}

// Eleven rows, the header and five levels a side, plus 4 points for the separator lines: a line
// height of 12 with no gap gives 12 * 11 + 4 = 136.
double Quotation_DrawQuote::getHeight() const { return (fontHeight() + vGap()) * 11 + 4; }

double Quotation_DrawQuote::getWidth() const {
  return 9 * measure(QStringLiteral("中")) + 28 * measure(QStringLiteral("a")) + 2;
}

// With isH the book gets 45 percent of the width, otherwise half: 180 or 200 points out of 400.
void Quotation_DrawQuote::paintBody(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) {
  const double split = isH ? rc.width() / 100 * 45 : rc.width() * 0.5;
  strokeFrame(paint, QRectF(rc.x(), rc.y(), split, rc.height()));
  strokeFrame(paint, QRectF(rc.x() + split, rc.y(), rc.width() - split, rc.height()));
  paintBS(paint, QRectF(rc.x(), rc.y(), split, rc.height()), showBuySellNum, isH);
  paintQuoteFields(paint, QRectF(rc.x() + split, rc.y(), rc.width() - split, rc.height()));
}

void Quotation_DrawQuote::paintBS(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) const {
  const Quotation_RHColor& c = paint.colors;
  platform::ui::Canvas& canvas = paint.canvas;
  const double x = rc.x();
  const double y = rc.y();
  const double w = rc.width();
  const double bottom = y + rc.height();
  const double end = x + w;
  const double priceEnd = x + (isH ? 0.6 : 0.5) * w;
  const double r = rowPitch();

  // Header: the imbalance ratio, coloured by the sign of the imbalance, and
  // the imbalance itself without its sign.
  const auto imbalance = computeConsignDiffRate(paint.quote, showBuySellNum);
  const QString rateCaption = Quotation_ChartText::localized("ConsignRate");
  const QString diffCaption = Quotation_ChartText::localized("ConsignDiff");
  canvas.drawText(rateCaption, QPointF(x + hGap(), y), font(), c.clItem());
  // No imbalance means no quote or an empty book; the header then reads 0.00% and 0 in the neutral
  // colour.
  const QColor& sign = imbalance ? Quotation_ChartText::priceColor(c, imbalance->second, 0) : c.clEqual();
  const QString rate = imbalance
                           ? QString::fromStdString(Quotation_CommonTools::StringWithDouble(imbalance->first, 2)) + "%"
                           : QStringLiteral("0.00%");
  Quotation_ChartText::drawRightAligned(canvas, rate, priceEnd - hGap(), y, font(), sign);
  canvas.drawText(diffCaption, QPointF(priceEnd + 1, y), font(), c.clItem());
  const QString diff = imbalance
                           ? QString::fromStdString(Quotation_CommonTools::StringWithDouble(std::fabs(imbalance->second), 0))
                           : QStringLiteral("0");
  // Right-aligned, but never starting before the end of the caption, so a long number cannot run
  // over it.
  const double diffX = std::max(end - canvas.measureText(diff, font()).width() - hGap(),
                                priceEnd + 1 + canvas.measureText(diffCaption, font()).width() + hGap());
  Quotation_DrawTools::TextAttributes attrs{font(), sign};
  Quotation_DrawTools::DrawStr(canvas, diff, static_cast<int>(diffX), static_cast<int>(y), static_cast<int>(end), attrs);

  double top = y + r + 1;
  strokeLine(paint, x, top, end);
  // Zero without a quote, which keeps paintLevelRow from dereferencing a null one. Skipped levels
  // still advance top, so the bids keep their place when the book is short.
  const auto levels = paint.quote ? static_cast<int>(paint.quote->bsArray.size()) : 0;
  // Asks from the farthest level down to the best, then bids from the best.
  for (int i = showBuySellNum - 1; i >= 0; --i, top += r)
    if (top < bottom && i < levels) paintLevelRow(paint, Quotation_RowButton::Action::Sell, i, x, w, priceEnd, top, true);
  top += 1;
  strokeLine(paint, x, top, end);
  for (int i = 0; i < showBuySellNum; ++i, top += r)
    if (top < bottom && i < levels) paintLevelRow(paint, Quotation_RowButton::Action::Buy, i, x, w, priceEnd, top, true);
  // At a height of 136 and a pitch of 12 the rows end at 134, so this line is left out and the
  // frame's edge at 135 closes the block.
  if (top < bottom - 10) strokeLine(paint, x, top + 1, end);
}
