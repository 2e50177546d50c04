/*
 * Shows the trader's trades from the session state's cache, which send() fills in pages of up to
 * twenty towards older or newer trades. Each accepted reply is merged into the cache, and
 * filterdata() then rebuilds the rows from the whole cache, so the table does not depend on which
 * page came last. The side filter runs over cached trades and needs no new request. A change to
 * the cache becomes visible only after filterdata() has run.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"

QV_TimebargainTradeQueryVC::QV_TimebargainTradeQueryVC(std::shared_ptr<platform::Clock> clock)
    : Timebargain_QueryListVC(std::move(clock), "timebargainTradeQuery", "tradeQueryTable", true) {}

void QV_TimebargainTradeQueryVC::viewDidLoad() {
  Timebargain_QueryListVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_TradeQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  observe({Timebargain_Module::kTradeNotification, Timebargain_Module::kChangeTradeDayNotification});
  filterdata();
  query();
}

void QV_TimebargainTradeQueryVC::viewWillAppear(bool animated) {
  Timebargain_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

// The flag decides two values that must agree: which cached trade number the page starts from, and
// the sign of the count. Older trades are asked for with "-20", newer ones with "20". With no
// cached trade the number goes out as an empty text.
void QV_TimebargainTradeQueryVC::send(bool older) {
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainQueryTradeRequsetVO>();
  request->lastTradeId = state_->lastTradeId(older).value_or("");
  request->recordCount = older ? "-20" : "20";
  sendQuery<QV_TimebargainQueryTradeResponseVO>(
      request, "QV_TimebargainTradeQueryVC", [this](const TradeKit_Exchange<QV_TimebargainQueryTradeResponseVO>& answer) {
        if (!answer.accepted()) return;
        // The cache keeps each trade number once, newest first, whichever
        // side of it a page lands on (REW).
        auto rows = Timebargain_recsOf(*answer.reply);
        // An empty page leaves the cache as it is.
        if (!rows.empty()) state_->cacheTradeArray(std::move(rows));
        filterdata();
      });
}

void QV_TimebargainTradeQueryVC::filterdata() {
  dataArray_.clear();
  if (state_) {
    const auto texts = Timebargain_RowTexts::current();
    const auto trades = state_->tradeArray();
    // Rows keep the cache's order, so nothing is sorted here.
    for (const auto& trade : *trades)
      if (filter_.passesSide(TradeKit_int64Of(trade.bsFlag))) dataArray_.push_back(Timebargain_tradeRowOf(trade, texts));
  }
  showRows();
}

platform::ui::TableViewCell* QV_TimebargainTradeQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath path) {
  const bool isLong = expandedRows().isLong(path.section);
  Timebargain_QueryCell cell(table, isLong ? "LongTradeCell" : "ShortTradeCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryOrderType", "orderTypeLabel", "queryTransferProfit", "transferProfitLabel");
    made.pair(2, "queryTransferPrice", "transferPriceLabel", "queryTradeFee", "tradeFeeLabel");
    made.line(3, "queryTradeTime", "tradeTimeLabel");
    // The long cell has two more lines than the short one, hence its own identifier. The labels
    // made here are filled below under the same isLong test; both places must change together.
    if (isLong) {
      made.pair(4, "queryTradeNumber", "tradeNumberLabel", "queryOrderNumber", "orderNumberLabel");
      made.line(5, "queryTraderID", "traderIDLabel");
    }
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  const Timebargain_TradeRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  cell.sideMark(row.side);
  cell.set("commodityNameLabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", row.quantity);
  cell.set("orderTypeLabel", row.orderType);
  // The colour is derived from the same profit value that the label shows.
  cell.set("transferProfitLabel", row.transferProfit, Timebargain_QueryCell::signColour(row.transferProfit));
  cell.set("transferPriceLabel", row.transferPrice);
  cell.set("tradeFeeLabel", row.tradeFee);
  cell.set("tradeTimeLabel", row.tradeTime.value_or("--"));
  if (isLong) {
    cell.set("tradeNumberLabel", row.tradeNumber);
    cell.set("orderNumberLabel", row.orderNumber);
    cell.set("traderIDLabel", row.traderID.empty() ? std::string("--") : row.traderID);
  }
  cell.tagButtons(path.section);
  return cell.cell();
}
