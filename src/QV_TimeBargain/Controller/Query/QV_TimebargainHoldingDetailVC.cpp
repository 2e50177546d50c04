/*
 * Lists the trader's holdings by price, for all commodities or for one chosen by search. The
 * chosen ID is kept in an optional member that goes into every request, and it is dropped when the
 * screen disappears. Each accepted reply replaces all rows, and a refused one leaves them
 * standing. The kit's types and the module's helpers are reached through the traits alias Q.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "platform/ui/Controls.h"

using Q = Timebargain_QueryTraits;

QV_TimebargainHoldingDetailVC::QV_TimebargainHoldingDetailVC(std::shared_ptr<platform::Clock> clock)
    : Q::ListVC(std::move(clock), "timebargainHoldingDetail", "holdingDetailTable") {}

void QV_TimebargainHoldingDetailVC::viewDidLoad() {
  Q::ListVC::viewDidLoad();
  setLogoTitle(Q::text("Timebargain_HoldingDetail"));
  platform::ui::BarButtonItem search;
  search.title = Q::text("querySearch");
  search.action = [this] { searchCommodityInfo(); };
  navigationItem().setRightBarButtonItem(search);
  observe({Timebargain_Module::kTradeNotification, Timebargain_Module::kDelayOrderNotification});
  showRows();
  query();
}

// Only the ID is dropped here: the rows on display stay as they are until the next accepted reply,
// whose query goes out without a commodity.
void QV_TimebargainHoldingDetailVC::viewWillDisappear(bool animated) {
  Q::ListVC::viewWillDisappear(animated);
  // The limit to one commodity holds only while the screen stays shown.
  currentCommodityID_.reset();
}

void QV_TimebargainHoldingDetailVC::searchCommodityInfo() {
  std::weak_ptr<bool> alive = this->alive();
  // Unlike the commodity terms screen, this one queries again even when nothing was picked, with
  // whatever limit is set at that moment. The flag is checked first because the screen may be gone
  // by the time the search ends.
  Q::presentCommoditySearch(*this, [this, alive](const std::optional<Timebargain_CommodityQueryRepRecVO>& pick) {
    const auto held = alive.lock();
    if (!held || !*held) return;
    if (pick) currentCommodityID_ = pick->commodityID.value_or("");
    query();
  });
}

void QV_TimebargainHoldingDetailVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainHoldPositionByPriceRequsetVO>();
  // An unset ID is passed on as unset, which asks for the holdings without naming a commodity.
  request->commodityID = currentCommodityID_;
  sendQuery<QV_TimebargainHoldPositionByPriceResponseVO>(
      request, "QV_TimebargainHoldingDetailVC",
      [this](const TradeKit_Exchange<QV_TimebargainHoldPositionByPriceResponseVO>& answer) {
        if (!answer.accepted()) return;
        dataArray_ = TradeKit_holdingDetailRowsOf(Q::recsOf(*answer.reply), Q::Texts::current());
        showRows();
      });
  showActivityIndicatorView();
}

platform::ui::TableViewCell* QV_TimebargainHoldingDetailVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                  platform::ui::IndexPath path) {
  Q::Cell cell(table, "holdingDetailCell", [this](TradeKit_QueryCell& made) {
    // The names must match those used for setting the values letter by letter, including the small
    // l in commodityNamelabel.
    made.title("commodityNamelabel", "commodityIDLabel");
    made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
    made.pair(1, "queryMargin", "marginLabel", "queryOverTopQuantity", "overTopQuantityLabel");
    made.pair(2, "queryHoldDate", "holdDateLabel", "queryRemainDay", "remainDayLabel");
    made.line(3, "queryDeadLine", "deadLineLabel");
    made.actionButton(0, 4, "goQuotationBtn", "goQuotation",
                      [this](int s) {
                        // The tap may come after a reply has shortened the list, so the section is
                        // checked before it is used as an index.
                        if (s >= 0 && s < rowCount())
                          Q::openQuotation(*this, dataArray_[static_cast<std::size_t>(s)].commodityID);
                      },
                      QColor(120, 120, 120));
  });
  const TradeKit_HoldingDetailRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  // The side is marked on the cell itself and has no caption row of its own. It is set for each
  // row, as a reused cell may have shown the other side.
  cell.sideMark(row.side);
  cell.set("commodityNamelabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("priceLabel", row.price);
  cell.set("quantityLabel", row.quantity);
  cell.set("marginLabel", row.margin);
  cell.set("overTopQuantityLabel", row.overTopQuantity);
  cell.set("holdDateLabel", row.holdDate);
  cell.set("remainDayLabel", row.remainDay);
  cell.set("deadLineLabel", row.deadLine);
  // Gives the quotation button the section its handler will receive; without it a reused cell
  // would open the commodity of an earlier row.
  cell.tagButtons(path.section);
  return cell.cell();
}
