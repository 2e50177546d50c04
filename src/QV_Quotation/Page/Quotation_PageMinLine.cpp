/*
 * Shows one commodity's trading day and requests the data for it. The refresh thread sends quote,
 * bill and minute requests sized by what the store already holds, while paint splits the page's
 * rectangle among title, panel and chart and hands each part to its painter. The two sides share
 * no page members: the requests read the commodity from the store each time, and painting uses the
 * one captured by initData. Taps and pans go to the chart painter.
 */
#include "QV_Quotation/Page/Quotation_PageMinLine.h"

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Tools/Quotation_DateTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/ui/Canvas.h"

namespace minline_page_text = Quotation_ChartText;

Quotation_PageMinLine::Quotation_PageMinLine(const QRectF& rect) : Quotation_PageMain(rect) {
  initData();
  initFont();
}

void Quotation_PageMinLine::initData() {
  const auto shared = store();
  commodityInfo_ = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!commodityInfo_) return;
  // A new chart painter: its cursor goes with the old one.
  drawMinLine_ = std::make_unique<Quotation_DrawMinLine>(*commodityInfo_, shared, [this] { needPaint(); });
  // May be null while the properties are unknown; paint takes that as its signal to run initData
  // again.
  commodityProperty_ = shared->caches().commodityProperty(*commodityInfo_);
  drawQuote_ = Quotation_DrawQuoteProtocol::make(*commodityInfo_, shared);
}

void Quotation_PageMinLine::initFont() { titleFont_ = minline_page_text::scaledFont(18); }

void Quotation_PageMinLine::resetFont() {
  initFont();
  if (drawMinLine_) drawMinLine_->resetFont();
  if (drawQuote_) drawQuote_->resetFont();
}

void Quotation_PageMinLine::dispose() {
  if (drawMinLine_) drawMinLine_->dispose();
  if (drawQuote_) drawQuote_->dispose();
}

// ---- requests (refresh thread) ---------------------------------------------------------

void Quotation_PageMinLine::askForDataOnce() { askForData(true); }

void Quotation_PageMinLine::askForDataOnTimer() { askForData(false); }

// A start (once is true) sends all three requests. The timer sends quote and bills, and adds
// minute data only while the store has no points. Without a store or a current commodity nothing
// is sent.
void Quotation_PageMinLine::askForData(bool once) {
  const auto shared = store();
  const auto info = shared ? shared->curCommodityInfo() : std::nullopt;
  if (!info) return;
  const auto data = shared->getCommodityDataWithCommodityInfo(*info);

  auto quote = std::make_shared<Quotation_QuoteRequestVO>();
  quote->commodityInfo = *info;
  quote->time = std::string(1, '0');  // a whole quote
  // With a quote in the store, its own trade date and time replace the "0"; if they don't form a
  // date, the "0" stays and a whole quote is requested.
  if (data && data->quote)
    if (const auto held =
            Quotation_DrawTools::GetDateWithyyyyMMddHHmmss(data->quote->tradeDate, data->quote->tradeTime))
      quote->time = Quotation_DateTools::FormatDate(*held, "yyyyMMddHHmmss");
  shared->askForData(std::move(quote));

  auto bills = std::make_shared<Quotation_BillDataRequestVO>();
  bills->commodityInfo = *info;
  bills->isJoinCalculate = !once;  // the timer's deals move the minute line
  if (data && data->billDataArray && !data->billDataArray->empty()) {
    // If the last deal held has number 57, the request starts at 58, so no deal already held is
    // asked for again.
    bills->startNum = data->billDataArray->back().num + 1;  // what came since
    bills->endNum = -1;
  } else {
    bills->startNum = -1;  // the newest 18
    bills->endNum = 18;
  }
  shared->askForData(std::move(bills));

  // Once the day's line is cached, the deals keep it moving: the timer asks
  // for minute data only while no point is held.
  const bool held = data && data->minLineArray && !data->minLineArray->empty();
  if (!once && held) return;
  auto minutes = std::make_shared<Quotation_MinDataRequestVO>();
  minutes->oneOrManyType = 1;
  minutes->commodityArray.push_back(*info);
  // Only a start gets here with points held, since the timer has returned above. With none held,
  // date and time keep their defaults.
  if (held) {  // the points after the last one held
    minutes->date = data->minLineArray->back().tradeDate;
    minutes->time = data->minLineArray->back().time;
  }
  shared->askForData(std::move(minutes));
}

// ---- painting (main thread) ------------------------------------------------------------

void Quotation_PageMinLine::paint(Quotation_PaintContext& context) {
  // Until the properties arrive the painters are made again at each paint:
  // the panel's kind depends on them.
  if (!commodityProperty_) initData();
  const QRectF& r = rect();
  const double titleHeight = minline_page_text::lineHeight(titleFont_);
  if (r.width() > r.height()) {
    // Without a quote painter the width is 0 and the chart takes the whole rectangle. On a 480 by
    // 320 page with a 120 wide panel, the chart gets x 0 to 360, and title and panel share the
    // strip from 360 to 480.
    const double q = drawQuote_ ? drawQuote_->getWidth() : 0;
    rcMinLine_ = QRectF(r.x(), r.y(), r.width() - q, r.height());
    rcTitle_ = QRectF(r.x() + r.width() - q, r.y(), q, titleHeight);
    rcQuote_ = QRectF(r.x() + r.width() - q, r.y() + titleHeight, q, r.height() - titleHeight);
    // isH_ still holds the previous paint's orientation here, so the test must come before the
    // assignment; otherwise a turn of the screen would go unnoticed and the cursor would stay.
    if (!isH_ && drawMinLine_) drawMinLine_->hideCursor();
    isH_ = true;
  } else {
    const double p = drawQuote_ ? drawQuote_->getHeight() : 0;
    rcTitle_ = QRectF(r.x(), r.y(), r.width(), titleHeight);
    rcQuote_ = QRectF(r.x(), r.y() + titleHeight, r.width(), p);
    // The 1 leaves a gap under the panel and is taken off the height again, so the chart ends at
    // the page's bottom edge. With height 480, title 20 and panel 100, it starts at 121 and is 359
    // high.
    rcMinLine_ = QRectF(r.x(), r.y() + titleHeight + p + 1, r.width(), r.height() - p - titleHeight - 1);
    if (isH_ && drawMinLine_) drawMinLine_->hideCursor();
    isH_ = false;
  }
  // Title and panel have the same x and width in both orientations and touch each other, so adding
  // their heights gives one rectangle that covers both.
  setScorllZoneRect(QRectF(rcTitle_.x(), rcTitle_.y(), rcTitle_.width(), rcTitle_.height() + rcQuote_.height()));

  paintTitle(context.canvas());
  if (drawQuote_) drawQuote_->paintWithContextRef(context, rcQuote_, kShowBuySellNum, isH_);
  if (drawMinLine_) drawMinLine_->paintWithContextRef(context.canvas(), rcMinLine_);
}

void Quotation_PageMinLine::paintTitle(platform::ui::Canvas& canvas) {
  const auto colors = minline_page_text::colorsOf(store());
  const QString noName = QString::fromUtf8(kNoName);
  // The placeholder stands for unknown properties only; known properties that lack a name give an
  // empty title.
  const QString name =
      commodityProperty_ ? QString::fromStdString(commodityProperty_->commodityName.value_or("")) : noName;
  const QString code = commodityInfo_ ? QString::fromStdString(commodityInfo_->commodityID.value_or("")) : QString();
  // A title too wide for its line is drawn smaller, for this paint only.
  const QFont font =
      name == noName ? titleFont_ : minline_page_text::fittedFont(canvas, name + code, titleFont_, rcTitle_.width());
  canvas.drawText(name, rcTitle_.topLeft(), font, colors->clProductName());
  // Measured with the fitted font, so that the code ends exactly at the title's right edge.
  const double codeWidth = canvas.measureText(code, font).width();
  canvas.drawText(code, QPointF(rcTitle_.x() + rcTitle_.width() - codeWidth, rcTitle_.y()), font, colors->clItem());
}

void Quotation_PageMinLine::paintOther(platform::ui::Canvas& canvas) {
  if (drawMinLine_) drawMinLine_->paintOther(canvas);
}

bool Quotation_PageMinLine::onSingleTapUp(QPointF point) {
  return drawMinLine_ ? drawMinLine_->onSingleTapUp(point) : false;
}

bool Quotation_PageMinLine::onPanVelocity(QPointF, QPointF, QPointF, platform::ui::GestureRecognizer&,
                                          QPointF curPoint) {
  // Only the current point matters to the chart; velocity and translations are ignored. Without a
  // chart painter the gesture is reported as not handled.
  return drawMinLine_ ? drawMinLine_->onPanVelocity(curPoint) : false;
}
