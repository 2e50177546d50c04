#pragma once

// The cells a table or a collection shows, by index path, and what both ask
// of them: the cell at a path, the paths in view, a cell's path, and letting
// go of cells (each handed to the list's reuse pool).

#include <QPointer>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui::visible_cells {

template <class Cell>
using Shown = std::map<IndexPath, QPointer<Cell>>;

template <class Cell>
Cell* at(const Shown<Cell>& shown, IndexPath ip) {
  const auto it = shown.find(ip);
  return it == shown.end() ? nullptr : it->second.data();
}

template <class Cell>
std::vector<IndexPath> paths(const Shown<Cell>& shown) {
  std::vector<IndexPath> out;
  for (const auto& [ip, cell] : shown) out.push_back(ip);
  return out;
}

template <class Cell>
std::optional<IndexPath> pathOf(const Shown<Cell>& shown, const Cell* cell) {
  for (const auto& [ip, c] : shown)
    if (c == cell) return ip;
  return std::nullopt;
}

// The cells at `ips` go to `enqueue`; the paths shown no cell after.
template <class Cell, class Enqueue>
void dropAt(Shown<Cell>& shown, const std::vector<IndexPath>& ips, Enqueue enqueue) {
  for (IndexPath ip : ips) {
    const auto it = shown.find(ip);
    if (it == shown.end()) continue;
    enqueue(it->second);
    shown.erase(it);
  }
}

// Every cell whose path and cell meet `drop` goes to `enqueue`.
template <class Cell, class Drop, class Enqueue>
void dropIf(Shown<Cell>& shown, Drop drop, Enqueue enqueue) {
  for (auto it = shown.begin(); it != shown.end();) {
    if (drop(it->first, it->second)) {
      enqueue(it->second);
      it = shown.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::ui::visible_cells
