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

QString issueCancelMoney(double value) { return QString::fromStdString(platform::numtext::formatC("%.2f", value)); }

}  // namespace

Issue_OrderCancelVC::Issue_OrderCancelVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), choice_(state_), refreshRule_(std::move(clock)) {}

Issue_OrderCancelVC::~Issue_OrderCancelVC() { *alive_ = false; }

void Issue_OrderCancelVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("issueOrderCancel"));
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  tableView_ = new platform::ui::TableView(root);
  tableView_->setObjectName(QStringLiteral("orderCancelTable"));
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Issue_OrderCancelVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  tableView_->setGeometry(view()->rect());
  tokens_ = TradeKit_observeForRefresh({kIssue_OrderStatusNotification, Issue_sysTimeThread::kTradeNotification,
                                     Issue_sysTimeThread::kChangeTradeDayNotification},
                                    refreshRule_, alive_, [this] { queryOrderData(); });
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
}

void Issue_OrderCancelVC::queryOrderData() {
  if (!state_) return;
  std::weak_ptr<bool> alive = alive_;
  Issue_queryOrders(state_, [this, alive](const Issue_OrderResult& result) {
    if (!alive.lock() || !*alive.lock()) return;
    if (result.outcome == Issue_OrderOutcome::Refused)
      Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
    else if (result.outcome == Issue_OrderOutcome::Unknown || result.outcome == Issue_OrderOutcome::Invalid)
      Issue_ProcessErrorTool::processNSError(result.message);
    rebuild();
  });
}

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
    auto label = [&](const char* name, int x, int y, int w) {
      auto* l = new Label(cell->contentView());
      l->setObjectName(QString::fromLatin1(name));
      l->setGeometry(x, y, w, 22);
      return l;
    };
    label("titleCommodityNameLab", 10, 6, width / 2 - 10);
    label("orderNOLab", width / 2, 6, width / 2 - 90);
    label("priceLab", 10, 30, width / 3);
    label("balanceLab", 10 + width / 3, 30, width / 3 - 80);
    label("orderTimeLab", 10, 52, width / 2);
    auto* button = new Button(issueCancelText("cancelOrderButton"), cell->contentView(), Button::Type::Custom);
    button->setObjectName(QStringLiteral("cancelButton"));
    button->setBackgroundColor(QColor(233, 48, 56));
    button->setTitleColor(QColor(255, 255, 255));
    button->setCornerRadius(4);
    button->setGeometry(width - 80, 20, 70, 34);
    button->addAction([this](Button& b) { btnClickHandle(b.tag()); });
  }
  const Issue_OrderInfo& order = dataArray_[static_cast<std::size_t>(path.section)];
  const std::string code = order.commodityID.value_or("");
  auto set = [cell](const char* name, const QString& value) {
    if (auto* l = cell->contentView()->findChild<Label*>(QString::fromLatin1(name))) l->setText(value);
  };
  set("titleCommodityNameLab", QString::fromStdString(getCommodityNameWithCommodityID(code)) + QLatin1Char(' ') +
                                   QString::fromStdString(code));
  set("orderNOLab", QString::fromStdString(order.orderNO.value_or("--")));
  set("priceLab", issueCancelMoney(order.price()));
  set("balanceLab", QStringLiteral("%1/%2").arg(order.quantity(), 0, 'f', 0).arg(order.balance(), 0, 'f', 0));
  const QString time = QString::fromStdString(order.orderTime.value_or("--"));
  const QStringList parts = time.split(QLatin1Char(' '));
  set("orderTimeLab", parts.size() >= 2 ? parts[1] : time);
  if (auto* button = cell->contentView()->findChild<Button*>(QStringLiteral("cancelButton")))
    button->setTag(path.section);
  return cell;
}

void Issue_OrderCancelVC::btnClickHandle(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  const auto number = choice_.tap(dataArray_[static_cast<std::size_t>(section)]);
  if (!number) return;
  QString message = issueCancelText("trade_is_cancle_order");
  message = message.contains(QStringLiteral("%1")) ? message.arg(QString::fromStdString(*number))
                                                   : message + QLatin1Char(' ') + QString::fromStdString(*number);
  auto alert = platform::ui::AlertController::alertControllerWithTitle(issueCancelText("promptInfo"), message);
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(issueCancelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    if (alive.lock() && *alive.lock()) btnClickCancleOrder();
  });
  alert->addAction(issueCancelText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, [this, alive] {
    if (!alive.lock() || !*alive.lock()) return;
    choice_.decline();
    queryOrderData();
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void Issue_OrderCancelVC::btnClickCancleOrder() {
  Issue_ChangeActions actions;
  actions.screen = "Issue_OrderCancelVC";
  actions.state = state_;
  actions.accepted = [this](const Issue_OrderResult&) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(issueCancelText("promptInfo"),
                                                                         issueCancelText("cancelOrderSuccess"));
    std::weak_ptr<bool> alive = alive_;
    alert->addAction(issueCancelText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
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
