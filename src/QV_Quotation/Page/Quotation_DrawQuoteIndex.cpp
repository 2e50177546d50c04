/*
 * Sizes the index quote panel for eleven text rows and paints a frame with the shared quote fields
 * over the whole rectangle; the level count and orientation passed in change nothing.
 */
#include "QV_Quotation/Page/Quotation_DrawQuoteIndex.h"

Quotation_DrawQuoteIndex::Quotation_DrawQuoteIndex(const Quotation_CommodityInfo& commodity,
                                                   std::shared_ptr<Quotation_MemoryData> store)
    : Quotation_DrawQuoteBase(commodity, std::move(store), YesterdayRule::ZeroAsPlaceholder) {}

double Quotation_DrawQuoteIndex::getHeight() const { return (fontHeight() + vGap()) * 11 + 4; }

double Quotation_DrawQuoteIndex::getWidth() const {
  return 7 * measure(QStringLiteral("中")) + 15 * measure(QStringLiteral("a")) + 2;
}

void Quotation_DrawQuoteIndex::paintBody(Paint& paint, const QRectF& rc, int /*showBuySellNum*/, bool /*isH*/) {
  strokeFrame(paint, rc);
  paintQuoteFields(paint, rc);
}
