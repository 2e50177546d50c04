/*
 * Shows the trader's orders out of the session state's cache and asks the server for news since
 * the cache's update time. A reply never fills the table directly: accepted records go into the
 * cache first, then filterdata() rebuilds the rows from the cached array, the option texts and the
 * side filter. The rows refer to text held by stationArray_ and texts_, so both must stay in place
 * as long as dataArray_ has rows.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"

QV_TimebargainOrderQueryVC::QV_TimebargainOrderQueryVC(std::shared_ptr<platform::Clock> clock)
    : Timebargain_QueryListVC(std::move(clock), "timebargainOrderQuery", "orderQueryTable") {}

void QV_TimebargainOrderQueryVC::viewDidLoad() {
  Timebargain_QueryListVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_OrderQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  observe({Timebargain_Module::kOrderNotification, Timebargain_Module::kTradeNotification,
           Timebargain_Module::kChangeTradeDayNotification});
  // Cached orders are drawn before the request goes out, so the table need not wait for the reply.
  filterdata();
  query();
}

void QV_TimebargainOrderQueryVC::viewWillAppear(bool animated) {
  Timebargain_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TimebargainOrderQueryVC::query() {
  // Without a session state there is neither a request nor an activity indicator.
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainOrderQueryRequsetVO>();
  request->updateTime = TradeKit_decimal(state_->orderLastUpdateTime());
  sendQuery<QV_TimebargainOrderQueryResponseVO>(
      request, "QV_TimebargainOrderQueryVC", [this](const TradeKit_Exchange<QV_TimebargainOrderQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        auto rows = Timebargain_recsOf(*answer.reply);
        // An empty reply leaves the cache and its update time alone, so the next query asks from
        // the same time again; the rows are still rebuilt below.
        if (!rows.empty()) {
          state_->cacheOrderArray(std::move(rows));
          if (answer.reply->result) state_->setOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        filterdata();
      });
  showActivityIndicatorView();
}

std::vector<Timebargain_OrderRow> QV_TimebargainOrderQueryVC::rowsOf(
    const TradeKit_Rows<Timebargain_OrderQueryRepRecVO>& orders, const Timebargain_SideFilter& filter,
    const Timebargain_RowTexts& texts) {
  // The cache holds its orders by number read as a 64-bit integer, greatest first.
  const auto required = filter.requiredKey();
  // Stays null both when the filter requires nothing and when its key is not an integer. The loop
  // tells the two apart: with no required key every order passes, with a key of another type none
  // does. A key of 1 keeps an order whose bsFlag reads as 1 and skips one that reads as 2.
  const std::int64_t* side = required ? std::get_if<std::int64_t>(&*required) : nullptr;
  std::vector<Timebargain_OrderRow> rows;
  rows.reserve(orders.size());
  for (const auto& order : orders) {
    if (required && (!side || *side != TradeKit_int64Of(order.bsFlag))) continue;
    rows.push_back(Timebargain_orderRowOf(order, texts));
  }
  return rows;
}

void QV_TimebargainOrderQueryVC::filterdata() {
  dataArray_.clear();  // before what its rows view goes
  if (state_) {
    // Kept in a member, not a local, because the rows still use its text when cells are drawn
    // later.
    stationArray_ = state_->orderArray();
    texts_ = Timebargain_RowTexts::current();
    dataArray_ = rowsOf(*stationArray_, filter_, texts_);
  }
  showRows();
}

platform::ui::TableViewCell* QV_TimebargainOrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath path) {
  const bool isLong = expandedRows().isLong(path.section);
  Timebargain_QueryCell cell(table, isLong ? "LongOrderCell" : "ShortOrderCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryOrderType", "orderTypeLabel", "queryBalance", "balanceLabel");
    made.pair(2, "queryOrderStatus", "orderStatusLabel", "queryOrderTime", "orderTimeLabel");
    made.line(3, "queryTraderID", "traderIDLabel");
    if (isLong) made.pair(4, "queryOrderNumber", "orderNumberLabel", "queryWithdrawTime", "withdrawTimeLabel");
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  const Timebargain_OrderRow& row = dataArray_[static_cast<std::size_t>(path.section)];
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
    // A withdraw time that is present but empty also shows "--"; the order time above does so only
    // when absent.
    cell.set("withdrawTimeLabel", std::string(row.withdrawTime && !row.withdrawTime->empty() ? *row.withdrawTime : "--"));
  }
  cell.tagButtons(path.section);
  return cell.cell();
}
