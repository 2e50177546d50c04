#pragma once

// The quote panel of an index: no bid and ask levels, the quote fields and
// the latest deals over the whole rectangle (a zero previous settlement
// shows as "--").

#include "QV_Quotation/Page/Quotation_DrawQuoteBase.h"

class Quotation_DrawQuoteIndex final : public Quotation_DrawQuoteBase {
 public:
  Quotation_DrawQuoteIndex(const Quotation_CommodityInfo& commodity, std::shared_ptr<Quotation_MemoryData> store);
  double getHeight() const override;
  double getWidth() const override;

 protected:
  void paintBody(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) override;
};
