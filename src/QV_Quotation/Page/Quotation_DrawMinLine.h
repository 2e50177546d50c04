#pragma once

// The minute-line chart of one commodity: an upper area with the price and
// average-price traces over the trading day, a lower area with the volume
// bars and the open-interest line, price labels on the left, percentages on
// the right, volume and open-interest labels beside the lower area, and a
// time axis laid out from the commodity's trading sections (a break between
// sections takes no room). Over it, as the page's overlay, a cross-hair
// cursor with a box of the point's figures, placed by taps and long presses.
//
// The price scale is symmetric around the day's reference (the previous
// settlement price, or the opening price for a quote stamped 09:00:00), wide
// enough for the day's high and low, and widened to whole price ticks per
// grid row.
//
// Each paint reads the store's immutable snapshots (the commodity's cache
// entry, market and property); nothing is locked over the paint and nothing
// is written into the cache. The line drawn runs flat from the last cached
// point up to the market's clock, and a point without a price is drawn at
// the previous settlement price: both come from the painter's own view of the
// points, so the feed's next minute request still asks after the last real
// point.
//
// Main thread only.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

namespace platform::ui {
class Canvas;
}  // namespace platform::ui
class Quotation_MemoryData;

class Quotation_DrawMinLine {
 public:
  // A pass (grid, trace, cursor box) slower than this is written to the log.
  static constexpr double kSlowPassSeconds = 0.5;

  // The points the chart draws: the cached points, then copies of the last
  // one up to the market's clock; a point without a price carries the
  // previous settlement price. Reads the cache's list without copying it.
  class Series {
   public:
    Series() = default;
    Series(std::shared_ptr<const std::vector<Quotation_MinLineData>> cached, const Quotation_MinLineData& filler,
           std::int64_t count, float reference);
    std::int64_t count() const { return count_; }
    // Point i (0 <= i < count).
    Quotation_MinLineData at(std::int64_t i) const;
    // The volume of point i: its total less the total of point i − 1.
    std::int64_t volume(std::int64_t i) const;
    // Points the cache holds (the rest are the flat extension).
    std::int64_t cachedCount() const;

   private:
    std::shared_ptr<const std::vector<Quotation_MinLineData>> cached_;
    Quotation_MinLineData filler_;
    std::int64_t count_ = 0;
    float reference_ = 0;
  };

  // initWithCommodityInfo: `needPaint` redraws the overlay of the view that
  // shows the chart (a cursor move).
  Quotation_DrawMinLine(const Quotation_CommodityInfo& commodity, const std::shared_ptr<Quotation_MemoryData>& store,
                        std::function<void()> needPaint = {});

  void initData();
  void initFont();
  void resetFont() { initFont(); }
  void dispose() {}

  // ---- the chart (off-screen paint) ----
  void paintWithContextRef(platform::ui::Canvas& canvas, const QRectF& rc);
  // Layout, grid, time axis and the labels.
  void drawGridWithContextRef(platform::ui::Canvas& canvas, const QRectF& rc);
  // The first price range, from the cached quote.
  void getMaxMinPrice();
  void drawTraceWithContextRef(platform::ui::Canvas& canvas);

  // ---- coordinates (whole points) ----
  std::int64_t getXFromTimeIndex(std::int64_t index) const;
  std::int64_t getXFromMinLineIndex(std::int64_t index) const;
  std::int64_t getMinLineIndexFromX(std::int64_t x) const;
  std::int64_t getYFromPrice(double price) const;
  std::int64_t getYFromVolume(std::int64_t volume) const;
  std::int64_t getYFromReserve(std::int64_t reserve) const;

  // ---- the cursor (overlay) ----
  // The cross-hair and its box, when a cursor is shown.
  void paintOther(platform::ui::Canvas& canvas);
  void drawCursorWithContextRef(platform::ui::Canvas& canvas);
  void drawLabelWithContextRef(platform::ui::Canvas& canvas);
  void hideCursor();
  // Places the cursor for a touch point.
  void computerPosWithX(std::int64_t x, std::int64_t y);
  // Each redraws the overlay only and answers false (no chart repaint).
  bool onSingleTapUp(QPointF point);
  bool onLongPress(QPointF point);
  bool onPanVelocity(QPointF curPoint);

  // ---- state ----
  std::int64_t totalMinNum() const { return totalMinNum_; }
  std::int64_t minLineNum() const { return minLineNum_; }
  std::int64_t curMinLineNum() const { return curMinLineNum_; }
  std::int64_t curXPos() const { return curXPos_; }
  std::int64_t curYPos() const { return curYPos_; }
  std::int64_t precision() const { return precision_; }
  double maxPrice() const { return maxPrice_; }
  double minPrice() const { return minPrice_; }
  std::int64_t maxVolume() const { return maxVolume_; }
  std::int64_t maxReserveCount() const { return maxReserveCount_; }
  std::int64_t minReserveCount() const { return minReserveCount_; }
  const QRectF& rcPrice() const { return rcPrice_; }
  const QRectF& rcVolume() const { return rcVolume_; }
  const QRectF& rcLabel() const { return rcLabel_; }
  int fontHeight() const { return fontHeight_; }
  int fontWidth() const { return fontWidth_; }
  const QFont& font() const { return font_; }
  // Rows of the price grid and of the volume grid in the last grid pass
  // (0 when the chart was too low for a price row).
  std::int64_t priceRows() const { return priceRows_; }
  std::int64_t volumeRows() const { return volumeRows_; }
  const std::vector<Quotation_TradeSection>& sections() const { return sections_; }
  // The points of the last trace pass.
  const Series& series() const { return series_; }

 private:
  struct TraceInput;
  // What the trace needs, or none when something is missing.
  std::optional<TraceInput> traceInput() const;
  void drawTimeAxis(platform::ui::Canvas& canvas, double labelLine);
  void drawPriceLabels(platform::ui::Canvas& canvas);
  void drawVolumeLabels(platform::ui::Canvas& canvas, const QRectF& rc);
  // Copies the store's current records of the commodity.
  void refreshRecords();

  std::weak_ptr<Quotation_MemoryData> store_;
  std::function<void()> needPaint_;
  Quotation_CommodityInfo commodityInfo_;
  std::shared_ptr<const Quotation_MarketData> marketDataVO_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  std::shared_ptr<const Quotation_CommodityData> commodityData_;
  std::vector<Quotation_TradeSection> sections_;
  std::int32_t minlineInterval_ = 60;

  std::int64_t totalMinNum_ = 0;
  std::int64_t minLineNum_ = 0;
  std::int64_t curMinLineNum_ = 0;
  std::int64_t curXPos_ = -1;
  std::int64_t curYPos_ = -1;
  std::int64_t precision_ = 0;
  double maxPrice_ = 0;
  double minPrice_ = 0;
  std::int64_t maxVolume_ = 0;
  std::int64_t maxReserveCount_ = 0;
  std::int64_t minReserveCount_ = 0;
  std::int64_t priceRows_ = 0;
  std::int64_t volumeRows_ = 0;
  QRectF rcPrice_;
  QRectF rcVolume_;
  QRectF rcLabel_;
  QFont font_;
  int fontHeight_ = 0;
  int fontWidth_ = 0;
  QFont loadingFont_;
  Series series_;
};
