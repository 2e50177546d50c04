#pragma once

// Long-press drag reordering of a collection grid together with the list
// behind its items: the pressed item is lifted as a snapshot that follows the
// finger, and letting go over another item moves the item there, in the grid
// and in the list. Used by the choice of focus members, of news modes and of
// notice markets.
//
//   auto* press = new platform::ui::LongPressGestureRecognizer(grid);
//   press->addAction([this](platform::ui::GestureRecognizer& g) {
//     CollectionDragTool::dragWithView(*grid_, modes_, g);
//     storeOrder();
//   });
//
// One drag at a time in the process (the state is shared by every grid);
// main thread only.

#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace platform::ui {
class CollectionView;
class GestureRecognizer;
}  // namespace platform::ui

class CollectionDragTool {
 public:
  // Shadow and lift of the snapshot.
  static constexpr double kLiftScale = 1.05;
  static constexpr double kLiftOpacity = 0.98;

  // One step of a drag for the recogniser's state: Began lifts the item under
  // the finger (nothing between items), Changed moves the snapshot, Ended
  // over another item moves the item there and calls `moveEntry(from, to)`
  // for the list (remove at `from`, insert at `to`); Ended anywhere else,
  // Cancelled and Failed put the item back unchanged.
  static void dragWithView(platform::ui::CollectionView& grid, platform::ui::GestureRecognizer& recognizer,
                           const std::function<void(int from, int to)>& moveEntry);

  template <class T>
  static void dragWithView(platform::ui::CollectionView& grid, std::vector<T>& list,
                           platform::ui::GestureRecognizer& recognizer) {
    dragWithView(grid, recognizer, [&list](int from, int to) { moveEntry(list, from, to); });
  }

  // Removes the entry at `from` and inserts it at `to` (both in range).
  template <class T>
  static void moveEntry(std::vector<T>& list, int from, int to) {
    const auto size = static_cast<int>(list.size());
    if (from < 0 || to < 0 || from >= size || to >= size || from == to) return;
    auto first = list.begin();
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else std::rotate(first + to, first + from, first + from + 1);
  }

  // A floating picture of `view`: its pixels with a soft shadow to the left
  // (offset -5, 0, radius 5, opacity 0.4), not clipped to its bounds.
  static QWidget* customSnapshotFromView(QWidget* view);

  // Whether a drag is under way (tests).
  static bool isDragging();
};
