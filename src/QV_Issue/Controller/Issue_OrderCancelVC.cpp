/*
 * Lists the orders that can still be withdrawn, one table section per order, and carries a tapped
 * row through to a cancel request. Data comes in through queryOrderData(), which updates the
 * module's order cache; rebuild() then copies the cancellable orders into dataArray_, and the
 * table callbacks read that copy. A cancel takes two steps: btnClickHandle() stores the order
 * number in choice_ and asks, then btnClickCancleOrder() sends the stored number. Callbacks that
 * can outlive the screen check alive_ before touching it. Methods run on the main thread, and
 * loadView() must have made the table before viewDidLoad() uses it.
 */
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"

#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Issue/Tools/Issue_FormatColItemInfoTool.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

QString issueCancelText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

}  // namespace

// choice_ is built from state_, so state_ has to stay declared before choice_ in the class:
// members are initialised in declaration order, whatever the order written here.
Issue_OrderCancelVC::Issue_OrderCancelVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), choice_(state_), refreshRule_(std::move(clock)) {}

// Callbacks hold a weak pointer to this flag and check both that it locks and that it is true.
// Writing false matters when something else still owns a copy of the pointer, because the lock
// would then succeed after the screen is gone.
Issue_OrderCancelVC::~Issue_OrderCancelVC() { *alive_ = false; }

void Issue_OrderCancelVC::loadView() {
  const auto list = TradeKit_makeListView(*this, "issueOrderCancel", "orderCancelTable", QColor(240, 240, 240));
  tableView_ = list.table;
  tableView_->setRowHeight(kRowHeight);
  setView(list.root);
}

void Issue_OrderCancelVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  tableView_->setGeometry(view()->rect());
  // The three notifications go through refreshRule_, which viewDidAppear() and viewDidDisappear()
  // also use, so notifications and reappearing share one rule about when to query. The tokens are
  // kept as a member so that the observation lasts as long as the screen.
  tokens_ = TradeKit_observeForRefresh({kIssue_OrderStatusNotification, Issue_sysTimeThread::kTradeNotification,
                                     Issue_sysTimeThread::kChangeTradeDayNotification},
                                    refreshRule_, alive_, [this] { queryOrderData(); });
  // Shows what the cache already holds, so the list is filled before the query started next has
  // been answered.
  rebuild();
  queryOrderData();
}

void Issue_OrderCancelVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  tableView_->setGeometry(view()->rect());
  if (refreshRule_.shouldReloadOnAppear()) queryOrderData();
}

void Issue_OrderCancelVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
  tableView_->setRefreshHeader([this] { queryOrderData(); });
}

// Safe to call repeatedly, since it only asks for changes and re-reads the cache. Without a state
// nothing is sent and the list stays as it is.
void Issue_OrderCancelVC::queryOrderData() {
  if (!state_) return;
  std::weak_ptr<bool> alive = alive_;
  Issue_queryOrders(state_, [this, alive](const Issue_OrderResult& result) {
    if (!alive.lock() || !*alive.lock()) return;
    TradeKit_showFailure(Issue_ProcessErrorTool::tool(), state_, result);
    // The callback comes for failures as well as successes, so the pull-down is ended here in
    // either case; otherwise it would keep spinning after a failed query.
    if (auto* header = tableView_ ? tableView_->refreshHeader() : nullptr) header->endRefreshing();
    rebuild();
  });
}

// dataArray_ is replaced before reloadData() because the section count and the cells are read from
// it. A missing state gives an empty list, and the table and the header view are shown in turn,
// depending on whether there are rows.
void Issue_OrderCancelVC::rebuild() {
  dataArray_ = state_ ? Issue_cancellableOrders(*state_) : std::vector<Issue_OrderInfo>{};
  if (tableView_) {
    tableView_->reloadData();
    tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  }
  if (headerView()) headerView()->setVisible(dataArray_.empty());
}

platform::ui::TableViewCell* Issue_OrderCancelVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                        platform::ui::IndexPath path) {
  using namespace platform::ui;
  static const QString kIdentifier = QStringLiteral("Issue_OrderCancelCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    cell = new TableViewCell(kIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const int width = Screen::width();
    // Example for a width of 390: text is 300 and half is 150. The name label runs from 28 to 158,
    // exactly where the second column starts (8 + half), and the balance ends at 306, just left of
    // the buttons at 312. Changing the 90 or the button width means checking these edges again.
    const int text = width - 90;  // the texts' width; the buttons take the rest
    const int half = text / 2;
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "titleCommodityNameLab", {28, 6, half - 20, 22}, 15);
    TradeKit_cellLabel(cell, "titleCommodity", {8 + half, 6, half - 8, 22}, 13, grey);
    TradeKit_cellLabel(cell, "priceCaption", {8, 30, 32, 20}, 12, grey)->setText(Issue_queryText("orderPrice"));
    TradeKit_cellLabel(cell, "priceLab", {40, 30, half - 34, 20});
    TradeKit_cellLabel(cell, "balanceCaption", {8 + half, 30, 68, 20}, 12, grey)
        ->setText(Issue_queryText("orderQuantityBalance"));
    TradeKit_cellLabel(cell, "balanceLab", {8 + half + 68, 30, half - 70, 20});
    TradeKit_cellLabel(cell, "orderNOLab", {8, 52, half, 20}, 12, grey);
    TradeKit_cellLabel(cell, "orderTimeLab", {8 + half, 52, half - 8, 20}, 12, grey);
    TradeKit_rowButton(cell->contentView(), "quotationButton", Issue_queryText("orderQuotation"), {width - 78, 6, 70, 28},
                       [this](int row) { goQuotation(row); });
    auto* button = new Button(issueCancelText("cancelOrderButton"), cell->contentView(), Button::Type::Custom);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setBackgroundColor(QColor(233, 48, 56));
    button->setTitleColor(QColor(255, 255, 255));
    button->setCornerRadius(4);
    button->setGeometry(width - 78, 40, 70, 28);
    // Reads the tag at the moment of the tap instead of capturing a section, because the cell is
    // reused for other orders after this closure is made.
    button->addAction([this](Button& b) { btnClickHandle(b.tag()); });
  }
  // Each order is a section of its own with a single row, so path.section is the index into
  // dataArray_ and the row number plays no part.
  const Issue_OrderInfo& order = dataArray_[static_cast<std::size_t>(path.section)];
  const std::string code = order.commodityID.value_or("");
  TradeKit_setSideMarker(cell, order.isBuySell(), Issue_queryText(order.isBuySell() ? "sideMarkBuy" : "sideMarkSell"));
  TradeKit_setCellText(cell, "titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)));
  TradeKit_setCellText(cell, "titleCommodity", Issue_formatted(code, 1));
  TradeKit_setCellText(cell, "priceLab", Issue_formatted(order.price(), 7));
  TradeKit_setCellText(cell, "balanceLab", Issue_formatted(order.quantity(), 9) + QLatin1Char('/') +
                                               Issue_formatted(order.balance(), 9));
  TradeKit_setCellText(cell, "orderNOLab", Issue_formatted(order.orderNO.value_or(""), 1));
  TradeKit_setCellText(cell, "orderTimeLab", TradeKit_timeOfDay(Issue_formatted(order.orderTime.value_or(""), 1).toStdString()));
  // Runs for new and reused cells alike. Both buttons find their order through this tag, so a
  // reused cell that skipped it would act on the order it showed before.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
  return cell;
}

void Issue_OrderCancelVC::goQuotation(int section) {
  // The section comes from a button's tag and the list may have shrunk since the cell was filled,
  // so it is checked before indexing.
  if (!state_ || section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  Issue_openQuotation(*this, *state_, dataArray_[static_cast<std::size_t>(section)].commodityID.value_or(""));
}

void Issue_OrderCancelVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  tableView_->setRefreshHeader([this] { queryOrderData(); });
}

// Only asks; nothing is sent from here. With two orders left, a stale tag of 2 fails the range
// check and the tap is ignored, as is a row whose order number is empty.
void Issue_OrderCancelVC::btnClickHandle(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  const auto number = choice_.tap(dataArray_[static_cast<std::size_t>(section)]);
  if (!number) return;
  QString message = issueCancelText("trade_is_cancle_order");
  // A text without %1 would come back from arg() unchanged and the user would not see which order
  // is meant, so the number is then appended after a space.
  message = message.contains(QStringLiteral("%1")) ? message.arg(QString::fromStdString(*number))
                                                   : message + QLatin1Char(' ') + QString::fromStdString(*number);
  auto alert = platform::ui::AlertController::alertControllerWithTitle(issueCancelText("promptInfo"), message);
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(issueCancelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    if (alive.lock() && *alive.lock()) btnClickCancleOrder();
  });
  alert->addAction(
      issueCancelText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default,
      [this, alive] {
        if (!alive.lock() || !*alive.lock()) return;
        // Forgets the stored number, so a later confirm() has nothing to send until another row is
        // tapped. The query then brings the list up to date with changes made while the question
        // was open.
        choice_.decline();
        queryOrderData();
      },
      platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Works on the number stored by the last tap, not on a row, so a list rebuilt behind the alert
// does not matter. The outcome handlers are filled in first, because the request is started inside
// Issue_sendChange() through the closure that calls choice_.confirm().
void Issue_OrderCancelVC::btnClickCancleOrder() {
  Issue_ChangeActions actions;
  actions.screen = "Issue_OrderCancelVC";
  actions.state = state_;
  actions.accepted = [this](const Issue_OrderResult&) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(issueCancelText("promptInfo"),
                                                                         issueCancelText("cancelOrderSuccess"));
    std::weak_ptr<bool> alive = alive_;
    alert->addAction(issueCancelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
      // The list is queried again once the user closes the success message, provided the screen
      // still exists.
      if (alive.lock() && *alive.lock()) queryOrderData();
    });
    platform::ui::Window::presentOnKeyWindow(alert, true);
  };
  // The order notification, posted with the outcome, reloads the list.
  actions.unknown = [](const Issue_OrderResult&) {
    Issue_ProcessErrorTool::processMessage(issueCancelText("cancelOutcomeUnknown").toStdString());
  };
  Issue_sendChange(
      *this, alive_, [this](Issue_OrderExchanger::Done done) { return choice_.confirm(std::move(done)); },
      std::move(actions));
}
