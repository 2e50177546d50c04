#pragma once

// What a table and a collection do alike with their cells: a press that
// becomes a tap, the views they borrow from their owners, and the reuse
// pool of cells by identifier with the factories that make new ones.

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

// A cell of a list (a table's row, a collection's item) as the finger
// meets it: a left press highlights it (when highlightsOnPress()), a drag
// past kTapSlop is no tap and lets go of the highlight, and a release inside
// after no such drag taps it (tapped()). Every mouse event stops here.
class PressableCell : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  virtual bool highlightsOnPress() const { return true; }
  virtual void showPressed(bool pressed) = 0;
  virtual void tapped() = 0;

  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPointF pressedAt_;
  bool pressed_ = false;
};

// Views a list puts into its content that belong to someone else (a cell or
// header that had a parent), with their owners: each goes back to its owner
// when the list lets go of it or goes, or is deleted when the owner has gone.
class BorrowedViews {
 public:
  // Remembers `home` as the owner of `view`, unless it is known already.
  void borrow(QWidget* view, QWidget* home) {
    if (view && home && !homes_.count(view)) homes_[view] = home;
  }
  bool contains(QWidget* view) const { return homes_.count(view) != 0; }
  // A borrowed view goes back to its owner (or is deleted with the owner
  // gone); false for a view that was not borrowed.
  bool giveBack(QWidget* view) {
    const auto it = homes_.find(view);
    if (it == homes_.end()) return false;
    QPointer<QWidget> owner = it->second;
    homes_.erase(it);
    if (owner)
      view->setParent(owner);
    else
      view->deleteLater();
    return true;
  }
  // The list goes: what still stands in `content` goes back, hidden, to its
  // owner, before the list's own widgets are deleted.
  void giveAllBack(QWidget* content) {
    for (auto& [view, home] : homes_) {
      QPointer<QWidget> guard(view);
      if (guard && home && guard->parentWidget() == content) {
        guard->hide();
        guard->setParent(home);
      }
    }
  }

 private:
  std::map<QWidget*, QPointer<QWidget>> homes_;
};

// Cells kept for reuse by identifier, and the factories that make new ones.
template <class Cell>
class CellPool {
 public:
  using Factory = std::function<Cell*(const QString& identifier)>;

  void registerCell(const QString& identifier, Factory factory) { factories_[identifier] = std::move(factory); }
  // A kept cell of `identifier` (prepared for reuse), else a new one from
  // its factory, else null.
  Cell* dequeue(const QString& identifier) {
    auto& pool = pool_[identifier];
    while (!pool.empty()) {
      Cell* cell = pool.back();
      pool.pop_back();
      if (!cell) continue;
      cell->prepareForReuse();
      return cell;
    }
    const auto factory = factories_.find(identifier);
    return factory != factories_.end() && factory->second ? factory->second(identifier) : nullptr;
  }
  // Keeps `cell` under its identifier (once).
  void keep(Cell* cell) {
    auto& pool = pool_[cell->reuseIdentifier()];
    if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
  }
  // `cell` is in use again: no pool holds it.
  void take(Cell* cell) {
    for (auto& [identifier, pool] : pool_) pool.erase(std::remove(pool.begin(), pool.end(), cell), pool.end());
  }

 private:
  std::map<QString, std::vector<QPointer<Cell>>> pool_;
  std::map<QString, Factory> factories_;
};

}  // namespace platform::ui
