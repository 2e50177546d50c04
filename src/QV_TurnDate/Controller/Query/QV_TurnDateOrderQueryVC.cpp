/*
 * Shows the cached orders as cards and refreshes that cache from the server. Data runs one way:
 * query() merges the reply into the state's cache, filterdata() takes the cached array and
 * rebuilds the rows through rowsOf(), and the cell method reads those rows by section. Filter
 * changes enter at filterdata() and send nothing. The rows refer to text held by stationArray_ and
 * texts_, so these three members must be replaced together.
 */
#include <algorithm>

#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"

QV_TurnDateOrderQueryVC::QV_TurnDateOrderQueryVC(std::shared_ptr<platform::Clock> clock)
    : QV_TurnDate_QueryListVC(std::move(clock), "turnDateOrderQuery", "orderQueryTable") {}

void QV_TurnDateOrderQueryVC::viewDidLoad() {
  QV_TurnDate_QueryListVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateOrderQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  observe({QV_TurnDate_Module::kOrderNotification, QV_TurnDate_Module::kTradeNotification,
           QV_TurnDate_Module::kChangeTradeDayNotification});
  // Shows what is already cached at once; the answer to the query below rebuilds the rows later.
  filterdata();
  query();
}

void QV_TurnDateOrderQueryVC::viewWillAppear(bool animated) {
  QV_TurnDate_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TurnDateOrderQueryVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateOrderQueryRequsetVO>();
  // Asks only for what changed since the last stored reply, which is why the cache has to keep its
  // older orders.
  request->updateTime = TradeKit_decimal(state_->orderLastUpdateTime());
  sendQuery<QV_TurnDateOrderQueryResponseVO>(
      request, "QV_TurnDateOrderQueryVC", [this](const TradeKit_Exchange<QV_TurnDateOrderQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        auto rows = QV_TurnDate_recsOf(*answer.reply);
        // An empty reply leaves both cache and update time as they were. Otherwise the time moves
        // on only after the rows are cached, so the next request does not skip orders that were
        // never stored.
        if (!rows.empty()) {
          state_->cacheOrderArray(std::move(rows));
          if (answer.reply->result) state_->setOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        filterdata();
      });
  showActivityIndicatorView();
}

// The returned rows refer into `orders` and `texts`, so both must outlive them.
std::vector<TradeKit_OrderRow> QV_TurnDateOrderQueryVC::rowsOf(const TradeKit_Rows<QV_TurnDateOrderQueryRepRecVO>& orders,
                                                               const QV_TurnDate_ListFilter& filter,
                                                               const TradeKit_RowTexts& texts) {
  // The cache holds its orders by number read as a 64-bit integer, greatest
  // first: "1000" stands above "999" (where a text order would not).
  const auto required = filter.requiredKey();
  const std::int64_t* side = required ? std::get_if<std::int64_t>(&*required) : nullptr;
  std::vector<TradeKit_OrderRow> rows;
  rows.reserve(orders.size());
  for (const auto& order : orders) {
    // Without a required key every order passes. With key 2, an order whose bsFlag reads as 1 is
    // skipped; a key that is not a 64-bit integer leaves `side` null and skips all orders.
    if (required && (!side || *side != TradeKit_int64Of(order.bsFlag))) continue;
    rows.push_back(TradeKit_orderRowOf(order, texts));
  }
  return rows;
}

void QV_TurnDateOrderQueryVC::filterdata() {
  dataArray_.clear();  // before what its rows view goes
  if (state_) {
    stationArray_ = state_->orderArray();
    texts_ = QV_TurnDate_RowTexts::current();
    dataArray_ = rowsOf(*stationArray_, filter_, texts_);
  }
  showRows();
}

platform::ui::TableViewCell* QV_TurnDateOrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                            platform::ui::IndexPath path) {
  const bool isLong = expandedRows().isLong(path.section);
  QV_TurnDate_QueryCell cell(table, isLong ? "LongOrderCell" : "ShortOrderCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryOrderType", "orderTypeLabel", "queryBalance", "balanceLabel");
    made.pair(2, "queryOrderStatus", "orderStatusLabel", "queryOrderTime", "orderTimeLabel");
    made.line(3, "queryTraderID", "traderIDLabel");
    if (isLong) made.pair(4, "queryOrderNumber", "orderNumberLabel", "queryWithdrawTime", "withdrawTimeLabel");
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  // Each order is its own section, so the section number is the index into dataArray_ and must be
  // below its size.
  const TradeKit_OrderRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  cell.sideMark(row.side);
  cell.set("commodityNameLabel", std::string(row.commodityName));
  cell.set("commodityIDLabel", std::string(row.commodityID));
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", row.quantity);
  cell.set("orderTypeLabel", std::string(row.orderType));
  cell.set("balanceLabel", row.balance);
  cell.set("orderStatusLabel", std::string(row.orderStatus));
  cell.set("orderTimeLabel", std::string(row.orderTime.value_or("--")));
  cell.set("traderIDLabel", row.traderID.empty() ? std::string("--") : std::string(row.traderID));
  if (isLong) {
    cell.set("orderNumberLabel", std::string(row.orderNumber));
    // A withdraw time that is absent or empty shows "--", whereas the order time above falls back
    // only when absent.
    cell.set("withdrawTimeLabel", std::string(row.withdrawTime && !row.withdrawTime->empty() ? *row.withdrawTime : "--"));
  }
  cell.tagButtons(path.section);
  return cell.cell();
}
