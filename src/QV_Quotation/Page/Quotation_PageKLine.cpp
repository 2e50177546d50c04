/*
 * Draws the K-line page and passes its work between the store, the chart painter and the quote
 * painter. A paint divides the page into title, quote panel and chart, lets the painters fill
 * them, and notes where the buttons and the function bar belong; a block queued on the main queue
 * then creates or replaces those widgets. A press on a set button opens a picker, and the chosen
 * row goes to the chart painter, which says whether a repaint is needed. The request methods run
 * on the refresh thread, so they take the commodity from the store and share the cycle through
 * kLineCycle_'s load and store.
 */
#include "QV_Quotation/Page/Quotation_PageKLine.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/CustomView/Quotation_PaintMainView.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawQuoteProtocol.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Tools/Quotation_DateTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

namespace kline_cycles = Quotation_KLineCycles;

namespace {

constexpr double kKLineTitleDesignSize = 18;
constexpr double kKLineSmallDesignSize = 8;
constexpr double kKLineButtonDesignWidth = 45;
constexpr const char* kKLineNoName = "――――";

// The image names of the function bar's buttons, in index order.
const std::vector<std::string>& funcationImageNames() {
  static const std::vector<std::string> names = {"funcation_0", "funcation_1", "funcation_2", "funcation_3",
                                                 "funcation_4"};
  return names;
}

// The static lives inside the function, so it is built at first use whatever the start-up order.
// An empty maker means the page goes without a function bar, and controlsPlaced() and
// placeControls() both test for that.
Quotation_PageKLine::FuncationViewMaker& funcationViewMakerSlot() {
  static Quotation_PageKLine::FuncationViewMaker maker;
  return maker;
}

// The enumerator's value is the index into the item lists, pickers, buttons and wanted frames
// alike. placeControls() casts the index back to a kind, so the enumerators must keep the order of
// its title table.
std::size_t kLinePickerIndex(Quotation_PageKLine::PickerKind kind) { return static_cast<std::size_t>(kind); }

// Rounds toward zero, 12.9 to 12 and -12.9 to -12. Infinity and NaN become 0, so they cannot reach
// a button's frame or the width allowed to the title.
double kLinePageTrunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

// The K-line request kind of a cycle: 0 day bars, 2 month bars, 5 five-minute bars.
std::int32_t kLineRequestKind(std::uint64_t cycle) {
  // Week bars have no request kind of their own; they share the day bars.
  if (cycle == kline_cycles::kDay || cycle == kline_cycles::kWeek) return 0;
  if (cycle == kline_cycles::kMonth) return 2;
  // Everything else lands here, including a cycle of 0 that was not set yet.
  return 5;
}

// The cached bars a cycle is built from.
const Quotation_CommodityData::List<Quotation_KLineData>* kLineCachedBarsOf(const Quotation_CommodityData& data,
                                                                       std::uint64_t cycle) {
  // Goes through kLineRequestKind() so that the cache read and the request made always concern the
  // same bars. The result points into `data` and is valid no longer than it; the list it points to
  // may itself be null.
  switch (kLineRequestKind(cycle)) {
    case 0: return &data.dayKLine;
    case 2: return &data.monthKLine;
    default: return &data.min5KLine;
  }
}

// Works as a range test, so the minute cycles must keep consecutive codes with kMin5 lowest and
// kMin60 highest.
bool isKLineMinuteCycle(std::uint64_t cycle) { return cycle >= kline_cycles::kMin5 && cycle <= kline_cycles::kMin60; }

}  // namespace

// ---- layout (pure) ---------------------------------------------------------------

Quotation_PageKLine::Layout Quotation_PageKLine::layoutOf(const QRectF& r, double fontHeight, double panelWidth,
                                                          double panelHeight, double buttonWidth, double buttonGap,
                                                          bool twoLineTitle) {
  // Uses nothing but its arguments, so it can be checked without a page. The title and the quote
  // panel always touch, which lets paint() join them into one scroll zone.
  Layout layout;
  const double w = r.width();
  const double h = r.height();
  // A square page counts as portrait.
  if (w > h) {
    if (twoLineTitle) {
      // Here the side column is as wide as the three buttons, and panelWidth plays no part. With
      // buttons of 45 and a gap of 2 it takes 3 * 47 = 141, so a page 800 wide leaves the chart
      // 659 and starts the title at x = 659.
      const double buttons = 3 * (buttonWidth + buttonGap);
      layout.kLine = QRectF(r.x(), r.y(), w - buttons, h);
      layout.title = QRectF(r.x() + layout.kLine.width(), r.y(), buttons, 2 * fontHeight);
    } else {
      layout.kLine = QRectF(r.x(), r.y(), w - panelWidth, h);
      layout.title = QRectF(r.x() + layout.kLine.width(), r.y(), panelWidth, fontHeight);
    }
    // The quote panel takes whatever height the title leaves in the column; panelHeight counts in
    // portrait only.
    layout.quote =
        QRectF(layout.title.x(), r.y() + layout.title.height(), layout.title.width(), h - layout.title.height());
  } else {
    // One unit stays free between panel and chart. On a page 800 high with a title of 20 and a
    // panel of 100, the chart starts at 121 and is 679 high, ending exactly at 800.
    layout.kLine = QRectF(r.x(), r.y() + fontHeight + panelHeight + 1, w, h - panelHeight - fontHeight - 1);
    layout.title = QRectF(r.x(), r.y(), w, fontHeight);
    layout.quote = QRectF(r.x(), r.y() + fontHeight, w, panelHeight);
  }
  return layout;
}

// The maker is shared by all pages of this class. A page picks it up the next time it places its
// controls.
void Quotation_PageKLine::setFuncationViewMaker(FuncationViewMaker maker) { funcationViewMakerSlot() = std::move(maker); }

// ---- set-up ----------------------------------------------------------------------------

Quotation_PageKLine::Quotation_PageKLine(const QRectF& rect) : Quotation_PageMain(rect) {
  initData();
  initFont();
  initPickerView();
}

// The buttons are created on the host view and their actions hold a bare pointer to this page, so
// they must be cut off before the page goes.
Quotation_PageKLine::~Quotation_PageKLine() { removeControls(); }

// Runs in the constructor and again from paint() while the commodity's property is unknown, so it
// must bear repetition: each full run replaces both painters and reads the user's choices afresh.
void Quotation_PageKLine::initData() {
  const auto shared = store();
  commodityInfo_ = shared ? shared->curCommodityInfo() : std::nullopt;
  buttonGap_ = 2;
  // Without a commodity there is nothing to paint for, so the painters and choices stay as they
  // were; the paint methods test the painter pointers for this reason.
  if (!commodityInfo_) return;
  kLineType_ = Quotation_UserSettings::getKLineType();
  kLineCycle_.store(Quotation_UserSettings::getKLineCycle());
  // A choice outside the table (settings from the server) shows ORDER.
  const std::uint64_t indicator = Quotation_UserSettings::getKLineIndicator();
  kLineIndicator_ = indicator < static_cast<std::uint64_t>(Quotation_IndicatorTable::kCount)
                        ? indicator
                        : static_cast<std::uint64_t>(Quotation_IndicatorTable::kDefaultIndex);

  // The old painter is disposed of before its replacement is built, as is the quote painter below.
  if (drawKLine_) drawKLine_->dispose();
  drawKLine_ = std::make_unique<Quotation_DrawKLine>(*commodityInfo_, this);
  const auto market = shared->caches().marketData(commodityInfo_->marketID.value_or(""));
  commodityProperty_ = shared->caches().commodityProperty(*commodityInfo_);
  isQuoteSys_ = market && market->marketType == 3;
  // A quote-system market is never treated as an index, whatever the property's status. Until the
  // property has come this stays false, and the title is laid out on one line unless the market is
  // a quote system.
  isIndex_ = !isQuoteSys_ && commodityProperty_ && (commodityProperty_->status == 2 || commodityProperty_->status == 3);
  if (drawQuote_) drawQuote_->dispose();
  drawQuote_ = Quotation_DrawQuoteProtocol::make(*commodityInfo_, shared);
}

// Sets the measures that layoutOf() and the title use. Changing them moves the wanted frames, so
// the next paint finds the controls out of place and has them made anew.
void Quotation_PageKLine::initFont() {
  titleFontSize_ = Quotation_DrawTools::GetFontSizeWithSize(kKLineTitleDesignSize);
  fontHeight_ = Quotation_ChartText::lineHeight(platform::ui::systemFont(titleFontSize_));
  buttonWidth_ = static_cast<int>(Quotation_DrawTools::GetFontSizeWithSize(kKLineButtonDesignWidth));
  const QFont small = Quotation_ChartText::scaledFont(kKLineSmallDesignSize);
  // The width of one small letter serves as the unit for the left margin of the function bar in
  // paint().
  fontWidth_ = static_cast<int>(QFontMetricsF(small).horizontalAdvance(QLatin1Char('a')));
}

// The keys are more than row numbers: choiceOf() is compared with them to preselect a row, and
// didSelectRow() hands them to the chart painter. Cycles count from 1, so row 0 of that list
// carries key 1.
void Quotation_PageKLine::initPickerView() {
  const auto item = [](std::int64_t key, std::string_view textKey) {
    return Quotation_SelectItem(key, Quotation_ChartText::localized(textKey).toStdString());
  };
  auto& types = selectArrays_[kLinePickerIndex(PickerKind::Type)];
  types = {item(0, "KLine"), item(1, "USALine"), item(2, "PolyLine")};
  auto& cycles = selectArrays_[kLinePickerIndex(PickerKind::Cycle)];
  cycles = {item(1, "DayLine"),   item(2, "WeekLine"),  item(3, "MonthLine"), item(4, "MinLine5"),
            item(5, "MinLine15"), item(6, "MinLine30"), item(7, "MinLine60")};
  auto& indicators = selectArrays_[kLinePickerIndex(PickerKind::Indicator)];
  // The other two lists are assigned whole, but this one grows by push_back and would double on a
  // second run.
  indicators.clear();
  for (std::int64_t i = 0; i < Quotation_IndicatorTable::kCount; ++i)
    indicators.push_back(item(i, Quotation_IndicatorTable::keyOf(i)));
}

// The painters keep fonts of their own, so both have to be told as well.
void Quotation_PageKLine::resetFont() {
  initFont();
  if (drawKLine_) drawKLine_->resetFont();
  if (drawQuote_) drawQuote_->resetFont();
}

// The painters release what they hold but the objects stay, so a late call still finds valid
// pointers.
void Quotation_PageKLine::dispose() {
  removeControls();
  if (drawKLine_) drawKLine_->dispose();
  if (drawQuote_) drawQuote_->dispose();
}

// Can be called repeatedly: the slots are emptied on the way, and a second run finds nothing to
// discard.
void Quotation_PageKLine::removeControls() {
  const auto discard = [](QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();  // it may be the widget whose tap led here
  };
  // Nothing of the page is called by a control on its way out.
  for (PlacedButton& placed : buttons_) {
    // The action captures the bare page pointer. Deletion waits for the event loop, so without
    // this a tap arriving meanwhile could still call the page.
    if (placed.button) placed.button->removeAllActions();
    discard(placed.button);
    placed = PlacedButton{};
  }
  for (auto& picker : pickers_) {
    if (picker) {
      // Both roles are played by this page, so the picker has to forget it before its deferred
      // deletion.
      picker->setDataSource(nullptr);
      picker->setDelegate(nullptr);
    }
    discard(picker);
    picker = nullptr;
  }
  // funcationBar_ belongs to the widget, so it is used only while funcationWidget_ is set.
  if (funcationBar_ && funcationWidget_) funcationBar_->setDelegate(nullptr);
  discard(funcationWidget_);
  funcationWidget_ = nullptr;
  funcationBar_ = nullptr;
}

// ---- requests (refresh thread) -------------------------------------------------------

namespace {

// Asks from the last cached bar onward. For the week cycle that is the last day bar, and with an
// empty cache the start stays 0.
std::shared_ptr<Quotation_KLineRequestVO> kLineRequestOf(const Quotation_CommodityInfo& info,
                                                         const Quotation_CommodityData* data, std::uint64_t cycle) {
  auto request = std::make_shared<Quotation_KLineRequestVO>();
  request->commodityInfo = info;
  request->kLintType = kLineRequestKind(cycle);
  request->startTime = 0;
  if (data) {
    const auto& bars = *kLineCachedBarsOf(*data, cycle);
    if (bars && !bars->empty()) request->startTime = bars->back().date;  // what came since
  }
  return request;
}

std::shared_ptr<Quotation_QuoteRequestVO> kLineQuoteRequestOf(const Quotation_CommodityInfo& info,
                                                         const Quotation_CommodityData* data) {
  auto request = std::make_shared<Quotation_QuoteRequestVO>();
  request->commodityInfo = info;
  request->time = std::string(1, '0');  // a whole quote
  // The time is narrowed only when the cached trade date and time can be read as a moment;
  // otherwise the request stays one for a whole quote.
  if (data && data->quote) {
    if (const auto at = Quotation_DrawTools::GetDateWithyyyyMMddHHmmss(data->quote->tradeDate, data->quote->tradeTime))
      request->time = Quotation_DateTools::FormatDate(*at, "yyyyMMddHHmmss");
  }
  return request;
}

// The two number fields change meaning with the cache. If the last cached deal is number 120, the
// request goes out as 121 to -1, open-ended; with no deals it is -1 and 18, where the second value
// is a count.
std::shared_ptr<Quotation_BillDataRequestVO> kLineBillRequestOf(const Quotation_CommodityInfo& info,
                                                           const Quotation_CommodityData* data, bool joinCalculate) {
  auto request = std::make_shared<Quotation_BillDataRequestVO>();
  request->commodityInfo = info;
  request->isJoinCalculate = joinCalculate;
  if (data && data->billDataArray && !data->billDataArray->empty()) {
    request->startNum = data->billDataArray->back().num + 1;  // what came since
    request->endNum = -1;
  } else {
    request->startNum = -1;  // the newest 18
    request->endNum = 18;
  }
  return request;
}

}  // namespace

// Sends the full set for a page just opened: bars, quote and deals. The cache entry may be
// missing, which the request builders accept as null.
void Quotation_PageKLine::askForDataOnce() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  // A cycle of 0 means initData() stopped early for want of a commodity. Without this the request
  // would fall through to five-minute bars.
  if (kLineCycle_.load() == 0) kLineCycle_.store(Quotation_UserSettings::getKLineCycle());
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  shared->askForData(kLineRequestOf(*info, data.get(), kLineCycle_.load()));
  shared->askForData(kLineQuoteRequestOf(*info, data.get()));
  shared->askForData(kLineBillRequestOf(*info, data.get(), false));
}

// Does not ask for the bars themselves; the chart is kept moving by deals and quote alone.
void Quotation_PageKLine::askForDataOnTimer() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  // Between cycle changes a minute chart moves with the bills the feed folds
  // into its five-minute bars; day and month bars move with the quote.
  shared->askForData(kLineBillRequestOf(*info, data.get(), isKLineMinuteCycle(kLineCycle_.load())));
  shared->askForData(kLineQuoteRequestOf(*info, data.get()));
}

// kLineCycle_ must already hold the new cycle when this is called, because both the feed's state
// and the request are taken from it.
void Quotation_PageKLine::changeCycle() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const std::uint64_t cycle = kLineCycle_.load();
  // The receive thread folds bills into five-minute bars for the minute cycles only.
  if (hostView()) shared->setDetailChartState(Quotation_PageCode::kKLine, cycle);
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  // Sent even when the page is not on show. The start time comes from the bars of the new cycle's
  // kind, so a first change to a minute cycle asks from 0.
  shared->askForData(kLineRequestOf(*info, data.get(), cycle));
}

// Returns false when nothing was asked for: no commodity, no cache entry, a month cycle, or a
// history already read to its end. Otherwise the store's answer is passed on.
bool Quotation_PageKLine::askHistoryKLine() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return false;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  if (!data) return false;
  const std::uint64_t cycle = kLineCycle_.load();
  std::shared_ptr<Quotation_HttpRequestVO> request;
  // File number 0 is the end of the history, as the history thread counts.
  if (isKLineMinuteCycle(cycle) && data->preMin5KLineFileNo >= 1) {
    request = std::make_shared<Quotation_FiveMinLineHttpRequestVO>();
  } else if ((cycle == kline_cycles::kDay || cycle == kline_cycles::kWeek) && data->preDayKLineFileNo >= 1) {
    request = std::make_shared<Quotation_DayLineHttpRequestVO>();
  } else {
    // The month cycle always ends here, as no history request is made for it.
    return false;
  }
  request->marketID = info->marketID;
  request->commodityID = info->commodityID;
  return shared->askForHistoryData(std::move(request));
}

// ---- painting --------------------------------------------------------------------------

void Quotation_PageKLine::paint(Quotation_PaintContext& context) {
  const auto started = std::chrono::steady_clock::now();
  // The painters are made again until the commodity's property has come.
  if (!commodityProperty_) initData();
  platform::ui::Canvas& canvas = context.canvas();

  const QRectF& r = rect();
  // A missing quote painter counts as zero size, and the chart takes the room.
  const double panelWidth = drawQuote_ ? drawQuote_->getWidth() : 0;
  const double panelHeight = drawQuote_ ? drawQuote_->getHeight() : 0;
  const Layout layout = layoutOf(r, fontHeight_, panelWidth, panelHeight, buttonWidth_, buttonGap_,
                                 isQuoteSys_ || isIndex_);
  rcTitle_ = layout.title;
  rcQuote_ = layout.quote;
  rcKLine_ = layout.kLine;
  // Covers title and quote panel but leaves out the chart, which handles its own pans and pinches.
  setScorllZoneRect(QRectF(rcTitle_.x(), rcTitle_.y(), rcTitle_.width(), rcTitle_.height() + rcQuote_.height()));

  const bool landscape = r.width() > r.height();
  // A cursor set before the page turned belongs to the old chart rectangle, so it goes before the
  // chart is painted in the new one.
  if (landscape != isH_ && drawKLine_) drawKLine_->hideCursor();
  // Must be set before paintTitle(), which reads it to choose between one and two lines.
  isH_ = landscape;

  // Must come before the controlsPlaced() test below, since it sets the button frames that test
  // compares.
  paintTitle(canvas);
  if (drawQuote_) drawQuote_->paintWithContextRef(context, rcQuote_, 5, isH_);
  if (drawKLine_) drawKLine_->paintWithContextRef(canvas, rcKLine_);

  // The function bar spans the plot column, halfway down the chart.
  const double a = fontWidth_;
  // With a = 5 and a chart of 400 by 600 at the origin, the bar starts at x = 50 - 15 = 35 and y =
  // 595 / 2 - 10 = 287.5, and is 400 - 2 - 50 + 10 = 358 wide.
  funcationFrame_ = QRectF(rcKLine_.x() + 10 * a - 15, rcKLine_.y() + (rcKLine_.height() - a) * 0.5 - 10,
                           rcKLine_.width() - 2 - 10 * a + 10, kFuncationViewHeight);

  if (!placeScheduled_ && !controlsPlaced()) {
    // Widgets are not created in the middle of a paint but in a queued block. The flag keeps
    // further paints from queuing a second one, and the weak pointer lets the block do nothing if
    // the page has gone.
    placeScheduled_ = true;
    platform::dispatch::mainQueue().async([weak = weak_from_this()] {
      if (const auto page = weak.lock()) static_cast<Quotation_PageKLine&>(*page).placeControls();
    });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (seconds > kSlowPaintSeconds) VLOG_WARN("Quotation_PageKLine paint costTime=%f", seconds);
}

void Quotation_PageKLine::paintTitle(platform::ui::Canvas& canvas) {
  const auto colors = Quotation_ChartText::colorsOf(store());
  const QString name = commodityProperty_ && commodityProperty_->commodityName
                           ? QString::fromStdString(*commodityProperty_->commodityName)
                           : QString::fromUtf8(kKLineNoName);
  const QString code =
      commodityInfo_ ? QString::fromStdString(commodityInfo_->commodityID.value_or("")) : QString();

  // Room for three buttons with a gap each; on a single line the text must stop before it.
  const double buttons = 3 * (buttonGap_ + buttonWidth_);
  const bool twoLines = (isQuoteSys_ || isIndex_) && isH_;
  const double textY = rcTitle_.y();
  const double buttonY = kLinePageTrunc(twoLines ? rcTitle_.y() + fontHeight_ : rcTitle_.y());
  // On one line of 400 with buttons of 45 and gaps of 2, the text may use 400 - 141 = 259, exactly
  // where the leftmost button begins. On two lines the buttons sit below and the text has the full
  // width.
  const double allowed = kLinePageTrunc(twoLines ? rcTitle_.width() : rcTitle_.width() - buttons);

  // A long name shrinks a point at a time until name and code fit.
  QFont font = platform::ui::systemFont(titleFontSize_);
  // Name and code are measured again after each step. The size never drops below 1, so the loop
  // ends even when the text cannot fit, as with a width of 0.
  for (double size = titleFontSize_; canvas.measureText(name + code, font).width() > allowed && size > 1;) {
    size = std::max(1.0, size - 1);
    font = platform::ui::systemFont(size);
  }
  canvas.drawText(name, QPointF(rcTitle_.x(), textY), font, colors->clProductName());
  const double codeX = rcTitle_.x() + canvas.measureText(name, font).width() + buttonGap_;
  canvas.drawText(code, QPointF(codeX, textY), font, colors->clItem());

  // Right to left: type, cycle, indicator.
  double x = rcTitle_.x() + rcTitle_.width() - buttonGap_ - buttonWidth_;
  for (const PickerKind kind : {PickerKind::Type, PickerKind::Cycle, PickerKind::Indicator}) {
    // Only the frame is noted here; placeControls() makes the button. In a title 400 wide, with
    // buttons of 45 and gaps of 2, the three start at 353, 306 and 259.
    wantedButtons_[kLinePickerIndex(kind)] = QRectF(x, buttonY, buttonWidth_, fontHeight_ - 1);
    x -= buttonWidth_ + buttonGap_;
  }
}

void Quotation_PageKLine::paintOther(platform::ui::Canvas& canvas) {
  if (drawKLine_) drawKLine_->paintOther(canvas);
}

// ---- views -----------------------------------------------------------------------------

Quotation_PaintMainView* Quotation_PageKLine::hostView() const {
  // Gives the view only while this page is its main graph. Callers get null for a page that is not
  // on show, and then neither repaint nor place controls on another page's view.
  const auto shared = store();
  const auto screen = shared ? shared->commodityDetailVC() : nullptr;
  auto* view = screen ? dynamic_cast<Quotation_PaintMainView*>(screen->getCurMainView()) : nullptr;
  return view && view->mainGraph() == this ? view : nullptr;
}

void Quotation_PageKLine::repaintChart() {
  if (Quotation_PaintMainView* view = hostView()) view->repaint();
}

QWidget* Quotation_PageKLine::messageView() { return hostView(); }

// True when the widgets stand where the last paint wanted them. A button deleted along with its
// view counts as missing and is made again.
bool Quotation_PageKLine::controlsPlaced() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (!buttons_[i].button || buttons_[i].frame != wantedButtons_[i]) return false;
  if (!funcationViewMakerSlot()) return true;  // no bar to place
  return funcationWidget_ && funcationPlacedFrame_ == funcationFrame_;
}

void Quotation_PageKLine::placeControls() {
  // Cleared before the early return, so that a page without a view yet gets another try at its
  // next paint.
  placeScheduled_ = false;
  Quotation_PaintMainView* view = hostView();
  if (!view || !commodityInfo_) return;
  const auto colors = Quotation_ChartText::colorsOf(store());
  static constexpr const char* kButtonTitles[] = {"KLineType", "Cycle", "Indicator"};
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    PlacedButton& placed = buttons_[i];
    // A button already in place is kept, so an ordinary repaint does not replace it under the
    // user's finger.
    if (placed.button && placed.frame == wantedButtons_[i]) continue;
    if (placed.button) {
      placed.button->hide();
      placed.button->deleteLater();  // it may be the button whose tap led to this paint
    }
    auto* button = new platform::ui::Button(view, platform::ui::Button::Type::Custom);
    // Widgets need whole pixels, so the frame is widened to the enclosing ones. The slot below
    // records the unrounded frame, since that is what later paints compare.
    button->setGeometry(wantedButtons_[i].toAlignedRect());
    button->setCornerRadius(10);
    button->setBorderWidth(1);
    button->setBorderColor(colors->clKLineButtonBG());
    button->setBackgroundImage(Quotation_DrawTools::getImageFromColor(colors->clKLineButtonBG()));
    button->setTitleColor(colors->clKLineButtonText());
    button->setTitleFont(platform::ui::systemFont(titleFontSize_ - 4));
    button->setTitle(Quotation_ChartText::localized(kButtonTitles[i]));
    const auto kind = static_cast<PickerKind>(i);
    // Holds the bare page pointer, which is why removeControls() strips the actions before the
    // page goes.
    button->addAction([this, kind](platform::ui::Button&) { pressSetButton(kind); });
    button->show();
    placed = PlacedButton{button, wantedButtons_[i]};
  }
  // Open pickers stay above the buttons.
  for (const auto& picker : pickers_)
    if (picker && !picker->isHidden()) picker->raise();

  const FuncationViewMaker& maker = funcationViewMakerSlot();
  if (!maker || (funcationWidget_ && funcationPlacedFrame_ == funcationFrame_)) return;
  bool wasOpen = false;
  if (funcationWidget_) {
    // A bar that was open stays open when a new layout forces its replacement.
    wasOpen = funcationBar_->isOpen();
    funcationBar_->setDelegate(nullptr);
    funcationWidget_->hide();
    funcationWidget_->deleteLater();
  }
  funcationBar_ = maker(view, funcationFrame_.toAlignedRect());
  funcationWidget_ = funcationBar_ ? funcationBar_->widget() : nullptr;
  // The maker may return no bar, or one without a widget; both pointers are then cleared together
  // so that neither is used alone.
  if (!funcationWidget_) {
    funcationBar_ = nullptr;
    return;
  }
  funcationPlacedFrame_ = funcationFrame_;
  funcationBar_->setIsOpen(wasOpen);
  funcationBar_->setDelegate(this);
  funcationBar_->setImagesArray(funcationImageNames());
  funcationWidget_->show();
}

// Null as soon as the widget is gone, even though the raw bar pointer may still hold its old
// value.
Quotation_FuncationBar* Quotation_PageKLine::funcationBar() const {
  return funcationWidget_ ? funcationBar_ : nullptr;
}

platform::ui::Button* Quotation_PageKLine::setButton(PickerKind kind) const {
  return buttons_[kLinePickerIndex(kind)].button.data();
}

// ---- the function bar --------------------------------------------------------------------

void Quotation_PageKLine::funcationView(Quotation_FuncationBar& bar, std::int64_t index) {
  if (!platform::dispatch::isMainThread()) {
    // A held button repeats from another thread; the chart moves on the main thread.
    platform::dispatch::mainQueue().async([weak = weak_from_this(), index] {
      const auto page = weak.lock();
      if (!page) return;
      auto& kLinePage = static_cast<Quotation_PageKLine&>(*page);
      if (kLinePage.drawKLine_) kLinePage.drawKLine_->funcationView(kLinePage.funcationBar(), index);
    });
    return;
  }
  if (drawKLine_) drawKLine_->funcationView(&bar, index);
}

// ---- set buttons and pickers ---------------------------------------------------------------

void Quotation_PageKLine::btnSetKLineType_ClickHandle() { pressSetButton(PickerKind::Type); }
void Quotation_PageKLine::btnSetKLineCycle_ClickHandle() { pressSetButton(PickerKind::Cycle); }
void Quotation_PageKLine::btnSetKLineIndicator_ClickHandle() { pressSetButton(PickerKind::Indicator); }

const std::vector<Quotation_SelectItem>& Quotation_PageKLine::selectItems(PickerKind kind) const {
  return selectArrays_[kLinePickerIndex(kind)];
}

platform::ui::Picker* Quotation_PageKLine::picker(PickerKind kind) const { return pickers_[kLinePickerIndex(kind)].data(); }

std::uint64_t Quotation_PageKLine::choiceOf(PickerKind kind) const {
  switch (kind) {
    case PickerKind::Type: return kLineType_;
    case PickerKind::Cycle: return kLineCycle_.load();
    case PickerKind::Indicator: return kLineIndicator_;
  }
  return 0;
}

// Works as a toggle and keeps at most one picker open. A picker is built on its first press and
// afterwards only hidden and shown, so it keeps its chosen row.
void Quotation_PageKLine::pressSetButton(PickerKind kind) {
  for (std::size_t i = 0; i < pickers_.size(); ++i)
    if (i != kLinePickerIndex(kind) && pickers_[i] && !pickers_[i]->isHidden()) pickers_[i]->hide();

  const auto colors = Quotation_ChartText::colorsOf(store());
  QColor background = colors->clPickViewBG();
  background.setAlphaF(0.8f);
  const auto paintBackground = [&background](platform::ui::Picker& picker) {
    QPalette palette = picker.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, Qt::transparent);
    picker.setPalette(palette);
    // The chosen row is lit, not filled: its row text is white or black on the scheme's colour.
    for (QListWidget* column : picker.findChildren<QListWidget*>()) {
      QPalette rows = column->palette();
      rows.setColor(QPalette::Base, Qt::transparent);
      rows.setColor(QPalette::Highlight, QColor(255, 255, 255, 56));
      column->setPalette(rows);
    }
  };

  QPointer<platform::ui::Picker>& own = pickers_[kLinePickerIndex(kind)];
  if (own) {
    if (!own->isHidden()) {
      own->hide();  // a second press closes it
    } else {
      // The colours are set again at each opening, so a scheme changed while the picker was hidden
      // shows up.
      paintBackground(*own);
      own->show();
      own->raise();
    }
    return;
  }
  Quotation_PaintMainView* view = hostView();
  if (!view) return;
  const QRectF& r = rect();
  auto* picker = new platform::ui::Picker(view);
  picker->setGeometry(static_cast<int>(r.x() + (r.width() - kPickerViewWidth) * 0.5),
                      static_cast<int>(r.y() + (r.height() - kPickerViewHeight) * 0.5), kPickerViewWidth,
                      kPickerViewHeight);
  picker->setShowsSelectionIndicator(true);
  own = picker;  // before the data source asks which picker it is
  picker->setDataSource(this);
  picker->setDelegate(this);
  paintBackground(*picker);
  const auto& items = selectArrays_[kLinePickerIndex(kind)];
  const std::uint64_t current = choiceOf(kind);
  // Marks the choice in force by its key, not its position. A choice without a matching key
  // selects no row here.
  for (std::size_t row = 0; row < items.size(); ++row)
    if (static_cast<std::uint64_t>(items[row].key) == current) picker->selectRow(static_cast<int>(row), 0, false);
  picker->show();
  picker->raise();
}

// Centres the pickers in the new page rectangle, hidden ones included, since reopening does not
// set their geometry again.
void Quotation_PageKLine::reSetGraphSize() {
  const QRectF& r = rect();
  for (const auto& picker : pickers_)
    if (picker)
      picker->move(static_cast<int>(r.x() + (r.width() - kPickerViewWidth) * 0.5),
                   static_cast<int>(r.y() + (r.height() - kPickerViewHeight) * 0.5));
}

Quotation_PageKLine::PickerKind Quotation_PageKLine::kindOf(const platform::ui::Picker& picker) const {
  for (std::size_t i = 0; i < pickers_.size(); ++i)
    if (pickers_[i].data() == &picker) return static_cast<PickerKind>(i);
  // A picker not yet stored in its slot would pass for the type picker, so pressSetButton() stores
  // it before handing over the data source.
  return PickerKind::Type;
}

int Quotation_PageKLine::numberOfRows(platform::ui::Picker& picker, int component) {
  // The pickers have a single column.
  if (component != 0) return 0;
  return static_cast<int>(selectArrays_[kLinePickerIndex(kindOf(picker))].size());
}

QWidget* Quotation_PageKLine::viewForRow(platform::ui::Picker& picker, int row, int) {
  const auto& items = selectArrays_[kLinePickerIndex(kindOf(picker))];
  if (row < 0 || row >= static_cast<int>(items.size())) return nullptr;
  const auto colors = Quotation_ChartText::colorsOf(store());
  auto* label = new platform::ui::Label(QString::fromStdString(items[static_cast<std::size_t>(row)].displayText));
  // Schemes 0 and 4 get white row text and the others black.
  const bool lightText = colors->curStyle() == 0 || colors->curStyle() == 4;
  label->setTextColor(lightText ? Qt::white : Qt::black);
  label->setMinimumScaleFactor(0.8);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setTextAlignment(Qt::AlignHCenter);
  return label;
}

void Quotation_PageKLine::didSelectRow(platform::ui::Picker& picker, int row, int) {
  const PickerKind kind = kindOf(picker);
  const auto& items = selectArrays_[kLinePickerIndex(kind)];
  // The choice lives with the chart painter, so without one a selection has no effect.
  if (!drawKLine_ || row < 0 || row >= static_cast<int>(items.size())) return;
  const auto key = static_cast<std::uint64_t>(items[static_cast<std::size_t>(row)].key);
  bool changed = false;
  switch (kind) {
    case PickerKind::Type: changed = drawKLine_->changeKLineType(key); break;
    case PickerKind::Cycle: changed = drawKLine_->changeCycle(key); break;
    case PickerKind::Indicator: changed = drawKLine_->changeIndicator(key); break;
  }
  if (changed) repaintChart();  // the picker stays open
}

// ---- gestures ------------------------------------------------------------------------------

bool Quotation_PageKLine::onSingleTapUp(QPointF point) {
  // A tap closes an open picker and still goes on to the chart; the result tells only what the
  // chart did with it.
  for (const auto& picker : pickers_)
    if (picker && !picker->isHidden()) picker->hide();
  return drawKLine_ && drawKLine_->onSingleTapUp(point);
}

bool Quotation_PageKLine::onPanVelocity(QPointF velocity, QPointF translation, QPointF curTranslation,
                                        platform::ui::GestureRecognizer& gesture, QPointF curPoint) {
  // Without a chart painter the gesture counts as not handled.
  return drawKLine_ && drawKLine_->onPanVelocity(velocity, translation, curTranslation, gesture, curPoint);
}

bool Quotation_PageKLine::onPinch(double scale, platform::ui::PinchGestureRecognizer& gesture) {
  return drawKLine_ && drawKLine_->onPinch(scale, gesture);
}
