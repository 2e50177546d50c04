/*
 * Holds the decisions about chosen modes as plain functions whose answers depend only on their
 * arguments. chosenModes and otherModes split the full list in two, idsOf turns the chosen part
 * into the form that is stored, and tabsNeedRebuild compares two such stored forms. gridLayout
 * combines gridColumns and gridRows into the sizes of the grid and the list below it.
 */
#include "QV_News_Notice/Controller/News/News_ModeChoice.h"

#include <algorithm>
#include <cmath>

namespace News_ModeChoice {

std::vector<News_ModelLineInfo> chosenModes(const std::vector<News_ModelLineInfo>& all, const StoredIDs& stored) {
  std::vector<News_ModelLineInfo> chosen;
  if (stored) {
    for (const auto& id : *stored) {
      // A mode without an ID never equals a stored ID, not even an empty one, so it can appear
      // only through the fallback below.
      auto it = std::find_if(all.begin(), all.end(), [&](const News_ModelLineInfo& mode) { return mode.modelID == id; });
      if (it != all.end()) chosen.push_back(*it);
    }
  }
  if (chosen.empty()) chosen = all;
  return chosen;
}

std::vector<News_ModelLineInfo> otherModes(const std::vector<News_ModelLineInfo>& all,
                                           const std::vector<News_ModelLineInfo>& chosen) {
  std::vector<News_ModelLineInfo> others;
  for (const auto& mode : all) {
    bool isChosen = std::any_of(chosen.begin(), chosen.end(),
                                [&](const News_ModelLineInfo& c) { return c.modelID == mode.modelID; });
    if (!isChosen) others.push_back(mode);
  }
  return others;
}

std::vector<std::string> idsOf(const std::vector<News_ModelLineInfo>& chosen) {
  std::vector<std::string> ids;
  ids.reserve(chosen.size());
  for (const auto& mode : chosen) ids.push_back(mode.modelID.value_or(""));
  return ids;
}

bool tabsNeedRebuild(bool builtOnce, const StoredIDs& builtWith, const StoredIDs& stored) {
  if (!builtOnce) return true;
  static const std::vector<std::string> kNoModeIDs;
  return builtWith.value_or(kNoModeIDs) != stored.value_or(kNoModeIDs);
}

int gridColumns(double usableWidth, double cell, double gap) {
  int columns = static_cast<int>(std::floor(usableWidth / cell));
  // The gap is the width left over, shared among the spaces between cells. With 400 usable, 6
  // cells of 66 leave 4 / 5 = 0.8 per space, less than 3, so 5 columns remain.
  if (columns > 1 && (usableWidth - cell * columns) / (columns - 1) < gap) --columns;
  return std::max(columns, 1);
}

int gridRows(std::size_t count, int columns) {
  const auto perRow = static_cast<std::size_t>(std::max(columns, 1));
  // Rounds up: 7 cells in 5 columns give (7 + 4) / 5 = 2 rows, and no cells give 0.
  return static_cast<int>((count + perRow - 1) / perRow);
}

GridLayout gridLayout(double width, double height, std::size_t chosen, std::size_t others) {
  GridLayout layout;
  layout.perRow = gridColumns(width - 8, GridLayout::kCellWidth, 3);
  layout.rows = gridRows(chosen, layout.perRow);
  // Two rows take 2 * 33 + 10 + 3 = 79. On a height of 667 that leaves 667 - 257.5 = 409.5 for the
  // list, enough for 9 rows of 44.
  layout.gridHeight = GridLayout::kCellHeight * layout.rows + 10 + 3 * (layout.rows - 1);
  const double rest = height - (layout.gridHeight + GridLayout::kFixedHeight);
  layout.listFits = static_cast<double>(others) * GridLayout::kListRowHeight <= rest;
  layout.listHeight = rest + GridLayout::kListRowHeight;
  return layout;
}

}  // namespace News_ModeChoice
