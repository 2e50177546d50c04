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
class TradeKit_OrderBookCancelOf : public TradeKit_OrderBookCardList<TradeKit_OrderBookCancelRow> {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr const char* kCancelKey = "order_cancel";

  explicit TradeKit_OrderBookCancelOf(TradeKit_ScreenModule module)
      : TradeKit_OrderBookCardList(std::move(module), State::current()), state_(State::current()) {}

  const TradeKit_ChangeExchanger& exchanger() const { return exchanger_; }

  void queryOrderData() {
    queryChanged<typename Module::OrderQueryRequest, typename Module::OrderQueryReply>(
        state_, &State::orderLastUpdateTime, &State::cacheOrderArray, &State::setOrderLastUpdateTime);
  }

  // The cancel button of card `section`: the order number is taken now.
  void btnClickHandle(int section) {
    if (const auto* card = cardAt(section))
      withdrawAfterAsking<typename Module::OrderCancelRequest, typename Module::OrderCancelReply>(
          state_, "trade_is_cancle_order", card->orderNumber, kCancelKey, Module::kOrderNotification,
          "TradeKit_OrderBookCancelOf", [this] { queryOrderData(); });
  }

  void goQuotation(int section) {
    const auto state = state_.lock();
    if (const auto* card = cardAt(section); state && card)
      TradeKit_openQuotation(*this, *state, Module::kTradeModeID, card->commodityID);
  }

  // ---- table ----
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
      TradeKit_cardButton(cell, "cancelBtn", this->text("cancelOrderButton"), {width - 78, 40, 70, 28},
                          [this](int section) { btnClickHandle(section); });
    }
    const TradeKit_OrderBookCancelRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    // An unknown side keeps no marker.
    // The badge holds the side's one-character word; the circle has no room for more.
    if (row.buy) TradeKit_setSideMarker(cell, *row.buy, this->text(*row.buy ? "sideMarkBuy" : "sideMarkSell"));
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    TradeKit_setCellText(cell, "commodityNameLabel", q(row.commodityName));
    TradeKit_setCellText(cell, "commodityIDLabel", q(row.commodityID));
    TradeKit_setCellText(cell, "priceLabel", captioned("orderPrice", row.price));
    TradeKit_setCellText(cell, "quantityLabel", captioned("orderQuantity", row.quantity));
    TradeKit_setCellText(cell, "orderTypeLabel", q(row.orderType));
    TradeKit_setCellText(cell, "noTradeLabel", captioned("orderBalance", row.balance));
    TradeKit_setCellText(cell, "statusLabel", q(row.orderStatus));
    TradeKit_setCellText(cell, "orderNumLabel", captioned("orderNumber", row.orderNumber));
    TradeKit_setCellText(cell, "timeLabel", q(row.orderTime));
    for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
    cell->setObjectName(QStringLiteral("orderRow%1").arg(path.section));
    return cell;
  }

 protected:
  void loadView() override { loadCards("orderBookCancel", "orderCancelTable", kRowHeight); }
  void viewDidLoad() override {
    TradeKit_OrderBookCardList::viewDidLoad();
    observeOnMain({Module::kOrderNotification, Module::kTradeNotification}, [this] { queryOrderData(); });
    rebuild();
  }
  void viewWillAppear(bool animated) override {
    TradeKit_OrderBookCardList::viewWillAppear(animated);
    queryOrderData();
  }
  void reloadOnPull() override { queryOrderData(); }

 private:
  void rebuild() override {
    const auto state = state_.lock();
    showCards(state ? TradeKit_orderBookCancelRows(
                          *state->orderArray(), Lists::lists(),
                          [state](const std::string& id) { return state->getCommodityNameWithCommodityID(id); })
                    : std::vector<TradeKit_OrderBookCancelRow>{});
  }

  std::weak_ptr<State> state_;
};
