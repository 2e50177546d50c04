#pragma once

// The full quote panel: the bid and ask block (order imbalance, five ask
// and five bid levels) on the left, the quote fields and the latest deals
// on the right.

#include "QV_Quotation/Page/Quotation_DrawQuoteBase.h"

class Quotation_DrawQuote final : public Quotation_DrawQuoteBase {
 public:
  // initWithCommodityInfo:
  Quotation_DrawQuote(const Quotation_CommodityInfo& commodity, std::shared_ptr<Quotation_MemoryData> store);
  double getHeight() const override;
  double getWidth() const override;

 protected:
  void paintBody(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) override;

 private:
  void paintBS(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) const;
};
