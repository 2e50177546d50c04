/*
 * Lists the trader's condition orders, filtered by side. The orders themselves live in the
 * module's state; the rows here are only a view of them, rebuilt whenever the filter changes or a
 * query is accepted. Each query carries the last update time held by the state, and the rows it
 * brings are put into the state's cache before the list is built again. Drawing a cell reads one
 * finished row, one section per order.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

QV_TimebargainConditionOrderQueryVC::QV_TimebargainConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock)
    : Timebargain_QueryListVC(std::move(clock), "timebargainConditionOrderQuery", "conditionQueryTable") {}

void QV_TimebargainConditionOrderQueryVC::viewDidLoad() {
  Timebargain_QueryListVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_ConditionOrderQuery"));
  // The filter is installed before the first filterdata, which asks it about each order. A change
  // of filter only rebuilds the rows from the cache and sends nothing.
  filter_.install(*this, view(), [this] { filterdata(); });
  // Orders accepted by the order screens can be condition orders too.
  observe({Timebargain_Module::kConditionOrderNotification, Timebargain_Module::kOrderNotification,
           Timebargain_Module::kTradeNotification, Timebargain_Module::kChangeTradeDayNotification});
  // Orders already cached are shown at once, without waiting for the reply to the query that
  // follows.
  filterdata();
  query();
}

// The filter panel is closed each time the screen comes back, while the rows stay as they were
// last filtered.
void QV_TimebargainConditionOrderQueryVC::viewWillAppear(bool animated) {
  Timebargain_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TimebargainConditionOrderQueryVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainConditionOrderQueryRequsetVO>();
  // The time goes out as decimal text and comes from the state, not the screen, so a newly opened
  // screen continues from where an earlier one stopped.
  request->updateTime = TradeKit_decimal(state_->conditionOrderLastUpdateTime());
  sendQuery<QV_TimebargainConditionOrderQueryResponseVO>(
      request, "QV_TimebargainConditionOrderQueryVC",
      [this](const TradeKit_Exchange<QV_TimebargainConditionOrderQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        auto rows = Timebargain_recsOf(*answer.reply);
        // The update time moves only together with rows that were stored. An accepted reply
        // without rows leaves both the cache and the time as they were, and the next query repeats
        // the same time.
        if (!rows.empty()) {
          state_->cacheConditionOrderArray(std::move(rows));
          if (answer.reply->result) state_->setConditionOrderLastUpdateTime(answer.reply->result->updateTime());
        }
        filterdata();
      });
}

// The old rows are dropped first, so without module state the list is shown empty. The row texts
// are fetched once for the whole pass, not for each order.
void QV_TimebargainConditionOrderQueryVC::filterdata() {
  dataArray_.clear();
  if (state_) {
    const auto texts = Timebargain_RowTexts::current();
    for (const auto& order : *state_->conditionOrderArray())
      if (filter_.passesSide(TradeKit_int64Of(order.bsFlag))) dataArray_.push_back(Timebargain_conditionRowOf(order, texts));
  }
  showRows();
}

platform::ui::TableViewCell* QV_TimebargainConditionOrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                        platform::ui::IndexPath path) {
  // This function lays out the cell; the values are set further down, because a cell can be used
  // again for another order. The badge is a plain label outside the kit's rows, so it needs its
  // object name to be found again later.
  Timebargain_QueryCell cell(table, "conditionCell", [](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryOrderStatus", "orderStatusLabel", "queryOrderNumber", "orderNumberLabel");
    made.pair(1, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(2, "queryConditionID", "conditionIDLabel", "queryCondition", "conditionPriceLabel");
    made.pair(3, "queryEmDate", "emDateLabel", "queryExpireDate", "expireDateLabel");
    made.line(4, "queryOrderTime", "orderTimeLabel");
    auto* badge = new platform::ui::Label(made.cell()->contentView());
    badge->setObjectName(QStringLiteral("orderTypeLabel"));
    // The 52 wide badge starts 58 from the right edge of the screen, which leaves a margin of 6:
    // on a width of 375 it spans 317 to 369.
    badge->setGeometry(platform::ui::Screen::width() - 58, 8, 52, 18);  // top right: the side and type in words
    badge->setTextAlignment(Qt::AlignCenter);
    badge->setTextColor(QColor(255, 255, 255));
    badge->setCornerRadius(3);
    QFont font = badge->font();
    font.setPixelSize(10);
    badge->setFont(font);
  });
  const Timebargain_ConditionRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  // The badge: red for a buy, blue for a sell, its word by the order type;
  // none for a side or type outside the lists.
  if (auto* badge = cell.cell()->contentView()->findChild<platform::ui::Label*>(QStringLiteral("orderTypeLabel"))) {
    // Visibility is set both ways for each row, since a reused cell may still carry the badge of
    // the order it showed before.
    const bool known = (row.side == kTimebargainBuy || row.side == kTimebargainSell) &&
                       (row.orderKind == 1 || row.orderKind == 2);
    badge->setVisible(known);
    if (known) {
      const bool buy = row.side == kTimebargainBuy;
      badge->setBackgroundColor(buy ? QColor(231, 47, 46) : QColor(70, 145, 241));
      // Only types 1 and 2 get this far, so the second choice always means type 2: a buy of type 1
      // reads rbBuy, a sell of type 2 reads rotSell.
      const char* key = buy ? (row.orderKind == 1 ? "rbBuy" : "rotBuy") : (row.orderKind == 1 ? "rbSell" : "rotSell");
      badge->setText(Timebargain_queryText(key));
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
