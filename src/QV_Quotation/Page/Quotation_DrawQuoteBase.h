#pragma once

// What the three quote panels share: the font and gaps, the captions, the
// value rules of the quote fields, a bid or ask row with its row button, the
// latest deals, and the frame of a paint (nothing before the commodity's
// property is known; a warning when a paint is slow).

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteProtocol.h"
#include "QV_Quotation/Page/Quotation_PageProtocol.h"

namespace platform::ui {
class Canvas;
}  // namespace platform::ui
class Quotation_RHColor;
struct Quotation_CommodityData;
struct Quotation_CommodityProperty;
struct Quotation_Quote;

class Quotation_DrawQuoteBase : public Quotation_DrawQuoteProtocol {
 public:
  static constexpr int kMaxLevels = 5;
  static constexpr double kSlowPaintSeconds = 0.5;

  // The order imbalance over the first `showBuySellNum` levels: the ratio in
  // percent and bids minus asks; none without a quote or levels.
  static std::optional<std::pair<float, float>> computeConsignDiffRate(const Quotation_Quote* quote,
                                                                      std::int64_t showBuySellNum);

  void paintWithContextRef(Quotation_PaintContext& context, const QRectF& rc, int showBuySellNum,
                           bool isH) final;
  void resetFont() override { initFont(); }
  void dispose() override {}

  int fontHeight() const { return fontHeight_; }
  int hGap() const { return hGap_; }
  int vGap() const { return vGap_; }
  const QFont& font() const { return font_; }
  const QStringList& bsNum() const { return bsNum_; }
  const Quotation_CommodityInfo& commodityInfo() const { return commodityInfo_; }
  // The row pitch: line height plus the extra spacing.
  double rowPitch() const { return fontHeight_ + vGap_; }

 protected:
  // The fields of the quote blocks, by caption key.
  enum class Field {
    OutAmount, InAmount, CurPrice, Balance, UpValue, OpenPrice, UpRate, HighPrice, CurAmount, LowPrice,
    TotalVolume, AmountRate, YesterdayLast, ReserveChange, ChangeRate, TotalMoney, Count
  };
  enum class YesterdayRule { ShowZero, ZeroAsPlaceholder };

  // One paint: what every block reads.
  struct Paint {
    Quotation_PaintContext& context;
    platform::ui::Canvas& canvas;
    const Quotation_RHColor& colors;
    std::shared_ptr<const Quotation_CommodityData> data;
    const Quotation_Quote* quote;  // null without one
    std::int64_t precision;
    std::uint64_t marketType;      // 0 when the market is unknown
  };

  Quotation_DrawQuoteBase(const Quotation_CommodityInfo& commodity, std::shared_ptr<Quotation_MemoryData> store,
                          YesterdayRule yesterday);

  // Paints the panel's blocks into the rectangle (steps between the frame's).
  virtual void paintBody(Paint& paint, const QRectF& rc, int showBuySellNum, bool isH) = 0;

  // W(text) in the panel font, outside a paint.
  double measure(const QString& text) const;

  // A field's label at (labelX, top) and its value right-aligned at
  // valueEnd (less the gap).
  void drawField(Paint& paint, Field field, double labelX, double valueEnd, double top) const;
  // The value and colour of a field.
  std::pair<QString, QColor> fieldValue(const Paint& paint, Field field) const;
  // The eight rows of quote fields, with the latest deals below them when
  // there is room.
  void paintQuoteFields(Paint& paint, const QRectF& rc) const;
  // A bid or ask row of `level` with its row button; volumes "--" unless
  // `showVolume`.
  void paintLevelRow(Paint& paint, Quotation_RowButton::Action side, int level, double x, double width, double priceEnd,
                     double top, bool showVolume) const;
  // The newest deals that fit, oldest at the top. `wholeRows`: the row count
  // from whole points.
  void paintLastBill(Paint& paint, const QRectF& rc, bool wholeRows) const;
  void strokeLine(Paint& paint, double x1, double y, double x2) const;
  void strokeFrame(Paint& paint, const QRectF& rc) const;

 private:
  void initData();
  void initFont();
  QString price(const Paint& paint, double value) const;

  std::weak_ptr<Quotation_MemoryData> store_;
  QStringList bsNum_;
  int hGap_ = 2;
  int vGap_ = 0;
  QString defalutStr_;
  QFont font_;
  int fontHeight_ = 0;
  Quotation_CommodityInfo commodityInfo_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  YesterdayRule yesterday_;
  std::array<QString, static_cast<std::size_t>(Field::Count)> captions_;
  QString sellCaption_;
  QString buyCaption_;
};
