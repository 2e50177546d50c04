// The interactive side of the K-line painter: cursor, indicator titles and
// data window over the picture, taps, pans, long presses and pinches, and the
// function bar's actions.

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_DrawKLine.h"
#include "QV_Quotation/Page/Quotation_FuncationBar.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace {

// Truncates toward zero, so 12.9 becomes 12. Infinity and NaN become 0, which keeps a broken zoom
// ratio from sending such a coordinate to the canvas.
double cursorTrunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

// QFont gives -1 as pixel size when the font was set up in points; the point size then stands in
// as the start value for the shrinking loop in drawLabelWithContextRef.
double kLineLabelPixelSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }

}  // namespace

// ---- over the picture ----------------------------------------------------------

void Quotation_DrawKLine::paintOther(platform::ui::Canvas& canvas) {
  if (curXPos_ < 0) return;
  drawCursorWithContextRef(canvas);
  drawLabelWithContextRef(canvas);
}

void Quotation_DrawKLine::drawCursorWithContextRef(platform::ui::Canvas& canvas) {
  if (curXPos_ < 0) return;
  const QRectF& price = areas_.panels[0];
  const QRectF& lower = areas_.panels[2];
  const double ratio = pos_->ratio();
  // Aims at the middle of the bar. With a ratio of 8 and curXPos_ 3 the offset is trunc(4 + 24) =
  // 28 from the left edge of the price area.
  const double x =
      cursorTrunc(price.x() + cursorTrunc(ratio * 0.5 + static_cast<double>(curXPos_) * ratio));
  const auto colors = Quotation_ChartText::colorsOf(store_.lock());
  canvas.setStrokeColor(colors->clCursor());
  canvas.setLineWidth(1);
  canvas.setBlendMode(platform::ui::BlendMode::Difference);
  canvas.strokeLine(QPointF(x, price.y() + 1), QPointF(x, lower.y() + lower.height() - 1));
  // Runs while Difference blending is still on, so the first indicator's own cursor mark is
  // blended like the upright line. The mode is put back by hand below, as the canvas state is not
  // saved here; an early return in between would leak it into the titles and the label box.
  if (!indicators_.empty()) indicators_.front()->DrawCursor(canvas, curXPos_);
  canvas.setBlendMode(platform::ui::BlendMode::Normal);
}

void Quotation_DrawKLine::drawLabelWithContextRef(platform::ui::Canvas& canvas) {
  if (!kData_ || kData_->empty()) return;
  const auto started = std::chrono::steady_clock::now();
  const auto& bars = *kData_;
  // curXPos_ counts from the first visible bar, so begin() turns it into an index into the data.
  // With no cursor the newest bar is taken. The clamp then holds the index inside the array should
  // the window and the data disagree.
  std::int64_t index = curXPos_ >= 0 ? pos_->begin() + curXPos_ : static_cast<std::int64_t>(bars.size()) - 1;
  index = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(bars.size()) - 1);

  for (auto& painter : indicators_) {
    // Caught per painter, so that one failing indicator costs only its own title and the rest,
    // with the label box, still appear.
    try {
      painter->DrawTitle(canvas, index);
    } catch (const std::exception& e) {
      VLOG_ERROR("indicator DrawTitle occur error %s", e.what());
    }
  }

  const auto store = store_.lock();
  const auto colors = Quotation_ChartText::colorsOf(store);
  const QRectF& box = areas_.label;
  canvas.setFillColor(colors->clBackGround());
  canvas.fillRect(box);
  canvas.setStrokeColor(colors->clNumber());
  canvas.setLineWidth(1);
  canvas.strokeRect(box);

  const double labelX = cursorTrunc(box.x() + 1);
  const double boxRight = box.x() + box.width();
  double y = cursorTrunc(box.y() + 1);
  // drawLabel and drawValue share y and each moves it down one line, so the order of the calls is
  // the layout: caption at the left, then its value at the right on the next line.
  const auto drawLabel = [&](const QString& text) {
    canvas.drawText(text, QPointF(labelX, y), font_, colors->clItem());
    y += fontHeight_;
  };
  const auto drawValue = [&](const QString& text, const QFont& font, const QColor& color) {
    const double width = cursorTrunc(canvas.measureText(text, font).width());
    canvas.drawText(text, QPointF(cursorTrunc(boxRight - width - 1), y), font, color);
    y += fontHeight_;
  };

  const Quotation_KLineData& bar = bars[static_cast<std::size_t>(index)];
  const std::vector<QString> dateLines = labelDateLines(cycle(), bar.date);
  drawLabel(Quotation_ChartText::localized("Date"));
  QFont dateFont = font_;
  // Shrinks the font one step at a time until the first date line fits the box, stopping at size 1
  // so that a very narrow box cannot loop forever. Further date lines keep the normal font.
  for (double size = kLineLabelPixelSize(dateFont);
       canvas.measureText(dateLines.front(), dateFont).width() > box.width() - 1 && size > 1;) {
    size = std::max(1.0, size - 1);
    dateFont = platform::ui::systemFont(size);
  }
  drawValue(dateLines.front(), dateFont, colors->clEqual());
  for (std::size_t i = 1; i < dateLines.size(); ++i) drawValue(dateLines[i], font_, colors->clEqual());

  LabelContext context;
  context.precision = precision_;
  if (marketData_) context.marketType = marketData_->marketType;
  context.status = commodityProperty_ ? commodityProperty_->status : 0;
  context.storageLabel = store && store->curTradeModeID() == std::optional<std::string>("1");
  for (const LabelRow& row : labelRows(bars, static_cast<std::size_t>(index), context, *colors)) {
    // The first droppable row that starts too low ends the whole list, later rows included. Rows
    // without mayDrop are drawn even past the bottom edge.
    if (row.mayDrop && y + fontHeight_ > box.y() + box.height()) break;
    drawLabel(row.label);
    drawValue(row.value, font_, row.color);
  }

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (seconds > kSlowSeconds) VLOG_WARN("DrawLabel costTIme=%f", seconds);
}

// ---- gestures ----------------------------------------------------------------------

std::optional<std::int64_t> Quotation_DrawKLine::barAt(double x) const {
  // Turns a touch into a bar offset within the visible window. An empty result means either no bar
  // there or the bar already under the cursor, so callers can simply skip the repaint. The negated
  // test also rejects a NaN ratio.
  const double ratio = pos_->ratio();
  if (!(ratio > 0)) return std::nullopt;
  // Truncation goes toward zero: with the edge at 50 and a ratio of 8, x = 74 gives bar 3, while x
  // = 45 gives -0.6 and so bar 0. The range test must precede the cast, which is undefined for
  // values an integer cannot hold.
  const double k = std::trunc((x - areas_.panels[0].x()) / ratio);
  if (!std::isfinite(k) || k < 0 || k > static_cast<double>(pos_->end() - pos_->begin())) return std::nullopt;
  const auto bar = static_cast<std::int64_t>(k);
  if (bar == curXPos_) return std::nullopt;
  return bar;
}

// A tap toggles: a visible cursor is hidden wherever the tap lands, otherwise the bar under it is
// selected. Only the overlay is redrawn, not the chart.
bool Quotation_DrawKLine::onSingleTapUp(QPointF point) {
  if (curXPos_ >= 0) {
    hideCursor();
    if (host_) host_->redisplayOverlay();
    return false;
  }
  const QRectF& price = areas_.panels[0];
  // Taps on the volume and indicator areas count too.
  if (point.x() < price.x() || point.y() < price.y() || point.x() > price.x() + price.width()) return false;
  const auto bar = barAt(point.x());
  if (!bar) return false;
  curXPos_ = *bar;
  pendingCursorBar_.reset();
  if (host_) host_->redisplayOverlay();
  return false;
}

// Only the current point counts, and just its x, so the finger may drift above or below the chart
// while dragging. A pan also brings up the cursor when none is shown.
bool Quotation_DrawKLine::onPanVelocity(QPointF, QPointF, QPointF, platform::ui::GestureRecognizer&,
                                        QPointF curPoint) {
  if (!kData_ || kData_->empty()) return false;
  const auto bar = barAt(curPoint.x());
  if (!bar) return false;
  curXPos_ = *bar;
  pendingCursorBar_.reset();
  if (host_) host_->redisplayOverlay();
  return false;
}

bool Quotation_DrawKLine::onPinch(double scale, platform::ui::PinchGestureRecognizer& gesture) {
  return onPinch(scale, gesture.state() == platform::ui::GestureState::Ended);
}

// One pinch moves the zoom by a single level, however wide it was, and only once the gesture has
// ended. True is returned only on the path that sets the level; at a limit the call returns false
// before touching it.
bool Quotation_DrawKLine::onPinch(double scale, bool gestureEnded) {
  const std::int64_t level = pos_->virtualRatio();
  if (scale > 1 && level >= kMaxZoom) return false;
  if (scale < 1 && level < kMinZoom + 1) return false;
  if (!gestureEnded) return false;
  // A scale of exactly 1 counts as pinching in.
  pos_->setVirtualRatio(std::clamp(scale > 1 ? level + 1 : level - 1, kMinZoom, kMaxZoom));
  return true;
}

// ---- the function bar ------------------------------------------------------------------

void Quotation_DrawKLine::funcationView(Quotation_FuncationBar* bar, std::int64_t index) {
  switch (index) {
    case 0:
      // Only this action needs the bar; the zoom and move actions work with a null pointer too.
      if (!bar) return;
      if (bar->isOpen()) bar->funchationViewFold();
      else bar->funchationViewOpen();
      return;
    case 1:
      pos_->setVirtualRatio(std::min(pos_->virtualRatio() + 1, kMaxZoom));
      if (host_) host_->repaintChart();
      return;
    case 2:
      pos_->setVirtualRatio(std::max(pos_->virtualRatio() - 1, kMinZoom));
      if (host_) host_->repaintChart();
      return;
    case 3:
      moveOlder();
      return;
    case 4:
      moveNewer();
      return;
    default:
      return;
  }
}

void Quotation_DrawKLine::moveOlder() {
  if (pos_->begin() > 0) {
    // Raising endPos shifts the window toward older bars. The pending cursor is an index into the
    // data, not a screen offset: begin() at 100 and curXPos_ 20 give 119.
    pos_->setEndPos(pos_->endPos() + 1);
    // The cursor keeps its place on the screen: it stands on the next older bar.
    if (curXPos_ >= 0) pendingCursorBar_ = pos_->begin() + curXPos_ - 1;
    if (host_) host_->repaintChart();
    return;
  }
  if (host_ && host_->askHistoryKLine()) {
    // Only the first request records the size of the data before the load; further taps while
    // historyMoveNum_ is set must not overwrite that base.
    if (historyMoveNum_ == 0) {
      historyMoveNum_ = 1;
      historyMoveBase_ = kData_ ? kData_->size() : 0;
    }
    return;
  }
  if (!isAllOld()) showMessage(QStringLiteral("没有历史数据了!"), allOldAt_);
}

void Quotation_DrawKLine::moveNewer() {
  if (pos_->begin() >= pos_->maxPos()) {
    if (!isAllNew()) showMessage(QStringLiteral("已经到最新的k线了!"), allNewAt_);
    return;
  }
  pos_->setEndPos(pos_->endPos() - 1);
  if (curXPos_ >= 0) pendingCursorBar_ = pos_->begin() + curXPos_ + 1;
  if (host_) host_->repaintChart();
}

namespace {

bool kLineMessageShowing(const std::optional<platform::Clock::TimePoint>& shownAt) {
  return shownAt && platform::Clock::defaultClock()->now() - *shownAt <
                        std::chrono::seconds(Quotation_DrawKLine::kMessageSeconds);
}

}  // namespace

bool Quotation_DrawKLine::isAllOld() const { return kLineMessageShowing(allOldAt_); }
bool Quotation_DrawKLine::isAllNew() const { return kLineMessageShowing(allNewAt_); }

void Quotation_DrawKLine::showMessage(const QString& text, std::optional<platform::Clock::TimePoint>& shownAt) {
  // Stamped before the view is looked up, so the message counts as shown for kMessageSeconds even
  // when there is no view to show it on.
  shownAt = platform::Clock::defaultClock()->now();
  QWidget* view = host_ ? host_->messageView() : nullptr;
  if (!view) return;
  const QRect frame(static_cast<int>((platform::ui::Screen::width() - 200) * 0.5),
                    static_cast<int>(rcKLine_.y() + (rcKLine_.height() - fontWidth_) * 0.5 - 60), 200, 40);
  // The task runs later, so it captures copies and a QPointer, which turns null if the widget has
  // been destroyed meanwhile. The painter itself is not captured and may be gone by then.
  platform::dispatch::mainQueue().async([view = QPointer<QWidget>(view), text, frame] {
    if (view) Quotation_DrawTools::showViewMessage(text, view, frame);
  });
}
