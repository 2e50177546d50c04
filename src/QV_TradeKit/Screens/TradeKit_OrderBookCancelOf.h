#pragma once

// The order cancellation tab of an order-book module on its state `State`
// and traits `Module`: the orders of the state's cache in state "1" or "2",
// one card each, kept current with the incremental "my_order_query" on
// appearing, on the module's order and trade notifications, after a
// withdrawal and on a pull (which ends on a failure too). A card's button
// asks "trade_is_cancle_order" and withdraws ("order_cancel") the order
// whose number it had when tapped; the withdrawal runs through the kit's
// exchanger: one per confirmation, a lost reply says the outcome is unknown
// and the lists query again. `Module` names OrderQueryRequest/Reply,
// OrderCancelRequest/Reply, kOrderNotification, kTradeNotification and
// kTradeModeID; `Lists` gives the option lists (lists()). Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookLists.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// One card of the cancellation list, its texts made.
struct TradeKit_OrderBookCancelRow {
  std::string commodityName;
  std::string commodityID;
  std::string price;  // two decimals, rounded from the text
  std::string quantity;
  std::string bsFlag;  // the side list's text; empty for an unknown side
  std::optional<bool> buy;  // unknown side: no marker
  std::string orderType;
  std::string balance;
  std::string orderStatus;
  std::string orderTime;  // the time of day, when the text has one
  std::string orderNumber;
};

// The cards of the cached orders that may still be withdrawn (state "1" or
// "2"), in the cache's order.
template <class Rows, class NameOf>
std::vector<TradeKit_OrderBookCancelRow> TradeKit_orderBookCancelRows(const Rows& orders,
                                                                      const TradeKit_OrderBookOptionLists& lists,
                                                                      NameOf nameOf) {
  std::vector<TradeKit_OrderBookCancelRow> out;
  const auto plain = [](const velk::Text& text) {
    // Numbers in their shortest form: 10 as 10, 2.5 as 2.5.
    return platform::numtext::formatC("%.15g", TradeKit_doubleOf(text));
  };
  for (const auto& order : orders) {
    const std::string status = order.orderStatus.value_or("");
    if (status != "1" && status != "2") continue;
    TradeKit_OrderBookCancelRow row;
    row.commodityID = order.commodityID.value_or("");
    row.commodityName = nameOf(row.commodityID);
    row.price = TradeKit_twoDecimals(order.price.value_or(""));
    row.quantity = plain(order.quantity);
    const std::int64_t side = TradeKit_int64Of(order.bsFlag);
    row.bsFlag = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getBSFlagSelectItems(), side);
    if (side == 1 || side == 2) row.buy = side == 1;
    row.orderType =
        TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getOrderTypeSelectItems(), TradeKit_int64Of(order.orderType));
    row.balance = plain(order.balance);
    row.orderStatus = TradeKit_OrderBookOptionLists::getSelectItemsValue(lists.getOrderStateSelectItems(),
                                                                         TradeKit_int64Of(order.orderStatus));
    const std::string time = order.orderTime.value_or("");
    if (const auto blank = time.find(' '); blank != std::string::npos) {
      const auto next = time.find(' ', blank + 1);
      row.orderTime = time.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
    }
    row.orderNumber = order.orderNumber.value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

template <class State, class Module, class Lists>
class TradeKit_OrderBookCancelOf : public TradeKit_OrderBookListScreen {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr const char* kCancelKey = "order_cancel";

  explicit TradeKit_OrderBookCancelOf(TradeKit_ScreenModule module)
      : TradeKit_OrderBookListScreen(std::move(module), State::current()), state_(State::current()) {}

  const std::vector<TradeKit_OrderBookCancelRow>& dataArray() const { return dataArray_; }
  const TradeKit_ChangeExchanger& exchanger() const { return exchanger_; }

  void queryOrderData() {
    const auto state = state_.lock();
    if (!state) return;
    TradeKit_queryChangedList<typename Module::OrderQueryRequest, typename Module::OrderQueryReply>(
        state, state->orderLastUpdateTime(), &State::cacheOrderArray,
        &State::setOrderLastUpdateTime, alive_, module().errors,
        [this] { return table_; }, [this] { rebuild(); });
  }


  // The cancel button of card `section`: the order number is taken now.
  void btnClickHandle(int section) {
    if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
    const std::string number = dataArray_[static_cast<std::size_t>(section)].orderNumber;
    TradeKit_askToWithdraw(module().bundleName, text("trade_is_cancle_order"), alive_,
                           [this, number] { submitOrderCancel(number); });
  }

  void submitOrderCancel(const std::string& orderNumber) {
    const auto state = state_.lock();
    if (!state) return;
    auto request = state->template newRequest<typename Module::OrderCancelRequest>();
    request->orderNumber = orderNumber;
    TradeKit_sendChange<typename Module::OrderCancelReply>(
        *this, alive_, exchanger_, kCancelKey, std::move(request), Module::kOrderNotification,
        TradeKit_withdrawalActions("TradeKit_OrderBookCancelOf", module().bundleName, module().errors, state, alive_,
                                   [this] { queryOrderData(); }));
  }

  void goQuotation(int section) {
    const auto state = state_.lock();
    if (!state || section < 0 || section >= static_cast<int>(dataArray_.size())) return;
    TradeKit_openQuotation(*this, *state, Module::kTradeModeID,
                                    dataArray_[static_cast<std::size_t>(section)].commodityID);
  }

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    using namespace platform::ui;
    static const QString kIdentifier = QStringLiteral("commodityCell");
    auto* cell = table.dequeueReusableCell(kIdentifier);
    const int width = Screen::width();
    if (!cell) {
      cell = new TableViewCell(kIdentifier);
      cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
      const int text = width - 90;
      const int half = text / 2;
      const QColor grey(120, 120, 120);
      TradeKit_cellLabel(cell, "commodityNameLabel", {28, 6, half - 20, 22}, 15)->setAdjustsFontSizeToFitWidth(true);
      TradeKit_cellLabel(cell, "commodityIDLabel", {8 + half, 6, half - 8, 22}, 13, grey);
      TradeKit_cellLabel(cell, "priceLabel", {8, 30, half - 8, 20});
      TradeKit_cellLabel(cell, "quantityLabel", {8 + half, 30, half - 8, 20});
      TradeKit_cellLabel(cell, "orderTypeLabel", {8, 52, half - 8, 20}, 12, grey);
      TradeKit_cellLabel(cell, "noTradeLabel", {8 + half, 52, half - 8, 20}, 12, grey);
      TradeKit_cellLabel(cell, "statusLabel", {8, 74, half - 8, 20}, 12, grey);
      TradeKit_cellLabel(cell, "orderNumLabel", {8 + half, 74, half - 8, 20}, 12, grey);
      TradeKit_cellLabel(cell, "timeLabel", {width - 82, 74, 78, 20}, 12, grey);
      TradeKit_rowButton(cell->contentView(), "goQuotationBtn", this->text("goQuotation"), {width - 78, 6, 70, 28},
                         [this](int row) { goQuotation(row); });
      auto* button = new Button(this->text("cancelOrderButton"), cell->contentView(), Button::Type::Custom);
      button->setObjectName(QStringLiteral("cancelBtn"));
      button->setBackgroundColor(QColor(231, 47, 46));
      button->setTitleColor(QColor(255, 255, 255));
      button->setCornerRadius(4);
      button->setGeometry(width - 78, 40, 70, 28);
      button->addAction([this](Button& b) { btnClickHandle(b.tag()); });
    }
    const TradeKit_OrderBookCancelRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    // An unknown side keeps no marker.
    if (row.buy) TradeKit_setSideMarker(cell, *row.buy, QString::fromStdString(row.bsFlag));
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    TradeKit_setCellText(cell, "commodityNameLabel", q(row.commodityName));
    TradeKit_setCellText(cell, "commodityIDLabel", q(row.commodityID));
    TradeKit_setCellText(cell, "priceLabel", text("orderPrice") + QLatin1Char(' ') + q(row.price));
    TradeKit_setCellText(cell, "quantityLabel", text("orderQuantity") + QLatin1Char(' ') + q(row.quantity));
    TradeKit_setCellText(cell, "orderTypeLabel", q(row.orderType));
    TradeKit_setCellText(cell, "noTradeLabel", text("orderBalance") + QLatin1Char(' ') + q(row.balance));
    TradeKit_setCellText(cell, "statusLabel", q(row.orderStatus));
    TradeKit_setCellText(cell, "orderNumLabel", text("orderNumber") + QLatin1Char(' ') + q(row.orderNumber));
    TradeKit_setCellText(cell, "timeLabel", q(row.orderTime));
    for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
    cell->setObjectName(QStringLiteral("orderRow%1").arg(path.section));
    return cell;
  }
  void scrollViewDidScroll(platform::ui::ScrollView&) override {
    if (!table_->refreshHeader()) table_->setRefreshHeader([this] { queryOrderData(); });
  }

 protected:
  void loadView() override {
    const auto list = TradeKit_makeListView(*this, "orderBookCancel", "orderCancelTable", QColor(240, 240, 240));
    table_ = list.table;
    table_->setRowHeight(kRowHeight);
    table_->setTableFooterView(new QWidget());
    setView(list.root);
  }
  void viewDidLoad() override {
    TradeKit_BaseViewController::viewDidLoad();
    table_->setGeometry(view()->rect());
    std::weak_ptr<bool> alive = alive_;
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (const char* name : {Module::kOrderNotification, Module::kTradeNotification})
      tokens_.push_back(centre.addObserver(name, [this, alive](const platform::Notification& note) {
        VLOG_INFO("%s状态变化通知", note.name.c_str());
        platform::dispatch::mainQueue().async([this, alive] {
          if (const auto live = alive.lock(); live && *live) queryOrderData();
        });
      }));
    rebuild();
  }
  void viewDidLayoutSubviews() override {
    TradeKit_BaseViewController::viewDidLayoutSubviews();
    if (table_) table_->setGeometry(view()->rect());
  }
  void viewWillAppear(bool animated) override {
    TradeKit_BaseViewController::viewWillAppear(animated);
    queryOrderData();
  }

 private:
  void rebuild() {
    const auto state = state_.lock();
    dataArray_ = state ? TradeKit_orderBookCancelRows(
                             *state->orderArray(), Lists::lists(),
                             [state](const std::string& id) { return state->getCommodityNameWithCommodityID(id); })
                       : std::vector<TradeKit_OrderBookCancelRow>{};
    if (table_) {
      table_->reloadData();
      table_->setVisible(!dataArray_.empty());  // the no-data view takes its place
    }
    if (headerView()) headerView()->setVisible(dataArray_.empty());
  }

  std::weak_ptr<State> state_;
  std::vector<TradeKit_OrderBookCancelRow> dataArray_;
  std::vector<platform::ObserverToken> tokens_;
};
