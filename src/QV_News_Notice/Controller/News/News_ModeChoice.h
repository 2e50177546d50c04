#pragma once

// What the news home and the mode choice screen decide about the user's
// chosen news modes: which modes the tabs show, when the tabs are built
// again, how the choice grid is laid out on a screen, and how a drag reorders
// the chosen list. No widgets: the screens apply the answers.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"

namespace News_ModeChoice {

using StoredIDs = std::optional<std::vector<std::string>>;

// The modes of `stored`, in stored order (the first mode whose ID equals each
// stored ID; unknown IDs skipped). When none match, or nothing is stored,
// every mode in the order of `all`.
std::vector<News_ModelLineInfo> chosenModes(const std::vector<News_ModelLineInfo>& all, const StoredIDs& stored);
// The modes of `all` that are not chosen, in the order of `all`.
std::vector<News_ModelLineInfo> otherModes(const std::vector<News_ModelLineInfo>& all,
                                           const std::vector<News_ModelLineInfo>& chosen);
// The IDs to store for `chosen`, in its order.
std::vector<std::string> idsOf(const std::vector<News_ModelLineInfo>& chosen);

// Whether the news home builds its tabs again: never built, or the stored
// list differs from the one the tabs were built with (length or any entry,
// in order; nothing stored counts as an empty list).
bool tabsNeedRebuild(bool builtOnce, const StoredIDs& builtWith, const StoredIDs& stored);

// The choice grid: cells of 66 x 33, at least 3 points between cells.
struct GridLayout {
  static constexpr double kCellWidth = 66;
  static constexpr double kCellHeight = 33;
  static constexpr double kListRowHeight = 44;
  static constexpr double kFixedHeight = 178.5;  // bars, captions and margins around grid and list

  int perRow = 1;
  int rows = 0;
  double gridHeight = 0;
  double listHeight = 0;
  bool listFits = false;  // the list's rows fit without scrolling
};
// Columns of `cell` wide cells in `usableWidth` with at least `gap` points
// between two cells (one at least).
int gridColumns(double usableWidth, double cell, double gap);
// Rows of `count` cells in `columns` columns.
int gridRows(std::size_t count, int columns);

// The layout for `chosen` and `others` modes on a screen of `width` x `height`.
GridLayout gridLayout(double width, double height, std::size_t chosen, std::size_t others);

}  // namespace News_ModeChoice
