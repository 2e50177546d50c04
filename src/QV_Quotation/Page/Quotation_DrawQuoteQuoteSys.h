#pragma once

// The quote panel of the quote trade mode: one ask and one bid price
// without volumes with the latest deals under them, and four rows of quote
// fields; the fields go on top in landscape, to the right in portrait.

#include "QV_Quotation/Page/Quotation_DrawQuoteBase.h"

class Quotation_DrawQuoteQuoteSys final : public Quotation_DrawQuoteBase {
 public:
  Quotation_DrawQuoteQuoteSys(const Quotation_CommodityInfo& commodity, std::shared_ptr<Quotation_MemoryData> store);
  double getHeight() const override;
  double getWidth() const override;

 protected:
  void paintBody(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) override;

 private:
  void paintBS(Paint& paint, const QRectF& rc, bool isH) const;
  void paintQuote(Paint& paint, const QRectF& rc) const;
};
