/*
 * Turns the states of one gesture recogniser into a reordering drag on a collection grid. A shared
 * record holds the floating snapshot, the cell made transparent beneath it and the index path
 * being moved. Began fills it, Changed reads only the snapshot, and a finished or broken-off drag
 * goes through one clean-up that empties it. The record holds widgets by QPointer, so one
 * destroyed in mid-drag reads as null.
 */
#include "util/Views/CollectionDragTool.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <optional>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Gestures.h"

using platform::ui::CollectionView;
using platform::ui::CollectionViewCell;
using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::IndexPath;

namespace {

// Room around the picture for its shadow.
constexpr int kDragSnapshotMargin = 12;
constexpr QPointF kDragShadowOffset{-5, 0};
constexpr double kDragShadowRadius = 5;
constexpr double kDragShadowOpacity = 0.4;

// The lifted picture: the view's pixels over a soft shadow, scalable about
// its centre and with its own opacity.
class CollectionDragSnapshot final : public QWidget {
 public:
  CollectionDragSnapshot(QPixmap picture, QSizeF pictureSize)
      : picture_(std::move(picture)), pictureSize_(pictureSize) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("dragSnapshot"));
    place();
  }

  QPointF centre() const { return centre_; }
  void setCentre(QPointF centre) {
    centre_ = centre;
    place();
  }
  double scale() const { return scale_; }
  void setScale(double scale) {
    scale_ = scale;
    place();
  }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity) {
    opacity_ = opacity;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF target = pictureRect();
    // The shadow: a few widening, fading outlines of the picture, moved left.
    for (int step = static_cast<int>(kDragShadowRadius); step >= 1; --step) {
      QColor shade(0, 0, 0);
      // The outlines overlap, so the black builds up inwards: each adds 0.4 / 5 = 0.08, once at
      // the rim and five times in the middle. The widest reaches 5 + 5 = 10 to the left, inside
      // the margin of 12.
      shade.setAlphaF(kDragShadowOpacity / kDragShadowRadius);
      QPainterPath path;
      path.addRect(target.translated(kDragShadowOffset).adjusted(-step, -step, step, step));
      painter.fillPath(path, shade);
    }
    painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
  }

 private:
  QRectF pictureRect() const {
    const QSizeF size = pictureSize_ * scale_;
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  }
  // Has to follow each change of centre or scale, since the widget's geometry depends on both. A
  // 100 x 80 picture at scale 1.05 is 105 x 84, and its widget 129 x 108 before rounding outwards.
  void place() {
    const QSizeF size = pictureSize_ * scale_ + QSizeF(2 * kDragSnapshotMargin, 2 * kDragSnapshotMargin);
    setGeometry(QRectF(centre_ - QPointF(size.width() / 2, size.height() / 2), size).toAlignedRect());
    update();
  }

  QPixmap picture_;
  QSizeF pictureSize_;
  QPointF centre_;
  double scale_ = 1.0;
  double opacity_ = 1.0;
};

struct CollectionDragState {
  QPointer<CollectionDragSnapshot> snapshot;
  QPointer<CollectionViewCell> liftedCell;
  std::optional<IndexPath> source;
};

CollectionDragState& collectionDragState() {
  static CollectionDragState state;
  return state;
}

// The effect changes only the painting, so the cell keeps its geometry. The widget owns the effect
// and deletes it when it is replaced or removed.
void setCellAlpha(QWidget* cell, double alpha) {
  if (!cell) return;
  if (alpha >= 1.0) {
    cell->setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = new QGraphicsOpacityEffect(cell);
  effect->setOpacity(alpha);
  cell->setGraphicsEffect(effect);
}

QPointF cellCentre(const QWidget* cell) { return QRectF(cell->geometry()).center(); }

void endCollectionDrag(CollectionView& grid) {
  CollectionDragState& state = collectionDragState();
  if (state.snapshot) {
    if (state.source)
      if (CollectionViewCell* cell = grid.cellForItemAtIndexPath(*state.source)) state.snapshot->setCentre(cellCentre(cell));
    state.snapshot->setScale(1.0);
    state.snapshot->setOpacity(0);
    // deleteLater() waits for the event loop, so the snapshot is hidden now.
    state.snapshot->hide();
    state.snapshot->deleteLater();
  }
  // After a move the lifted cell and the cell at the source path can differ, so both get their
  // opacity back.
  setCellAlpha(state.liftedCell, 1.0);
  if (state.source) setCellAlpha(grid.cellForItemAtIndexPath(*state.source), 1.0);
  state = CollectionDragState{};
}

}  // namespace

QWidget* CollectionDragTool::customSnapshotFromView(QWidget* view) {
  if (!view) return nullptr;
  // The view as it is now, drawn without waiting for a repaint.
  const QPixmap picture = view->grab();
  auto* snapshot = new CollectionDragSnapshot(picture, QSizeF(view->size()));
  // geometry() is relative to the view's parent, so the snapshot lies over the view only under
  // that same parent. It has none yet; the caller must give it one.
  snapshot->setCentre(cellCentre(view));
  return snapshot;
}

bool CollectionDragTool::isDragging() { return collectionDragState().source.has_value(); }

void CollectionDragTool::dragWithView(CollectionView& grid, GestureRecognizer& recognizer,
                                      const std::function<void(int from, int to)>& moveEntry) {
  CollectionDragState& state = collectionDragState();
  // Content coordinates: a finger at y 30 in a grid scrolled down by 200 is at 230.
  const QPointF location = recognizer.location() + grid.contentOffset();
  const std::optional<IndexPath> target = grid.indexPathForItemAtPoint(location);
  switch (recognizer.state()) {
    case GestureState::Began: {
      if (!target) return;
      CollectionViewCell* cell = grid.cellForItemAtIndexPath(*target);
      if (!cell) return;
      if (state.source) endCollectionDrag(grid);  // a drag left unfinished elsewhere
      state.source = target;
      state.liftedCell = cell;
      // The picture is taken before the cell is made transparent below, or it would come out
      // empty.
      auto* snapshot = static_cast<CollectionDragSnapshot*>(customSnapshotFromView(cell));
      snapshot->setParent(grid.contentView());
      snapshot->setOpacity(0);
      snapshot->show();
      snapshot->raise();
      state.snapshot = snapshot;
      setCellAlpha(cell, 0);
      // Lifted at once: under the finger's height, enlarged, nearly opaque.
      snapshot->setCentre(QPointF(cellCentre(cell).x(), location.y()));
      snapshot->setScale(kLiftScale);
      snapshot->setOpacity(kLiftOpacity);
      return;
    }
    case GestureState::Changed:
      if (state.snapshot) state.snapshot->setCentre(location);
      return;
    case GestureState::Ended:
      if (!state.source) return;
      if (target && *target != *state.source && target->section == state.source->section) {
        // Row 1 dropped on row 3 gives (1, 3); the list overload then turns A B C D into A C D B.
        // The list already has its new order when the grid moves the item.
        if (moveEntry) moveEntry(state.source->row, target->row);
        grid.moveItem(*state.source, *target);
        // The clean-up centres the snapshot on the cell at the source path, which must now be the
        // new place.
        state.source = target;
      }
      endCollectionDrag(grid);
      return;
    default:
      if (state.source || state.snapshot) endCollectionDrag(grid);
      return;
  }
}
