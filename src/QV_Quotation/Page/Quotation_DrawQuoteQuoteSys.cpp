/*
 * Paints a quote panel made of two framed blocks, one with a bid and an ask row over the latest
 * deals and one with the quote fields. paintBody splits the rectangle and hands each part to its
 * own painter, which steps down by the base class's row pitch. The height reported to the page is
 * also the height of the field block in landscape.
 */
#include "QV_Quotation/Page/Quotation_DrawQuoteQuoteSys.h"

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

Quotation_DrawQuoteQuoteSys::Quotation_DrawQuoteQuoteSys(const Quotation_CommodityInfo& commodity,
                                                         std::shared_ptr<Quotation_MemoryData> store)
    : Quotation_DrawQuoteBase(commodity, std::move(store), YesterdayRule::ShowZero) {}

double Quotation_DrawQuoteQuoteSys::getHeight() const { return (fontHeight() + vGap()) * 4 + 4; }

double Quotation_DrawQuoteQuoteSys::getWidth() const {
  return 4 * measure(QStringLiteral("中")) + 15 * measure(QStringLiteral("a")) + 2;
}

void Quotation_DrawQuoteQuoteSys::paintBody(Paint& paint, const QRectF& rc, int /*showBuySellNum*/, bool isH) {
  QRectF bs;
  QRectF quote;
  if (isH) {
    // The fields keep their fixed four-row height and the other block gets the rest. In a
    // rectangle shorter than that its height turns negative, and the height tests in paintBS then
    // skip its rows and deals.
    const double height = getHeight();
    quote = QRectF(rc.x(), rc.y(), rc.width(), height);
    bs = QRectF(rc.x(), rc.y() + height, rc.width(), rc.height() - height);
  } else {
    const double half = rc.width() * 0.5;
    bs = QRectF(rc.x(), rc.y(), half, rc.height());
    quote = QRectF(rc.x() + half, rc.y(), rc.width() - half, rc.height());
  }
  strokeFrame(paint, bs);
  strokeFrame(paint, quote);
  paintBS(paint, bs, isH);
  paintQuote(paint, quote);
}

void Quotation_DrawQuoteQuoteSys::paintBS(Paint& paint, const QRectF& rc, bool isH) const {
  const double x = rc.x();
  const double y = rc.y();
  const double w = rc.width();
  const double bottom = y + rc.height();
  const double priceEnd = x + (isH ? 0.6 : 0.5) * w;
  const double r = rowPitch();
  const bool hasLevel = paint.quote && !paint.quote->bsArray.empty();
  if (rc.height() > 0 && hasLevel)
    paintLevelRow(paint, Quotation_RowButton::Action::Sell, 0, x, w, priceEnd, y, false);
  const double bidTop = y + r + 1;
  strokeLine(paint, x, bidTop, x + w);
  if (bidTop < bottom && hasLevel)
    paintLevelRow(paint, Quotation_RowButton::Action::Buy, 0, x, w, priceEnd, bidTop, false);
  // Each row takes one pitch plus 1 for the separator: with a pitch of 14 the lines lie 15 and 30
  // below the top.
  const double billsTop = bidTop + r + 1;
  strokeLine(paint, x, billsTop, x + w);
  if (billsTop < bottom) paintLastBill(paint, QRectF(x, billsTop, w, bottom - billsTop), true);
}

void Quotation_DrawQuoteQuoteSys::paintQuote(Paint& paint, const QRectF& rc) const {
  const double x = rc.x();
  const double middle = x + 0.5 * rc.width();
  const double end = x + rc.width();
  const double r = rowPitch();
  drawField(paint, Field::CurPrice, x + hGap(), middle, rc.y());
  // The current price stands alone in the first row; these pairs fill the three rows below it.
  const Field rows[][2] = {
      {Field::UpValue, Field::OpenPrice}, {Field::UpRate, Field::HighPrice}, {Field::YesterdayLast, Field::LowPrice}};
  double top = rc.y();
  for (const auto& row : rows) {
    top += r;
    drawField(paint, row[0], x + hGap(), middle, top);
    drawField(paint, row[1], middle, end, top);
  }
}
