/*
 * Builds the shelf of callbacks through which the search screen reads commodities and keeps its
 * history. Each callback asks for the current state when it runs, so the shelf holds no session
 * itself.
 */
#include "QV_Issue/Controller/Issue_SearchViewController.h"

#include "QV_Issue/State/Issue_MemoryData.h"

TradeKit_CommodityShelf<Issue_CommodityQueryInfo> Issue_commodityShelf() {
  using Rows = std::vector<Issue_CommodityQueryInfo>;
  TradeKit_CommodityShelf<Issue_CommodityQueryInfo> shelf;
  shelf.commodities = []() -> std::shared_ptr<const Rows> {
    const auto state = Issue_MemoryData::current();
    // Without a state the caller gets an empty list, not a null pointer.
    if (!state) return std::make_shared<const Rows>();
    auto commodities = state->commodities();
    // The returned pointer leads to the list but shares ownership of its container, so the rows
    // stay alive without being copied.
    return std::shared_ptr<const Rows>(commodities, &commodities->list);
  };
  shelf.updateHistory = [](const std::optional<Issue_CommodityQueryInfo>& chosen) {
    const auto state = Issue_MemoryData::current();
    return state ? state->updateHistoryCommodity(chosen) : Rows{};
  };
  shelf.setHistory = [](Rows rows) {
    if (const auto state = Issue_MemoryData::current()) state->setCommodityHistoryArray(std::move(rows));
  };
  shelf.cleanHistory = [] {
    if (const auto state = Issue_MemoryData::current()) state->cleanHistoryCommodity();
  };
  return shelf;
}
