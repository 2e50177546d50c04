/*
 * Lists the trader's holdings, one section per row, in cells that fold between a short and a long
 * form. Each accepted reply replaces the rows, which are built from the holdings together with the
 * commodities and direct-firm breeds in the module's state. The long form adds buttons to sell, to
 * buy and to open the quotation. Selling or buying leaves this screen and hands the holding to the
 * trade container through a notification, so the two share no pointer.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"

QV_TimebargainHoldingCollectQueryVC::QV_TimebargainHoldingCollectQueryVC(std::shared_ptr<platform::Clock> clock)
    : Timebargain_QueryListVC(std::move(clock), "timebargainHoldingCollectQuery", "holdingCollectTable") {}

void QV_TimebargainHoldingCollectQueryVC::viewDidLoad() {
  Timebargain_QueryListVC::viewDidLoad();
  setLogoTitle(Timebargain_queryText("Timebargain_HoldingCollectQuery"));
  observe({Timebargain_Module::kTradeNotification, Timebargain_Module::kDelayOrderNotification});
  // Puts up the list, still empty at this point, before the first reply arrives.
  showRows();
  query();
}

void QV_TimebargainHoldingCollectQueryVC::viewDidAppear(bool animated) {
  Timebargain_QueryListVC::viewDidAppear(animated);
  TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {Timebargain_queryText("holdingGuide")},
                                  QStringLiteral("holdingFirstLoadView"));
}

void QV_TimebargainHoldingCollectQueryVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TimebargainHoldingQueryRequsetVO>();
  sendQuery<QV_TimebargainHoldingQueryResponseVO>(
      request, "QV_TimebargainHoldingCollectQueryVC",
      [this](const TradeKit_Exchange<QV_TimebargainHoldingQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        // Commodities and breeds are read when the reply arrives, not when the query is sent, so
        // the rows follow the state as it is at that moment.
        const auto commodities = state_->commodities();
        const auto breeds = state_->directFirmBreedArray();
        dataArray_ = Timebargain_holdingRowsOf(
            Timebargain_recsOf(*answer.reply),
            [&](const std::string& id) { return commodities->find(id); },
            [&](const std::string& breed) {
              // The breed list may be absent. No breed then counts as direct-firm, which later
              // feeds into the choice of closing buttons.
              return breeds && std::find(breeds->begin(), breeds->end(), breed) != breeds->end();
            });
        showRows();
      });
  showActivityIndicatorView();
}

// Starts an order from a holding. The section comes from a button's tag and the list may have been
// replaced since, so it is checked against the present rows first.
void QV_TimebargainHoldingCollectQueryVC::goRotate(int section, bool buy) {
  if (section < 0 || section >= rowCount()) return;
  const Timebargain_HoldingRow row = dataArray_[static_cast<std::size_t>(section)];
  // The record goes to the container in memory, for a buy as for a sell.
  platform::Notification::UserInfo record{
      {TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{buy ? 0 : 1}},
      {TradeKit_OrderBookMainVC::kFromHoldingCommodityKey, row.commodityID}};
  // The quantities cross over: a buy carries what can be sold and a sell what can be bought. A row
  // with canSellGoods 5 tapped on the buy button sends side 0 and "5" under the can-sell key, and
  // no can-buy key at all, so a receiver must expect just one of the two.
  if (buy)
    record[TradeKit_OrderBookMainVC::kFromHoldingCanSellKey] = platform::numtext::integerText(row.canSellGoods);
  else
    record[TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey] = platform::numtext::integerText(row.canBuyGoods);
  // The record is complete before the pop, because popping may release this screen. From here on
  // no member is used, only the local record and the shared notification centre; keep it so when
  // adding steps.
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  platform::NotificationCenter::defaultCenter().post(Timebargain_Module::kChangeChildNotification, nullptr,
                                                     std::move(record));
}

platform::ui::TableViewCell* QV_TimebargainHoldingCollectQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                        platform::ui::IndexPath path) {
  // The two forms have their own cell identifiers, since the long one has further rows and buttons
  // that a reused short cell would lack.
  const bool isLong = expandedRows().isLong(path.section);
  Timebargain_QueryCell cell(table, isLong ? "LongCollectCell" : "ShortCollectCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    made.pair(0, "queryOrderProfit", "orderProfitLabel", "queryProfitLossRatio", "profitLossRatioLabel");
    made.pair(1, "queryTotalHolding", "totalHoldingLabel", "queryNetOrders", "netOrdersLabel");
    made.pair(2, "queryMargin", "marginLabel", "queryBuyHolding", "buyHoldingLabel");
    made.pair(3, "queryCanBuyGoods", "canBuyGoodsLabel", "queryCanSellGoods", "canSellGoodsLabel");
    if (isLong) {
      made.pair(4, "queryBuyEvenPrice", "buyEvenPriceLabel", "querySellHolding", "sellHoldingLabel");
      made.pair(5, "querySellEvenPrice", "sellEvenPriceLabel", "queryOverTopQuantity", "overTopQuantity");
      // The buttons receive their section when tapped, from the tag set at the end of this method.
      // They must not capture the path, as the cell can later serve another section.
      made.actionButton(0, 6, "rotSellBtn", "rotSell", [this](int s) { goRotate(s, false); }, QColor(41, 112, 214));
      made.actionButton(1, 6, "rotBuyBtn", "rotBuy", [this](int s) { goRotate(s, true); }, QColor(233, 48, 56));
      made.actionButton(2, 6, "goQuotationBtn", "goQuotation",
                        [this](int s) {
                          if (s >= 0 && s < rowCount())
                            Timebargain_openQuotation(*this, dataArray_[static_cast<std::size_t>(s)].commodityID);
                        },
                        QColor(120, 120, 120));
    }
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  const Timebargain_HoldingRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  using platform::numtext::integerText;
  // The sign of the profit colours both the profit and its ratio, so the two cannot differ in
  // colour.
  const QColor profit = TradeKit_QueryCell::signColour(row.orderProfit);
  cell.set("commodityNameLabel", row.commodityName);
  cell.set("commodityIDLabel", row.commodityID);
  cell.set("orderProfitLabel", row.orderProfit, profit);
  cell.set("profitLossRatioLabel", row.profitLossRatio, profit);
  cell.set("totalHoldingLabel", integerText(row.totalHolding));
  cell.set("netOrdersLabel", integerText(row.netOrders));
  cell.set("marginLabel", row.margin);
  cell.set("buyHoldingLabel", integerText(row.buyHolding));
  cell.set("canBuyGoodsLabel", integerText(row.canBuyGoods));
  cell.set("canSellGoodsLabel", integerText(row.canSellGoods));
  if (isLong) {
    cell.set("buyEvenPriceLabel", row.buyEvenPrice);
    cell.set("sellHoldingLabel", integerText(row.sellHolding));
    cell.set("sellEvenPriceLabel", row.sellEvenPrice);
    cell.set("overTopQuantity", integerText(row.overTopQuantity));
    // The closing buttons the commodity's trade mode allows: the quotation
    // button moves right into the place of those not shown.
    const int layout = Timebargain_closeLayout(row.tradeMode, row.isDirectFirmBreed);
    auto* content = cell.cell()->contentView();
    auto* buyButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotBuyBtn"));
    auto* sellButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotSellBtn"));
    auto* quotation = content->findChild<platform::ui::Button*>(QStringLiteral("goQuotationBtn"));
    // Layout 0 shows both buttons, 1 only the buy button and 2 only the sell button; any other
    // value shows neither.
    const bool showBuy = layout == 0 || layout == 1;
    const bool showSell = layout == 0 || layout == 2;
    sellButton->setVisible(showSell);
    buyButton->setVisible(showBuy);
    // The sell button is the fixed anchor: it is never moved, so its place can be used even while
    // it is hidden. The others are placed from it afresh each time, not shifted from where a
    // reused cell left them.
    const int right = sellButton->geometry().right();
    const int step = sellButton->width() + 8;
    // A rectangle's right() is its last pixel, hence the + 1. With the sell button at 300 and 60
    // wide, right is 359 and step 68: the buy button goes to 232 beside a visible sell button, or
    // to 300 in its place.
    buyButton->move(right - sellButton->width() + 1 - (showSell ? step : 0), buyButton->y());
    // Moves one step left for each closing button shown. With the same numbers the quotation
    // button stands at 164 beside both, at 232 beside one and at 300 alone.
    quotation->move(right - sellButton->width() + 1 - step * ((showSell ? 1 : 0) + (showBuy ? 1 : 0)), quotation->y());
  }
  // Done on every pass and for both forms, because the fold button needs the current section too.
  cell.tagButtons(path.section);
  return cell.cell();
}
