/*
 * Chooses the quote panel for a commodity and supplies what the panels share: captions, font,
 * value formatting, colours and the drawing of fields, book levels and recent deals. A paint
 * starts in paintWithContextRef, which takes the current records from the store, bundles them in a
 * Paint and hands that to the subclass's paintBody; the helpers below then read the Paint instead
 * of going back to the store. The store is held weakly, so a panel can outlive it. Fonts and
 * captions are set in the constructor, before any measuring or painting.
 */
#include "QV_Quotation/Page/Quotation_DrawQuoteBase.h"

#include <QFontMetricsF>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawQuote.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteIndex.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteQuoteSys.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Canvas.h"

namespace chart_text = Quotation_ChartText;

namespace {

// Localization keys of the field captions, in the order of the Field enumerators: initData fills
// captions_ by position and drawField reads it by Field value. A new field must go into the same
// place in both, or captions end up beside the wrong values.
constexpr const char* kQuoteFieldKeys[] = {
    "OutAmount", "InAmount", "CurPrice", "Balance", "UpValue", "OpenPrice", "UpRate", "HighPrice",
    "CurAmount", "LowPrice", "TotalVolume", "AmountRate", "YesterdayLast", "ReserveChange", "ChangeRate",
    "TotalMoney",
};

QString quoteDecimals(double value, std::int64_t precision) {
  return QString::fromStdString(Quotation_CommonTools::StringWithDouble(value, static_cast<long>(precision)));
}

}  // namespace

// The market type is tested first, so a market of type 3 gets its panel whatever the property's
// status is. Without a store, or while the property is not cached yet, the choice falls to the
// full panel; the returned object does not change its kind later.
std::unique_ptr<Quotation_DrawQuoteProtocol> Quotation_DrawQuoteProtocol::make(
    const Quotation_CommodityInfo& commodity, const std::shared_ptr<Quotation_MemoryData>& store) {
  const auto market = store ? store->caches().marketData(commodity.marketID.value_or("")) : nullptr;
  if (market && market->marketType == 3) return std::make_unique<Quotation_DrawQuoteQuoteSys>(commodity, store);
  const auto property = store ? store->caches().commodityProperty(commodity) : nullptr;
  if (property && (property->status == 2 || property->status == 3))
    return std::make_unique<Quotation_DrawQuoteIndex>(commodity, store);
  return std::make_unique<Quotation_DrawQuote>(commodity, store);
}

// The property may still be missing from the cache here; paintWithContextRef asks for it again
// until it is found.
Quotation_DrawQuoteBase::Quotation_DrawQuoteBase(const Quotation_CommodityInfo& commodity,
                                                 std::shared_ptr<Quotation_MemoryData> store, YesterdayRule yesterday)
    : store_(store), commodityInfo_(commodity), yesterday_(yesterday) {
  initData();
  initFont();
  if (store) commodityProperty_ = store->caches().commodityProperty(commodity);
}

void Quotation_DrawQuoteBase::initData() {
  // One mark per book level, indexed by level in paintLevelRow, so kMaxLevels must not exceed the
  // number of marks.
  bsNum_ = {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"),
            QStringLiteral("⑤")};
  hGap_ = 2;
  vGap_ = 0;
  defalutStr_ = QStringLiteral("--");
  // The loop runs over captions_, so the key table must hold at least as many entries.
  for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i] = chart_text::localized(kQuoteFieldKeys[i]);
  sellCaption_ = chart_text::localized("Sell");
  buyCaption_ = chart_text::localized("Buy");
}

// The line height is measured from the font just set; the two belong together, because the row
// positions and the panel's height are derived from it.
void Quotation_DrawQuoteBase::initFont() {
  font_ = chart_text::scaledFont(10);
  fontHeight_ = chart_text::lineHeight(font_);
}

// Measures with the font alone and needs no canvas, so a panel can report its width before it is
// painted.
double Quotation_DrawQuoteBase::measure(const QString& s) const { return chart_text::textWidth(s, font_); }

// Returns the imbalance as a percentage and as a volume, over the first showBuySellNum levels at
// most. Bids of 30 and 20 against asks of 10 and 15 give 50 and 25, so the result is 25 / 75 * 100
// = 33.33 percent and 25. More asks than bids make both negative. No value is returned without a
// quote or with an empty book.
std::optional<std::pair<float, float>> Quotation_DrawQuoteBase::computeConsignDiffRate(const Quotation_Quote* quote,
                                                                                      std::int64_t showBuySellNum) {
  if (!quote || quote->bsArray.empty()) return std::nullopt;
  // A negative count is taken as zero, and a count above the book's depth is cut to it, so the
  // loop stays inside bsArray.
  const auto levels = std::min<std::int64_t>(std::max<std::int64_t>(showBuySellNum, 0),
                                             static_cast<std::int64_t>(quote->bsArray.size()));
  float bids = 0;
  float asks = 0;
  for (std::int64_t i = 0; i < levels; ++i) {
    bids += static_cast<float>(quote->bsArray[static_cast<std::size_t>(i)].buyAmount);
    asks += static_cast<float>(quote->bsArray[static_cast<std::size_t>(i)].sellAmount);
  }
  // Levels without volume would otherwise divide zero by zero.
  if (bids == 0 && asks == 0) return std::pair<float, float>(0.0f, 0.0f);
  return std::pair<float, float>((bids - asks) / (bids + asks) * 100.0f, bids - asks);
}

void Quotation_DrawQuoteBase::paintWithContextRef(Quotation_PaintContext& context, const QRectF& rc,
                                                  int showBuySellNum, bool isH) {
  const auto store = store_.lock();
  // Nothing at all until the commodity's property is known.
  if (!commodityProperty_ && store) commodityProperty_ = store->caches().commodityProperty(commodityInfo_);
  // Without the property the number of decimals is unknown, so the area is left unpainted.
  if (!commodityProperty_) return;
  platform::Clock& clock = *platform::Clock::defaultClock();
  const auto started = clock.now();
  // The local pointer keeps the palette alive until the paint is over; greyed() replaces it for
  // this paint and the next one asks the store again.
  auto colors = chart_text::colorsOf(store);
  // Values in grey while the feed is interrupted: they are the last ones heard.
  if (store && store->isFeedInterrupted()) colors = colors->greyed();
  // The quote pointer put into the Paint points into this record, so the record has to be held for
  // as long as the Paint is used.
  auto data = store ? store->getCommodityDataWithCommodityInfo(commodityInfo_) : nullptr;
  const auto market = store ? store->caches().marketData(commodityInfo_.marketID.value_or("")) : nullptr;
  // An unknown market is passed on as type 0, which makes paintQuoteFields choose the change rate
  // rather than the open-interest change.
  Paint paint{context,
              context.canvas(),
              *colors,
              data,
              data && data->quote ? data->quote.get() : nullptr,
              commodityProperty_->getPrecision(),
              market ? market->marketType : 0};
  // The clamp bounds the level index that later selects a mark from bsNum_.
  paintBody(paint, rc, std::clamp(showBuySellNum, 0, kMaxLevels), isH);
  const double seconds = std::chrono::duration<double>(clock.now() - started).count();
  if (seconds > kSlowPaintSeconds) VLOG_WARN("costTIme=%f", seconds);
}

QString Quotation_DrawQuoteBase::price(const Paint& paint, double value) const {
  return quoteDecimals(value, paint.precision);
}

// Turns one field of the quote into its text and colour. A missing quote or a value that fails its
// field's test gives the placeholder, so callers need no checks of their own. With a price of 3520
// and a previous settlement of 3500, UpValue is 20 and UpRate is 20 / 3500 * 100 = 0.57%.
std::pair<QString, QColor> Quotation_DrawQuoteBase::fieldValue(const Paint& paint, Field field) const {
  const Quotation_Quote* q = paint.quote;
  const Quotation_RHColor& c = paint.colors;
  const std::pair<QString, QColor> none{defalutStr_, c.clEqual()};
  // Prices of zero or less count as not known; others are coloured by comparison with the previous
  // settlement price.
  const auto priceRule = [&](float p) -> std::pair<QString, QColor> {
    if (!q || p <= 0) return none;
    return {price(paint, p), chart_text::priceColor(c, p, q->yesterBalancePrice)};
  };
  const auto volumeRule = [&](std::int64_t v) -> std::pair<QString, QColor> {
    if (!q || v < 1) return none;
    return {QString::number(v), c.clVolume()};
  };
  switch (field) {
    case Field::OutAmount: return volumeRule(q ? q->outAmount : 0);
    case Field::InAmount: return volumeRule(q ? q->inAmount : 0);
    case Field::CurPrice: return priceRule(q ? q->curPrice : 0);
    case Field::Balance: return priceRule(q ? q->balancePrice : 0);
    case Field::OpenPrice: return priceRule(q ? q->openPrice : 0);
    case Field::HighPrice: return priceRule(q ? q->highPrice : 0);
    case Field::LowPrice: return priceRule(q ? q->lowPrice : 0);
    case Field::CurAmount: return volumeRule(q ? q->curAmount : 0);
    case Field::TotalVolume: return volumeRule(q ? q->totalAmount : 0);
    case Field::UpValue:
      if (!q || q->curPrice <= 0) return none;
      // The colour comes from comparing the two prices, not from the difference, so it agrees with
      // that of the current price.
      return {price(paint, q->curPrice - q->yesterBalancePrice), chart_text::priceColor(c, q->curPrice, q->yesterBalancePrice)};
    case Field::UpRate:
      // The previous settlement is the divisor and must be above zero.
      if (!q || q->curPrice <= 0 || q->yesterBalancePrice <= 0) return none;
      return {quoteDecimals((q->curPrice - q->yesterBalancePrice) / q->yesterBalancePrice * 100.0f, 2) + "%",
              chart_text::priceColor(c, q->curPrice, q->yesterBalancePrice)};
    case Field::AmountRate:
      if (!q || q->curPrice <= 0) return none;
      return {quoteDecimals(q->amountRate, 2), c.clVolume()};
    case Field::YesterdayLast:
      // The rule given to the constructor decides how a missing settlement price looks: ShowZero
      // prints it as a zero price, ZeroAsPlaceholder as the placeholder.
      if (!q || (yesterday_ == YesterdayRule::ZeroAsPlaceholder && q->yesterBalancePrice <= 0)) return none;
      return {price(paint, q->yesterBalancePrice), c.clEqual()};
    case Field::ReserveChange:
      // Zero is a valid change and prints as 0, as does a missing quote; a negative change keeps
      // its sign, where volumeRule would show the placeholder.
      if (!q || q->reserveChange == 0) return {QStringLiteral("0"), c.clEqual()};
      return {QString::number(q->reserveChange), c.clVolume()};
    case Field::ChangeRate:
      if (!q || q->reserveCount < 1 || q->totalAmount < 1) return none;
      // The cast makes the division run in double: a volume of 50000 over an open interest of
      // 200000 gives 25.00%.
      return {quoteDecimals(static_cast<double>(q->totalAmount) / q->reserveCount * 100.0, 2) + "%", c.clVolume()};
    case Field::TotalMoney:
      // The placeholder here takes the caption's colour, unlike the other fields.
      if (!q || q->totalMoney <= 0) return {defalutStr_, c.clItem()};
      return {price(paint, q->totalMoney), c.clVolume()};
    case Field::Count: break;
  }
  return none;
}

// The caption starts at labelX and the value ends one gap before valueEnd, so neighbouring cells
// stay apart. Field::Count marks an empty cell, and callers must test for it first.
void Quotation_DrawQuoteBase::drawField(Paint& paint, Field field, double labelX, double valueEnd, double top) const {
  paint.canvas.drawText(captions_[static_cast<std::size_t>(field)], QPointF(labelX, top), font_, paint.colors.clItem());
  const auto [value, colour] = fieldValue(paint, field);
  chart_text::drawRightAligned(paint.canvas, value, valueEnd - hGap_, top, font_, colour);
}

void Quotation_DrawQuoteBase::strokeLine(Paint& paint, double x1, double y, double x2) const {
  paint.canvas.setStrokeColor(paint.colors.clGrid());
  paint.canvas.setLineWidth(1);
  paint.canvas.strokeLine(QPointF(x1, y), QPointF(x2, y));
}

// The frame is drawn 1 point smaller both ways, so that its right and bottom edges fall inside rc:
// a width of 200 from x = 0 puts the right edge at 199, and a neighbour starting at 200 does not
// overlap it.
void Quotation_DrawQuoteBase::strokeFrame(Paint& paint, const QRectF& rc) const {
  paint.canvas.setStrokeColor(paint.colors.clGrid());
  paint.canvas.setLineWidth(1);
  paint.canvas.strokeRect(QRectF(rc.x(), rc.y(), rc.width() - 1, rc.height() - 1));
}

// Draws eight rows of fields and gives the height left over to the latest deals. With a line
// height and pitch of 12 from y = 0, the rows start at 0, 13, 25 and so on to 85, and the closing
// line is at 98. A panel 136 high then leaves 38 points for deals.
void Quotation_DrawQuoteBase::paintQuoteFields(Paint& paint, const QRectF& rc) const {
  struct Row {
    Field left;
    Field right;  // Field::Count: none
  };
  // Row 6's right field depends on the market: the open-interest change on
  // a time-bargain market, the turnover of the open interest elsewhere.
  const Field sixth = paint.marketType == 1 ? Field::ReserveChange : Field::ChangeRate;
  const Row rows[] = {
      {Field::OutAmount, Field::InAmount},   {Field::CurPrice, Field::Balance},   {Field::UpValue, Field::OpenPrice},
      {Field::UpRate, Field::HighPrice},     {Field::CurAmount, Field::LowPrice}, {Field::TotalVolume, Field::AmountRate},
      {Field::YesterdayLast, sixth},         {Field::TotalMoney, Field::Count},
  };
  const double x = rc.x();
  const double middle = x + 0.5 * rc.width();
  const double end = x + rc.width();
  const double r = rowPitch();
  const double firstLine = rc.y() + r + 1;
  double top = rc.y();
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    // The second row starts at the separator line, 1 point lower than the pitch alone would put
    // it; the later rows follow at the plain pitch.
    if (k == 1) {
      strokeLine(paint, x, firstLine, end);
      top = firstLine;
    } else if (k > 1) {
      top += r;
    }
    const Row& row = rows[k];
    // The turnover has the whole row: its value ends at the right edge.
    drawField(paint, row.left, x + hGap_, row.right == Field::Count ? end : middle, top);
    if (row.right != Field::Count) drawField(paint, row.right, middle, end, top);
  }
  const double lastLine = top + fontHeight_ + 1;
  strokeLine(paint, x, lastLine, end);
  // Passing false makes paintLastBill divide by the exact line height instead of the height cut to
  // whole points.
  if (lastLine < rc.y() + rc.height()) paintLastBill(paint, QRectF(x, lastLine, rc.width(), rc.y() + rc.height() - lastLine), false);
}

// Draws one book level and registers its touch area. The caller must make sure that there is a
// quote and that level is below the size of bsArray, as neither is checked here.
void Quotation_DrawQuoteBase::paintLevelRow(Paint& paint, Quotation_RowButton::Action side, int level, double x,
                                            double width, double priceEnd, double top, bool showVolume) const {
  const Quotation_RHColor& c = paint.colors;
  const bool sell = side == Quotation_RowButton::Action::Sell;
  const auto& bs = paint.quote->bsArray[static_cast<std::size_t>(level)];
  const float levelPrice = sell ? bs.sellPrice : bs.buyPrice;
  const std::int32_t amount = sell ? bs.sellAmount : bs.buyAmount;
  paint.canvas.drawText((sell ? sellCaption_ : buyCaption_) + bsNum_[level], QPointF(x + hGap_, top), font_, c.clItem());
  const double volumeEnd = x + width - hGap_;
  // A level without a price shows placeholders in both columns, whatever its amount. With
  // showVolume off, a priced level still gets a placeholder in the volume column.
  if (levelPrice > 0) {
    chart_text::drawRightAligned(paint.canvas, price(paint, levelPrice), priceEnd - hGap_, top, font_,
                           chart_text::priceColor(c, levelPrice, paint.quote->yesterBalancePrice));
    if (showVolume) chart_text::drawRightAligned(paint.canvas, QString::number(amount), volumeEnd, top, font_, c.clVolume());
    else chart_text::drawRightAligned(paint.canvas, defalutStr_, volumeEnd, top, font_, c.clEqual());
  } else {
    chart_text::drawRightAligned(paint.canvas, defalutStr_, priceEnd - hGap_, top, font_, c.clEqual());
    chart_text::drawRightAligned(paint.canvas, defalutStr_, volumeEnd, top, font_, c.clEqual());
  }
  // The button is added for an unpriced level too. Its number carries side and level: the third
  // ask is 1002, the best bid 2000. The area is one row pitch high, so neighbouring rows leave no
  // gap between them.
  paint.context.addRowButton(Quotation_RowButton{(sell ? 1000 : 2000) + level,
                                                 QRectF(x + hGap_, top, width - 2 * hGap_, rowPitch()), side});
}

// Draws the last deals of the list that fit into rc, in list order, so the latest entry stands at
// the bottom. Nothing is drawn without a quote, because its previous settlement price is needed to
// colour the deal prices.
void Quotation_DrawQuoteBase::paintLastBill(Paint& paint, const QRectF& rc, bool wholeRows) const {
  const auto& data = paint.data;
  if (!data || rc.height() <= 0 || !data->quote || !data->billDataArray || data->billDataArray->empty()) return;
  const auto& deals = *data->billDataArray;
  const double oneHeight = paint.canvas.measureText(QStringLiteral("1"), font_).height();
  std::int64_t fit = 0;
  // The two ways of counting can differ: at a height of 100 and a line of 12.8, whole points give
  // 100 / 12 = 8 rows, the exact height gives 7. Both branches guard against a line height of
  // zero.
  if (wholeRows) {
    const auto whole = static_cast<std::int64_t>(oneHeight);
    fit = whole > 0 ? static_cast<std::int64_t>(rc.height()) / whole : 0;
  } else if (oneHeight > 0) {
    fit = static_cast<std::int64_t>(std::trunc(rc.height() / oneHeight));
  }
  const std::int64_t shown = std::min<std::int64_t>(static_cast<std::int64_t>(deals.size()), fit);
  if (shown < 1) return;

  const Quotation_RHColor& c = paint.colors;
  const double x = rc.x();
  const double w = rc.width();
  const double end = x + w;
  // Keeps a column as wide as the placeholder free at the right for the direction mark, even when
  // no marks are drawn, so the volumes stay in the same place.
  const double volumeEnd = end - measure(defalutStr_) - hGap_;
  const double markEnd = end - 1 - hGap_;
  // Statuses 2 and 3 are the ones for which make() picks the index panel; their deals get no
  // direction mark.
  const bool marks = commodityProperty_ && commodityProperty_->status != 2 && commodityProperty_->status != 3;
  const float yesterBalance = data->quote->yesterBalancePrice;
  float top = static_cast<float>(rc.y());
  // Starts so that the last shown entries remain: 10 deals with room for 3 draw indexes 7, 8 and
  // 9. The early return above ensures that shown is at least 1 here.
  for (std::size_t i = deals.size() - static_cast<std::size_t>(shown); i < deals.size(); ++i) {
    const Quotation_BillData& deal = deals[i];
    // Taken from the full list, so the first row drawn is still compared with the deal before it,
    // though that one is not on screen.
    const Quotation_BillData* previous = i > 0 ? &deals[i - 1] : nullptr;
    paint.canvas.drawText(QString::fromStdString(Quotation_CommonTools::GetTimeStrWithHHmmss(deal.tradeTime)),
                          QPointF(x + 1 + hGap_, top), font_, c.clNumber());
    const QString dealPrice = price(paint, deal.curPrice);
    paint.canvas.drawText(dealPrice, QPointF(x + (w - paint.canvas.measureText(dealPrice, font_).width()) / 2, top),
                          font_, chart_text::priceColor(c, deal.curPrice, yesterBalance));
    // The records carry running totals, so a deal's own volume is the difference: 1200 after 1150
    // gives 50. The first deal in the list has nothing before it and shows its total.
    const std::int64_t volume = previous ? deal.totalAmount - previous->totalAmount : deal.totalAmount;
    chart_text::drawRightAligned(paint.canvas, QString::number(volume), volumeEnd, top, font_, c.clVolume());
    if (marks) {
      // An unknown direction and an unchanged one look the same, both as the placeholder.
      switch (chart_text::dealDirection(previous, deal)) {
        case chart_text::DealDirection::Up:
          chart_text::drawRightAligned(paint.canvas, QStringLiteral("↑"), markEnd, top, font_, c.clIncrease());
          break;
        case chart_text::DealDirection::Down:
          chart_text::drawRightAligned(paint.canvas, QStringLiteral("↓"), markEnd, top, font_, c.clDecrease());
          break;
        case chart_text::DealDirection::Unknown:
        case chart_text::DealDirection::Level:
          chart_text::drawRightAligned(paint.canvas, defalutStr_, markEnd, top, font_, c.clEqual());
          break;
      }
    }
    top += static_cast<float>(rowPitch());
  }
}
