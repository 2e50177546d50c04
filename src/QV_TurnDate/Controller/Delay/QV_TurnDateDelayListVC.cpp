/*
 * Shows the session's cached declarations as cards and keeps that cache current. A query asks for
 * what changed since the cache's update time, an accepted reply is merged into the session state,
 * and rebuild() then derives the cards from the whole cache, never from the reply alone. One flag
 * given at construction separates the withdrawal tab from the query tab: it selects the row
 * filter, the cell type and whether a card has a button. A withdrawal goes from the button through
 * a confirmation to the change exchanger and ends in a new query.
 */
#include "QV_TurnDate/Controller/Delay/QV_TurnDateDelayListVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

// An absent or empty value gives empty text instead of being looked up in the option list as
// number 0.
std::string listText(const std::optional<TradeKit_SelectItems>& items, const velk::Text& value) {
  if (!value || value->empty()) return {};
  return TradeKit_OrderBookOptionLists::getSelectItemsValue(items, platform::numtext::longLongValue(*value));
}

// The text is parsed and printed again as a whole number; an absent quantity shows as "0".
std::string wholeText(const velk::Text& value) {
  return std::to_string(value ? platform::numtext::longLongValue(*value) : 0);
}

}  // namespace

std::vector<QV_TurnDateDelayOrderRow> QV_TurnDate_delayOrderRows(
    const std::vector<QV_TurnDateDelayOrderQueryRepRecVO>& orders, const QV_TurnDate_MemoryData& state,
    bool withdrawable) {
  auto& lists = QV_TurnDateSelectItemsUtil::lists();
  // The option lists are fetched once before the loop, since they are the same for every row.
  const auto sides = lists.getBSFlagSelectItems();
  const auto states = lists.getOrderStateSelectItems();
  const auto types = lists.getDelayOrderTypeSelectItems();
  std::vector<QV_TurnDateDelayOrderRow> rows;
  for (const auto& order : orders) {
    const std::string status = order.orderStatus.value_or("");
    // The filter works on the raw state code, not on its display text. A record without a state
    // counts as "" and so appears only in the query tab.
    if (withdrawable && status != "1" && status != "2") continue;
    QV_TurnDateDelayOrderRow row;
    row.commodityID = order.commodityID.value_or("");
    row.commodityName = state.getCommodityNameWithCommodityID(row.commodityID);
    row.bsFlag = listText(sides, order.bsFlag);
    // Anything but "2" is marked as a buy, a missing side included.
    row.buy = order.bsFlag.value_or("") != "2";
    row.quantity = wholeText(order.quantity);
    row.noQuantity = wholeText(order.noQuantity);
    row.orderStatus = listText(states, order.orderStatus);
    row.orderTime = order.orderTime.value_or("");
    row.orderType = listText(types, order.orderType);
    row.traderID = order.traderID.value_or("");
    row.orderNumber = order.orderNumber.value_or("");
    rows.push_back(std::move(row));
  }
  return rows;
}

// The exchanger is built from state_, and members are initialised in the order of their
// declaration, so state_ must stay declared before exchanger_. Both hold the session weakly and do
// not keep it alive.
QV_TurnDateDelayListVC::QV_TurnDateDelayListVC(bool withdrawable, std::shared_ptr<platform::Clock> clock)
    : withdrawable_(withdrawable),
      refreshRule_(std::move(clock)),
      state_(QV_TurnDate_MemoryData::current()),
      exchanger_(std::make_unique<TradeKit_ChangeExchanger>(std::weak_ptr<TradeKit_ModuleState>(state_.lock()))) {}

// The flag is lowered before anything is torn down. Queries, observers and alerts received it
// together with lambdas that capture this, and it is how they can tell that the screen has gone.
QV_TurnDateDelayListVC::~QV_TurnDateDelayListVC() {
  *alive_ = false;
  tokens_.clear();
  // The table is detached as well, so that it cannot ask a half-destroyed object for cells.
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void QV_TurnDateDelayListVC::loadView() {
  const auto list = TradeKit_makeListView(*this, withdrawable_ ? "QV_TurnDateDelayCancelVC" : "QV_TurnDateDelayQueryVC",
                                          "delayTableView");
  table_ = list.table;
  table_->setTableFooterView(new QWidget());
  setView(list.root);
}

void QV_TurnDateDelayListVC::viewDidLoad() {
  QV_TurnDateBaseVC::viewDidLoad();
  setLogoTitle();
  // A declaration or a new trade day: the list reloads when it next appears.
  tokens_ = TradeKit_observeForRefresh({QV_TurnDate_Module::kDelayOrderNotification,
                                        QV_TurnDate_Module::kChangeTradeDayNotification},
                                       refreshRule_, alive_, nullptr);
  // Shows what the session already has cached, before the first query is answered.
  rebuild();
}

void QV_TurnDateDelayListVC::viewWillAppear(bool animated) {
  QV_TurnDateBaseVC::viewWillAppear(animated);
  queryDelayOrderData();
}

// viewWillAppear has already queried once; this second query runs only when the refresh rule asks
// for it.
void QV_TurnDateDelayListVC::viewDidAppear(bool animated) {
  QV_TurnDateBaseVC::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) queryDelayOrderData();
}

void QV_TurnDateDelayListVC::viewDidDisappear(bool animated) {
  QV_TurnDateBaseVC::viewDidDisappear(animated);
  // The rule has to hear of each disappearance, because its answer at the next appearance depends
  // on how long the screen was away.
  refreshRule_.didDisappear();
}

void QV_TurnDateDelayListVC::viewDidLayoutSubviews() {
  QV_TurnDateBaseVC::viewDidLayoutSubviews();
  if (table_) table_->setGeometry(view()->rect());
}

bool QV_TurnDateDelayListVC::showsNoData() const { return headerView() && headerView()->isVisible(); }

void QV_TurnDateDelayListVC::queryDelayOrderData() {
  const auto state = state_.lock();
  // Without a live session nothing is sent, but a pull may have started this call, so its refresh
  // header still has to be stopped.
  if (!state || state->isDisposed()) {
    endRefreshing();
    return;
  }
  auto request = state->newRequest<QV_TurnDateDelayOrderQueryRequsetVO>();
  request->updateTime = TradeKit_decimal(state->delayOrderLastUpdateTime());
  showActivityIndicatorView();
  // The callback holds the session strongly, so the cache it writes to exists until the reply is
  // handled.
  TradeKit_sendQuery<QV_TurnDateDelayOrderQueryResponseVO>(
      QV_TurnDateTools::tool(), state, request, alive_, withdrawable_ ? "QV_TurnDateDelayCancelVC" : "QV_TurnDateDelayQueryVC",
      [this, state](const TradeKit_Exchange<QV_TurnDateDelayOrderQueryResponseVO>& answer) {
        // Both indicators are stopped before the reply is judged, so a refused or failed query
        // does not leave them running.
        hideActivityIndicatorView();
        endRefreshing();
        if (!answer.accepted()) return;
        const auto& list = answer.reply->resultList;
        // A reply without records leaves the cache and its update time as they were; the cards are
        // still rebuilt.
        if (list && list->recs && !list->recs->empty()) {
          state->cacheDelayOrderArray(*list->recs);
          // The update time moves on only together with cached records. Moving it without them
          // would make the next query start too late and miss changes.
          if (answer.reply->result) state->setDelayOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        rebuild();
      });
}

// Derives all cards afresh from the cache. loadView must have run before, since the table is used
// directly.
void QV_TurnDateDelayListVC::rebuild() {
  // Cleared first, so a session that has ended or has no cache gives an empty list and the no-data
  // view.
  dataArray_.clear();
  if (const auto state = state_.lock())
    if (const auto orders = state->delayOrderArray())
      dataArray_ = QV_TurnDate_delayOrderRows({orders->begin(), orders->end()}, *state, withdrawable_);
  table_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (auto* empty = headerView()) {
    empty->setVisible(dataArray_.empty());
    empty->raise();
  }
  table_->reloadData();
}

void QV_TurnDateDelayListVC::endRefreshing() {
  if (!table_) return;
  if (auto* header = table_->refreshHeader()) header->endRefreshing();
}

void QV_TurnDateDelayListVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  // The pull-to-refresh header is installed at the first scroll and then kept; the test stops
  // later scrolls from replacing it.
  if (!table_->refreshHeader()) table_->setRefreshHeader([this] { queryDelayOrderData(); });
}

void QV_TurnDateDelayListVC::cancelBtnClicked(int section) {
  // The section comes from a button's tag, so it is checked against the current cards before use.
  if (!withdrawable_ || section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  // The order number is copied before the question is asked. The list may be rebuilt while the
  // alert is open, and the same section could then stand for another declaration.
  const std::string orderNumber = dataArray_[static_cast<std::size_t>(section)].orderNumber;
  QV_TurnDate_askFirst("orderCancelSure", alive_, [this, orderNumber] { submitOrderCancel(orderNumber); });
}

void QV_TurnDateDelayListVC::submitOrderCancel(const std::string& orderNumber) {
  const auto state = state_.lock();
  if (!state) return;
  auto request = state->newRequest<QV_TurnDateDelayOrderCancelRequsetVO>();
  request->orderNumber = orderNumber;
  std::weak_ptr<bool> alive = alive_;
  TradeKit_ChangeActions actions;
  actions.screen = "QV_TurnDateDelayCancelVC";
  actions.errors = &QV_TurnDateTools::tool();
  actions.state = state;
  // The new query waits until the success alert is closed, and the weak flag goes along in case
  // the screen is gone by then.
  actions.accepted = [this, alive](const TradeKit_ChangeResult&) {
    QV_TurnDate_tellDone("cancelOrderSuccess", alive, [this] { queryDelayOrderData(); });
  };
  // With the outcome unknown, the fresh query lets the user see from the card's state whether the
  // withdrawal took effect.
  actions.unknown = [this](const TradeKit_ChangeResult&) {
    QV_TurnDateTools::tool().processMessage(QV_TurnDate_text("cancelOutcomeUnknown").toStdString());
    queryDelayOrderData();
  };
  // The order number is part of the exchanger key: number "1001" gives "delayorder_wd1001".
  // Withdrawals of different declarations can thus run side by side, while a second one for the
  // same number is recognised.
  TradeKit_sendChange<QV_TurnDateDelayOrderCancelResponseVO>(*this, alive, *exchanger_, "delayorder_wd" + orderNumber,
                                                             request, QV_TurnDate_Module::kDelayOrderNotification,
                                                             actions);
}

platform::ui::TableViewCell* QV_TurnDateDelayListVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                           platform::ui::IndexPath path) {
  using namespace platform::ui;
  // The two tabs use separate reuse identifiers because only the withdrawal cell contains a
  // button.
  const QString identifier = QString::fromLatin1(withdrawable_ ? "DelayCancelCell" : "DelayQueryCell");
  auto* cell = table.dequeueReusableCell(identifier);
  const int width = Screen::width();
  // Labels and button are created only for a new cell; a reused one just gets new texts below.
  if (!cell) {
    cell = new TableViewCell(identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    TradeKit_cellLabel(cell, "commodityNameLabel", {36, 6, width / 2 - 40, 22}, 15);
    TradeKit_cellLabel(cell, "commodityIDLabel", {width / 2, 6, width / 2 - 12, 22}, 13, QColor(120, 120, 120));
    const int column = (width - 24) / 3;
    const char* const names[6] = {"orderTypeLabel", "quantityLabel", "noQuantityLabel",
                                  "orderStatusLabel", "orderNumberLabel", "traderIDLabel"};
    const char* const captions[6] = {"delayTypeCaption", "delayQuantityCaption", "delayNoQuantityCaption",
                                     "orderStatusCaption", "orderNumberCaption", "delayTraderCaption"};
    for (int i = 0; i < 6; ++i) {
      // Six fields in three columns and two rows. On a 375 wide screen a column is (375 - 24) / 3
      // = 117, so field 4 lies at x = 12 + 117 = 129 and y = 32 + 22 = 54.
      const int x = 12 + (i % 3) * column;
      const int y = 32 + (i / 3) * 22;
      TradeKit_cellLabel(cell, (std::string(names[i]) + "Caption").c_str(), {x, y, 44, 20}, 12, QColor(150, 150, 150))
          ->setText(QV_TurnDate_text(captions[i]));
      TradeKit_cellLabel(cell, names[i], {x + 44, y, column - 46, 20}, 12);
    }
    TradeKit_cellLabel(cell, "orderTimeLabel", {12, 76, width / 2 + 20, 20}, 12, QColor(150, 150, 150));
    if (withdrawable_)
      TradeKit_rowButton(cell->contentView(), "cancelBtn", QV_TurnDate_text("delayWithdrawButton"),
                         {width - 66, 70, 54, 26}, [this](int at) { cancelBtnClicked(at); }, QColor(233, 48, 56));
  }
  // Each card is a section with a single row, so the section number is the index into dataArray_.
  const QV_TurnDateDelayOrderRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  TradeKit_setSideMarker(cell, row.buy, QV_TurnDate_text(row.buy ? "sideMarkBuy" : "sideMarkSell"));
  TradeKit_setCellText(cell, "commodityNameLabel", QString::fromStdString(row.commodityName));
  TradeKit_setCellText(cell, "commodityIDLabel", QString::fromStdString(row.commodityID));
  TradeKit_setCellText(cell, "orderTypeLabel", QString::fromStdString(row.orderType));
  TradeKit_setCellText(cell, "quantityLabel", QString::fromStdString(row.quantity));
  TradeKit_setCellText(cell, "noQuantityLabel", QString::fromStdString(row.noQuantity));
  TradeKit_setCellText(cell, "orderStatusLabel", QString::fromStdString(row.orderStatus));
  TradeKit_setCellText(cell, "orderNumberLabel", QString::fromStdString(row.orderNumber));
  TradeKit_setCellText(cell, "traderIDLabel", QString::fromStdString(row.traderID));
  TradeKit_setCellText(cell, "orderTimeLabel", QString::fromStdString(row.orderTime));
  // A reused cell may have served another section, so the button's tag is set on each pass;
  // cancelBtnClicked depends on it to find the card.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
  cell->setObjectName(QStringLiteral("delayCard%1").arg(path.section));
  return cell;
}
