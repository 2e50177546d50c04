/*
 * Shows a list of options in a bubble over the whole screen and reports the chosen row. The
 * constructor strips the option texts and sets up the table, which then asks this view for its
 * cells and tells it of selections. The bubble is only painted, not a widget, so the table's
 * geometry and paintEvent() both derive from listFrame_ and must be changed together.
 */
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"

// On a screen 568 high, three options give 30 * 3 + 20 = 110, while ten would give 320 and are cut
// to 284.
double TradeKit_DropDownView::listHeight(std::size_t count, double screenHeight) {
  return std::min(30.0 * double(count) + 20, screenHeight / 2);
}

TradeKit_DropDownView::TradeKit_DropDownView(const QRectF& listFrame, std::vector<QString> options, QWidget* parent)
    : QWidget(parent), listFrame_(listFrame), options_(std::move(options)) {
  setGeometry(platform::ui::Screen::bounds());
  setAttribute(Qt::WA_TranslucentBackground);
  platform::ui::layout::setOverlay(this);  // lies over the screen's list on purpose
  // Only the view's own copy changes, and a choice is reported by row, so the caller's texts need
  // not match the shown ones.
  for (QString& option : options_) option.remove(' ');
  table_ = new platform::ui::TableView(this, platform::ui::TableView::Style::Grouped);
  table_->setObjectName(kTableName);
  table_->setRowHeight(kRowHeight);
  table_->setSectionHeaderHeight(0.1);
  table_->setSectionFooterHeight(0.1);
  table_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
  table_->setBounces(false);
  table_->setBackgroundColor(Qt::transparent);
  table_->setDataSource(this);
  table_->setDelegate(this);
  // Below the bubble's point and inside its body.
  table_->setGeometry(QRectF(listFrame_.x(), listFrame_.y() + 8, listFrame_.width(), listFrame_.height() - 20).toRect());
  table_->reloadData();
}

// Changes the rows only, not the list area: at a height of 30, three rows take the 90 that a frame
// 110 high leaves.
void TradeKit_DropDownView::setRowHeight(double height) {
  table_->setRowHeight(height);
  table_->reloadData();
}

platform::ui::TableViewCell* TradeKit_DropDownView::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                          platform::ui::IndexPath indexPath) {
  // A cell may come back from another row, so its text and look are set anew each time.
  auto* cell = table.dequeueReusableCell("cell");
  if (!cell) cell = new platform::ui::TableViewCell("cell");
  cell->setBackgroundColor(Qt::transparent);
  cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  auto* label = cell->textLabel();
  label->setText(options_[std::size_t(indexPath.row)]);
  label->setTextAlignment(Qt::AlignHCenter);
  label->setTextColor(Qt::white);
  QFont font = label->font();
  font.setPixelSize(15);
  label->setFont(font);
  return cell;
}

void TradeKit_DropDownView::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath);
  if (onSelectRow_) onSelectRow_(indexPath.row);
}

void TradeKit_DropDownView::paintEvent(QPaintEvent*) {
  // A dark rounded bubble over the list area, its point up at the middle.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The body starts 6 below the frame's top, which leaves that strip for the point, whose tip
  // touches the frame's top edge.
  const QRectF body(listFrame_.x(), listFrame_.y() + 6, listFrame_.width(), listFrame_.height() - 6);
  QPainterPath bubble;
  bubble.addRoundedRect(body, 6, 6);
  const double middle = body.center().x();
  QPainterPath point;
  point.moveTo(middle - 7, body.top());
  point.lineTo(middle, listFrame_.y());
  point.lineTo(middle + 7, body.top());
  point.closeSubpath();
  // Joining the two shapes first fills them in one go, so the translucent colour shows no seam
  // where they meet.
  painter.fillPath(bubble.united(point), QColor(40, 40, 40, 235));
}

void TradeKit_DropDownView::mousePressEvent(QMouseEvent* event) {
  // Presses that the table's widgets do not accept travel up to this parent, so those inside its
  // area are ignored here. The bubble's rim lies outside the table and hides the view too.
  if (table_->geometry().contains(event->position().toPoint())) return;
  VLOG_INFO("触碰到TouchView");
  hide();
}
