#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateSearchVC.h"

#include <algorithm>

#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

TradeKit_CommodityShelf<QV_TurnDateCommodityQueryRepRecVO> QV_TurnDate_commodityShelf() {
  using Row = QV_TurnDateCommodityQueryRepRecVO;
  using Rows = std::vector<Row>;
  TradeKit_CommodityShelf<Row> shelf;
  shelf.commodities = []() -> std::shared_ptr<const Rows> {
    const auto state = QV_TurnDate_MemoryData::current();
    if (!state) return std::make_shared<const Rows>();
    auto commodities = state->commodities();
    return std::shared_ptr<const Rows>(commodities, &commodities->list);
  };
  shelf.updateHistory = [](const std::optional<Row>& chosen) {
    const auto state = QV_TurnDate_MemoryData::current();
    if (!state) return Rows{};
    const auto commodities = state->commodities();
    Rows history;
    if (chosen) history.push_back(*chosen);
    // The market's current rows of the kept choices; one each, gone ones dropped.
    for (const Row& kept : state->commodityHistoryArray()) {
      const std::string id = kept.commodityID.value_or("");
      const auto* listed = commodities->find(id);
      const bool seen = std::any_of(history.begin(), history.end(),
                                    [&](const Row& row) { return row.commodityID.value_or("") == id; });
      if (listed && !seen) history.push_back(*listed);
    }
    state->setCommodityHistoryArray(history);
    state->saveCommodityHistoryArray();
    return history;
  };
  shelf.setHistory = [](Rows rows) {
    if (const auto state = QV_TurnDate_MemoryData::current()) {
      state->setCommodityHistoryArray(std::move(rows));
      state->saveCommodityHistoryArray();
    }
  };
  shelf.cleanHistory = [] {
    if (const auto state = QV_TurnDate_MemoryData::current()) {
      state->setCommodityHistoryArray({});
      state->saveCommodityHistoryArray();
    }
  };
  return shelf;
}

QV_TurnDateSearchVC::QV_TurnDateSearchVC()
    : TradeKit_RecordSearchViewController(QV_TurnDate_screenModule(), QString::fromLatin1(kStoryboard),
                                          QV_TurnDate_commodityShelf()) {}
