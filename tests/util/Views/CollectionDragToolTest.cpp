// The drag tool: a long press lifts an item, letting go over another moves it
// in the grid and in the list behind it; anywhere else nothing moves.

#include "util/Views/CollectionDragTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Gestures.h"
#include "support/Artifacts.h"

namespace {

using namespace platform::ui;

// A grid of five labelled items in one row of 60 x 40 points.
class LetterGrid : public CollectionViewDataSource {
 public:
  // The data source is registered before the first reload, and the cell factory before a cell is
  // dequeued; reloadData() then asks the two overrides below for the count and the cells.
  LetterGrid() {
    grid.setDataSource(this);
    grid.setItemSize(QSizeF(60, 40));
    grid.setMinimumInteritemSpacing(5);
    grid.setSectionInset(EdgeInsets(5, 5, 5, 5));
    grid.registerCell("cell", [](const QString& id) {
      auto* cell = new CollectionViewCell(id);
      cell->setBackgroundColor(QColor(250, 230, 230));
      auto* label = new QLabel(cell->contentView());
      label->setObjectName("letter");
      label->setAlignment(Qt::AlignCenter);
      auto* layout = new QVBoxLayout(cell->contentView());
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(label);
      return cell;
    });
    // Two insets of 5, five cells of 60 and four gaps of 5 make 330, so this width holds all five
    // items in one row.
    grid.resize(330, 120);
    grid.show();
    grid.reloadData();
    press = new LongPressGestureRecognizer(&grid);
    // On Changed the flags are read before the tool handles the event, so they show what the
    // previous call left behind. Each further Changed overwrites them, and the values from the
    // last one remain.
    press->addAction([this](GestureRecognizer& g) {
      if (g.state() == GestureState::Changed) {
        lifted = grid.contentView()->findChild<QWidget*>("dragSnapshot") != nullptr;
        const auto* effect = source ? qobject_cast<QGraphicsOpacityEffect*>(source->graphicsEffect()) : nullptr;
        sourceHidden = effect && effect->opacity() == 0.0;
        if (!shot) {
          shot = true;
          testsupport::saveScreenshot(&grid, "collection-drag.png");
        }
      }
      CollectionDragTool::dragWithView(grid, letters, g);
      // Taken once the tool has handled Began, and it is the cell of item 0 wherever the press
      // began, so sourceHidden has a meaning only for a drag of the first item.
      if (g.state() == GestureState::Began) source = grid.cellForItemAtIndexPath({0, 0});
    });
  }

  int numberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(letters.size()); }
  CollectionViewCell* cellForItemAtIndexPath(CollectionView& view, IndexPath ip) override {
    auto* cell = view.dequeueReusableCell("cell");
    // Set on every request, because a reused cell still carries the letter of the item it showed
    // before.
    cell->findChild<QLabel*>("letter")->setText(QString::fromStdString(letters[static_cast<std::size_t>(ip.row)]));
    return cell;
  }

  // Frames are in content coordinates; taking off the scroll offset gives a point in the grid
  // itself, to which the recognizer is attached.
  QPointF centreOf(int item) const {
    return grid.frameForItem({0, item}).center() - grid.contentOffset();
  }
  // Reads the labels instead of `letters`, so a move made in the list but not in the grid shows up
  // as a difference. An item without a cell would be a null dereference here.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (int i = 0; i < grid.numberOfItemsInSection(0); ++i)
      out.push_back(grid.cellForItemAtIndexPath({0, i})->findChild<QLabel*>("letter")->text().toStdString());
    return out;
  }

  CollectionView grid;
  std::vector<std::string> letters = {"A", "B", "C", "D", "E"};
  LongPressGestureRecognizer* press;
  // Becomes null by itself when Qt destroys the cell, so the action never looks at a dead widget.
  QPointer<QWidget> source;
  bool lifted = false;
  bool sourceHidden = false;
  bool shot = false;
};

using Letters = std::vector<std::string>;

TEST(CollectionDragTool, DroppingTheFirstItemOnTheFourthMovesItThere) {
  LetterGrid grid;
  // The finger passes over item 1 and lets go on item 3. Taking A out shifts B, C and D left by
  // one, and A ends at index 3, after D.
  grid.press->simulateLongPress(grid.centreOf(0), {grid.centreOf(1), grid.centreOf(3)});
  EXPECT_TRUE(grid.lifted) << "the snapshot follows the finger";
  EXPECT_TRUE(grid.sourceHidden) << "the item's own cell is hidden meanwhile";
  EXPECT_EQ(grid.letters, (Letters{"B", "C", "D", "A", "E"}));
  EXPECT_EQ(grid.shown(), (Letters{"B", "C", "D", "A", "E"})) << "the grid moved the item too";
  EXPECT_FALSE(CollectionDragTool::isDragging());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid.grid.cellForItemAtIndexPath({0, i})->graphicsEffect(), nullptr);
  // Widgets given to deleteLater() live until this event is delivered, so without it a discarded
  // snapshot could still be found below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(grid.grid.contentView()->findChild<QWidget*>("dragSnapshot"), nullptr);
}

TEST(CollectionDragTool, DroppingOnItselfOrBetweenItemsChangesNothing) {
  LetterGrid grid;
  grid.press->simulateLongPress(grid.centreOf(2), {grid.centreOf(2)});
  // The midpoint lies in the 5-point gap; 30 points lower is also past the cells, which reach 20
  // points below their centre.
  const QPointF between = (grid.centreOf(1) + grid.centreOf(2)) / 2 + QPointF(0, 30);
  grid.press->simulateLongPress(grid.centreOf(1), {between});
  grid.press->simulateLongPress(QPointF(2, 2), {grid.centreOf(3)});  // began between items: no drag
  EXPECT_EQ(grid.letters, (Letters{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(grid.shown(), (Letters{"A", "B", "C", "D", "E"}));
  // A drop that moves nothing must still take the hiding effect off the source cell.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid.grid.cellForItemAtIndexPath({0, i})->graphicsEffect(), nullptr);
}

TEST(CollectionDragTool, MoveEntryRotatesEitherWay) {
  Letters list = {"A", "B", "C", "D", "E"};
  CollectionDragTool::moveEntry(list, 3, 0);
  EXPECT_EQ(list, (Letters{"D", "A", "B", "C", "E"}));
  // The target is the final index: D leaves the front, the other four shift left, and D ends at
  // index 4.
  CollectionDragTool::moveEntry(list, 0, 4);
  EXPECT_EQ(list, (Letters{"A", "B", "C", "E", "D"}));
  CollectionDragTool::moveEntry(list, 0, 9);
  EXPECT_EQ(list, (Letters{"A", "B", "C", "E", "D"})) << "out of range: nothing";
}

}  // namespace
