#pragma once

// The quote panel: the block of figures beside or above a chart (bid and
// ask levels with the order imbalance, the day's quote fields, the latest
// deals). A page keeps one painter, asks it for its size when it lays out,
// and has it paint into the rectangle it reserved on every paint. The
// painter reads the store's caches and colour scheme afresh at each paint,
// and asks for a row button over each bid and ask row it draws.
//
// Main thread only (it runs inside a page's paint).

#include <QRectF>
#include <memory>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

class Quotation_MemoryData;
class Quotation_PaintContext;

class Quotation_DrawQuoteProtocol {
 public:
  virtual ~Quotation_DrawQuoteProtocol() = default;
  // The height and width the panel needs.
  virtual double getHeight() const = 0;
  virtual double getWidth() const = 0;
  // Paints the panel into `rc` with `showBuySellNum` bid and ask levels
  // (at most 5); `isH` is the landscape layout.
  virtual void paintWithContextRef(Quotation_PaintContext& context, const QRectF& rc, int showBuySellNum,
                                   bool isH) = 0;
  // Rebuilds the font (text size changed).
  virtual void resetFont() = 0;
  virtual void dispose() = 0;

  // The painter for a commodity: the quote trade mode's panel for a market
  // of type 3; else the index panel for a commodity of status 2 or 3; else
  // the full panel.
  static std::unique_ptr<Quotation_DrawQuoteProtocol> make(const Quotation_CommodityInfo& commodity,
                                                           const std::shared_ptr<Quotation_MemoryData>& store);
};
