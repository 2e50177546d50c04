/*
 * Shows the cached orders of every state and narrows them by side on the device. Queries,
 * notifications and reappearing all lead to queryOrderData(), which updates the cache and ends in
 * filterdata(); a change of the side filter goes straight to filterdata() without a request.
 * stationArray_ holds the full copy and dataArray_ the rows on display, which the table callbacks
 * index by section.
 */
#include "QV_Issue/Controller/Issue_OrderQueryVC.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"
#include "QV_Issue/Controller/Issue_OrderList.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "platform/ui/Screen.h"

Issue_OrderQueryVC::Issue_OrderQueryVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), refreshRule_(std::move(clock)) {}

// Query callbacks test this flag before using the screen, so one that arrives late returns without
// touching it.
Issue_OrderQueryVC::~Issue_OrderQueryVC() { *alive_ = false; }

QString Issue_OrderQueryVC::orderStateText(std::int64_t state) {
  const std::string text =
      Issue_SelectItemsUtil::getSelectItemsValue(Issue_SelectItemsUtil::getOrderStateSelectItems(), state);
  return Issue_formatted(text, 1);
}

void Issue_OrderQueryVC::loadView() {
  const auto list = TradeKit_makeListView(*this, "issueOrderQuery", "orderQueryTable", QColor(248, 247, 247));
  tableView_ = list.table;
  tableView_->setRowHeight(kRowHeight);
  setView(list.root);
}

void Issue_OrderQueryVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setTitle(Issue_queryText("orderQueryTitle"));
  // The filter calls back into filterdata(), which uses the table, so it is installed only after
  // loadView() has created it.
  filter_.install(*this, view(), [this] { filterdata(); });
  tokens_ = TradeKit_observeForRefresh({kIssue_OrderStatusNotification, Issue_sysTimeThread::kTradeNotification,
                                     Issue_sysTimeThread::kChangeTradeDayNotification},
                                    refreshRule_, alive_, [this] { queryOrderData(); });
  // Fills the list from the cache first, so rows can be seen while the query is still running.
  filterdata();
  queryOrderData();
}

void Issue_OrderQueryVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  // Sized at every layout pass, so the table follows the view when its bounds change.
  tableView_->setGeometry(view()->rect());
}

void Issue_OrderQueryVC::viewWillAppear(bool animated) {
  Issue_BaseViewController::viewWillAppear(animated);
  // Closes a filter left open when the user went to another screen.
  filter_.hide();
}

void Issue_OrderQueryVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) queryOrderData();
}

void Issue_OrderQueryVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void Issue_OrderQueryVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  tableView_->setRefreshHeader([this] { queryOrderData(); });
}

void Issue_OrderQueryVC::queryOrderData() {
  if (!state_) return;
  std::weak_ptr<bool> alive = alive_;
  Issue_queryOrders(state_, [this, alive](const Issue_OrderResult& result) {
    if (!alive.lock() || !*alive.lock()) return;
    // A failure is reported, but the steps below still run: the indicator and the pull-down must
    // stop, and the cached orders remain worth showing.
    TradeKit_showFailure(Issue_ProcessErrorTool::tool(), state_, result);
    hideActivityIndicatorView();
    if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
    filterdata();
  });
  // Shown after the query is queued, yet never too late: the answer is posted to the main queue,
  // so on the main thread it cannot hide the indicator before this line has shown it.
  showActivityIndicatorView();
}

void Issue_OrderQueryVC::filterdata() {
  // Takes a copy of its own, so later merges into the cache do not change the rows until the next
  // call.
  stationArray_ = state_ ? state_->orderArray()->copy() : std::vector<Issue_OrderInfo>{};
  dataArray_.clear();
  // Keeps the cache's order, as matching rows are appended in sequence. If the cache holds buy,
  // sell, buy and the filter passes buys only, dataArray_ gets the first and third.
  for (const Issue_OrderInfo& order : stationArray_)
    if (filter_.passes(order.isBuySell())) dataArray_.push_back(order);
  tableView_->reloadData();
  tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (headerView()) headerView()->setVisible(dataArray_.empty());
}

platform::ui::TableViewCell* Issue_OrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath path) {
  using platform::ui::TableViewCell;
  static const QString kIdentifier = QStringLiteral("Issue_OrderQueryVCCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    cell = new TableViewCell(kIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const int width = platform::ui::Screen::width();
    // Example for a width of 390: half is 185, the name label ends at 195 where the second column
    // begins (10 + half), and the quantity ends at 380, leaving the same margin of 10 as on the
    // left.
    const int half = (width - 20) / 2;
    TradeKit_cellLabel(cell, "titleCommodityNameLab", {26, 6, half - 16, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDlab", {10 + half, 6, half, 22});
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "priceCaption", {10, 34, 40, 20}, 12, grey)->setText(Issue_queryText("orderPrice"));
    TradeKit_cellLabel(cell, "priceLab", {50, 32, half - 40, 22});
    TradeKit_cellLabel(cell, "quantityCaption", {10 + half, 34, 68, 20}, 12, grey)->setText(Issue_queryText("orderQuantityBalance"));
    TradeKit_cellLabel(cell, "quantityLab", {78 + half, 32, half - 68, 22});
    TradeKit_cellLabel(cell, "orderStateLab", {10, 58, half, 22});
    TradeKit_cellLabel(cell, "orderNOLab", {10 + half, 58, half, 22}, 12, grey);
    TradeKit_cellLabel(cell, "orderTimeLab", {10 + half, 76, half, 18}, 12, grey);
  }
  // One section per order, so the section is the index. This relies on dataArray_ being changed
  // only in filterdata(), which reloads the table straight afterwards.
  const Issue_OrderInfo& order = dataArray_[static_cast<std::size_t>(path.section)];
  const std::string code = order.commodityID.value_or("");
  TradeKit_setCellText(cell, "titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)));
  TradeKit_setCellText(cell, "commodityIDlab", Issue_formatted(code, 1));
  TradeKit_setCellText(cell, "priceLab", Issue_formatted(order.price(), 7));
  // Ordered quantity first, then the balance, matching the caption set when the cell was created.
  TradeKit_setCellText(cell, "quantityLab", Issue_formatted(order.quantity(), 11) + QLatin1Char('/') +
                                             Issue_formatted(order.balance(), 11));
  TradeKit_setSideMarker(cell, order.isBuySell(), Issue_queryText(order.isBuySell() ? "sideMarkBuy" : "sideMarkSell"));
  TradeKit_setCellText(cell, "orderStateLab", orderStateText(order.orderState()));
  TradeKit_setCellText(cell, "orderNOLab", Issue_formatted(order.orderNO.value_or(""), 1));
  TradeKit_setCellText(cell, "orderTimeLab", TradeKit_timeOfDay(order.orderTime.value_or("--")));
  return cell;
}
