/*
 * Makes grid and table cells usable from the keyboard and lays out the logo tile. A tap key makes
 * a cell look up its current position in its grid or table and pass it to tapItem() or tapRow().
 * Focus changes request a repaint, and paintEvent() draws the ring over the base cell's painting
 * while the cell has focus. The tile adds its own background beneath that chain.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>


namespace {

bool isTapKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

void paintCellFocusRing(QWidget& cell) {
  QPainter painter(&cell);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 122, 255), 2));
  painter.setBrush(Qt::NoBrush);
  // The 2 point pen is centred on its path, so moving the path in by 1 keeps the whole ring inside
  // the cell.
  painter.drawRoundedRect(QRectF(cell.rect()).adjusted(1, 1, -1, -1), 6, 6);
}

}  // namespace

// ---- grid cell ----

Framework_MainPageGridCell::Framework_MainPageGridCell(const QString& reuseIdentifier, QWidget* parent)
    : CollectionViewCell(reuseIdentifier, parent) {
  // Reached with Tab, not by a press: a press or a drag leaves no focus ring.
  setFocusPolicy(Qt::TabFocus);
}

void Framework_MainPageGridCell::keyPressEvent(QKeyEvent* event) {
  // Other keys go on to the base class, so its own key handling still works.
  if (!isTapKey(*event)) {
    CollectionViewCell::keyPressEvent(event);
    return;
  }
  // The position is asked for at the key press, since a reused cell can stand for another item by
  // then.
  if (auto* grid = collectionView())
    if (const auto position = grid->indexPathForCell(this)) grid->tapItem(*position);
}

void Framework_MainPageGridCell::paintEvent(QPaintEvent* event) {
  CollectionViewCell::paintEvent(event);
  if (hasFocus()) paintCellFocusRing(*this);
}

void Framework_MainPageGridCell::focusInEvent(QFocusEvent* event) {
  CollectionViewCell::focusInEvent(event);
  // Lifts the cell above its siblings, so that an overlapping neighbour does not cover the ring.
  raise();
  update();
}

void Framework_MainPageGridCell::focusOutEvent(QFocusEvent* event) {
  CollectionViewCell::focusOutEvent(event);
  update();
}

// ---- table cell ----

Framework_MainPageTableCell::Framework_MainPageTableCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {
  // Reached with Tab, not by a press: a press or a drag leaves no focus ring.
  setFocusPolicy(Qt::TabFocus);
}

void Framework_MainPageTableCell::keyPressEvent(QKeyEvent* event) {
  if (!isTapKey(*event)) {
    TableViewCell::keyPressEvent(event);
    return;
  }
  // Without a table, or for a cell that has no row in it, the key does nothing.
  if (auto* table = tableView())
    if (const auto row = table->indexPathForCell(this)) table->tapRow(*row);
}

void Framework_MainPageTableCell::paintEvent(QPaintEvent* event) {
  TableViewCell::paintEvent(event);
  if (hasFocus()) paintCellFocusRing(*this);
}

void Framework_MainPageTableCell::focusInEvent(QFocusEvent* event) {
  TableViewCell::focusInEvent(event);
  update();
}

void Framework_MainPageTableCell::focusOutEvent(QFocusEvent* event) {
  TableViewCell::focusOutEvent(event);
  update();
}

// ---- tile ----

Framework_MainPageTileCell::Framework_MainPageTileCell(const QString& reuseIdentifier, QWidget* parent)
    : Framework_MainPageGridCell(reuseIdentifier, parent) {
  logo_ = new platform::ui::ImageView(contentView());
  logo_->setTag(1);
  logo_->setObjectName(QStringLiteral("tileLogo"));
  logo_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  name_ = new platform::ui::Label(contentView());
  name_->setTag(2);
  name_->setObjectName(QStringLiteral("tileName"));
  // A long market name takes a second line on a narrow phone.
  name_->setFont(platform::ui::systemFont(13));
  name_->setTextColor(QColor(51, 51, 51));
  name_->setTextAlignment(Qt::AlignHCenter);
  name_->setNumberOfLines(2);
}

void Framework_MainPageTileCell::resizeEvent(QResizeEvent* event) {
  Framework_MainPageGridCell::resizeEvent(event);
  const int w = width();
  const int h = height();
  // The logo is the largest square that leaves room for the name: a 100 by 120 tile gives min(76,
  // 68) = 68, so the logo ends at y 76 and the name starts at y 80. Very small tiles get 0 instead
  // of a negative side.
  const int side = std::max(0, std::min(w - 24, h - 52));
  logo_->setGeometry((w - side) / 2, 8, side, side);
  name_->setGeometry(4, h - 40, w - 8, 36);
}

void Framework_MainPageTileCell::paintEvent(QPaintEvent* event) {
  {
    // The inner block ends this painter before the base paintEvent() runs, because the focus ring
    // opens its own painter on the same widget.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isHighlighted() ? QColor(236, 236, 236) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
  Framework_MainPageGridCell::paintEvent(event);
}
