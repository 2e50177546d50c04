/*
 * Turns the cached bars of one commodity into the K-line picture: three painters stacked over one
 * shared window of bars, with a time axis below them. A paint runs in a fixed order: read the
 * store, rebuild the bar list if a source changed, apply a waiting history step, fit the window,
 * then draw, since each stage uses what the one before it left. The painters share `pos_`, so a
 * move of the window reaches them all. The change methods write the user's choice to the host and
 * the settings, and prepare the state for the next paint.
 */
#include "QV_Quotation/Page/Quotation_DrawKLine.h"

#include <QFontMetricsF>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"
#include "platform/ui/Canvas.h"

namespace kline_cycles = Quotation_KLineCycles;

namespace {

// Design size of the K-line area's text.
constexpr double kKLineFontDesignSize = 8;

// The text key of a cycle's name; empty outside 1 to 7.
const char* kLineCycleKey(std::uint64_t cycle) {
  // Ordered by cycle number, so cycle n reads entry n − 1: cycle 4 gives "MinLine5". A reordering
  // would name the wrong cycle.
  static constexpr const char* kKeys[] = {"DayLine",  "WeekLine",  "MonthLine", "MinLine5",
                                          "MinLine15", "MinLine30", "MinLine60"};
  return cycle >= 1 && cycle <= 7 ? kKeys[cycle - 1] : "";
}

// Cuts toward zero, so 12.7 becomes 12 and -2.7 becomes -2. Infinity and NaN become 0, which keeps
// later casts to integers and coordinates defined.
double kLineTrunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

}  // namespace

// ---- layout, axis and texts (pure) --------------------------------------------

Quotation_DrawKLine::Areas Quotation_DrawKLine::layoutOf(const QRectF& r, double fontWidth, double fontHeight,
                                                         bool quoteTradeMode) {
  // With a 320 × 210 rectangle at the origin, font width 5 and font height 10, the plot starts at
  // x 50 and is 268 wide. Of the 200 points above the axis strip, price takes 0 to 100, volume 100
  // to 150 and the indicator 150 to 200. A rectangle narrower than the strip gives a negative
  // width, which the paint tests for.
  Areas areas;
  const double left = r.x() + 10 * fontWidth;
  const double width = r.width() - 2 - 10 * fontWidth;
  const double h = r.height() - fontHeight;
  areas.panels[0] = QRectF(left, r.y(), width, h * 0.5);
  areas.panels[1] = QRectF(left, r.y() + h * 0.5, width, h * 0.25);
  areas.panels[2] = QRectF(left, r.y() + h * 0.5 + h * 0.25, width, h * 0.25);
  areas.grid = QRectF(left, r.y(), width, h);
  // Room for 25 text lines and 2 points of border. The quote trade mode keeps five eighths of it:
  // at font height 10, 252 becomes 157.5.
  double labelHeight = 25 * fontHeight + 2;
  if (quoteTradeMode) labelHeight *= 5 * 0.125;
  areas.label = QRectF(r.x() + 1, r.y() + fontHeight, 10 * fontWidth - 1, labelHeight);
  return areas;
}

std::vector<Quotation_DrawKLine::TimeLabel> Quotation_DrawKLine::timeAxis(double x2, double w2, std::int64_t begin,
                                                                          std::int64_t end, double ratio,
                                                                          double sampleWidth) {
  std::vector<TimeLabel> labels;
  // Written as a negation so that a NaN ratio is refused along with zero and negative ones, before
  // the division below.
  if (end < begin || !(ratio > 0)) return labels;
  // Bars between two labels, leaving at least one and a half label widths from tick to tick.
  // Labels 60 wide at 10 points per bar give 9 + 1 = 10 bars. The cap keeps the cast within range
  // when the bars are very narrow, and the added 1 keeps the step from being zero.
  const auto step = static_cast<std::int64_t>(std::min(kLineTrunc(sampleWidth * 1.5 / ratio), 1e9)) + 1;
  const std::int64_t n = (end - begin) / step;
  const double first = kLineTrunc(x2 + ratio * 0.5);
  // The first text starts at its tick instead of being centred, so it does not reach left of the
  // plot.
  labels.push_back({begin, first, first});
  // Stops before i = n because the last label belongs to the window's final bar. For bars 0 to 35
  // and a step of 10, n is 3: the loop adds 10 and 20, and 35 follows below, where a label at 30
  // would crowd it.
  for (std::int64_t i = 1; i < n; ++i) {
    const std::int64_t k = i * step;
    const double x = kLineTrunc(x2 + static_cast<double>(k) * ratio + ratio * 0.5);
    labels.push_back({begin + k, x, kLineTrunc(x - sampleWidth * 0.5)});
  }
  // With n = 0 the window is shorter than one step and the first label stands alone.
  if (n >= 1) {
    const double x = kLineTrunc(x2 + kLineTrunc(static_cast<double>(end - begin + 1) * ratio - ratio * 0.5));
    // With three or more labels the last text ends at its tick. With just two it starts there,
    // unless it would then pass the right edge of the area.
    const bool endsAtCentre = n > 1 || x + sampleWidth > x2 + w2;
    labels.push_back({end, x, endsAtCentre ? kLineTrunc(x - sampleWidth) : x});
  }
  return labels;
}

QString Quotation_DrawKLine::TimeToString(std::uint64_t cycle, std::int64_t date) {
  const QString s = QString::number(date);
  if (cycle == kline_cycles::kDay || cycle == kline_cycles::kWeek) {
    if (s.size() > 7) return QStringLiteral("%1-%2-%3").arg(s.mid(0, 4), s.mid(4, 2), s.mid(6, 2));
    return s;
  }
  if (cycle == kline_cycles::kMonth) {
    if (s.size() > 5) return QStringLiteral("%1-%2").arg(s.mid(0, 4), s.mid(4, 2));
    return s;
  }
  // Minute dates carry twelve digits, year first: 200410300940 becomes "10-30 09:40", with the
  // year left out. A shorter number is shown unchanged because the cuts would come out empty.
  if (s.size() > 11) return QStringLiteral("%1-%2 %3:%4").arg(s.mid(4, 2), s.mid(6, 2), s.mid(8, 2), s.mid(10, 2));
  return s;
}

std::vector<QString> Quotation_DrawKLine::labelDateLines(std::uint64_t cycle, std::int64_t date) {
  const QString full = QString::number(date);
  QString shown = full;
  const bool dayCycle = cycle >= kline_cycles::kDay && cycle <= kline_cycles::kMonth;
  if (cycle == kline_cycles::kMonth && full.size() >= 6) shown = full.left(6);
  if (!dayCycle && full.size() >= 8) shown = full.left(8);
  std::vector<QString> lines{shown};
  // 200410300940 gives the two lines "20041030" and "09:40". The minutes are whatever follows the
  // tenth digit, so at least eleven digits are needed.
  if (cycle >= kline_cycles::kMin5 && cycle <= kline_cycles::kMin60 && full.size() > 10)
    lines.push_back(QStringLiteral("%1:%2").arg(full.mid(8, 2), full.mid(10)));
  return lines;
}

std::vector<Quotation_DrawKLine::LabelRow> Quotation_DrawKLine::labelRows(const Quotation_IndicatorBase::Bars& bars,
                                                                          std::size_t index,
                                                                          const LabelContext& context,
                                                                          const Quotation_RHColor& colors) {
  std::vector<LabelRow> rows;
  // An index past the end, or an empty list, yields no rows, so the caller may pass a cursor
  // position without testing it first.
  if (index >= bars.size()) return rows;
  const Quotation_KLineData& bar = bars[index];
  const Quotation_KLineData* previous = index > 0 ? &bars[index - 1] : nullptr;
  // Prices are coloured against the previous bar's balance price, while the change and its rate
  // are measured from the previous close. The oldest bar has no predecessor and uses its own open
  // price for both.
  const double balanceBase = previous ? previous->balancePrice : bar.openPrice;  // G
  const double closeBase = previous ? previous->closePrice : bar.openPrice;      // P
  const auto price = [&](double value) {
    return QString::fromStdString(Quotation_CommonTools::StringWithDouble(value, context.precision));
  };
  const auto caption = [](const char* key) { return Quotation_ChartText::localized(key); };
  const auto priceRow = [&](const char* key, double value, double base) {
    rows.push_back({caption(key), price(value), Quotation_ChartText::priceColor(colors, value, base)});
  };

  priceRow("OpenPrice", bar.openPrice, balanceBase);
  priceRow("HighPrice", bar.highPrice, balanceBase);
  priceRow("LowPrice", bar.lowPrice, balanceBase);
  priceRow("ClosePrice", bar.closePrice, balanceBase);

  const double close = bar.closePrice;
  const QColor& changeColor = Quotation_ChartText::priceColor(colors, close, closeBase);
  const bool unchanged = close == closeBase;
  rows.push_back({caption("UpValue"), unchanged ? price(0) : price(close - closeBase), changeColor});
  QString rate;
  if (closeBase == 0) {
    rate = QStringLiteral("--");  // no change rate over a zero base
  } else {
    // A close of 51 after 50 gives (51 − 50) / 50 × 100 = 2 percent. The zero base was handled
    // above, so the division is defined.
    const double percent = unchanged ? 0.0 : (close - closeBase) / closeBase * 100;
    rate = QString::fromStdString(Quotation_CommonTools::StringWithDouble(percent, 2)) + QLatin1Char('%');
  }
  rows.push_back({caption("UpRate"), rate, changeColor});

  const bool isIndex = context.status == 2 || context.status == 3;
  // Needs a known market type: an empty one is tested first, since reading its value would be
  // undefined.
  if (!isIndex && context.marketType && *context.marketType != 3)
    priceRow("Balance", bar.balancePrice, balanceBase);
  // An empty optional equals no number, so an unknown market gets no turnover row.
  if (context.marketType == 2u) {
    // A reserve count below 1 would make the division below meaningless or undefined, so the row
    // shows a plain 0%. Otherwise 500 traded over a reserve of 20000 shows 2.5 percent.
    if (bar.reserveCount < 1 || bar.totalAmount < 1) {
      rows.push_back({caption("ChangeRate"), QStringLiteral("0%"), colors.clEqual()});
    } else {
      const double turnover = static_cast<double>(bar.totalAmount) / static_cast<double>(bar.reserveCount) * 100;
      rows.push_back({caption("ChangeRate"),
                      QString::fromStdString(Quotation_CommonTools::StringWithDouble(turnover, 2)) + QLatin1Char('%'),
                      colors.clVolume()});
    }
  }
  // Here an unknown market does pass, since an empty optional differs from 3, so it still lists
  // volume, money and the reserve count. The `true` in these rows lets them be dropped when the
  // box is too short.
  if (context.marketType != 3u) {
    const auto shortNumber = [](double value) {
      return QString::fromStdString(Quotation_CommonTools::numberShortDisplay(static_cast<float>(value)));
    };
    rows.push_back({caption("Volume"), shortNumber(static_cast<double>(bar.totalAmount)), colors.clVolume(), true});
    rows.push_back({caption("TotalMoney"), shortNumber(bar.totalMoney), colors.clVolume(), true});
    rows.push_back({caption(context.storageLabel ? "Storage" : "Order"),
                    shortNumber(static_cast<double>(bar.reserveCount)), colors.clReserve(), true});
  }
  return rows;
}

// ---- the painter -------------------------------------------------------------------

Quotation_DrawKLine::Quotation_DrawKLine(const Quotation_CommodityInfo& commodity, Quotation_KLineHost* host)
    : host_(host), store_(Quotation_MemoryData::current()), commodityInfo_(commodity) {
  // Runs after the member initializers because it reads the host, the store and the commodity set
  // there.
  initData();
  initFont();
}

Quotation_DrawKLine::~Quotation_DrawKLine() = default;

// The other methods test `host_` before use, so after this the choices return false, no history is
// asked for and the cycle reads as day.
void Quotation_DrawKLine::dispose() { host_ = nullptr; }

// Creates the shared window first, then looks up the precision, then builds the painters, because
// their constructors take both. The order in `indicators_` is the order of the panels: price,
// volume, lower indicator.
void Quotation_DrawKLine::initData() {
  pos_ = std::make_shared<Quotation_IndicatorPos>();
  pos_->setVirtualRatio(kStartZoom);
  curXPos_ = -1;
  if (const auto store = store_.lock()) {
    marketData_ = store->caches().marketData(commodityInfo_.marketID.value_or(""));
    commodityProperty_ = store->caches().commodityProperty(commodityInfo_);
    if (commodityProperty_) precision_ = commodityProperty_->getPrecision();
  }
  // Without a host the price chart falls back to candles.
  const std::uint64_t type = host_ ? host_->kLineType() : Quotation_KLine::kCandles;
  indicators_.clear();
  indicators_.push_back(std::make_unique<Quotation_MA>(pos_, type, precision_));
  indicators_.push_back(std::make_unique<Quotation_VOL>(pos_, 0));
  createIndicator();
  // The lower area always has a painter: an unusable choice shows ORDER.
  if (indicators_.size() < 3)
    indicators_.push_back(
        Quotation_IndicatorTable::createIndicator(Quotation_IndicatorTable::kDefaultIndex, pos_, precision_));
}

void Quotation_DrawKLine::initFont() {
  // The strip for the value axes and the data window are sized from these metrics, so a changed
  // font takes effect in the layout at the next paint. Both sizes are cut to whole points.
  font_ = Quotation_ChartText::scaledFont(kKLineFontDesignSize);
  const QFontMetricsF metrics(font_);
  fontHeight_ = static_cast<int>(metrics.height());
  fontWidth_ = static_cast<int>(metrics.horizontalAdvance(QLatin1Char('a')));
}

void Quotation_DrawKLine::createIndicator() {
  if (!host_) return;
  // The choice is unsigned and the table takes a signed index. Limiting it to the table's count
  // first keeps a huge stored value from turning negative in the cast.
  auto painter = Quotation_IndicatorTable::createIndicator(static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                               host_->kLineIndicator(), Quotation_IndicatorTable::kCount)),
                                                           pos_, precision_);
  // Returning here leaves the present lower painter in place, so an unusable choice does not empty
  // the third panel.
  if (!painter) return;
  // A replaced painter must be given the current bars itself: the next paint hands out a list only
  // after a rebuild, and a new indicator does not cause one.
  if (kData_) painter->setData(kData_);
  if (indicators_.size() > 2) indicators_[2] = std::move(painter);
  else indicators_.push_back(std::move(painter));
}

std::uint64_t Quotation_DrawKLine::cycle() const { return host_ ? host_->kLineCycle() : kline_cycles::kDay; }

std::int16_t Quotation_DrawKLine::historyFileNo() const {
  if (!commodityData_) return 0;
  const std::uint64_t c = cycle();
  // Zero means there is no older file to ask for, so the month cycle makes no history request from
  // here. Week shares the day file and the minute cycles share the 5-minute one.
  if (c == kline_cycles::kMonth) return 0;
  return c == kline_cycles::kDay || c == kline_cycles::kWeek ? commodityData_->preDayKLineFileNo
                                                 : commodityData_->preMin5KLineFileNo;
}

void Quotation_DrawKLine::paintWithContextRef(platform::ui::Canvas& canvas, const QRectF& r) {
  const auto store = store_.lock();
  // Looked up again at each paint, so that makeCycleData can compare the present records with
  // those of its last build.
  commodityData_ = store ? store->getCommodityDataWithCommodityInfo(commodityInfo_) : nullptr;
  if (store) {
    // The property is looked up until it is found and then kept, along with its precision.
    if (!commodityProperty_) {
      commodityProperty_ = store->caches().commodityProperty(commodityInfo_);
      if (commodityProperty_) precision_ = commodityProperty_->getPrecision();
    }
    marketData_ = store->caches().marketData(commodityInfo_.marketID.value_or(""));
  }
  rcKLine_ = r;
  makeCycleData();

  // A step toward older bars taken once the history it asked for has come.
  if (historyMoveNum_ > 0 && kData_ && kData_->size() > historyMoveBase_) {
    const auto n = static_cast<std::int64_t>(kData_->size());
    // Bars older than the window, since `endPos` counts back from the newest bar. With 300 bars,
    // an end position of 40 and 60 on screen, 200 remain, and the step is limited to that so the
    // window does not pass the oldest bar.
    const std::int64_t begin = std::max<std::int64_t>(0, n - pos_->endPos() - pos_->screenCount());
    pos_->setEndPos(pos_->endPos() + std::min(historyMoveNum_, begin));
    historyMoveNum_ = 0;
  }

  // Must follow the rebuild and the history step, since it fits the window to the new bar count
  // and end position. The drawing below relies on the areas and the window it sets.
  getScreen(canvas, r);
  askHistoryWhenShort();
  drawCycle(canvas);
  // The strip for the value axes is wider than the view, so there is no plot to draw the axis and
  // the painters into.
  if (areas_.panels[0].width() < 0) return;
  drawTimeCoordinate(canvas);
  for (std::size_t i = 0; i < indicators_.size() && i < areas_.panels.size(); ++i)
    indicators_[i]->Paint(canvas, areas_.panels[i]);
}

void Quotation_DrawKLine::makeCycleData() {
  if (!commodityData_) return;  // no cache entry: the last list stays
  const std::uint64_t c = cycle();
  const Quotation_CommodityData& data = *commodityData_;
  // Week is made from the day bars and the longer minute cycles from the 5-minute bars; month has
  // a stored list of its own.
  const auto& source = c == kline_cycles::kDay || c == kline_cycles::kWeek ? data.dayKLine
                       : c == kline_cycles::kMonth                   ? data.monthKLine
                                                               : data.min5KLine;
  const Sources sources{source.get(), data.quote.get(), marketData_.get(), commodityProperty_.get(), c};
  // Compares addresses and the cycle, not contents: a source counts as changed when the cache
  // supplies another object. A repaint with the same sources ends here and keeps the list.
  if (builtFrom_ == sources) return;

  const auto started = std::chrono::steady_clock::now();
  static const kline_cycles::Bars kNoCycleBars;
  const kline_cycles::Bars& stored = source ? *source : kNoCycleBars;
  const Quotation_Quote* quote = data.quote.get();
  const float unit = commodityProperty_ ? commodityProperty_->unit : 1.0f;
  static const kline_cycles::Sections kNoCycleSections;
  const kline_cycles::Sections& marketSections = marketData_ ? marketData_->tradeSectionArray : kNoCycleSections;
  kline_cycles::Bars bars;
  // Zero for the 5-minute cycle, which needs no regrouping, and for day, week and month.
  const std::int64_t minutes = c == kline_cycles::kMin15 ? 15 : c == kline_cycles::kMin30 ? 30 : c == kline_cycles::kMin60 ? 60 : 0;
  if (c == kline_cycles::kDay || c == kline_cycles::kWeek) {
    // The quote is merged into the day bars before they are grouped, so the current week includes
    // today.
    bars = kline_cycles::makeTodayDayLine(stored, quote, marketSections);
    if (c == kline_cycles::kWeek) bars = kline_cycles::makeWeek(bars, unit);
  } else if (c == kline_cycles::kMonth) {
    bars = kline_cycles::makeMonthLine(stored, quote, unit);
  } else {
    const kline_cycles::Sections sections = Quotation_CommonTools::GetTimeRange(marketSections, commodityProperty_.get());
    // Merging today's quote needs the market's date and clock; without market data the stored bars
    // are used alone.
    bars = marketData_ ? kline_cycles::makeToday5MinLine(stored, quote, marketData_->date, marketData_->time, sections)
                       : stored;
    if (minutes > 0) bars = kline_cycles::makeMinCycle(bars, minutes, sections, unit);
  }
  // The painters compute only from the first bar that changed; a quote
  // changes the last bar or adds one, so they compute that bar alone.
  auto built = std::make_shared<const kline_cycles::Bars>(std::move(bars));
  // Must compare before `kData_` is replaced below. If a quote altered just the last of 500 bars,
  // this is 499.
  const std::size_t unchanged = kData_ ? Quotation_IndicatorBase::sameLeadingBars(*kData_, *built) : 0;
  kData_ = std::move(built);
  builtFrom_ = sources;
  ++buildCount_;
  for (auto& painter : indicators_) painter->updateData(kData_, unchanged);

  // The time covers the painters' update as well as the build. The cast drops fractions, so 1.9
  // seconds counts as 1 and anything under a second is not logged.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  if (minutes > 0 && seconds.count() >= 1)
    VLOG_WARN("makeMinCycle=%lld costTime=%lld m_kData.length=%zu", static_cast<long long>(minutes),
              static_cast<long long>(seconds.count()), kData_->size());
}

void Quotation_DrawKLine::getScreen(platform::ui::Canvas& canvas, const QRectF& r) {
  const auto store = store_.lock();
  // An unset trade mode does not equal "3", so it gets the full-height data window.
  const bool quoteTradeMode = store && store->curTradeModeID() == std::optional<std::string>("3");
  areas_ = layoutOf(r, fontWidth_, fontHeight_, quoteTradeMode);

  const auto colors = Quotation_ChartText::colorsOf(store);
  canvas.setStrokeColor(colors->clGrid());
  canvas.setLineWidth(1);
  canvas.strokeRect(areas_.grid);
  for (const QRectF& area : {areas_.panels[1], areas_.panels[2]})
    canvas.strokeLine(area.topLeft(), QPointF(area.x() + area.width(), area.y()));

  // The cursor stays on its bar while the window moves (or goes to the bar a
  // one-bar move named).
  std::optional<std::int64_t> cursorBar = pendingCursorBar_;
  // Turned into a bar index before the window is refitted, because `curXPos_` counts from the
  // window's first bar. With begin 100 and position 20 the cursor is on bar 120; if begin becomes
  // 95, the position becomes 25. A bar that has left the window sets -1, which hides the cursor.
  if (!cursorBar && curXPos_ >= 0) cursorBar = pos_->begin() + curXPos_;
  // A named bar applies to one paint; kept longer, it would pull the cursor back at each later
  // one.
  pendingCursorBar_.reset();
  const std::int64_t count = kData_ ? static_cast<std::int64_t>(kData_->size()) : 0;
  pos_->getScreen(kLineTrunc(areas_.panels[0].width()), count);
  if (cursorBar)
    curXPos_ = *cursorBar >= pos_->begin() && *cursorBar <= pos_->end() ? *cursorBar - pos_->begin() : -1;
}

void Quotation_DrawKLine::askHistoryWhenShort() {
  if (!host_) return;
  const std::int16_t fileNo = historyFileNo();
  const std::int64_t count = kData_ ? static_cast<std::int64_t>(kData_->size()) : 0;
  // Stops when there is no older file, when the bars already fill the window, or when this file
  // was already asked for. Without the last test, each repaint would ask again until the bars
  // arrive.
  if (fileNo < 1 || count >= pos_->screenCount() || askedHistoryFileNo_ == fileNo) return;
  // The number is remembered only when the host did ask, so a refused request is tried again at
  // the next paint. A different file number later allows another request.
  if (host_->askHistoryKLine()) askedHistoryFileNo_ = fileNo;
}

void Quotation_DrawKLine::drawCycle(platform::ui::Canvas& canvas) {
  const QString name = Quotation_ChartText::localized(kLineCycleKey(cycle()));
  if (name.isEmpty()) return;
  const auto colors = Quotation_ChartText::colorsOf(store_.lock());
  const QRectF& price = areas_.panels[0];
  const double width = canvas.measureText(name, font_).width();
  // Right-aligned in the value strip, ending 1 point before the plot: with the plot at x 50 and a
  // name 24 wide, it starts at 25.
  canvas.drawText(name, QPointF(kLineTrunc(price.x() - width - 1), kLineTrunc(price.y())), font_, colors->clItem());
}

void Quotation_DrawKLine::drawTimeCoordinate(platform::ui::Canvas& canvas) {
  if (!kData_ || kData_->empty()) return;
  const std::uint64_t c = cycle();
  // A sample in the form of the cycle's labels, measured so that the spacing suits the text
  // TimeToString will produce.
  const QString sample = c == kline_cycles::kDay || c == kline_cycles::kWeek ? QStringLiteral("2004-10-10")
                         : c == kline_cycles::kMonth                   ? QStringLiteral("2004-10")
                                                                 : QStringLiteral("10-30 09:40");
  const double sampleWidth = canvas.measureText(sample, font_).width();
  const QRectF& area = areas_.panels[2];
  const double bottom = area.y() + area.height();
  const auto colors = Quotation_ChartText::colorsOf(store_.lock());
  canvas.setStrokeColor(colors->clGrid());
  canvas.setLineWidth(1);
  const auto labels = timeAxis(area.x(), area.width(), pos_->begin(), pos_->end(), pos_->ratio(), sampleWidth);
  for (const TimeLabel& label : labels) {
    // The window and the list are separate state, so a label outside the list is skipped instead
    // of read out of bounds.
    if (label.bar < 0 || label.bar >= static_cast<std::int64_t>(kData_->size())) continue;
    canvas.strokeLine(QPointF(label.tickX, bottom), QPointF(label.tickX, bottom + 5));
    canvas.drawText(TimeToString(c, (*kData_)[static_cast<std::size_t>(label.bar)].date),
                    QPointF(label.textX, kLineTrunc(bottom)), font_, colors->clNumber());
  }
}

// ---- choices -------------------------------------------------------------------------

bool Quotation_DrawKLine::changeKLineType(std::uint64_t type) {
  if (!host_ || type == host_->kLineType()) return false;
  auto painter = std::make_unique<Quotation_MA>(pos_, type, precision_);
  // The sources have not changed, so no rebuild would supply the bars to this new painter.
  if (kData_) painter->setData(kData_);
  indicators_[0] = std::move(painter);
  host_->setKLineType(type);
  Quotation_UserSettings::setKLineType(type);
  return true;
}

bool Quotation_DrawKLine::changeIndicator(std::uint64_t indicator) {
  if (!host_ || indicator == host_->kLineIndicator()) return false;
  // The host must hold the new choice before createIndicator runs, because that method reads it
  // from there.
  host_->setKLineIndicator(indicator);
  Quotation_UserSettings::setKLineIndicator(indicator);
  createIndicator();
  return true;
}

bool Quotation_DrawKLine::changeCycle(std::uint64_t newCycle) {
  if (!host_ || newCycle == host_->kLineCycle()) return false;
  host_->setKLineCycle(newCycle);
  Quotation_UserSettings::setKLineCycle(newCycle);
  // A cursor position, or a bar named for it, refers to the old cycle's list and would mark an
  // unrelated bar in the new one.
  curXPos_ = -1;
  pendingCursorBar_.reset();
  // A new cycle opens on its newest bars.
  pos_->setEndPos(0);
  pos_->setMaxPos(0);
  pos_->setEnd(0);
  pos_->setBegin(0);
  // A waiting step and the remembered file number belong to the old cycle. Left in place, they
  // could shift the new window or hold back its first history request.
  historyMoveNum_ = 0;
  askedHistoryFileNo_ = -1;
  // Called after the host has the new cycle, since the request it sends is for the current one.
  // The bar list needs no clearing: the cycle is among the compared sources, so the next paint
  // that finds the commodity's data rebuilds it.
  host_->changeCycle();
  return true;
}
