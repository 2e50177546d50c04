/*
 * Paints a trading day's minute chart, with price, average, volume and open interest over a
 * labelled grid, plus a cursor and its data box. A paint refreshes the records from the store,
 * works out the value ranges, then draws the grid and last the trace. That order matters: the grid
 * pass sets the area rectangles and widens the ranges to the labelled scale, and the coordinate
 * methods map the trace through both. The trace pass leaves its points in series_ and their number
 * in curMinLineNum_. Touch handlers turn a position into a point index in curXPos_ from that state
 * and ask for a repaint, and paintOther draws the cursor from it.
 */
#include "QV_Quotation/Page/Quotation_DrawMinLine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace minline_text = Quotation_ChartText;

namespace {

// Truncation toward zero of a coordinate or count; numbers off the wire may
// be anything, so a value that is no finite number counts as 0 and a huge
// one is held to a range any later arithmetic survives.
std::int64_t minLineWhole(double value) {
  // Far below the 64-bit limit of about 9.2e18 and still exact in a double, so the cast is defined
  // and adding a few results together cannot overflow.
  constexpr double kMinLineLimit = 1e15;
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(value, -kMinLineLimit, kMinLineLimit));
}

QString minLineDecimals(double value, std::int64_t precision) {
  return QString::fromStdString(Quotation_CommonTools::StringWithDouble(value, static_cast<long>(precision)));
}

// Status 2 and 3 switch off the average line in the trace. A null property counts as neither, so
// the average is then drawn.
bool minLineIsIndex(const Quotation_CommodityProperty* property) {
  return property && (property->status == 2 || property->status == 3);
}

// The quote's stamp of the opening: the scale centres on the opening price then.
constexpr std::int32_t kMinLineOpeningTime = 90000;

double minLineSeconds(platform::Clock::TimePoint since) {
  return std::chrono::duration<double>(platform::Clock::defaultClock()->now() - since).count();
}

}  // namespace

// ---- the points drawn --------------------------------------------------------------

Quotation_DrawMinLine::Series::Series(std::shared_ptr<const std::vector<Quotation_MinLineData>> cached,
                                      const Quotation_MinLineData& filler, std::int64_t count, float reference)
    : cached_(std::move(cached)), filler_(filler), count_(count), reference_(reference) {}

std::int64_t Quotation_DrawMinLine::Series::cachedCount() const {
  // count_ may exceed what the cache holds: with a count of 60 and 40 cached points, indices 0 to
  // 39 come from the cache and 40 to 59 from the filler. A null cache makes every point filler.
  return cached_ ? std::min(count_, static_cast<std::int64_t>(cached_->size())) : 0;
}

Quotation_MinLineData Quotation_DrawMinLine::Series::at(std::int64_t i) const {
  // Works on a copy, since the cached vector is shared and const. Expects i to be 0 or more.
  Quotation_MinLineData point = i < cachedCount() ? (*cached_)[static_cast<std::size_t>(i)] : filler_;
  // A point without a price takes the reference for price and average alike, even if it carried an
  // average of its own.
  if (point.curPrice == 0) point.curPrice = point.averPrice = reference_;
  return point;
}

std::int64_t Quotation_DrawMinLine::Series::volume(std::int64_t i) const {
  // Totals are cumulative, so a point's volume is the difference to its predecessor: totals of 100
  // and 130 give 30. The first point's volume is its whole total. Filler points repeat the last
  // total and so come out as 0.
  const auto total = [&](std::int64_t k) {
    return k < cachedCount() ? (*cached_)[static_cast<std::size_t>(k)].totalAmount : filler_.totalAmount;
  };
  return i == 0 ? total(0) : total(i) - total(i - 1);
}

// What the trace pass reads.
struct Quotation_DrawMinLine::TraceInput {
  // Shared ownership keeps the quote alive for the whole pass, because drawTraceWithContextRef
  // holds a plain reference into it.
  std::shared_ptr<const Quotation_Quote> quote;
  Series series;
};

// ---- set-up --------------------------------------------------------------------------

Quotation_DrawMinLine::Quotation_DrawMinLine(const Quotation_CommodityInfo& commodity,
                                             const std::shared_ptr<Quotation_MemoryData>& store,
                                             std::function<void()> needPaint)
    : store_(store), needPaint_(std::move(needPaint)), commodityInfo_(commodity) {
  // Both run before the test for a missing store, so the counters, the hidden cursor and the fonts
  // are set even when the constructor returns early.
  initData();
  initFont();
  if (!store) return;
  marketDataVO_ = store->caches().marketData(commodity.marketID.value_or(""));
  commodityProperty_ = store->caches().commodityProperty(commodity);
  minlineInterval_ = store->minlineInterval();
  sections_ = Quotation_CommonTools::GetTimeRange(
      marketDataVO_ ? marketDataVO_->tradeSectionArray : std::vector<Quotation_TradeSection>{},
      commodityProperty_.get());
  if (marketDataVO_ && !sections_.empty()) {
    totalMinNum_ = Quotation_CommonTools::GetTotalMinute(sections_);
    // The inner division is whole: an interval of 30 seconds over 240 minutes gives 480 points,
    // while an interval above 60 gives none.
    minLineNum_ = minlineInterval_ > 0 ? totalMinNum_ * (60 / minlineInterval_) : 0;
  }
}

void Quotation_DrawMinLine::initData() {
  totalMinNum_ = minLineNum_ = curMinLineNum_ = 0;
  maxVolume_ = maxReserveCount_ = minReserveCount_ = 0;
  // -1 stands for no cursor; 0 would be the first point of the day.
  curXPos_ = curYPos_ = -1;
}

void Quotation_DrawMinLine::initFont() {
  font_ = minline_text::scaledFont(8);
  const QString sample = QStringLiteral("a");
  fontHeight_ = minline_text::lineHeight(font_);
  // The width of one "a" is the unit for the left margin, which the grid pass makes nine such
  // characters wide.
  fontWidth_ = static_cast<int>(minline_text::textWidth(sample, font_));
  loadingFont_ = platform::ui::systemFont(14);
}

void Quotation_DrawMinLine::refreshRecords() {
  const auto store = store_.lock();
  // With the store gone only the quote and points are dropped. The property, market record and
  // interval keep their last values, so the grid can still be painted without data.
  if (!store) {
    commodityData_.reset();
    return;
  }
  commodityData_ = store->getCommodityDataWithCommodityInfo(commodityInfo_);
  // Fetched only until one is found and then kept, unlike the market record below.
  if (!commodityProperty_) commodityProperty_ = store->caches().commodityProperty(commodityInfo_);
  // The market's record is replaced whenever its clock moves: read it afresh.
  marketDataVO_ = store->caches().marketData(commodityInfo_.marketID.value_or(""));
  minlineInterval_ = store->minlineInterval();
}

// ---- the chart -----------------------------------------------------------------------

void Quotation_DrawMinLine::paintWithContextRef(platform::ui::Canvas& canvas, const QRectF& rc) {
  refreshRecords();
  // Without a property nothing but the loading text is drawn, and the area rectangles and series_
  // keep whatever an earlier paint left in them.
  if (!commodityProperty_) {
    const QString loading = minline_text::localized("LoadingData");
    const double width = canvas.measureText(loading, loadingFont_).width();
    canvas.drawText(loading, QPointF((rc.width() - width) / 2, rc.y() + rc.height() / 2), loadingFont_, Qt::gray);
    return;
  }
  // The constructor may have run before the trading sections were known, so each paint tries again
  // until it gets some. Once found they are kept.
  if (sections_.empty()) {
    sections_ = Quotation_CommonTools::GetTimeRange(
        marketDataVO_ ? marketDataVO_->tradeSectionArray : std::vector<Quotation_TradeSection>{},
        commodityProperty_.get());
    if (marketDataVO_ && !sections_.empty()) totalMinNum_ = Quotation_CommonTools::GetTotalMinute(sections_);
  }
  // Points per day follow the interval in force (the server may announce
  // another one after the chart opened).
  minLineNum_ = minlineInterval_ > 0 ? totalMinNum_ * (60 / minlineInterval_) : 0;

  if (commodityData_) {
    getMaxMinPrice();
    if (commodityData_->minLineArray) {
      // The ranges cover every point the trace draws, the flat extension too.
      const auto input = traceInput();
      // traceInput gives nothing without a quote, sections or a usable reference price. The ranges
      // then cover just the cached points, with no flat extension.
      const Series drawn = input ? input->series
                                 : Series(commodityData_->minLineArray, Quotation_MinLineData{},
                                          static_cast<std::int64_t>(commodityData_->minLineArray->size()), 0);
      // Must start from zero on each paint, as drawVolumeLabels widens these two limits afterwards
      // and the margin would otherwise grow with every repaint. maxVolume_ is not reset here and
      // so keeps the largest volume seen since initData.
      maxReserveCount_ = minReserveCount_ = 0;
      std::int64_t previousTotal = 0;
      for (std::int64_t i = 0; i < drawn.count(); ++i) {
        const Quotation_MinLineData point = drawn.at(i);
        maxVolume_ = std::max(maxVolume_, point.totalAmount - previousTotal);
        previousTotal = point.totalAmount;
        maxReserveCount_ = std::max<std::int64_t>(maxReserveCount_, point.reserveCount);
        // Zero doubles as "no minimum yet", so leading points without open interest do not pull
        // the scale down: 0, 500, 480 ends with 480.
        if (minReserveCount_ == 0 || point.reserveCount < minReserveCount_) minReserveCount_ = point.reserveCount;
      }
    }
  }

  auto started = platform::Clock::defaultClock()->now();
  drawGridWithContextRef(canvas, rc);
  double seconds = minLineSeconds(started);
  if (seconds > kSlowPassSeconds) VLOG_WARN("drawGrid costTIme=%f", seconds);

  started = platform::Clock::defaultClock()->now();
  drawTraceWithContextRef(canvas);
  seconds = minLineSeconds(started);
  if (seconds > kSlowPassSeconds) VLOG_WARN("drawTrace costTIme=%f", seconds);
}

void Quotation_DrawMinLine::getMaxMinPrice() {
  // Builds a price range with the reference r in its middle, so that moves up and down are drawn
  // to the same scale. Without a quote the old range stays.
  const Quotation_Quote* quote = commodityData_ ? commodityData_->quote.get() : nullptr;
  if (!quote) return;
  const float r = quote->yesterBalancePrice;
  const float high = quote->highPrice;
  const float low = quote->lowPrice;
  maxPrice_ = std::max(high, r);
  if (maxPrice_ < 0.001) return;  // no trade and no reference
  minPrice_ = std::min(low, r);
  // The least half-range, which keeps a quiet day from being blown up to full height: with r = 100
  // it is 0.1, so a high of 100.05 and a low of 99.98 still give about 99.9 to 100.1.
  const float s = commodityProperty_ && commodityProperty_->getPrecision() == 3 ? 0.0055f : r / 1000.0f;
  if (high == 0 && low == 0) {  // no trade yet
    minPrice_ = 0;
    // The range 0 to 2r puts the reference in the middle: r = 50 gives 0 to 100.
    maxPrice_ = 2 * r;
    return;
  }
  float maxP = 0;
  float minP = 0;
  float up = 0;
  float down = 0;
  if (high - r >= s) {
    maxP = high;
    up = high - r;
  } else {
    maxP = r + s;
  }
  if (r - low >= s) {
    minP = low;
    down = r - low;
  } else {
    minP = r - s;
  }
  // The larger move is mirrored to the other side. With r = 100, high 103 and low 99, up is 3 and
  // down is 1, so the range becomes 97 to 103.
  if (up > down)
    minP = r - up;
  else if (up < down)
    maxP = r + down;
  maxPrice_ = maxP;
  minPrice_ = minP;
}

void Quotation_DrawMinLine::drawGridWithContextRef(platform::ui::Canvas& canvas, const QRectF& rc) {
  const auto colors = minline_text::colorsOf(store_.lock());
  const double x = rc.x();
  const double y = rc.y();
  const double w = rc.width();
  const double h = rc.height();
  const int f = fontHeight_;
  const double left = 9.0 * fontWidth_ - 1;
  const double right = std::trunc(canvas.measureText(QStringLiteral("10.00%"), font_).width() + 5);
  // Both heights leave room for text. With h = 300 and f = 12 the price area is 204 high and the
  // volume area 60; with one line above each of them, 12 points remain at the bottom for the time
  // labels.
  const double priceHeight = std::trunc(h * 7 / 10 - f / 2);
  const double volumeHeight = std::trunc(h * 3 / 10 - (5 * f) / 2);
  rcPrice_ = QRectF(x + left, y + f, w - right - left, priceHeight);
  rcVolume_ = QRectF(x + left, y + f + priceHeight + f, w - right - left, volumeHeight);
  const auto store = store_.lock();
  const bool quoteMode = store && store->curTradeModeID() == std::optional<std::string>("3");
  // The data box is 9 lines high in mode "3" and 15 otherwise, but never higher than the chart.
  rcLabel_ = QRectF(x + 1, y + f + 3, left, std::min<double>((quoteMode ? 9 : 15) * f, h));

  // Cleared first, so that a chart too low for rows does not keep the counts of an earlier size.
  // The two returns below also skip the label methods, which divide by these counts.
  priceRows_ = volumeRows_ = 0;
  if (f <= 0) return;
  std::int64_t rows = minLineWhole(priceHeight / f * 2 / 3);
  // An even number of rows puts a grid line at the exact middle, where the reference price lies. A
  // price height of 204 with 12-point text gives 11 and is raised to 12.
  if (rows % 2 != 0) ++rows;
  if (rows < 1) return;  // too low for one price row
  priceRows_ = rows;
  volumeRows_ = std::max<std::int64_t>(1, minLineWhole(volumeHeight / f * 2 / 3));

  // Level and upright lines on whole points: crisp without smoothing.
  canvas.saveState();
  canvas.setAntialias(false);
  canvas.setStrokeColor(colors->clGrid());
  canvas.setLineWidth(1);
  for (std::int64_t i = 0; i <= priceRows_; ++i) {
    const double lineY = rcPrice_.y() + static_cast<double>(i) * priceHeight / static_cast<double>(priceRows_);
    canvas.strokeLine(QPointF(rcPrice_.x(), lineY), QPointF(rcPrice_.x() + rcPrice_.width(), lineY));
  }
  for (std::int64_t i = 0; i <= volumeRows_; ++i) {
    const double lineY = rcVolume_.y() + static_cast<double>(i) * volumeHeight / static_cast<double>(volumeRows_);
    canvas.strokeLine(QPointF(rcVolume_.x(), lineY), QPointF(rcVolume_.x() + rcVolume_.width(), lineY));
  }

  if (!sections_.empty()) {
    // The sections can be known before the market record is, and then the total is still 0
    // although the axis needs it for every x.
    if (totalMinNum_ == 0 && marketDataVO_) {
      totalMinNum_ = Quotation_CommonTools::GetTotalMinute(sections_);
      minLineNum_ = minlineInterval_ > 0 ? totalMinNum_ * (60 / minlineInterval_) : 0;
    }
    drawTimeAxis(canvas, std::trunc(rcVolume_.y() + rcVolume_.height()));
  }
  if (commodityData_ && commodityData_->quote) {
    drawPriceLabels(canvas);
    drawVolumeLabels(canvas, rc);
  }
  canvas.restoreState();
}

// Candidates every 30 minutes over the trading minutes; solid lines at the
// section limits, dashed ones where there is room, labels that do not overlap.
void Quotation_DrawMinLine::drawTimeAxis(platform::ui::Canvas& canvas, double labelLine) {
  const auto colors = minline_text::colorsOf(store_.lock());
  const std::int64_t total = totalMinNum_;
  const std::int64_t xEnd = getXFromTimeIndex(total);
  // Apart from the leading 0, an entry is the count of trading minutes up to the end of a section.
  // Entry i is thus also where section i begins, which is how the loop below finds the time to
  // join on.
  std::vector<std::int64_t> limits{0};
  for (const Quotation_TradeSection& section : sections_)
    limits.push_back(Quotation_CommonTools::GetTimeIndexFromTime(section.endDate, section.endTime, sections_) + 1);
  const double firstLabelWidth = std::trunc(canvas.measureText(QStringLiteral("09:30"), font_).width());
  QString previousText = QStringLiteral("09:00");
  double previousX = 0;
  const auto sectionCount = static_cast<std::int64_t>(sections_.size());

  const auto strokeThroughAreas = [&](double lineX) {
    canvas.strokeLine(QPointF(lineX, rcPrice_.y()), QPointF(lineX, rcPrice_.y() + rcPrice_.height()));
    canvas.strokeLine(QPointF(lineX, rcVolume_.y()), QPointF(lineX, rcVolume_.y() + rcVolume_.height()));
  };
  // The first and last labels come from the sections themselves; those between are looked up from
  // the minute before t. At a break the two times are joined, as in "11:30/13:30", unless both
  // read the same.
  const auto drawLabel = [&](std::int64_t t, double labelX, const QString& next) {
    std::int32_t time = 0;
    if (t == 0)
      time = sections_.front().beginTime;
    else if (t == total)
      time = sections_.back().endTime;
    else
      time = Quotation_CommonTools::GetTimeFromTimeIndex(t - 1, sections_);
    QString text = QString::fromStdString(Quotation_CommonTools::GetTimeStrWithHHmm(time));
    if (!next.isEmpty() && next != text) text += QStringLiteral("/") + next;
    const double width = canvas.measureText(text, font_).width();
    // Labels are centred on their lines, so the distance between centres is compared with the new
    // label's width. Painting over the older one lets section limits win against the labels of
    // dashed lines.
    if (labelX - previousX < width) {
      // Too close to the previous label: it goes.
      const double previousWidth = canvas.measureText(previousText, font_).width();
      canvas.setFillColor(colors->clBackGround());
      canvas.fillRect(QRectF(previousX - previousWidth / 2, labelLine + 1, previousWidth, fontHeight_));
    }
    canvas.drawText(text, QPointF(labelX - width / 2, labelLine), font_, colors->clNumber());
    previousText = text;
    previousX = labelX;
  };

  canvas.setStrokeColor(colors->clGrid());
  canvas.setLineWidth(1);
  for (std::int64_t t = 0;;) {
    // Positions run from 0 to total - 1, so the line after t minutes stands at t - 1. The
    // outermost lines are then moved one point outward, onto the edges of the areas.
    double lineX = static_cast<double>(getXFromTimeIndex(t > 0 ? t - 1 : 0));
    const auto limit = std::find(limits.begin(), limits.end(), t);
    if (limit != limits.end()) {
      const auto i = static_cast<std::int64_t>(limit - limits.begin());
      if (t == 0)
        lineX -= 1;
      else if (t == total)
        lineX += 1;
      QString next;
      if (i > 0 && i < sectionCount)
        next = QString::fromStdString(
            Quotation_CommonTools::GetTimeStrWithHHmm(sections_[static_cast<std::size_t>(i)].beginTime));
      strokeThroughAreas(lineX);
      drawLabel(t, lineX, next);
    } else if (lineX - previousX > 1.2 * firstLabelWidth && static_cast<double>(xEnd) - lineX > firstLabelWidth) {
      // Reached only with more than 1.2 label widths to the last label drawn and more than one to
      // the right end. The dash is switched off again at once, since the limit lines share this
      // canvas state and must stay solid.
      canvas.setLineDash(2, {2, 2});
      strokeThroughAreas(lineX);
      canvas.setLineDash(0, {});
      if (lineX - previousX >= canvas.measureText(previousText, font_).width()) drawLabel(t, lineX, QString());
    }
    if (t >= total) break;
    t = std::min(t + 30, total);
    // A rest of under 10 minutes is joined to the final step, which avoids a line crowding the
    // right edge: with a total of 245, t goes from 210 straight to 245. The loop ends after the
    // line at total has been handled.
    if (t > 0 && total - t < 10) t = total;
  }
}

void Quotation_DrawMinLine::drawPriceLabels(platform::ui::Canvas& canvas) {
  const auto colors = minline_text::colorsOf(store_.lock());
  const Quotation_Quote& quote = *commodityData_->quote;
  // Kept in the member because the data box formats its prices with the same precision.
  if (commodityProperty_) precision_ = commodityProperty_->getPrecision();
  const std::int64_t rows = priceRows_;
  const float scale = std::pow(10.0f, static_cast<float>(precision_));
  // The span raised to whole ticks, then to a whole number of ticks per row.
  std::int64_t ticks = minLineWhole(static_cast<float>(maxPrice_ - minPrice_) * scale + 1.0f - 1.0f / scale);
  // Makes each row a whole number of ticks, so the labels are exact at the shown precision: 305
  // ticks over 12 rows become 312, which is 26 ticks or 0.26 a row at precision 2.
  if (ticks % rows != 0) ticks = (ticks / rows + 1) * rows;
  const float span = static_cast<float>(ticks) / scale;
  const float reference =
      quote.tradeTime == kMinLineOpeningTime && quote.curPrice > 0.01f ? quote.openPrice : quote.yesterBalancePrice;
  // Overwrites the limits from getMaxMinPrice with the rounded ones. The trace reads these, so it
  // has to be drawn afterwards to agree with the labels.
  maxPrice_ = reference + span / 2;
  minPrice_ = reference - span / 2;

  const double priceHeight = rcPrice_.height();
  const int half = fontHeight_ / 2;
  const double right = std::trunc(rcPrice_.x() + rcPrice_.width() + 2);
  for (std::int64_t i = 0; i <= rows; ++i) {
    const auto maxP = static_cast<float>(maxPrice_);
    const auto minP = static_cast<float>(minPrice_);
    const float price = maxP - static_cast<float>(i) * (maxP - minP) / static_cast<float>(rows);
    const double rowY = rcPrice_.y() + static_cast<double>(i) * priceHeight / static_cast<double>(rows);
    const QColor& color = minline_text::priceColor(*colors, price, reference);
    // Thickens the row at the reference with a second line one point lower. The match is an exact
    // float comparison, and a range without height is left out.
    if (price == reference && maxPrice_ > minPrice_) {
      canvas.setStrokeColor(colors->clGrid());
      canvas.strokeLine(QPointF(rcPrice_.x(), rowY + 1), QPointF(rcPrice_.x() + rcPrice_.width(), rowY + 1));
    }
    const double top = std::trunc(rowY - half);
    const QString text = minLineDecimals(price, precision_);
    const QFont fitted = minline_text::fittedFont(canvas, text, font_, rcPrice_.x() - 1);
    const double width = canvas.measureText(text, fitted).width();
    canvas.drawText(text, QPointF(std::trunc(rcPrice_.x() - width - 1), top), fitted, color);

    // The rate carries no sign; the colour tells rise from fall. A zero reference gives 0 instead
    // of a division by zero.
    const double rate = reference == 0 ? 0 : std::fabs(price - reference) * 100 / reference;
    canvas.drawText(minLineDecimals(rate, 2) + QStringLiteral("%"), QPointF(right, top), font_, color);
  }
}

void Quotation_DrawMinLine::drawVolumeLabels(platform::ui::Canvas& canvas, const QRectF& rc) {
  const auto colors = minline_text::colorsOf(store_.lock());
  const std::int64_t rows = volumeRows_;
  // Equal limits would leave no height to map to. With 500 on both sides and 3 rows they become
  // 502 and 499, so the labels step by 1: 502, 501, 500. If both are 0 they stay so, and
  // getYFromReserve returns the bottom line.
  if (maxReserveCount_ == minReserveCount_) {
    if (maxReserveCount_ >= 1) {
      maxReserveCount_ += rows - 1;
      minReserveCount_ -= 1;
    }
  } else {
    const std::int64_t d =
        std::max<std::int64_t>(1, minLineWhole(static_cast<double>(maxReserveCount_ - minReserveCount_) * 0.1));
    // A tenth of the span is added on either side to keep the line off the edges: 1000 to 1200
    // becomes 980 to 1220.
    maxReserveCount_ += d;
    minReserveCount_ -= d;
  }
  // At least one unit per row, so that the whole-number labels differ. With no volume and 3 rows
  // they read 3, 2, 1.
  maxVolume_ = std::max(maxVolume_, rows);

  const double volumeHeight = rcVolume_.height();
  const int half = fontHeight_ / 2;
  const double reserveX = std::trunc(rcVolume_.x() + rcVolume_.width() + 1);
  for (std::int64_t k = 0; k < rows; ++k) {
    const double top =
        std::trunc(rcVolume_.y() + static_cast<double>(k) * volumeHeight / static_cast<double>(rows) - half);
    // Multiplying before dividing keeps the rounding error below 1: a maximum of 1000 over 3 rows
    // gives 1000, 667 and 334. The bottom line gets no label.
    const std::int64_t volume = maxVolume_ - maxVolume_ * k / rows;
    const QString volumeText =
        QString::fromStdString(Quotation_CommonTools::numberShortDisplay(static_cast<float>(volume)));
    const double volumeWidth = std::trunc(canvas.measureText(volumeText, font_).width());
    canvas.drawText(volumeText, QPointF(std::trunc(rcVolume_.x() - volumeWidth), top), font_, colors->clVolume());

    const std::int64_t reserve = maxReserveCount_ - (maxReserveCount_ - minReserveCount_) * k / rows;
    const QString reserveText = QString::fromStdString(Quotation_CommonTools::numberShortDisplayForCurVol(reserve));
    const QFont fitted = minline_text::fittedFont(canvas, reserveText, font_, rc.x() + rc.width() - reserveX);
    canvas.drawText(reserveText, QPointF(reserveX, top), fitted, colors->clReserve());
  }
}

std::optional<Quotation_DrawMinLine::TraceInput> Quotation_DrawMinLine::traceInput() const {
  if (!commodityData_ || !commodityData_->quote || !commodityData_->minLineArray) return std::nullopt;
  const Quotation_Quote& quote = *commodityData_->quote;
  // A reference under 0.01 counts as missing, and without sections no point has a place on the
  // axis. Both the range pass and the trace pass depend on this one decision, so they always cover
  // the same points.
  if (quote.yesterBalancePrice < 0.01f || sections_.empty()) return std::nullopt;
  const auto& cached = commodityData_->minLineArray;
  const auto held = static_cast<std::int64_t>(cached->size());
  Quotation_MinLineData last;
  if (held > 0) {
    last = cached->back();
  } else {
    // Before the first point arrives the line runs at the reference price with the quote's open
    // interest.
    last.averPrice = last.curPrice = quote.yesterBalancePrice;
    last.reserveCount = quote.reserveCount;
  }
  // The line runs flat from the last point up to the market's clock.
  const std::int64_t now = Quotation_CommonTools::GetMinLineIndexFromDate(
      marketDataVO_ ? marketDataVO_->date : 0, marketDataVO_ ? marketDataVO_->time : 0, sections_, minlineInterval_);
  Quotation_MinLineData filler;
  filler.averPrice = last.averPrice;
  filler.curPrice = last.curPrice;
  filler.reserveCount = last.reserveCount;
  filler.totalAmount = last.totalAmount;
  filler.totalMoney = last.totalMoney;
  filler.tradeDate = marketDataVO_ ? marketDataVO_->date : 0;
  filler.time = marketDataVO_ ? marketDataVO_->time : 0;
  // The clock gives an index, hence the + 1 to make it a count: 40 points held and a clock at
  // index 59 give 60. Taking the larger keeps all received points when the clock lags behind them.
  return TraceInput{commodityData_->quote, Series(cached, filler, std::max(held, now + 1), quote.yesterBalancePrice)};
}

void Quotation_DrawMinLine::drawTraceWithContextRef(platform::ui::Canvas& canvas) {
  auto input = traceInput();
  if (!input) return;
  const Quotation_Quote& quote = *input->quote;
  // Kept beyond the pass, so the cursor and data box show exactly the points that were drawn. The
  // count is stored before the return for an empty series, which tells computerPosWithX that there
  // is nothing to select.
  series_ = std::move(input->series);
  curMinLineNum_ = series_.count();
  if (curMinLineNum_ == 0) return;

  const auto colors = minline_text::colorsOf(store_.lock());
  const double startPrice = quote.tradeTime == kMinLineOpeningTime ? quote.openPrice : quote.yesterBalancePrice;
  const auto startY = static_cast<double>(getYFromPrice(startPrice));
  const bool averaged = !minLineIsIndex(commodityProperty_.get());
  const double volumeBottom = rcVolume_.y() + rcVolume_.height() - 1;
  // A price beyond the day's low or high repeats the previous height below, so a stray value makes
  // a flat stretch instead of a spike out of the area.
  const auto outsideDay = [&](float price) { return price < quote.lowPrice || price > quote.highPrice; };

  // Segments by colour, each layer in one run: average and volume, then the
  // price, then the open interest.
  const auto n = static_cast<std::size_t>(curMinLineNum_);
  std::vector<QPointF> average;
  std::vector<QPointF> volumes;
  std::vector<QPointF> prices;
  std::vector<QPointF> reserves;
  if (averaged) average.reserve(2 * n);
  volumes.reserve(2 * n);
  prices.reserve(2 * n);
  reserves.reserve(2 * n);

  // The first segment starts at the left edge at the start price, so even a single point yields a
  // visible line.
  double previousX = std::trunc(rcPrice_.x());
  double previousPriceY = startY;
  double previousAverageY = startY;
  double previousReserveY = 0;
  std::int64_t previousTotal = 0;
  for (std::int64_t i = 0; i < curMinLineNum_; ++i) {
    const Quotation_MinLineData point = series_.at(i);
    const auto pointX = static_cast<double>(getXFromMinLineIndex(i));
    const double priceY =
        outsideDay(point.curPrice) ? previousPriceY : static_cast<double>(getYFromPrice(point.curPrice));
    const double averageY =
        outsideDay(point.averPrice) ? previousAverageY : static_cast<double>(getYFromPrice(point.averPrice));
    if (averaged) {
      average.emplace_back(previousX, previousAverageY);
      average.emplace_back(pointX, averageY);
    }
    // The same cumulative difference as in Series::volume, taken with a running total. A point
    // whose total has not grown gets no bar.
    const std::int64_t volume = point.totalAmount - previousTotal;
    previousTotal = point.totalAmount;
    if (volume >= 1) {
      const auto passed = static_cast<std::int64_t>(static_cast<float>(volume));
      volumes.emplace_back(pointX, volumeBottom);
      volumes.emplace_back(pointX, static_cast<double>(getYFromVolume(passed)));
    }
    const auto reserveY = static_cast<double>(getYFromReserve(point.reserveCount));
    prices.emplace_back(previousX, previousPriceY);
    prices.emplace_back(pointX, priceY);
    // previousReserveY is still 0 at the first point, so the open interest line starts between the
    // first two points and not at the top of the canvas. A segment also needs open interest at its
    // right end.
    if (previousReserveY >= 1 && point.reserveCount >= 1) {
      reserves.emplace_back(previousX, previousReserveY);
      reserves.emplace_back(pointX, reserveY);
    }
    previousX = pointX;
    previousPriceY = priceY;
    previousAverageY = averageY;
    previousReserveY = reserveY;
  }

  canvas.setLineWidth(1);
  canvas.setStrokeColor(colors->clVolume());
  canvas.strokeLineSegments(average);
  canvas.saveState();
  canvas.setAntialias(false);  // upright bars on whole points
  canvas.strokeLineSegments(volumes);
  canvas.restoreState();
  canvas.setStrokeColor(colors->clMinLine());
  canvas.strokeLineSegments(prices);
  canvas.setStrokeColor(colors->clReserve());
  canvas.strokeLineSegments(reserves);
}

// ---- coordinates ---------------------------------------------------------------------

namespace {

// x of index i on an axis of n positions across the price area; the left
// edge when the axis has one position or the area no inner width.
std::int64_t minLineXOf(std::int64_t i, std::int64_t n, const QRectF& area) {
  // Spreads n positions evenly, keeping one point free at each side. With the area at x = 50,
  // width 302 and n = 241, index 120 lands on 51 + 120 * 300 / 240 = 201. An index past the end is
  // held at the last position; a negative one is not held.
  if (n <= 0) return 0;
  const double first = area.x() + 1;
  if (n == 1 || area.width() <= 2) return minLineWhole(first);
  return minLineWhole(first +
                      static_cast<double>(std::min(i, n - 1)) * (area.width() - 2) / static_cast<double>(n - 1));
}

}  // namespace

std::int64_t Quotation_DrawMinLine::getXFromTimeIndex(std::int64_t index) const {
  // Counts in minutes, whereas getXFromMinLineIndex counts in points. Both spread over the same
  // width, so the time lines match the trace at any interval.
  return minLineXOf(index, totalMinNum_, rcPrice_);
}

std::int64_t Quotation_DrawMinLine::getXFromMinLineIndex(std::int64_t index) const {
  return minLineXOf(index, minLineNum_, rcPrice_);
}

std::int64_t Quotation_DrawMinLine::getMinLineIndexFromX(std::int64_t x) const {
  // The inverse of getXFromMinLineIndex, except that both truncate, so a round trip may come out
  // one index lower. The result is not limited to the axis; callers check the range.
  if (minLineNum_ == 0 || rcPrice_.width() <= 2) return 0;
  return minLineWhole(static_cast<double>(minLineNum_ - 1) * (static_cast<double>(x) - rcPrice_.x() - 1) /
                      (rcPrice_.width() - 2));
}

std::int64_t Quotation_DrawMinLine::getYFromPrice(double price) const {
  const double bottom = rcPrice_.y() + rcPrice_.height();
  // Without a price span there is nothing to divide by, so every price falls on the bottom line.
  // Otherwise y grows downward: with the bottom at 216, height 204 and a range of 97 to 103, a
  // price of 100 gives 216 - 102 = 114. Prices outside the range land outside the area.
  if (maxPrice_ == minPrice_) return minLineWhole(bottom - 1);
  return minLineWhole(bottom) - minLineWhole((price - minPrice_) * rcPrice_.height() / (maxPrice_ - minPrice_));
}

std::int64_t Quotation_DrawMinLine::getYFromVolume(std::int64_t volume) const {
  const std::int64_t bottom = minLineWhole(rcVolume_.y() + rcVolume_.height() - 1);
  // No volume yet means a bar of no height. Otherwise the largest volume takes the height less one
  // point: with the bottom at 287, height 60 and a maximum of 1000, a volume of 500 gives 287 - 29
  // = 258.
  if (maxVolume_ <= 0) return bottom;
  return bottom -
         minLineWhole(static_cast<double>(volume) * (rcVolume_.height() - 1) / static_cast<double>(maxVolume_));
}

std::int64_t Quotation_DrawMinLine::getYFromReserve(std::int64_t reserve) const {
  const std::int64_t bottom = minLineWhole(rcVolume_.y() + rcVolume_.height() - 1);
  // Zero stands for no open interest and is put on the bottom line, though it may lie well below
  // minReserveCount_. Equal limits are caught here too, as the division below needs a span.
  if (reserve == 0 || maxReserveCount_ <= 0 || maxReserveCount_ == minReserveCount_) return bottom;
  return bottom - minLineWhole(static_cast<double>(reserve - minReserveCount_) * (rcVolume_.height() - 1) /
                               static_cast<double>(maxReserveCount_ - minReserveCount_));
}

// ---- the cursor ----------------------------------------------------------------------

void Quotation_DrawMinLine::paintOther(platform::ui::Canvas& canvas) {
  // Relies on the rectangles, ranges and series_ from the last full paint, so the chart has to be
  // painted before the overlay.
  if (curXPos_ < 0) return;
  drawCursorWithContextRef(canvas);
  drawLabelWithContextRef(canvas);
}

void Quotation_DrawMinLine::drawCursorWithContextRef(platform::ui::Canvas& canvas) {
  const auto colors = minline_text::colorsOf(store_.lock());
  canvas.saveState();
  canvas.setStrokeColor(colors->clCursor());
  canvas.setLineWidth(1);
  // Difference keeps the lines visible on any background.
  canvas.setBlendMode(platform::ui::BlendMode::Difference);
  canvas.setAntialias(false);
  // Checked against the current axis, since a new interval can change minLineNum_ after the cursor
  // was placed.
  if (curXPos_ >= 0 && curXPos_ < minLineNum_) {
    const auto lineX = static_cast<double>(getXFromMinLineIndex(curXPos_));
    canvas.strokeLine(QPointF(lineX, rcPrice_.y() + 1), QPointF(lineX, rcVolume_.y() + rcVolume_.height()));
  }
  if (curYPos_ >= 0) {
    const auto lineY = static_cast<double>(curYPos_);
    canvas.strokeLine(QPointF(rcPrice_.x() + 1, lineY), QPointF(rcPrice_.x() + rcPrice_.width() - 1, lineY));
  }
  // Also ends the Difference blending; the data box drawn next needs normal colours.
  canvas.restoreState();
}

void Quotation_DrawMinLine::drawLabelWithContextRef(platform::ui::Canvas& canvas) {
  if (curXPos_ < 0 || curXPos_ >= minLineNum_ || !commodityData_ || !commodityData_->minLineArray) return;
  const auto started = platform::Clock::defaultClock()->now();
  const auto store = store_.lock();
  const auto colors = minline_text::colorsOf(store);

  canvas.setFillColor(colors->clBackGround());
  canvas.fillRect(rcLabel_);
  canvas.setStrokeColor(colors->clNumber());
  canvas.setLineWidth(1);
  canvas.strokeRect(rcLabel_);

  const double f = fontHeight_;
  const double top = std::trunc(rcLabel_.y() + 1);
  const double captionX = std::trunc(rcLabel_.x() + 1);
  const double boxRight = rcLabel_.x() + rcLabel_.width();
  // caption and value place text by line number: even lines hold captions at the left, odd lines
  // the values at the right. A new pair therefore takes the next two numbers.
  const auto caption = [&](const char* key, int line) {
    canvas.drawText(minline_text::localized(key), QPointF(captionX, top + line * f), font_, colors->clItem());
  };
  const auto value = [&](const QString& text, int line, const QColor& color, bool fit) {
    const QFont used = fit ? minline_text::fittedFont(canvas, text, font_, rcLabel_.width() - 1) : font_;
    const double width = std::trunc(canvas.measureText(text, used).width());
    canvas.drawText(text, QPointF(std::trunc(boxRight - width - 1), top + line * f), used, color);
  };

  const std::int32_t interval = minlineInterval_;
  QString time = QString::fromStdString(Quotation_CommonTools::GetTimeStrWithHHmmss(
      Quotation_CommonTools::GetTimeFromMinLineIndex(curXPos_, sections_, interval)));
  // With one point a minute the seconds say nothing, so only the first five characters, as in
  // "09:30", are kept.
  if (interval == 60) time = time.left(5);
  caption("Time", 0);
  value(time, 1, colors->clEqual(), false);
  caption("Price", 2);

  // To the right of the last drawn point just the time and the bare price caption appear.
  if (curXPos_ < series_.count()) {
    const Quotation_MinLineData point = series_.at(curXPos_);
    const float reference = commodityData_->quote ? commodityData_->quote->yesterBalancePrice : 0.0f;
    const QColor& priceColor = minline_text::priceColor(*colors, point.curPrice, reference);
    value(minLineDecimals(point.curPrice, precision_), 3, priceColor, true);
    caption("ChangeValue", 4);
    value(minLineDecimals(point.curPrice - reference, precision_), 5, priceColor, false);
    caption("UpRate", 6);
    QString rate = QStringLiteral("--");  // no reference to compare with
    // Tested before the reference is used as a divisor, so equal prices read 0.00% even when both
    // are 0. A price without a reference keeps the dashes.
    if (point.curPrice == reference)
      rate = QStringLiteral("0.00%");
    else if (reference != 0)
      rate = minLineDecimals((point.curPrice - reference) / reference * 100, 2) + QStringLiteral("%");
    value(rate, 7, priceColor, false);

    const auto market = marketDataVO_;
    if (market && market->marketType != 3) {
      caption("Balance", 8);
      value(minLineDecimals(point.averPrice, precision_), 9,
            minline_text::priceColor(*colors, point.averPrice, reference), false);
      caption("Volume", 10);
      value(QString::fromStdString(
                Quotation_CommonTools::numberShortDisplay(static_cast<float>(series_.volume(curXPos_)))),
            11, colors->clVolume(), false);
      const bool issueMode = store && store->curTradeModeID() == std::optional<std::string>("1");
      // Only the caption depends on the trade mode; the value below is the point's reserveCount
      // either way.
      caption(issueMode ? "Storage" : "Order", 12);
      value(QString::fromStdString(Quotation_CommonTools::numberShortDisplay(static_cast<float>(point.reserveCount))),
            13, colors->clReserve(), true);
    }
  }

  const double seconds = minLineSeconds(started);
  if (seconds > kSlowPassSeconds) VLOG_WARN("DrawLabel costTIme=%f", seconds);
}

void Quotation_DrawMinLine::hideCursor() {
  // Only clears the state. Unlike the touch handlers it does not call needPaint_, so the caller
  // has to bring about the repaint.
  if (curXPos_ == -1) return;
  curXPos_ = curYPos_ = -1;
}

void Quotation_DrawMinLine::computerPosWithX(std::int64_t x, std::int64_t y) {
  const auto py = static_cast<double>(y);
  // The gap between the price and volume areas counts as inside. A touch above or below leaves the
  // cursor as it was.
  if (py < rcPrice_.y() || py > rcVolume_.y() + rcVolume_.height()) return;
  std::int64_t i = getMinLineIndexFromX(x);
  if (i < 0 || i >= minLineNum_) return;
  // A visible cursor stays put when dragged past the last point, while a new one snaps back to it:
  // with 60 points drawn, a tap at index 100 selects 59. With no points drawn the index becomes -1
  // and the cursor stays hidden.
  if (i >= curMinLineNum_) {  // right of the last point
    if (curXPos_ >= 0) return;
    i = curMinLineNum_ - 1;
    if (i < 0) {
      curXPos_ = curYPos_ = -1;
      return;
    }
  }
  // The level line follows the price of the selected point, not the finger. -1 leaves it out.
  curYPos_ = i < series_.count() ? getYFromPrice(series_.at(i).curPrice) : -1;
  curXPos_ = i;
}

bool Quotation_DrawMinLine::onSingleTapUp(QPointF point) {
  // A tap hides a visible cursor and otherwise acts as a long press, so both gestures place it by
  // the same rules.
  if (curXPos_ < 0) return onLongPress(point);
  curXPos_ = curYPos_ = -1;
  if (needPaint_) needPaint_();
  return false;
}

bool Quotation_DrawMinLine::onLongPress(QPointF point) {
  // A long press never moves a cursor that is already shown; only a pan does.
  if (curXPos_ >= 0) return false;
  computerPosWithX(minLineWhole(point.x()), minLineWhole(point.y()));
  if (needPaint_) needPaint_();
  return false;
}

bool Quotation_DrawMinLine::onPanVelocity(QPointF curPoint) {
  // Works without a cursor too, in which case the pan places one. The repaint is requested even
  // when the position was rejected.
  computerPosWithX(minLineWhole(curPoint.x()), minLineWhole(curPoint.y()));
  if (needPaint_) needPaint_();
  return false;
}
