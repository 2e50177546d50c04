/*
 * Shows rows grouped in sections inside a scroll view, keeping cells for the rows near the view
 * instead of for the whole list. computeLayout asks the data source and delegate for counts and
 * heights and records where each row starts; layoutContent then finds the rows in range, pools the
 * cells that left and makes and places the ones needed. After a data change the two run in that
 * order, sharing sections_ (the geometry) and visible_ (path to cell). Inserts, deletes and moves
 * first renumber visible_ and expect the data source to have changed already. Cells draw and
 * arrange themselves, and pass taps, deletes and grip drags to the table through table_. Views
 * taken from other parents are noted in borrowed_ so that they can be handed back.
 */
#include "platform/ui/TableView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "platform/ui/Gestures.h"
#include "platform/ui/VisibleCells.h"

namespace platform::ui {

namespace {
constexpr int kEditControlWidth = 38;
constexpr int kReorderWidth = 38;
// Room kept free for the accessory mark that paintEvent draws. The mark is centred 20 from the
// right edge and reaches at most 27 in, so text ending at 33 stays clear of it.
constexpr int kDisclosureWidth = 33;

// Rounds to the nearest pixel, halves away from zero: 44.5 gives 45 and -44.5 gives -45.
int px(double v) { return int(std::lround(v)); }
}  // namespace

// ---- TableViewCell --------------------------------------------------------

// The grip shown at the right of a movable row in editing mode; dragging it
// moves the row.
class TableViewCell::ReorderHandle : public QWidget {
 public:
  explicit ReorderHandle(TableViewCell* cell) : QWidget(cell), cell_(cell) { setCursor(Qt::SizeVerCursor); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double cx = width() / 2.0, cy = height() / 2.0;
    // Three bars, 18 wide and 1.5 high, at 5 above the centre, on it and 5 below.
    for (int i = -1; i <= 1; ++i) p.fillRect(QRectF(cx - 9, cy + i * 5 - 0.75, 18, 1.5), QColor(160, 160, 165));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Accepting the press keeps it from going on to the cell beneath, which would treat it as a
    // tap on the row.
    e->accept();
    if (TableView* t = cell_->table_) t->beginReorder(cell_, contentY(e));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (TableView* t = cell_->table_) t->updateReorder(contentY(e));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (TableView* t = cell_->table_) t->endReorder(contentY(e));
  }

 private:
  // The pointer's height in the content view's coordinates. The handle travels with the cell it
  // drags, so a position local to the handle would shift under the pointer; going through the
  // global position gives a frame that the cell's own movement doesn't disturb.
  double contentY(QMouseEvent* e) const {
    TableView* t = cell_->table_;
    return t ? t->contentView()->mapFromGlobal(e->globalPosition()).y() : 0;
  }
  TableViewCell* cell_;
};

TableViewCell::TableViewCell(const QString& reuseIdentifier, Style style, QWidget* parent)
    : PressableCell(parent), reuseId_(reuseIdentifier), style_(style), content_(new QWidget(this)) {
  // A provisional size, so that labels asked for before the table places the cell have something
  // to be laid out in. configure sets the real geometry.
  resize(320, 44);
}

TableViewCell::~TableViewCell() = default;

// Made on first use, so a cell without text carries no label. The label is a child of content_,
// which lets it slide with the row during a swipe and shrink when editing controls take room.
Label* TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = new Label(content_);
    textLabel_->setFont(systemFont(style_ == Style::Subtitle ? 16 : 17));
    textLabel_->show();
    layoutSubviews();
  }
  return textLabel_;
}

Label* TableViewCell::detailTextLabel() {
  if (!detailLabel_) {
    detailLabel_ = new Label(content_);
    detailLabel_->setFont(systemFont(style_ == Style::Subtitle ? 12 : 17));
    detailLabel_->setTextColor(style_ == Style::Value1 ? QColor(142, 142, 147) : QColor(Qt::black));
    if (style_ == Style::Value1) detailLabel_->setTextAlignment(Qt::AlignRight);
    detailLabel_->show();
    // In the Default style this layout hides the label again right after show(), as that style has
    // no place for it.
    layoutSubviews();
  }
  return detailLabel_;
}

// Made on first use like the labels. layoutSubviews gives it no room until it holds a non-null
// image.
ImageView* TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = new ImageView(content_);
    imageView_->setContentMode(ImageView::ContentMode::Center);
    imageView_->show();
    layoutSubviews();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(Accessory a) {
  accessory_ = a;
  layoutSubviews();
  update();
}

// The cell becomes the parent, and so the owner, of the view. A replaced view is deleted only if
// it is still a child of this cell; one that has since moved to another parent is left alone.
// Passing null just removes the old view.
void TableViewCell::setAccessoryView(QWidget* view) {
  if (accessoryView_ && accessoryView_ != view && accessoryView_->parentWidget() == this) accessoryView_->deleteLater();
  accessoryView_ = view;
  if (view) {
    view->setParent(this);
    // setParent hides a widget, so it has to be shown again.
    view->show();
  }
  layoutSubviews();
}

// The second argument is ignored: the new background appears at the next repaint, without a
// transition.
void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  update();
}

void TableViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  update();
}

// Creates each control the first time it is wanted and afterwards only shows or hides it, so a
// reused cell keeps its controls. Visibility has to be settled before layoutSubviews, which
// reserves room by asking whether the controls are hidden.
void TableViewCell::setEditingControls(bool editing, bool deleteControl, bool reorderControl) {
  editing_ = editing;
  if (deleteControl && !editControl_) {
    editControl_ = new Button(this, Button::Type::Custom);
    QImage minus(22, 22, QImage::Format_ARGB32_Premultiplied);
    minus.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image is used; an image should not be handed
      // on while a painter is still active on it.
      QPainter p(&minus);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QColor(255, 59, 48));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(0, 0, 22, 22));
      p.fillRect(QRectF(5, 10, 12, 2), Qt::white);
    }
    editControl_->setImage(Image(minus));
    editControl_->addAction([this](Button&) {
      if (!table_) return;
      // The path is looked up when the button is pressed, not stored, because inserts, deletes and
      // moves renumber rows while the cell stays the same.
      if (auto ip = table_->indexPathForCell(this)) table_->revealDelete(*ip);
    });
  }
  if (editControl_) editControl_->setVisible(deleteControl);
  if (reorderControl && !reorderHandle_) reorderHandle_ = new ReorderHandle(this);
  if (reorderHandle_) reorderHandle_->setVisible(reorderControl);
  layoutSubviews();
}

// Negative values move the content left and open a gap at the right edge for the delete button. If
// the cell has no button yet, one is made with the default title, so that something fills the gap
// during the drag.
void TableViewCell::setSwipeOffset(double dx) {
  swipe_ = dx;
  if (dx < 0 && !deleteButton_) showDeleteButton(QString());
  layoutSubviews();
}

void TableViewCell::showDeleteButton(const QString& title) {
  if (!deleteButton_) {
    deleteButton_ = new Button(this, Button::Type::Custom);
    deleteButton_->setBackgroundColor(QColor(255, 59, 48));
    deleteButton_->setTitleColor(Qt::white);
    deleteButton_->setTitleFont(systemFont(15));
    deleteButton_->addAction([this](Button&) {
      if (!table_) return;
      // As with the minus control, the row is found at the moment of the press.
      if (auto ip = table_->indexPathForCell(this)) table_->commitDelete(*ip);
    });
  }
  deleteButton_->setTitle(title.isEmpty() ? QStringLiteral("删除") : title);
  deleteButton_->show();
  // Keeps the button above content_ and above controls created after it.
  deleteButton_->raise();
}

void TableViewCell::hideDeleteButton() {
  // The offset must be zero before the layout below, or the content would stay shifted with no
  // button beside it.
  swipe_ = 0;
  if (deleteButton_) deleteButton_->hide();
  layoutSubviews();
}

// Divides the width between the edit control on the left, one item on the right and content_
// between them. On the right the reorder handle wins over the accessory view, and that over the
// drawn mark. A 320 wide row with both editing controls has left 38 and right 38, so content_
// starts at 38 and is 244 wide. Runs again after each change to a control, so it must give the
// same result when repeated.
void TableViewCell::layoutSubviews() {
  const int w = width();
  const int h = height();
  // Hidden, not visible: a cell is laid out before the table shows it.
  int left = (editing_ && editControl_ && !editControl_->isHidden()) ? kEditControlWidth : 0;
  int right = 0;
  if (editing_ && reorderHandle_ && !reorderHandle_->isHidden()) {
    reorderHandle_->setGeometry(w - kReorderWidth, 0, kReorderWidth, h);
    right += kReorderWidth;
  } else if (accessoryView_) {
    // A view with an empty size is given the size it asks for; otherwise its own size is kept.
    const QSize s = accessoryView_->size().isEmpty() ? accessoryView_->sizeHint() : accessoryView_->size();
    accessoryView_->setGeometry(w - 15 - s.width(), (h - s.height()) / 2, s.width(), s.height());
    right += s.width() + 15;
  } else if (accessory_ != Accessory::None) {
    right += kDisclosureWidth;
  }
  if (editControl_) editControl_->setGeometry(0, 0, kEditControlWidth, h);
  // The swipe moves the content without narrowing it, so the text isn't cut or rearranged as the
  // finger moves. Swiping by -80 with an edit control shown puts the left edge at 38 - 80 = -42.
  content_->setGeometry(left + px(swipe_), 0, std::max(0, w - left - right), h);
  if (deleteButton_) {
    const int bw = std::max(80, deleteButton_->sizeHint().width() + 30);
    // With no swipe the button sits just past the right edge, outside the cell.
    deleteButton_->setGeometry(w + std::max(px(swipe_), -bw * 2), 0, bw, h);
    // During a swipe the button starts where the content ends and stretches if the gap is wider
    // than it: with bw 80, a swipe of -120 gives a button 120 wide at w - 120. At -50 it keeps its
    // 80 and the cell's edge cuts it off.
    if (swipe_ < 0) deleteButton_->setGeometry(w + px(swipe_), 0, std::max(bw, -px(swipe_)), h);
  }
  // The labels and image are children of content_, so from here on positions are relative to it
  // and not to the cell.
  const int cw = content_->width();
  int x = 15;
  if (imageView_ && !imageView_->image().isNull()) {
    const QSizeF s = imageView_->image().size();
    imageView_->setGeometry(15, (h - px(s.height())) / 2, px(s.width()), px(s.height()));
    // Text starts after the image with the same margin: an image 30 wide moves x from 15 to 60.
    x += px(s.width()) + 15;
  }
  switch (style_) {
    case Style::Default:
      if (textLabel_) textLabel_->setGeometry(x, 0, std::max(0, cw - x - 15), h);
      if (detailLabel_) detailLabel_->hide();
      break;
    case Style::Value1: {
      // With cw 320 and no image, each half is (320 - 15 - 15) / 2 = 145: the text covers 15 to
      // 160 and the detail 160 to 305. An odd pixel goes to the detail label, whose width is taken
      // as the remainder.
      const int half = std::max(0, (cw - x - 15) / 2);
      if (textLabel_) textLabel_->setGeometry(x, 0, half, h);
      if (detailLabel_) detailLabel_->setGeometry(x + half, 0, std::max(0, cw - x - 15 - half), h);
      break;
    }
    case Style::Subtitle:
      // The two lines meet around the middle: in a row 44 high the title covers 1 to 22 and the
      // detail 23 to 39.
      if (textLabel_) textLabel_->setGeometry(x, h / 2 - 21, std::max(0, cw - x - 15), 21);
      if (detailLabel_) detailLabel_->setGeometry(x, h / 2 + 1, std::max(0, cw - x - 15), 16);
      break;
  }
}

void TableViewCell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool lit = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
  p.fillRect(rect(), lit ? selectedBackground_ : background_);
  // The mark is left out in the cases where layoutSubviews gave its place to an accessory view or
  // to the reorder handle; the two conditions have to stay in step.
  if (accessory_ != Accessory::None && !accessoryView_ && !(editing_ && reorderHandle_ && reorderHandle_->isVisible())) {
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() - 20.0, cy = height() / 2.0;
    if (accessory_ == Accessory::DisclosureIndicator) {
      p.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.drawPolyline(QPolygonF({QPointF(cx - 3, cy - 6), QPointF(cx + 3, cy), QPointF(cx - 3, cy + 6)}));
    } else {
      // Any accessory type other than None and the disclosure indicator is drawn as a tick.
      p.setPen(QPen(QColor(0, 122, 255), 2));
      p.drawPolyline(QPolygonF({QPointF(cx - 7, cy), QPointF(cx - 2, cy + 5), QPointF(cx + 6, cy - 6)}));
    }
  }
  if (table_ && table_->separatorStyle() == TableView::SeparatorStyle::SingleLine) {
    // An inset set on the cell wins over the table's.
    const EdgeInsets in = separatorInset_ ? *separatorInset_ : table_->separatorInset();
    p.fillRect(QRectF(in.left, height() - 0.5, width() - in.left - in.right, 0.5), table_->separatorColor());
  }
}

// A cell outside a table never lights up on a press, and neither does one in a table that is being
// edited, since taps don't select there.
bool TableViewCell::highlightsOnPress() const {
  return table_ && table_->allowsSelection() && !table_->isEditing() && selectionStyle_ != SelectionStyle::None;
}

void TableViewCell::tapped() {
  if (table_) table_->cellTapped(this);
}

// ---- TableView ------------------------------------------------------------

TableView::TableView(QWidget* parent, Style style) : ScrollView(parent), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

TableView::~TableView() {
  // Cleared first so that the base class can't call a delegate while the table is being taken
  // apart.
  ScrollView::setDelegate(nullptr);
  // Borrowed views go back to their owners before our widgets go.
  borrowed_.giveAllBack(contentView());
}

// Kept twice: delegate_ for the row and section calls made here, and in the base class for the
// scrolling calls.
void TableView::setDelegate(TableViewDelegate* d) {
  delegate_ = d;
  ScrollView::setDelegate(d);
}

// Moves a view into the content view and notes its former parent. A view that already sits in the
// table isn't noted as borrowed, so calling this again for the same view changes nothing.
// setParent leaves the view hidden; the caller has to show it.
void TableView::adopt(QWidget* view) {
  if (!view) return;
  QWidget* parent = view->parentWidget();
  if (parent == contentView() || parent == this) return;
  borrowed_.borrow(view, parent);
  view->setParent(contentView());
}

// Lets go of a view the table no longer shows, by where it came from: the table's own cells go to
// enqueue, borrowed views back to their owners, and the rest are deleted.
void TableView::release(QWidget* view) {
  if (!view) return;
  view->hide();
  if (auto* cell = qobject_cast<TableViewCell*>(view); cell && !borrowed_.contains(view)) {
    enqueue(cell);
    return;
  }
  if (borrowed_.giveBack(view)) return;
  for (auto t = titleViews_.begin(); t != titleViews_.end(); ++t) {
    if (t->second == view) {
      // The entry goes before the deletion because deleteLater is deferred: until the label is
      // really gone the pointer is not null, and defaultTitleView would hand out a label about to
      // die.
      titleViews_.erase(t);
      break;
    }
  }
  view->deleteLater();
}

// Takes a cell out of use and clears what the last row left on it (fade, selection, highlight,
// open delete button), so that the next row starts plain. The cell must be out of visible_ or
// about to be removed from it, since it may be handed out again for another row.
void TableView::enqueue(TableViewCell* cell) {
  if (!cell) return;
  cell->hide();
  cell->setGraphicsEffect(nullptr);
  cell->setSelected(false);
  cell->setHighlighted(false);
  cell->hideDeleteButton();
  const bool borrowed = borrowed_.contains(cell);
  // A borrowed cell belongs to someone else, and one without an identifier could never be asked
  // for again, so neither is pooled. Clearing table_ cuts the cell's taps and buttons off from
  // this table.
  if (borrowed || cell->reuseIdentifier().isEmpty()) {
    cell->table_ = nullptr;
    if (!borrowed_.giveBack(cell)) cell->deleteLater();
    return;
  }
  cells_.keep(cell);
}

void TableView::registerCell(const QString& identifier, CellFactory factory) {
  cells_.registerCell(identifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier) { return cells_.dequeue(identifier); }

// Gets the row's cell from the data source and ties it to this table. It never returns null: a
// missing cell is replaced by an empty one, so the row keeps its place in the list.
TableViewCell* TableView::makeCell(IndexPath ip) {
  TableViewCell* cell = dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, ip) : nullptr;
  if (!cell) {
    qWarning("TableView: no cell for row %d of section %d; showing an empty row", ip.row, ip.section);
    cell = new TableViewCell;
  }
  cells_.take(cell);
  adopt(cell);
  // Taps, separators, editing buttons and the reorder handle do nothing without this pointer.
  cell->table_ = this;
  return cell;
}

void TableView::configure(TableViewCell* cell, IndexPath ip) {
  const QRectF r = rectForRowAtIndexPath(ip);
  const int top = px(r.top());
  // Both edges are rounded and the height is their difference, so neighbours meet exactly. Rows of
  // 44.5 starting at 0 cover 0 to 45 and 45 to 89; rounding the heights themselves would give 45
  // twice, and the rows would drift from the recorded tops.
  cell->setGeometry(0, top, width(), std::max(0, px(r.bottom()) - top));
  cell->setSelected(selected_ && *selected_ == ip);
  // Without a delegate, a row that can be edited gets the delete control.
  const bool del = editing_ && canEdit(ip) &&
                   (!delegate_ || delegate_->editingStyleForRowAtIndexPath(*this, ip) == EditingStyle::Delete);
  // Outside editing this is skipped for cells that never had controls. Cells that have them still
  // go through, so that controls left from an earlier editing session are hidden.
  if (editing_ != cell->isEditing() || cell->editControl_ || cell->reorderHandle_ || editing_) {
    cell->setEditingControls(editing_, del, editing_ && canMove(ip));
  }
  cell->show();
}

// The first answer that isn't negative wins: the delegate's, then headerHeight_, then a default by
// style. Zero is a real answer and hides the header. A plain table with a header view defaults to
// 22, a grouped one without to 18.
double TableView::headerHeightFor(int section, bool hasView, bool hasTitle) const {
  double h = delegate_ ? delegate_->heightForHeaderInSection(const_cast<TableView&>(*this), section) : -1;
  if (h >= 0) return h;
  if (headerHeight_ >= 0) return headerHeight_;
  if (hasView || hasTitle) return style_ == Style::Plain ? 22 : 28;
  return style_ == Style::Plain ? 0 : 18;
}

// Same order as for headers, with footerHeight_ as the table-wide value.
double TableView::footerHeightFor(int section, bool hasView, bool hasTitle) const {
  double h = delegate_ ? delegate_->heightForFooterInSection(const_cast<TableView&>(*this), section) : -1;
  if (h >= 0) return h;
  if (footerHeight_ >= 0) return footerHeight_;
  if (hasView || hasTitle) return style_ == Style::Plain ? 22 : 28;
  return style_ == Style::Plain ? 0 : 18;
}

QWidget* TableView::defaultTitleView(const QString& title, bool header) {
  // The prefix keeps a header and a footer with the same text from sharing one label.
  const QString key = (header ? QStringLiteral("h:") : QStringLiteral("f:")) + title;
  QPointer<QWidget>& slot = titleViews_[key];
  // The slot also becomes null when the label is deleted elsewhere, and a new label is then made
  // under the same key.
  if (!slot) {
    auto* label = new Label(title, contentView());
    label->setFont(systemFont(header ? 14 : 13));
    label->setTextColor(QColor(109, 109, 114));
    label->setBackgroundColor(style_ == Style::Plain ? QColor(247, 247, 247) : QColor(Qt::transparent));
    label->setContentsMargins(15, 0, 15, 0);
    slot = label;
  }
  return slot;
}

// Fills in the views of section s, which must already exist in sections_. A delegate's view goes
// before a data source title. The previous pointers are simply overwritten, so callers remember
// them first and release those that didn't come back.
void TableView::fetchSectionViews(int s) {
  Section& sec = sections_[s];
  QWidget* header = delegate_ ? delegate_->viewForHeaderInSection(*this, s) : nullptr;
  if (!header && dataSource_) {
    const QString title = dataSource_->titleForHeaderInSection(*this, s);
    if (!title.isEmpty()) header = defaultTitleView(title, true);
  }
  QWidget* footer = delegate_ ? delegate_->viewForFooterInSection(*this, s) : nullptr;
  if (!footer && dataSource_) {
    const QString title = dataSource_->titleForFooterInSection(*this, s);
    if (!title.isEmpty()) footer = defaultTitleView(title, false);
  }
  for (QWidget* v : {header, footer}) {
    if (auto* cell = qobject_cast<TableViewCell*>(v)) cells_.take(cell);
    adopt(v);
  }
  sec.header = header;
  sec.footer = footer;
}

// Counts as of the last computeLayout, not as the data source has them now. deleteRows and
// insertRows compare the two to check an update.
std::vector<int> TableView::rowCounts() const {
  std::vector<int> out;
  for (const Section& s : sections_) out.push_back(int(s.rowTops.size()));
  return out;
}

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return int(sections_[section].rowTops.size());
}

// Walks the whole table once, adding up heights from the top. With a table header of 50, a section
// header of 22 and two rows of 44, the section starts at 50, the rows at 72 and 116, and it ends
// at 160 plus its footer. Section views must be fetched beforehand, because default header and
// footer heights depend on whether a view exists. Every row's height is asked for, so the
// delegate's answer should be cheap.
void TableView::computeLayout() {
  const int n = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
  // Sections that remain keep their header and footer views through the resize.
  sections_.resize(n);
  double y = tableHeader_ ? tableHeader_->height() : 0;
  tableHeaderHeight_ = y;
  for (int s = 0; s < n; ++s) {
    Section& sec = sections_[s];
    sec.top = y;
    // No title is reported here, because fetchSectionViews has already turned titles into views.
    sec.headerHeight = headerHeightFor(s, sec.header != nullptr, false);
    y += sec.headerHeight;
    const int rows = std::max(0, dataSource_->numberOfRowsInSection(*this, s));
    sec.rowTops.resize(rows);
    sec.rowHeights.resize(rows);
    for (int r = 0; r < rows; ++r) {
      double h = delegate_ ? delegate_->heightForRowAtIndexPath(*this, {s, r}) : -1;
      // A negative height from the delegate means the table's common row height.
      if (h < 0) h = rowHeight_;
      sec.rowTops[r] = y;
      sec.rowHeights[r] = h;
      y += h;
    }
    sec.footerHeight = footerHeightFor(s, sec.footer != nullptr, false);
    y += sec.footerHeight;
    sec.bottom = y;
  }
  if (tableFooter_) y += tableFooter_->height();
  layingOut_ = true;  // the size change lays out once, below
  setContentSize(QSizeF(width(), y));
  layingOut_ = false;
}

// Brings the offset back into range after the content has shrunk. A drag or a glide is left alone,
// since it may be past the edge for the moment and the scroll view is still moving it.
void TableView::clampOffset() {
  if (isDragging() || isDecelerating()) return;
  const QPointF o = contentOffset();
  const QPointF hi = maximumContentOffset();
  const QPointF lo = minimumContentOffset();
  const QPointF c(std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y()));
  if (c != o) setContentOffset(c);
}

void TableView::reloadData() {
  // Set before anything is asked, so that a layout set off by the calls below doesn't start
  // another load.
  loaded_ = true;
  // Has to come before visible_ is emptied, as the cell with the button is found through it.
  hideDeleteButton();
  for (auto& [ip, cell] : visible_) enqueue(cell);
  visible_.clear();
  // Section views: ask for all of them again, then let go of those not returned.
  std::vector<QPointer<QWidget>> old;
  // The old views are held until the new ones are known. A delegate that returns the same view
  // again thus keeps it in place instead of having it released and fetched back.
  for (const Section& s : sections_) {
    old.push_back(s.header);
    old.push_back(s.footer);
  }
  const int n = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
  sections_.assign(n, Section{});
  for (int s = 0; s < n; ++s) fetchSectionViews(s);
  for (const QPointer<QWidget>& v : old) {
    if (!v) continue;
    bool kept = false;
    for (const Section& s : sections_) kept = kept || s.header == v || s.footer == v;
    if (!kept) release(v);
  }
  // The section is checked now and the row after computeLayout, because the new row counts aren't
  // known before that.
  if (selected_ && (selected_->section >= n)) selected_.reset();
  computeLayout();
  if (selected_ && selected_->row >= numberOfRowsInSection(selected_->section)) selected_.reset();
  // Before layoutContent, so that cells are made for the final position and not for one past the
  // end.
  clampOffset();
  layoutContent();
}

// Rebuilds the given sections' cells and views while other cells stay in use. If the number of
// sections has changed, the stored indexes can't be trusted to match and everything is reloaded.
// The animation argument is ignored.
void TableView::reloadSections(const std::set<int>& sections, RowAnimation) {
  const int n = dataSource_ ? dataSource_->numberOfSectionsInTableView(*this) : 0;
  if (!loaded_ || n != numberOfSections()) {
    reloadData();
    return;
  }
  visible_cells::dropIf(
      visible_, [&](IndexPath ip, TableViewCell*) { return sections.count(ip.section) != 0; },
      [this](TableViewCell* cell) { enqueue(cell); });
  for (int s : sections) {
    if (s < 0 || s >= n) continue;
    QPointer<QWidget> oldHeader = sections_[s].header, oldFooter = sections_[s].footer;
    fetchSectionViews(s);
    // A view may have moved between the header and the footer slot, so it is released only if
    // neither holds it now.
    if (oldHeader && oldHeader != sections_[s].header && oldHeader != sections_[s].footer) release(oldHeader);
    if (oldFooter && oldFooter != sections_[s].header && oldFooter != sections_[s].footer) release(oldFooter);
  }
  computeLayout();
  clampOffset();
  layoutContent();
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, RowAnimation) {
  if (!loaded_) {
    reloadData();
    return;
  }
  // Only the cells are let go here; layoutContent then finds the rows without a cell and asks the
  // data source for new ones.
  visible_cells::dropAt(visible_, rows, [this](TableViewCell* cell) { enqueue(cell); });
  computeLayout();
  layoutContent();
}

// Gives cells on screen their new paths after an update, without asking the data source for them
// again. Where map returns nothing, the cell goes to enqueue. The selection goes through the same
// map, so it follows its row or disappears with it.
void TableView::remapVisible(const std::function<std::optional<IndexPath>(IndexPath)>& map) {
  // A second map is filled because old and new paths overlap: when row 2 is deleted, row 3 becomes
  // 2 while row 4 becomes 3, and writing in place could replace an entry not yet read.
  std::map<IndexPath, QPointer<TableViewCell>> next;
  for (auto& [ip, cell] : visible_) {
    if (auto to = map(ip)) next[*to] = cell;
    else enqueue(cell);
  }
  visible_.clear();
  for (auto& [ip, cell] : next) {
    if (cell) visible_[ip] = cell;
  }
  if (selected_) selected_ = map(*selected_);
}

// Removes rows the data source has already dropped. With 5 rows before and rows 1 and 3 given, it
// must now report 3. Any mismatch leads to a full reload, since renumbering from wrong counts
// would tie cells to the wrong rows.
void TableView::deleteRows(const std::vector<IndexPath>& rows, RowAnimation animation) {
  const std::vector<int> before = rowCounts();
  const int n = dataSource_ ? dataSource_->numberOfSectionsInTableView(*this) : 0;
  // The set removes duplicates, so a path given twice counts as one removed row.
  std::set<IndexPath> gone(rows.begin(), rows.end());
  bool consistent = loaded_ && n == int(before.size());
  for (int s = 0; consistent && s < n; ++s) {
    int removed = 0;
    // Paths outside the old range don't count as removed.
    for (const IndexPath& ip : gone) removed += ip.section == s && ip.row >= 0 && ip.row < before[s];
    consistent = dataSource_->numberOfRowsInSection(*this, s) == before[s] - removed;
  }
  if (!consistent) {
    qWarning("TableView: deleted rows do not match the data source's counts; reloading");
    reloadData();
    return;
  }
  // revealed_ still uses the old numbering, so it has to be cleared before the rows are
  // renumbered.
  hideDeleteButton();
  // Cells of deleted rows fade where they are; the rest move up.
  for (const IndexPath& ip : gone) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) continue;
    QPointer<TableViewCell> cell = it->second;
    // Taken out first, so that the renumbering and the layout below leave the fading cell where it
    // is.
    visible_.erase(it);
    if (!cell) continue;
    if (animation == RowAnimation::None || !motion::animationsEnabled()) {
      enqueue(cell);
      continue;
    }
    auto* effect = new QGraphicsOpacityEffect(cell);
    cell->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", cell);
    fade->setDuration(250);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fading_.push_back(cell);
    // The cell is held by a weak pointer because it may be destroyed during the fade. With this as
    // the context, the handler isn't called once the table is gone.
    connect(fade, &QPropertyAnimation::finished, this, [this, cell] {
      fading_.erase(std::remove(fading_.begin(), fading_.end(), cell), fading_.end());
      if (cell) enqueue(cell);
    });
    cell->raise();
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  if (selected_ && gone.count(*selected_)) selected_.reset();
  remapVisible([&](IndexPath ip) -> std::optional<IndexPath> {
    if (gone.count(ip)) return std::nullopt;
    // A row moves up by the number of deleted rows above it: with 1 and 3 gone, row 4 becomes 2
    // and row 2 becomes 1.
    int shift = 0;
    for (const IndexPath& g : gone) shift += g.section == ip.section && g.row < ip.row;
    return IndexPath{ip.section, ip.row - shift};
  });
  computeLayout();
  clampOffset();
  layoutContent();
}

// The given paths are positions after the insertion, and the data source must already contain the
// rows. A repeated path is counted each time it occurs, unlike in deleteRows. The animation
// argument is ignored.
void TableView::insertRows(const std::vector<IndexPath>& rows, RowAnimation) {
  const std::vector<int> before = rowCounts();
  const int n = dataSource_ ? dataSource_->numberOfSectionsInTableView(*this) : 0;
  std::vector<IndexPath> added(rows.begin(), rows.end());
  // The renumbering below depends on ascending order.
  std::sort(added.begin(), added.end());
  bool consistent = loaded_ && n == int(before.size());
  for (int s = 0; consistent && s < n; ++s) {
    int count = 0;
    for (const IndexPath& ip : added) count += ip.section == s;
    consistent = dataSource_->numberOfRowsInSection(*this, s) == before[s] + count;
  }
  if (!consistent) {
    if (loaded_) qWarning("TableView: inserted rows do not match the data source's counts; reloading");
    reloadData();
    return;
  }
  hideDeleteButton();
  remapVisible([&](IndexPath ip) -> std::optional<IndexPath> {
    // Each added row at or above the current position pushes the row down, and the next one is
    // compared with the new position. With rows 1 and 2 added, old row 1 goes to 2 and then to 3.
    // In the order 2, 1 the first test would miss and leave it at 2.
    int row = ip.row;
    for (const IndexPath& a : added) {
      if (a.section == ip.section && a.row <= row) ++row;
    }
    return IndexPath{ip.section, row};
  });
  computeLayout();
  layoutContent();
}

// from is numbered before the move and to after it. The data source must have moved the row
// already, because computeLayout reads heights in the new order.
void TableView::moveRow(IndexPath from, IndexPath to) {
  if (from == to) return;
  remapVisible([&](IndexPath ip) -> std::optional<IndexPath> {
    if (ip == from) return to;
    IndexPath p = ip;
    // First the gap at from closes, then one opens at to. Moving row 1 to 3 takes row 2 to 1, row
    // 3 to 2, and row 4 to 3 and back to 4. Testing against to before closing the gap would shift
    // row 3 wrongly.
    if (p.section == from.section && p.row > from.row) --p.row;
    if (p.section == to.section && p.row >= to.row) ++p.row;
    return p;
  });
  computeLayout();
  layoutContent();
}

// An unknown path gives a null rectangle, which scrollToRow uses to recognise it.
QRectF TableView::rectForRowAtIndexPath(IndexPath ip) const {
  if (ip.section < 0 || ip.section >= numberOfSections()) return {};
  const Section& s = sections_[ip.section];
  if (ip.row < 0 || ip.row >= int(s.rowTops.size())) return {};
  return QRectF(0, s.rowTops[ip.row], width(), s.rowHeights[ip.row]);
}

// Spans the section's header and footer as well as its rows.
QRectF TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& s = sections_[section];
  return QRectF(0, s.top, width(), s.bottom - s.top);
}

QWidget* TableView::headerViewForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return nullptr;
  return sections_[section].header;
}

// Only the y coordinate matters. Each range includes its top and excludes its bottom, so a point
// on a shared edge belongs to the lower row. Headers, footers and places outside the sections give
// nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF p) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (p.y() < sec.top || p.y() >= sec.bottom) continue;
    // Finds the first row starting below the point; the one before it is the candidate. With tops
    // 22, 66 and 110, y = 70 stops at index 2 and gives row 1, while y = 10 stops at the
    // beginning, which is the header.
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y());
    if (it == sec.rowTops.begin()) return std::nullopt;
    const int r = int(it - sec.rowTops.begin()) - 1;
    if (p.y() < sec.rowTops[r] + sec.rowHeights[r]) return IndexPath{s, r};
    return std::nullopt;
  }
  return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const { return visible_cells::at(visible_, ip); }

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  for (auto& [ip, cell] : visible_) {
    if (cell) out.push_back(cell);
  }
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const { return visible_cells::paths(visible_); }

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  return visible_cells::pathOf(visible_, cell);
}

namespace {
// A view never given a size is the phone's empty view, of no height (Qt
// would give it 640 x 480): an empty table footer only ends the separators.
void sizeUnsizedView(QWidget* view) {
  // WA_Resized tells a view that was deliberately made 640 x 480 from one that was never sized.
  if (view && !view->testAttribute(Qt::WA_Resized) && view->size() == QSize(640, 480)) view->resize(view->width(), 0);
}
}  // namespace

// The old view is released before the new one moves in; setting the same view again keeps it but
// measures it anew. The header's height shifts all sections, so a loaded table is laid out again
// from the top.
void TableView::setTableHeaderView(QWidget* view) {
  if (tableHeader_ && tableHeader_ != view) release(tableHeader_);
  sizeUnsizedView(view);
  tableHeader_ = view;
  adopt(view);
  if (view) view->show();
  if (loaded_) {
    computeLayout();
    layoutContent();
  }
}

void TableView::setTableFooterView(QWidget* view) {
  if (tableFooter_ && tableFooter_ != view) release(tableFooter_);
  sizeUnsizedView(view);
  tableFooter_ = view;
  adopt(view);
  if (view) view->show();
  if (loaded_) {
    computeLayout();
    layoutContent();
  }
}

void TableView::placeTableViews() {
  if (tableHeader_) tableHeader_->setGeometry(0, 0, width(), tableHeader_->height());
  if (tableFooter_) {
    // Without sections the footer comes directly below the table header.
    const double y = sections_.empty() ? tableHeaderHeight_ : sections_.back().bottom;
    tableFooter_->setGeometry(0, px(y), width(), tableFooter_->height());
  }
}

// Brings the cells into line with the current offset and the recorded geometry. It reads row tops
// from sections_, so computeLayout must have run since the last data change.
void TableView::layoutContent() {
  // Setting the content size can lead back here; the flag stops a nested pass from changing
  // visible_ in the middle of this one.
  if (layingOut_) return;
  if (!loaded_) {
    // The first layout loads the data, as the phone does.
    if (dataSource_ && width() > 0 && height() > 0) reloadData();
    return;
  }
  layingOut_ = true;
  if (contentSize().width() != width()) setContentSize(QSizeF(width(), contentSize().height()));
  const double top = contentOffset().y();
  const double bottom = top + height();
  std::set<IndexPath> wanted;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (sec.bottom < top || sec.top > bottom) continue;
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), top);
    // Starts at the last row whose top is at or above the view's top. With tops 0, 44, 88, 132 and
    // 176, an offset of 50 begins at row 1, and a view 100 high takes rows 1 to 3.
    int r = it == sec.rowTops.begin() ? 0 : int(it - sec.rowTops.begin()) - 1;
    for (; r < int(sec.rowTops.size()) && sec.rowTops[r] <= bottom; ++r) {
      // The starting row may end above the view when only the section's footer is still in sight.
      if (sec.rowTops[r] + sec.rowHeights[r] >= top) wanted.insert({s, r});
    }
  }
  // Cells are given up before new ones are made, so a row scrolling in can reuse the cell of one
  // that just left. The cell being dragged is kept even if its own row is out of range.
  visible_cells::dropIf(
      visible_,
      [&](IndexPath ip, TableViewCell* cell) {
        if (wanted.count(ip) || cell == reorderCell_) return false;
        // A row leaving the view takes its shown delete button with it.
        if (revealed_ && *revealed_ == ip) revealed_.reset();
        return true;
      },
      [this](TableViewCell* cell) { enqueue(cell); });
  std::vector<std::pair<IndexPath, TableViewCell*>> fresh;
  for (const IndexPath& ip : wanted) {
    auto it = visible_.find(ip);
    if (it != visible_.end() && it->second) continue;
    TableViewCell* cell = makeCell(ip);
    visible_[ip] = cell;
    fresh.emplace_back(ip, cell);
  }
  // Old cells are configured as well as new ones, since their paths, the width or the editing mode
  // may have changed. The dragged cell is skipped, or it would jump back to its row.
  for (auto& [ip, cell] : visible_) {
    if (cell && cell != reorderCell_) configure(cell, ip);
  }
  // Section headers and footers; in the plain style a header stays at the
  // top while its section scrolls under it.
  const double stick = top + adjustedContentInset().top;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (sec.header) {
      double y = sec.top;
      // The header follows the view's top until its section runs out. With a section ending at 200
      // and a header of 22, a top of 100 puts it at 100, but a top of 190 holds it at 178, so the
      // next section pushes it out.
      if (style_ == Style::Plain && stick > y) y = std::min(stick, sec.bottom - sec.headerHeight);
      sec.header->setGeometry(0, px(y), width(), px(sec.headerHeight));
      sec.header->setVisible(sec.headerHeight > 0);
      sec.header->raise();
    }
    if (sec.footer) {
      sec.footer->setGeometry(0, px(sec.bottom - sec.footerHeight), width(), px(sec.footerHeight));
      sec.footer->setVisible(sec.footerHeight > 0);
    }
  }
  placeTableViews();
  // After the headers have been raised, so that the dragged row passes above them.
  if (reorderCell_) reorderCell_->raise();
  layingOut_ = false;
  // Told last, with the cells in place and the flag cleared, so a delegate may change the table
  // from here. The loop runs over fresh, not visible_, which such a change could alter.
  if (delegate_) {
    for (auto& [ip, cell] : fresh) {
      if (cell) delegate_->willDisplayCell(*this, *cell, ip);
    }
  }
}

bool TableView::canEdit(IndexPath ip) const {
  return dataSource_ && dataSource_->canEditRowAtIndexPath(const_cast<TableView&>(*this), ip);
}

bool TableView::canMove(IndexPath ip) const {
  return dataSource_ && dataSource_->canMoveRowAtIndexPath(const_cast<TableView&>(*this), ip);
}

// Selects without telling the delegate, unlike tapRow. The row needs no cell at the moment:
// selected_ is remembered and configure applies it when the row comes into view.
void TableView::selectRow(IndexPath ip, bool animated, ScrollPosition position) {
  if (selected_ && *selected_ != ip) {
    if (TableViewCell* old = cellForRowAtIndexPath(*selected_)) old->setSelected(false);
  }
  selected_ = ip;
  if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(true, animated);
  if (position != ScrollPosition::None) scrollToRow(ip, position, animated);
}

void TableView::deselectRow(IndexPath ip, bool animated) {
  if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
  if (selected_ && *selected_ == ip) selected_.reset();
}

// Does nothing for an unknown row. For Middle, a row from 440 to 484 in a view 400 high gives 462
// - 200 = 262. The result is kept within the scroll range, so rows near either end may not reach
// the wanted position.
void TableView::scrollToRow(IndexPath ip, ScrollPosition position, bool animated) {
  const QRectF r = rectForRowAtIndexPath(ip);
  if (r.isNull()) return;
  double y = contentOffset().y();
  switch (position) {
    case ScrollPosition::Top: y = r.top() - adjustedContentInset().top; break;
    case ScrollPosition::Middle: y = r.center().y() - height() / 2.0; break;
    case ScrollPosition::Bottom: y = r.bottom() - height(); break;
    case ScrollPosition::None:
      scrollRectToVisible(r, animated);
      return;
  }
  const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
  setContentOffset(QPointF(contentOffset().x(), std::clamp(y, lo.y(), hi.y())), animated);
}

void TableView::cellTapped(TableViewCell* cell) {
  // A tap while the table is moving doesn't select a row.
  if (isDragging() || isDecelerating()) return;
  // With a delete button open, a tap anywhere on the rows only closes it.
  if (revealed_) {
    hideDeleteButton();
    return;
  }
  auto ip = indexPathForCell(cell);
  if (!ip) return;
  tapRow(*ip);
}

// Carries out a tap on a row, including the delegate calls, whether or not the row has a cell.
// Tapping the selected row again reports the selection once more without a deselection.
void TableView::tapRow(IndexPath ip) {
  if (revealed_) {
    hideDeleteButton();
    return;
  }
  if (editing_ || !allowsSelection_) return;
  if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return;
  if (delegate_ && !delegate_->shouldHighlightRowAtIndexPath(*this, ip)) return;
  if (selected_ && *selected_ != ip) {
    // Copied because deselectRow clears selected_ before the delegate is told.
    const IndexPath old = *selected_;
    deselectRow(old);
    if (delegate_) delegate_->didDeselectRowAtIndexPath(*this, old);
  }
  // Stored before the delegate is called, so that it can deselect the row from inside its
  // callback.
  selected_ = ip;
  if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(true);
  if (delegate_) delegate_->didSelectRowAtIndexPath(*this, ip);
}

void TableView::setEditing(bool editing, bool) {
  editing_ = editing;
  hideDeleteButton();
  // The layout passes the new mode on to the cells through configure.
  if (loaded_) layoutContent();
}

void TableView::hideDeleteButton() {
  if (!revealed_) return;
  if (TableViewCell* cell = cellForRowAtIndexPath(*revealed_)) cell->hideDeleteButton();
  // Cleared even when the row no longer has a cell.
  revealed_.reset();
}

// Opens the delete button of a row that has a cell and can be edited, closing that of another row
// first, so one is open at a time.
void TableView::revealDelete(IndexPath ip) {
  TableViewCell* cell = cellForRowAtIndexPath(ip);
  if (!cell || !canEdit(ip)) return;
  if (revealed_ && *revealed_ != ip) hideDeleteButton();
  const QString title = delegate_ ? delegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip)
                                  : QStringLiteral("删除");
  cell->showDeleteButton(title);
  // The same width as in layoutSubviews, so that the row opens by exactly the button's width: a
  // size hint of 40 gives the minimum of 80, one of 70 gives 100. The two formulas must be changed
  // together.
  const int bw = std::max(80, cell->deleteButton_->sizeHint().width() + 30);
  cell->setSwipeOffset(-bw);
  revealed_ = ip;
}

// Closes the button and asks the data source to delete. The table removes nothing by itself; the
// row goes when the data source answers with deleteRows or a reload.
void TableView::commitDelete(IndexPath ip) {
  hideDeleteButton();
  if (dataSource_) dataSource_->commitEditingStyle(*this, EditingStyle::Delete, ip);
}

bool TableView::swipeToDelete(IndexPath ip) {
  if (editing_ || !canEdit(ip)) return false;
  if (delegate_ && delegate_->editingStyleForRowAtIndexPath(*this, ip) != EditingStyle::Delete) return false;
  // revealDelete needs a cell, so a row out of view is first brought to the middle.
  if (!cellForRowAtIndexPath(ip)) scrollToRow(ip, ScrollPosition::Middle);
  revealDelete(ip);
  return revealed_.has_value();
}

Button* TableView::deleteButton(IndexPath ip) const {
  if (!revealed_ || *revealed_ != ip) return nullptr;
  TableViewCell* cell = cellForRowAtIndexPath(ip);
  // isVisibleTo asks whether the button is shown within its cell, so the answer doesn't depend on
  // the window being on screen.
  return cell && cell->deleteButton_ && cell->deleteButton_->isVisibleTo(cell) ? cell->deleteButton_ : nullptr;
}

// Decides whether a drag belongs to the table. A mostly sideways one is taken to close an open
// button, or, going left outside editing, to swipe a row that can be deleted. The rest is left to
// the scroll view, and nothing starts while a row is being reordered.
bool TableView::shouldBeginPan(QPointF t) const {
  if (reorderCell_) return false;
  if (std::abs(t.x()) > std::abs(t.y())) {
    if (revealed_) return true;  // a sideways drag closes the delete button
    if (t.x() < 0 && !editing_) {
      // The start is given relative to the view; adding the offset turns it into content
      // coordinates, which the row tops use.
      const QPointF start = panGestureRecognizer()->startLocation() + contentOffset();
      if (auto ip = indexPathForRowAtPoint(start)) {
        if (canEdit(*ip) && (!delegate_ || delegate_->editingStyleForRowAtIndexPath(const_cast<TableView&>(*this), *ip) ==
                                               EditingStyle::Delete)) {
          return true;
        }
      }
    }
  }
  return ScrollView::shouldBeginPan(t);
}

// Settles once, at the start, whether the drag swipes or scrolls. swiping_ keeps that choice until
// panEnded, so a drag that changes direction doesn't switch halfway.
void TableView::panBegan() {
  const QPointF t = panGestureRecognizer()->translation();
  swipeRow_.reset();
  swiping_ = false;
  if (std::abs(t.x()) > std::abs(t.y()) && (revealed_ || t.x() < 0)) {
    swiping_ = true;
    if (revealed_) {
      // swipeRow_ stays empty here, so the rest of this drag moves nothing: it has done its work
      // by closing the button.
      hideDeleteButton();
      return;
    }
    swipeRow_ = indexPathForRowAtPoint(panGestureRecognizer()->startLocation() + contentOffset());
    return;
  }
  hideDeleteButton();
  ScrollView::panBegan();
}

void TableView::panChanged(QPointF t) {
  if (!swiping_) {
    ScrollView::panChanged(t);
    return;
  }
  if (!swipeRow_) return;
  // Leftward only, up to 160; dragging right leaves the row at 0.
  if (TableViewCell* cell = cellForRowAtIndexPath(*swipeRow_)) cell->setSwipeOffset(std::clamp(t.x(), -160.0, 0.0));
}

void TableView::panEnded(QPointF velocity) {
  if (!swiping_) {
    ScrollView::panEnded(velocity);
    return;
  }
  swiping_ = false;
  if (!swipeRow_) return;
  TableViewCell* cell = cellForRowAtIndexPath(*swipeRow_);
  // Opens if the row was pulled at least 40 or released moving left faster than 300. Pulled 25 at
  // a velocity of -500 it opens, at -100 it slides back.
  if (cell && (cell->swipe_ <= -40 || velocity.x() < -300)) revealDelete(*swipeRow_);
  else if (cell) cell->hideDeleteButton();
  swipeRow_.reset();
}

void TableView::beginReorder(TableViewCell* cell, double contentY) {
  auto ip = indexPathForCell(cell);
  if (!editing_ || !ip || !canMove(*ip)) return;
  reorderCell_ = cell;
  reorderFrom_ = ip;
  // Where in the row it was grabbed: a press at 230 on a cell at 220 gives 10. Taking this off
  // later keeps the same spot under the pointer.
  reorderGrab_ = contentY - cell->y();
  cell->raise();
}

// Only the dragged cell moves; the other rows keep their places until the drop.
void TableView::updateReorder(double contentY) {
  if (!reorderCell_) return;
  reorderCell_->move(0, px(contentY - reorderGrab_));
}

void TableView::endReorder(double contentY) {
  if (!reorderCell_ || !reorderFrom_) return;
  const IndexPath from = *reorderFrom_;
  // The middle of the dragged row, not the pointer, decides where it lands.
  const double centre = contentY - reorderGrab_ + reorderCell_->height() / 2.0;
  // Cleared before any layout, because layoutContent leaves reorderCell_ where it is and the cell
  // would otherwise not settle into a row.
  reorderCell_ = nullptr;
  reorderFrom_.reset();
  std::optional<IndexPath> to = indexPathForRowAtPoint(QPointF(1, centre));
  if (!to && numberOfSections() > 0) {
    // Beyond the rows: the first or the last place.
    if (centre < sections_.front().top) to = IndexPath{0, 0};
    else {
      const int s = numberOfSections() - 1;
      // An empty last section gives row 0.
      to = IndexPath{s, std::max(0, numberOfRowsInSection(s) - 1)};
    }
  }
  if (!to || *to == from) {
    layoutContent();
    return;
  }
  // A refused move still needs a layout, to send the cell back to its old row.
  if (!dragRow(from, *to)) layoutContent();
}

// Performs a move and returns false if nothing moved. The delegate may redirect the target, or
// refuse by returning the starting path.
bool TableView::dragRow(IndexPath from, IndexPath to) {
  if (!editing_ || !canMove(from)) return false;
  if (delegate_) to = delegate_->targetIndexPathForMoveFromRowAtIndexPath(*this, from, to);
  if (from == to) return false;
  // The data source goes first, since moveRow lays out again from its counts and heights.
  if (dataSource_) dataSource_->moveRowAtIndexPath(*this, from, to);
  moveRow(from, to);
  return true;
}

}  // namespace platform::ui
