/*
 * Shows the condition orders as a table with one section per order. The orders themselves live in
 * the module state's cache, and dataArray_ holds just the display rows that pass the side filter.
 * An accepted answer goes into the cache first, then filterdata() rebuilds the rows from it and
 * showRows() draws them. A change of filter takes the same path from filterdata() on, without a
 * new request.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

QV_TurnDateConditionOrderQueryVC::QV_TurnDateConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock)
    : QV_TurnDate_QueryListVC(std::move(clock), "turnDateConditionOrderQuery", "conditionQueryTable") {}

void QV_TurnDateConditionOrderQueryVC::viewDidLoad() {
  QV_TurnDate_QueryListVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateConditionOrderQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  // Nothing in the module posts the condition-order notification; an
  // accepted order (a condition order among them) does post the order one.
  observe({"QV_TurnDatebroadcast_conditionOrder", QV_TurnDate_Module::kOrderNotification,
           QV_TurnDate_Module::kTradeNotification, QV_TurnDate_Module::kChangeTradeDayNotification});
  // Draws what the state already has cached before the request goes out, so earlier orders are
  // visible while the answer is awaited.
  filterdata();
  query();
}

void QV_TurnDateConditionOrderQueryVC::viewWillAppear(bool animated) {
  QV_TurnDate_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TurnDateConditionOrderQueryVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateConditionOrderQueryRequsetVO>();
  // Sends back the time stored with the last answer that brought rows; the handler below moves it
  // on.
  request->updateTime = TradeKit_decimal(state_->conditionOrderLastUpdateTime());
  sendQuery<QV_TurnDateConditionOrderQueryResponseVO>(
      request, "QV_TurnDateConditionOrderQueryVC",
      [this](const TradeKit_Exchange<QV_TurnDateConditionOrderQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        auto rows = QV_TurnDate_recsOf(*answer.reply);
        // An answer without rows counts as nothing new, not as an empty list: the cache and the
        // stored time both stay as they are. The time moves only after rows have been cached, so
        // it does not run ahead of them.
        if (!rows.empty()) {
          state_->cacheConditionOrderArray(std::move(rows));
          if (answer.reply->result) state_->setConditionOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        filterdata();
      });
}

void QV_TurnDateConditionOrderQueryVC::filterdata() {
  // Starts from nothing on each call, so rows the filter now rejects disappear. Without a state
  // the list is drawn empty.
  dataArray_.clear();
  if (state_) {
    const auto texts = QV_TurnDate_RowTexts::current();
    for (const auto& order : *state_->conditionOrderArray())
      if (filter_.passesNumber(TradeKit_int64Of(order.bsFlag))) dataArray_.push_back(TradeKit_conditionRowOf(order, texts));
  }
  showRows();
}

platform::ui::TableViewCell* QV_TurnDateConditionOrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  QV_TurnDate_QueryCell cell(table, "conditionCell", [](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryOrderStatus", "orderStatusLabel", "queryOrderNumber", "orderNumberLabel");
    made.pair(1, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(2, "queryConditionID", "conditionIDLabel", "queryCondition", "conditionPriceLabel");
    made.pair(3, "queryEmDate", "emDateLabel", "queryExpireDate", "expireDateLabel");
    made.line(4, "queryOrderTime", "orderTimeLabel");
    auto* badge = new platform::ui::Label(made.cell()->contentView());
    badge->setObjectName(QStringLiteral("orderTypeLabel"));
    // On a screen 375 wide the badge runs from x 317 to 369, which leaves 6 at the right edge.
    badge->setGeometry(platform::ui::Screen::width() - 58, 8, 52, 18);  // top right: the side and type in words
    badge->setTextAlignment(Qt::AlignCenter);
    badge->setTextColor(QColor(255, 255, 255));
    badge->setCornerRadius(3);
    QFont font = badge->font();
    font.setPixelSize(10);
    badge->setFont(font);
  });
  // The section, not the row within it, is the index into dataArray_, so the table's section count
  // has to match its size.
  const TradeKit_ConditionRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  // The badge: red for a buy, blue for a sell, its word by the order type
  // (open or close); none for a side or type outside those.
  if (auto* badge = cell.cell()->contentView()->findChild<platform::ui::Label*>(QStringLiteral("orderTypeLabel"))) {
    const bool known =
        (row.side == kTradeKitBuy || row.side == kTradeKitSell) && (row.orderKind == 1 || row.orderKind == 2);
    // Set for both cases, because a reused cell may still show the badge of another order.
    badge->setVisible(known);
    if (known) {
      const bool buy = row.side == kTradeKitBuy;
      badge->setBackgroundColor(buy ? QColor(231, 47, 46) : QColor(70, 145, 241));
      // A buy with order kind 2 gives "rotBuy", a sell with kind 1 gives "rbSell".
      const char* key = buy ? (row.orderKind == 1 ? "rbBuy" : "rotBuy") : (row.orderKind == 1 ? "rbSell" : "rotSell");
      badge->setText(QV_TurnDate_text(key));
    }
  }
  cell.set("commodityNameLabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("orderStatusLabel", row.orderStatus);
  cell.set("orderNumberLabel", row.orderNumber);
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", row.quantity);
  cell.set("conditionIDLabel", row.conditionID);
  cell.set("conditionPriceLabel", row.conditionPriceInfo);
  cell.set("emDateLabel", row.emDate);
  cell.set("expireDateLabel", row.expireDate);
  cell.set("orderTimeLabel", row.orderTime);
  return cell.cell();
}
