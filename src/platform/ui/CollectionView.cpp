/*
 * Flows items into wrapped lines inside a scroll view and keeps cell widgets only for the items in
 * view. computeLayout asks the data source and delegate for counts, insets and sizes and stores a
 * frame per item; layoutContent then matches the visible cells to those frames, and lookups and
 * hit tests read the same frames. Cells that leave view pass through enqueue, to the pool, back to
 * an owner or to deletion. Selection and the lifted cell are kept across layouts, so the model
 * must change before a layout is asked for.
 */
#include "platform/ui/CollectionView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/Gestures.h"
#include "platform/ui/VisibleCells.h"

namespace platform::ui {

namespace {
// Rounds the edges, not the width, so cells that share an edge still meet: 0 to 33.4 and 33.4 to
// 66.8 become 0 to 33 and 33 to 67, with no gap.
QRect snapped(const QRectF& r) {
  const int x = int(std::lround(r.left())), y = int(std::lround(r.top()));
  return QRect(x, y, int(std::lround(r.right())) - x, int(std::lround(r.bottom())) - y);
}
}  // namespace

// ---- CollectionViewCell ---------------------------------------------------

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : PressableCell(parent), reuseId_(reuseIdentifier), content_(new QWidget(this)) {}

void CollectionViewCell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  content_->setGeometry(rect());
}

void CollectionViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A selected background that is fully transparent counts as unset, and the ordinary one stays.
  const QColor c = (selected_ || highlighted_) && selectedBackground_.alpha() > 0 ? selectedBackground_ : background_;
  if (c.alpha() > 0) p.fillRect(rect(), c);
}

void CollectionViewCell::tapped() {
  if (collection_) collection_->cellTapped(this);
}

// ---- CollectionView -------------------------------------------------------

CollectionView::CollectionView(QWidget* parent) : ScrollView(parent) {}

CollectionView::~CollectionView() {
  ScrollView::setDelegate(nullptr);
  // Must run while the content view still exists: Qt deletes a widget's children with it, and
  // borrowed cells would go too.
  borrowed_.giveAllBack(contentView());
}

void CollectionView::setDelegate(CollectionViewDelegate* d) {
  delegate_ = d;
  ScrollView::setDelegate(d);
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory) {
  cells_.registerCell(identifier, std::move(factory));
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier) {
  return cells_.dequeue(identifier);
}

// Clears selection and highlight first, so neither shows on the cell's next item. A borrowed cell,
// or one without an identifier, can't be pooled; its link to the collection is cut so that a later
// tap does not reach it.
void CollectionView::enqueue(CollectionViewCell* cell) {
  if (!cell) return;
  cell->hide();
  cell->setSelected(false);
  cell->setHighlighted(false);
  const bool borrowed = borrowed_.contains(cell);
  if (borrowed || cell->reuseIdentifier().isEmpty()) {
    cell->collection_ = nullptr;
    if (!borrowed_.giveBack(cell)) cell->deleteLater();
    return;
  }
  cells_.keep(cell);
}

// Answers from the last layout, not from the data source, so a model change shows here only after
// computeLayout. An unknown section counts as 0 items, which lets callers check just the row.
int CollectionView::numberOfItemsInSection(int section) const {
  return section >= 0 && section < numberOfSections() ? int(frames_[section].size()) : 0;
}

QRectF CollectionView::frameForItem(IndexPath ip) const {
  if (ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section)) return {};
  return frames_[ip.section][ip.row];
}

// Spacing and insets belong to no item and give nullopt. On an edge two items share, the earlier
// one wins.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(QPointF p) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < int(frames_[s].size()); ++i) {
      if (frames_[s][i].contains(p)) return IndexPath{s, i};
    }
  }
  return std::nullopt;
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(IndexPath ip) const {
  return visible_cells::at(visible_, ip);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const { return visible_cells::paths(visible_); }

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  return visible_cells::pathOf(visible_, cell);
}

// Don't call this with layingOut_ set by a caller, since it clears the flag on its way out.
void CollectionView::computeLayout() {
  layoutWidth_ = width();
  const int n = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInCollectionView(*this)) : 0;
  frames_.assign(n, {});
  double y = 0;
  const double width = this->width();
  for (int s = 0; s < n; ++s) {
    EdgeInsets inset = sectionInset_;
    if (delegate_) {
      if (auto i = delegate_->insetForSectionAtIndex(*this, s)) inset = *i;
    }
    const int count = std::max(0, dataSource_->numberOfItemsInSection(*this, s));
    std::vector<QSizeF> sizes(count);
    for (int i = 0; i < count; ++i) {
      QSizeF sz = delegate_ ? delegate_->sizeForItemAtIndexPath(*this, {s, i}) : QSizeF();
      sizes[i] = sz.isEmpty() ? itemSize_ : sz;
    }
    y += inset.top;
    const double avail = std::max(0.0, width - inset.left - inset.right);
    double fullSpacing = -1;  // spacing of the last full line, to keep columns
    int i = 0;
    bool firstLine = true;
    while (i < count) {
      int j = i;
      double used = 0;
      while (j < count) {
        const double add = sizes[j].width() + (j > i ? interitem_ : 0);
        // The first item of a line is taken even when it is too wide, so the loop always moves on.
        // The small tolerance keeps rounding errors from wrapping a line that fits exactly.
        if (j > i && used + add > avail + 1e-6) break;
        used += add;
        ++j;
      }
      const int k = j - i;
      double sumW = 0, lineH = 0;
      for (int t = i; t < j; ++t) {
        sumW += sizes[t].width();
        lineH = std::max(lineH, sizes[t].height());
      }
      double spacing = interitem_;
      // Full lines spread their items to both edges. With 375 available, widths of 100 and a
      // minimum of 10, three items fit (320) and the spacing becomes (375 - 300) / 2 = 37.5. A
      // shorter last line takes over that 37.5 so its items stand under the columns above; with no
      // full line before it, it keeps the minimum.
      if (j < count && k > 1) {
        spacing = (avail - sumW) / (k - 1);
        fullSpacing = spacing;
      } else if (j == count && fullSpacing >= 0 && k > 1) {
        spacing = fullSpacing;
      }
      if (!firstLine) y += lineSpacing_;
      firstLine = false;
      double x = inset.left;
      for (int t = i; t < j; ++t) {
        // Lower items are centred in their line: a height of 40 in a line of 60 starts 10 down.
        frames_[s].push_back(QRectF(x, y + (lineH - sizes[t].height()) / 2, sizes[t].width(), sizes[t].height()));
        x += sizes[t].width() + spacing;
      }
      y += lineH;
      i = j;
    }
    y += inset.bottom;
  }
  // The flag turns away any layoutContent call that the new content size sets off.
  layingOut_ = true;
  setContentSize(QSizeF(width, y));
  layingOut_ = false;
}

void CollectionView::reloadData() {
  // Set before layoutContent, which would otherwise call back here. The old cells are pooled
  // before new ones are requested, so the data source can dequeue them.
  loaded_ = true;
  for (auto& [ip, cell] : visible_) enqueue(cell);
  visible_.clear();
  computeLayout();
  if (selected_ && selected_->row >= numberOfItemsInSection(selected_->section)) selected_.reset();
  layoutContent();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& items) {
  visible_cells::dropAt(visible_, items, [this](CollectionViewCell* cell) { enqueue(cell); });
  computeLayout();
  layoutContent();
}

// Builds a new map, because shifting paths in place could overwrite a cell not yet moved. The
// selection follows its item.
void CollectionView::remapVisible(const std::function<IndexPath(IndexPath)>& map) {
  std::map<IndexPath, QPointer<CollectionViewCell>> next;
  for (auto& [ip, cell] : visible_) {
    if (cell) next[map(ip)] = cell;
  }
  visible_ = std::move(next);
  if (selected_) selected_ = map(*selected_);
}

void CollectionView::moveItem(IndexPath from, IndexPath to) {
  if (from == to) return;
  // Closes the gap at `from`, then opens one at `to`. Moving row 1 to row 3 in one section turns 2
  // into 1 and 3 into 2, while 4 drops to 3 and returns to 4.
  remapVisible([&](IndexPath ip) {
    if (ip == from) return to;
    IndexPath p = ip;
    if (p.section == from.section && p.row > from.row) --p.row;
    if (p.section == to.section && p.row >= to.row) ++p.row;
    return p;
  });
  computeLayout();
  layoutContent();
}

void CollectionView::layoutContent() {
  if (layingOut_) return;
  // The first load waits for a data source and a real size.
  if (!loaded_) {
    if (dataSource_ && width() > 0 && height() > 0) reloadData();
    return;
  }
  // A new width flows the items into new lines: the cells in view are made again.
  if (width() != layoutWidth_) {
    for (auto& [ip, cell] : visible_)
      if (cell != lifted_) enqueue(cell);
    visible_.clear();
    computeLayout();
  }
  layingOut_ = true;
  const QRectF view(contentOffset(), QSizeF(size()));
  std::set<IndexPath> wanted;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < int(frames_[s].size()); ++i) {
      if (frames_[s][i].intersects(view)) wanted.insert({s, i});
    }
  }
  // The lifted cell stays even when its slot scrolls out of view, since the finger still holds it.
  visible_cells::dropIf(
      visible_, [&](IndexPath ip, CollectionViewCell* cell) { return !wanted.count(ip) && cell != lifted_; },
      [this](CollectionViewCell* cell) { enqueue(cell); });
  for (const IndexPath& ip : wanted) {
    auto it = visible_.find(ip);
    if (it != visible_.end() && it->second) continue;
    CollectionViewCell* cell = dataSource_->cellForItemAtIndexPath(*this, ip);
    if (!cell) cell = new CollectionViewCell;
    // The data source may hand back a cell that is still pooled; left there, it could be given to
    // a second item.
    cells_.take(cell);
    // The owner has to be noted before setParent replaces it.
    if (QWidget* parent = cell->parentWidget(); parent != contentView()) borrowed_.borrow(cell, parent);
    cell->setParent(contentView());
    cell->collection_ = this;
    visible_[ip] = cell;
  }
  // Reused cells were hidden and setParent hides a widget too, hence show(). The lifted cell is
  // skipped, or it would jump back to its slot during a drag.
  for (auto& [ip, cell] : visible_) {
    if (!cell || cell == lifted_) continue;
    cell->setGeometry(snapped(frameForItem(ip)));
    cell->setSelected(selected_ && *selected_ == ip);
    cell->show();
  }
  if (lifted_) lifted_->raise();
  layingOut_ = false;
}

// An item out of view is only remembered; layoutContent marks its cell when it appears.
void CollectionView::selectItem(IndexPath ip) {
  if (selected_) deselectItem(*selected_);
  selected_ = ip;
  if (CollectionViewCell* c = cellForItemAtIndexPath(ip)) c->setSelected(true);
}

void CollectionView::deselectItem(IndexPath ip) {
  if (CollectionViewCell* c = cellForItemAtIndexPath(ip)) c->setSelected(false);
  if (selected_ && *selected_ == ip) selected_.reset();
}

void CollectionView::cellTapped(CollectionViewCell* cell) {
  if (isDragging() || isDecelerating() || lifted_) return;
  if (auto ip = indexPathForCell(cell)) tapItem(*ip);
}

void CollectionView::tapItem(IndexPath ip) {
  if (!allowsSelection_ || ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section)) return;
  if (delegate_ && !delegate_->shouldSelectItemAtIndexPath(*this, ip)) return;
  if (selected_ && *selected_ != ip) {
    // A copy, because deselectItem resets selected_. The delegate hears of the deselection before
    // the new selection.
    const IndexPath old = *selected_;
    deselectItem(old);
    if (delegate_) delegate_->didDeselectItemAtIndexPath(*this, old);
  }
  selectItem(ip);
  if (delegate_) delegate_->didSelectItemAtIndexPath(*this, ip);
}

bool CollectionView::dragItem(IndexPath from, IndexPath to) {
  if (from == to || !dataSource_ || !dataSource_->canMoveItemAtIndexPath(*this, from)) return false;
  if (to.row < 0 || to.row >= numberOfItemsInSection(to.section)) return false;
  // The model moves first, because moveItem lays out again and asks it for the new counts and
  // sizes.
  dataSource_->moveItemAtIndexPath(*this, from, to);
  moveItem(from, to);
  return true;
}

void CollectionView::setReorderEnabled(bool on) {
  if (!on) {
    delete reorder_;
    reorder_ = nullptr;
    return;
  }
  if (reorder_) return;
  reorder_ = new LongPressGestureRecognizer(this);
  reorder_->addAction([this](GestureRecognizer& g) {
    const QPointF p = g.location() + contentOffset();
    switch (g.state()) {
      case GestureState::Began: {
        auto ip = indexPathForItemAtPoint(p);
        if (!ip || !dataSource_ || !dataSource_->canMoveItemAtIndexPath(*this, *ip)) return;
        lifted_ = cellForItemAtIndexPath(*ip);
        liftedFrom_ = ip;
        if (lifted_) {
          // Keeps the grabbed spot under the finger: grabbed at (130, 85) with the cell at (100,
          // 60), the offset is (30, 25), so a finger at (150, 95) puts the cell at (120, 70).
          liftGrab_ = p - lifted_->pos();
          lifted_->raise();
        }
        break;
      }
      case GestureState::Changed:
        if (lifted_) lifted_->move((p - liftGrab_).toPoint());
        break;
      case GestureState::Ended:
      case GestureState::Cancelled: {
        if (!lifted_ || !liftedFrom_) return;
        // The centre of the cell, not the finger, picks the target.
        const QPointF centre = QRectF(lifted_->geometry()).center();
        const IndexPath from = *liftedFrom_;
        // Cleared before the layout below, which leaves a lifted cell where it is.
        lifted_ = nullptr;
        liftedFrom_.reset();
        auto to = g.state() == GestureState::Ended ? indexPathForItemAtPoint(centre) : std::nullopt;
        // A cancelled press, or a drop on a gap or on its own slot, moves nothing, so this layout
        // puts the cell back. A successful dragItem has already laid out.
        if (!to || !dragItem(from, *to)) layoutContent();
        break;
      }
      default:
        break;
    }
  });
}

}  // namespace platform::ui
