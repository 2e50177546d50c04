/*
 * Shows the trades held in the shared module state as fold-out cards, narrowed by a side filter.
 * send asks for a page of trades and puts an accepted reply into that state, and filterdata then
 * rebuilds dataArray_ from it. The cells read dataArray_ alone, so a change of filter redraws the
 * list without a new request.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"

QV_TurnDateTradeQueryVC::QV_TurnDateTradeQueryVC(std::shared_ptr<platform::Clock> clock)
    : QV_TurnDate_QueryListVC(std::move(clock), "turnDateTradeQuery", "tradeQueryTable", true) {}

void QV_TurnDateTradeQueryVC::viewDidLoad() {
  QV_TurnDate_QueryListVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateTradeQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  observe({QV_TurnDate_Module::kTradeNotification, QV_TurnDate_Module::kChangeTradeDayNotification});
  // Trades already cached are shown before the query is made, without waiting for its answer.
  filterdata();
  query();
}

void QV_TurnDateTradeQueryVC::viewWillAppear(bool animated) {
  QV_TurnDate_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TurnDateTradeQueryVC::send(bool older) {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateQueryTradeRequsetVO>();
  // The page is asked for relative to a trade number taken from the cache for the wanted
  // direction; with none there the field is sent empty. The sign of the count carries the
  // direction: -20 for older trades, 20 otherwise.
  request->lastTradeId = state_->lastTradeId(older).value_or("");
  request->recordCount = older ? "-20" : "20";
  sendQuery<QV_TurnDateQueryTradeResponseVO>(
      request, "QV_TurnDateTradeQueryVC", [this](const TradeKit_Exchange<QV_TurnDateQueryTradeResponseVO>& answer) {
        if (!answer.accepted()) return;
        // The cache keeps each trade number once, newest first, whichever
        // side of it a page lands on (REW).
        auto rows = QV_TurnDate_recsOf(*answer.reply);
        if (!rows.empty()) state_->cacheTradeArray(std::move(rows));
        filterdata();
      });
}

// Rebuilds the rows from the whole cache instead of adding to them, so a trade that no longer
// passes the filter drops out. Without module state the list is emptied and still shown.
void QV_TurnDateTradeQueryVC::filterdata() {
  dataArray_.clear();
  if (state_) {
    const auto texts = QV_TurnDate_RowTexts::current();
    const auto trades = state_->tradeArray();
    for (const auto& trade : *trades)
      if (filter_.passesNumber(TradeKit_int64Of(trade.bsFlag))) dataArray_.push_back(TradeKit_tradeRowOf(trade, texts));
  }
  showRows();
}

platform::ui::TableViewCell* QV_TurnDateTradeQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                            platform::ui::IndexPath path) {
  const bool isLong = expandedRows().isLong(path.section);
  QV_TurnDate_QueryCell cell(table, isLong ? "LongTradeCell" : "ShortTradeCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryOrderType", "orderTypeLabel", "queryTransferProfit", "transferProfitLabel");
    made.pair(2, "queryTransferPrice", "transferPriceLabel", "queryTradeFee", "tradeFeeLabel");
    made.pair(3, "queryTurnTradeFee", "turnTradeFeeLabel", "queryTradeTime", "tradeTimeLabel");
    if (isLong) {
      made.pair(4, "queryTradeNumber", "tradeNumberLabel", "queryOrderNumber", "orderNumberLabel");
      made.line(5, "queryTraderID", "traderIDLabel");
    }
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  // There is one section per trade, and the index is not checked here, so the table's section
  // count must match dataArray_.
  const TradeKit_TradeRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  cell.sideMark(row.side);
  cell.set("commodityNameLabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", row.quantity);
  cell.set("orderTypeLabel", row.orderType);
  cell.set("transferProfitLabel", row.transferProfit, TradeKit_QueryCell::signColour(row.transferProfit));
  cell.set("transferPriceLabel", row.transferPrice);
  cell.set("tradeFeeLabel", row.tradeFee);
  cell.set("turnTradeFeeLabel", row.turnDateFee);
  cell.set("tradeTimeLabel", row.tradeTime.value_or("--"));
  if (isLong) {
    cell.set("tradeNumberLabel", row.tradeNumber);
    cell.set("orderNumberLabel", row.orderNumber);
    cell.set("traderIDLabel", row.traderID.empty() ? std::string("--") : row.traderID);
  }
  cell.tagButtons(path.section);
  return cell.cell();
}
