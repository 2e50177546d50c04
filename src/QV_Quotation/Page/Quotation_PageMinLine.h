#pragma once

// The minute-line page (page code 1): a title line with the commodity's name
// and code, the commodity's quote panel, and the minute-line chart of the
// trading day. In portrait the panel sits above the chart, in landscape
// beside it on the right; a square page is portrait. A tap or a long press
// places the chart's cursor; a change of orientation hides it.
//
// The page shows the store's current commodity. Its request operations run
// on the refresh thread and read only the store; everything else runs on the
// main thread.

#include <QFont>
#include <QRectF>
#include <memory>
#include <optional>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Page/Quotation_DrawMinLine.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteProtocol.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"

struct Quotation_CommodityProperty;

class Quotation_PageMinLine final : public Quotation_PageMain, public Quotation_GestureProtocol {
 public:
  // Bid and ask levels the panel shows.
  static constexpr int kShowBuySellNum = 5;
  // The title when the commodity's properties are not known yet.
  static constexpr const char* kNoName = "――――";

  explicit Quotation_PageMinLine(const QRectF& rect);

  // ---- page operations ----
  void askForDataOnce() override;
  void askForDataOnTimer() override;
  unsigned currentPage() const override { return Quotation_PageCode::kMinLine; }
  void paint(Quotation_PaintContext& context) override;
  void paintOther(platform::ui::Canvas& canvas) override;
  void refreshPage() override { askForDataOnTimer(); }
  void resetFont() override;
  void dispose() override;
  bool onSingleTapUp(QPointF point) override;
  bool onPanVelocity(QPointF velocity, QPointF translation, QPointF curTranslation,
                     platform::ui::GestureRecognizer& gesture, QPointF curPoint) override;

  // Takes the store's current commodity and makes the painters for it
  // (none without a commodity).
  void initData();
  void initFont();
  void paintTitle(platform::ui::Canvas& canvas);

  // ---- state ----
  Quotation_DrawMinLine* drawMinLine() const { return drawMinLine_.get(); }
  Quotation_DrawQuoteProtocol* drawQuote() const { return drawQuote_.get(); }
  const std::optional<Quotation_CommodityInfo>& commodityInfo() const { return commodityInfo_; }
  const QRectF& rcTitle() const { return rcTitle_; }
  const QRectF& rcQuote() const { return rcQuote_; }
  const QRectF& rcMinLine() const { return rcMinLine_; }
  bool isH() const { return isH_; }
  const QFont& titleFont() const { return titleFont_; }

 private:
  // The three requests of a start (`once`) or of the timer.
  void askForData(bool once);

  std::optional<Quotation_CommodityInfo> commodityInfo_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  std::unique_ptr<Quotation_DrawMinLine> drawMinLine_;
  std::unique_ptr<Quotation_DrawQuoteProtocol> drawQuote_;
  QFont titleFont_;
  QRectF rcTitle_;
  QRectF rcQuote_;
  QRectF rcMinLine_;
  bool isH_ = false;
};
