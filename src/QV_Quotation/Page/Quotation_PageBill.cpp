/*
 * Shows a commodity's single deals as pages of text lines in column groups set side by side. Each
 * paint takes the cached data afresh, lays out the areas, derives groups and rows, works out which
 * deals the page covers and then draws; each step reads members set by the one before, so the
 * order matters. The request methods ask the store for new deals, and paging asks it for older
 * ones that the cache lacks. Pages are reckoned in deal numbers counted from 1, which differ from
 * indexes into the cached list, as that list may begin later.
 */
#include "QV_Quotation/Page/Quotation_PageBill.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Canvas.h"

namespace chart_text = Quotation_ChartText;

namespace {

// The columns of a group, in order: caption key, shown, width before scaling.
struct BillColumnSpec {
  // The key serves both to look up the caption and to select the value in paintBillData, so a
  // renamed key has to change in both places.
  const char* key;
  bool visible;
  int width;
};
// The width sum, the captions and the lines all skip hidden columns, and paintBillData can already
// draw the two hidden here, so setting their flag is enough to show them.
constexpr BillColumnSpec kBillColumns[] = {
    {"Time", true, 60}, {"Price", true, 50}, {"CurAmount", true, 45},
    {"OpenAmount", false, 40}, {"CloseAmount", false, 40},
};

QString billNumberText(std::int64_t value) { return QString::number(value); }

const QString kBillMarkUp = QStringLiteral("↑");
const QString kBillMarkDown = QStringLiteral("↓");
const QString kBillMarkLevel = QStringLiteral("-");

}  // namespace

Quotation_PageBill::Quotation_PageBill(const QRectF& rect) : Quotation_PageMain(rect) {
  initFont();
  initData();
}

void Quotation_PageBill::initFont() {
  font_ = chart_text::scaledFont(10);
  titleFont_ = chart_text::scaledFont(16);
  fontHeight_ = chart_text::lineHeight(font_);
  fontTitleHeight_ = chart_text::lineHeight(titleFont_);
}

void Quotation_PageBill::initData() {
  // Clearing first lets this run again without doubling the columns.
  fieldInfoList_.clear();
  for (const BillColumnSpec& column : kBillColumns) {
    const auto width = static_cast<std::int64_t>(Quotation_DrawTools::GetFontSizeWithSize(column.width));
    fieldInfoList_.emplace_back(chart_text::localized(column.key), column.visible, width, column.key);
  }
}

// ---- requests (refresh thread) ---------------------------------------------------

void Quotation_PageBill::askForDataOnce() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  // paintBillData draws no lines without a quote, so a missing one is asked for along with the
  // deals.
  if (!data || !data->quote) {
    auto quote = std::make_shared<Quotation_QuoteRequestVO>();
    quote->commodityInfo = *info;
    quote->time.emplace(1, '0');  // "0": a whole quote
    shared->askForData(std::move(quote));
  }
  askForDataOnTimer();
}

void Quotation_PageBill::askForDataOnTimer() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  auto bills = std::make_shared<Quotation_BillDataRequestVO>();
  bills->commodityInfo = *info;
  bills->isJoinCalculate = false;
  // With deals up to number 120 cached the request starts at 121, so cached deals are not fetched
  // again.
  if (data && data->billDataArray && !data->billDataArray->empty()) {
    bills->startNum = data->billDataArray->back().num + 1;  // what came since
    bills->endNum = -1;
  } else {
    bills->startNum = -1;  // the newest 50
    bills->endNum = 50;
  }
  shared->askForData(std::move(bills));
}

void Quotation_PageBill::askBill(std::int64_t s, std::int64_t e) {
  // An inverted range or a negative end asks for nothing.
  if (e < s || e < 0) return;
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);
  if (data && data->billDataArray && !data->billDataArray->empty()) {
    const std::int64_t first = data->billDataArray->front().num;
    const std::int64_t last = data->billDataArray->back().num;
    if (first <= s && last + 1 >= e) return;  // cached
    if (e > last) e = last;
    // initPageInfo asks from 0 when the first page lacks deals, because it wants the deal before
    // the page's first line. Numbering starts at 1, so the request does too.
    if (s == 0) s = 1;
    if (s > first) s = first;
  }
  auto bills = std::make_shared<Quotation_BillDataRequestVO>();
  bills->commodityInfo = *info;
  bills->startNum = s;
  bills->endNum = e;
  shared->askForData(std::move(bills));
}

// ---- layout and paging (main thread) ------------------------------------------------

QRectF Quotation_PageBill::scorllZoneRect() const {
  // Both rectangles come from calculateColsOfPage, so the zone is that of the latest layout.
  return QRectF(rcTitle_.x(), rcTitle_.y(), rcTitle_.width(), rcTitle_.height() + rcBill_.height());
}

void Quotation_PageBill::calculateColsOfPage() {
  const QRectF& r = rect();
  rcTitle_ = QRectF(r.x(), r.y(), r.width(), fontTitleHeight_ + 2 * GAP);
  // The point left free at the right and bottom keeps the border stroked along this rectangle
  // inside the page.
  rcBill_ = QRectF(r.x(), r.y() + rcTitle_.height(), r.width() - 1, r.height() - rcTitle_.height() - 1);
  std::int64_t groupWidth = 0;
  for (const Quotation_BillFieldInfo& column : fieldInfoList_)
    if (column.isVisible()) groupWidth += column.width();
  // An area narrower than one group holds none; it shows one empty page.
  colNum_ = groupWidth > 0 && rcBill_.width() > 0
                ? static_cast<int>(std::trunc(rcBill_.width() / static_cast<double>(groupWidth)))
                : 0;
  // Stretches the columns until the groups fill the area. With visible columns of 60, 50 and 45 a
  // group is 155 wide; an area of 400 holds two, and 400 / 310 widens each column by about 1.29.
  // Truncating the group count keeps the rate at 1 or more.
  zoomRate_ = colNum_ > 0 ? rcBill_.width() / static_cast<double>(groupWidth * colNum_) : 1.0;
}

void Quotation_PageBill::calculateRowsOfPage() {
  // The caption row and its gap come off first. An area too low for them gives a negative count,
  // which becomes zero rows and thus the empty page of initPageInfo.
  const double rows = (rcBill_.height() - fontTitleHeight_ - GAP) / (GAP + fontHeight_);
  pageRows_ = rows > 0 ? static_cast<int>(std::trunc(rows)) : 0;
}

// Returns true when the page can be drawn from the cache, false without deals or when older ones
// first had to be asked for. In that last case the page numbers are already set.
bool Quotation_PageBill::initPageInfo() {
  if (!commodityData_ || !commodityData_->billDataArray || commodityData_->billDataArray->empty()) return false;
  const auto& deals = *commodityData_->billDataArray;
  const int newest = deals.back().num;
  const int perPage = pageRows_ * colNum_;
  if (perPage <= 0) {
    // The area holds no line: one page, nothing on it.
    totalPages_ = curPageNo_ = 1;
    // An end below the start makes paintBillData draw nothing, and a start of 1 keeps this state
    // from passing for a first paging. As the page number equals the page count, a larger area
    // later leads to the newest deals.
    startNum_ = 1;
    endNum_ = 0;
    return true;
  }
  // Rounds up: 101 deals at 50 a page give 150 / 50 = 3 pages.
  const int pages = newest <= 0 ? 1 : (newest + perPage - 1) / perPage;
  const bool firstPaging = startNum_ == 0 && endNum_ == 0;
  // Someone on the last page follows the newest deals when the page count changes, while someone
  // on an earlier page stays there. Going from 3 to 4 pages moves page 3 to 4 and leaves page 2
  // alone.
  if (firstPaging || (pages != totalPages_ && curPageNo_ == totalPages_)) {
    curPageNo_ = totalPages_ = pages;  // to the newest deals
  } else {
    totalPages_ = pages;
    // The count can also shrink, for instance when a larger area holds more lines, and would
    // otherwise leave the page number past the end.
    curPageNo_ = std::clamp(curPageNo_, 1, pages);
  }
  // Page 3 at 50 a page starts at 101; with 120 as the newest deal it ends at 120 instead of 150.
  startNum_ = (curPageNo_ - 1) * perPage + 1;
  endNum_ = std::min(newest, curPageNo_ * perPage);
  const int first = deals.front().num;
  if (startNum_ >= first) return true;
  // The page's older deals, and the one before them that the first line's
  // volume and direction need.
  askBill(startNum_ - 1, first);
  return false;
}

bool Quotation_PageBill::onSwipe(std::int64_t direction) {
  if (direction != kSwipeUp && direction != kSwipeDown) return false;
  if (totalPages_ <= 1) return false;
  if (direction == kSwipeUp && curPageNo_ >= totalPages_) return false;
  if (direction == kSwipeDown && curPageNo_ <= 1) return false;
  // Pages count from the oldest deals, so swiping up leads to newer ones.
  curPageNo_ += direction == kSwipeUp ? 1 : -1;
  refreshCommodity();  // the deals cached since the last paint count too
  // A false here can also mean that older deals were only just asked for. The page number has
  // moved by then, and a later paint works the page out again.
  return initPageInfo();
}

// ---- painting (main thread) --------------------------------------------------------

void Quotation_PageBill::refreshCommodity() {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  // The property is kept between paints and dropped when the commodity changes, or the old name
  // and precision would be shown for the new one. While it is still null the lookup below is
  // repeated on each call.
  if (info != commodityInfo_) commodityProperty_.reset();
  commodityInfo_ = info;
  commodityData_ = shared && info ? shared->getCommodityDataWithCommodityInfo(*info) : nullptr;
  if (shared && info && !commodityProperty_) commodityProperty_ = shared->caches().commodityProperty(*info);
}

void Quotation_PageBill::paint(Quotation_PaintContext& context) {
  platform::Clock& clock = *platform::Clock::defaultClock();
  const auto started = clock.now();
  refreshCommodity();
  calculateColsOfPage();
  calculateRowsOfPage();
  // The result is ignored on purpose of drawing: the title and the cached deals appear even while
  // older deals are awaited.
  initPageInfo();
  paintTitle(context.canvas());
  paintBillData(context.canvas());
  const double seconds = std::chrono::duration<double>(clock.now() - started).count();
  if (seconds > kSlowPaintSeconds) VLOG_WARN("Quotation_Page_MarketSort paint costTIme=%f", seconds);
}

void Quotation_PageBill::paintTitle(platform::ui::Canvas& canvas) {
  if (!commodityInfo_) return;
  const auto colors = chart_text::colorsOf(store());

  const QString id = QString::fromStdString(commodityInfo_->commodityID.value_or(""));
  const QString title = commodityProperty_ && commodityProperty_->commodityName
                            ? QString::fromStdString(*commodityProperty_->commodityName) + " " + id
                            : id;
  canvas.drawText(title, QPointF(rcTitle_.x() + GAP, rcTitle_.y() + GAP), titleFont_, colors->clProductName());
  const QString pageLabel = QStringLiteral("%1 %2/%3 %4")
                                .arg(chart_text::localized("PagePrefix"))
                                .arg(curPageNo_)
                                .arg(totalPages_)
                                .arg(chart_text::localized("TotalPageSuffix"));
  chart_text::drawRightAligned(canvas, pageLabel, rcTitle_.x() + rcTitle_.width() - GAP, rcTitle_.y() + GAP, titleFont_,
                         colors->clGrid());

  canvas.setStrokeColor(colors->clGrid());
  canvas.setLineWidth(1);
  canvas.strokeRect(rcBill_);
  for (int k = 1; k < colNum_; ++k) {
    const double x = rcBill_.x() + k * rcBill_.width() / colNum_;
    canvas.strokeLine(QPointF(x, rcBill_.top()), QPointF(x, rcBill_.top() + rcBill_.height()));
  }
  const double captionLine = rcBill_.y() + fontTitleHeight_ + GAP;
  canvas.strokeLine(QPointF(rcBill_.x(), captionLine), QPointF(rcBill_.x() + rcBill_.width(), captionLine));

  for (int g = 0; g < colNum_; ++g) {
    // Each group starts from its own share of the full width, so the fractions cut off its columns
    // do not add up across groups.
    double right = std::trunc(rcBill_.x() + g * rcBill_.width() / colNum_);
    for (const Quotation_BillFieldInfo& column : fieldInfoList_) {
      if (!column.isVisible()) continue;
      // paintBillData adds up truncated widths in the same way, which keeps the values under their
      // captions; a change here belongs there too.
      right += std::trunc(static_cast<double>(column.width()) * zoomRate_);
      chart_text::drawRightAligned(canvas, column.name(), right, rcBill_.y(), titleFont_, colors->clItem());
    }
  }
}

void Quotation_PageBill::paintBillData(platform::ui::Canvas& canvas) {
  // Zero rows or groups would divide by zero below, and an end before the start would wrap to a
  // huge count when cast to an unsigned index.
  if (!commodityInfo_ || !commodityData_ || !commodityData_->quote || !commodityData_->billDataArray ||
      commodityData_->billDataArray->empty() || pageRows_ <= 0 || colNum_ <= 0 || endNum_ < startNum_)
    return;
  const auto colors = chart_text::colorsOf(store());
  const auto& deals = *commodityData_->billDataArray;
  const std::int64_t precision = commodityProperty_ ? commodityProperty_->getPrecision() : 0;
  // For these two states the volume is drawn without a direction mark.
  const bool isIndex = commodityProperty_ && (commodityProperty_->status == 2 || commodityProperty_->status == 3);
  const float yesterBalance = commodityData_->quote->yesterBalancePrice;

  // Turns a deal number into a list index: number 101 in a cache that begins at 71 is index 30.
  // This holds while the cached numbers run without gaps.
  const auto firstIndex = static_cast<std::size_t>(std::max(0, startNum_ - deals.front().num));
  const std::size_t lastIndex =
      std::min(firstIndex + static_cast<std::size_t>(endNum_ - startNum_), deals.size() - 1);
  if (firstIndex > lastIndex) return;
  const double firstTop = std::trunc(rcBill_.y() + GAP + 2 + fontTitleHeight_);
  // Measured once on the up arrow and used for every mark, so the volumes end at the same place
  // whichever mark follows.
  const double markWidth = canvas.measureText(kBillMarkUp, font_).width();

  for (std::size_t i = firstIndex; i <= lastIndex; ++i) {
    const Quotation_BillData& deal = deals[i];
    const Quotation_BillData* previous = i > 0 ? &deals[i - 1] : nullptr;
    const auto placed = static_cast<int>(i - firstIndex);
    // Lines fill one group from top to bottom before the next: with 20 rows, the deal at offset 45
    // lands in group 2, row 5, both counted from 0.
    const int group = placed / pageRows_;
    const double top = firstTop + (placed % pageRows_) * (GAP + fontHeight_);
    double right = std::trunc(std::trunc(rcBill_.x()) + group * rcBill_.width() / colNum_);
    for (const Quotation_BillFieldInfo& column : fieldInfoList_) {
      if (!column.isVisible()) continue;
      right += std::trunc(static_cast<double>(column.width()) * zoomRate_);
      const std::string& key = column.key();
      if (key == "Time") {
        chart_text::drawRightAligned(canvas, QString::fromStdString(Quotation_CommonTools::GetTimeStrWithHHmmss(deal.tradeTime)),
                               right, top, font_, colors->clNumber());
      } else if (key == "Price") {
        chart_text::drawRightAligned(canvas,
                               QString::fromStdString(Quotation_CommonTools::StringWithDouble(deal.curPrice, precision)),
                               right, top, font_, chart_text::priceColor(*colors, deal.curPrice, yesterBalance));
      } else if (key == "CurAmount") {
        // totalAmount is a running total, so a deal's own volume is the difference from its
        // predecessor: 1500 after 1480 is 20. The first cached deal has no predecessor and shows
        // its total.
        const std::int64_t volume = previous ? deal.totalAmount - previous->totalAmount : deal.totalAmount;
        paintVolume(canvas, column, right, top, markWidth, volume, !isIndex, previous, deal, *colors);
      } else if (key == "OpenAmount") {
        chart_text::drawRightAligned(canvas, billNumberText(deal.openAmount), right, top, font_, colors->clNumber());
      } else if (key == "CloseAmount") {
        chart_text::drawRightAligned(canvas, billNumberText(deal.closeAmount), right, top, font_, colors->clNumber());
      }
    }
  }
}

// The deal's volume, in a smaller font when it does not fit its column (not
// below 1 point), then its direction mark.
void Quotation_PageBill::paintVolume(platform::ui::Canvas& canvas, const Quotation_BillFieldInfo& column, double right,
                                     double top, double markWidth, std::int64_t volume, bool markDirection,
                                     const Quotation_BillData* previous, const Quotation_BillData& deal,
                                     const Quotation_RHColor& colors) {
  const double numberRight = right - markWidth - GAP;
  // The mark's width is set aside even when no mark is drawn, so the volume keeps its position
  // either way.
  const double room = static_cast<double>(column.width()) * zoomRate_ - markWidth - 2 * GAP;
  const QString number = billNumberText(volume);
  double width = 0;
  // The width returned belongs to the font finally chosen; right-aligning with the width in the
  // normal font would misplace a shrunken number.
  const QFont font = chart_text::fittedFont(canvas, number, font_, room, &width);
  canvas.drawText(number, QPointF(numberRight - width, top), font, colors.clVolume());
  if (!markDirection) return;
  switch (Quotation_ChartText::dealDirection(previous, deal)) {
    case Quotation_ChartText::DealDirection::Up:
      canvas.drawText(kBillMarkUp, QPointF(numberRight, top), font_, colors.clIncrease());
      break;
    case Quotation_ChartText::DealDirection::Down:
      canvas.drawText(kBillMarkDown, QPointF(numberRight, top), font_, colors.clDecrease());
      break;
    // A deal whose direction cannot be told gets the same mark as a level one.
    case Quotation_ChartText::DealDirection::Unknown:
    case Quotation_ChartText::DealDirection::Level:
      canvas.drawText(kBillMarkLevel, QPointF(numberRight, top), font_, colors.clEqual());
      break;
  }
}
