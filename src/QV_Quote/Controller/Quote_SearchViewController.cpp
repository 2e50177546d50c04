/*
 * Connects the search screen to the live session through three callbacks: one supplies the
 * commodities, two update the recent choices. Each callback asks for the current session when it
 * runs, so a shelf holds no session of its own.
 */
#include "QV_Quote/Controller/Quote_SearchViewController.h"

#include "QV_Quote/State/Quote_MemoryData.h"

TradeKit_CommodityShelf<Quote_CommodityQueryInfo> Quote_commodityShelf() {
  using Rows = std::vector<Quote_CommodityQueryInfo>;
  TradeKit_CommodityShelf<Quote_CommodityQueryInfo> shelf;
  shelf.commodities = []() -> std::shared_ptr<const Rows> {
    const auto state = Quote_MemoryData::current();
    if (!state) return std::make_shared<const Rows>();
    auto commodities = state->commodities();
    // Shares ownership of the whole commodity object while pointing at its list, so the rows are
    // not copied and stay valid as long as the result is held.
    return std::shared_ptr<const Rows>(commodities, &commodities->list);
  };
  shelf.updateHistory = [](const std::optional<Quote_CommodityQueryInfo>& chosen) {
    const auto state = Quote_MemoryData::current();
    if (!state) return Rows{};
    const auto commodities = state->commodities();
    const bool empty = !commodities || commodities->list.empty();
    Rows history = TradeKit_refreshedHistory<Quote_CommodityQueryInfo>(
        state->commodityHistoryArray(), empty,
        [&](const std::string& code) { return commodities ? commodities->find(code) : nullptr; }, chosen);
    // Stored before it is returned, so session and caller have the same history.
    state->setCommodityHistoryArray(history);
    return history;
  };
  shelf.setHistory = [](Rows rows) {
    if (const auto state = Quote_MemoryData::current()) state->setCommodityHistoryArray(std::move(rows));
  };
  return shelf;
}

void Quote_presentCommoditySearch(platform::ui::ViewController& screen, Quote_SearchFinish finish) {
  auto search = std::make_shared<Quote_SearchViewController>();
  // The callback is set before the screen is presented, so no pick can precede it.
  search->setSearchFinishBlock(std::move(finish));
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  screen.presentViewController(std::move(search), true);
}
