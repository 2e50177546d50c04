/*
 * Shows the holdings summed up by commodity, with rows that unfold to more figures and to buttons
 * for closing or turning the holding. Two arrays carry the data: stationArray_ keeps the sorted
 * holdings of the last accepted answer, and filterdata() derives the displayed dataArray_ from it.
 * The closing buttons send nothing to the server; goRotate() leaves the screen and posts the
 * chosen holding for the order book to take over.
 */
#include <algorithm>

#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

QV_TurnDateHoldingCollectQueryVC::QV_TurnDateHoldingCollectQueryVC(std::shared_ptr<platform::Clock> clock)
    : QV_TurnDate_QueryListVC(std::move(clock), "turnDateHoldingCollectQuery", "holdingCollectTable") {}

void QV_TurnDateHoldingCollectQueryVC::viewDidLoad() {
  QV_TurnDate_QueryListVC::viewDidLoad();
  setLogoTitle(QV_TurnDate_text("QV_TurnDateHoldingCollectQuery"));
  filter_.install(*this, view(), [this] { filterdata(); });
  observe({QV_TurnDate_Module::kTradeNotification, QV_TurnDate_Module::kDelayOrderNotification});
  // Draws the table once before the query, so the screen is laid out while the answer is awaited.
  showRows();
  query();
}

void QV_TurnDateHoldingCollectQueryVC::viewWillAppear(bool animated) {
  QV_TurnDate_QueryListVC::viewWillAppear(animated);
  filter_.hide();
}

void QV_TurnDateHoldingCollectQueryVC::viewDidAppear(bool animated) {
  QV_TurnDate_QueryListVC::viewDidAppear(animated);
  // Called on each appearance; the flag key is what limits the guide to a single showing.
  TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {QV_TurnDate_text("holdingGuide")},
                                  QStringLiteral("holdingFirstLoadView"));
}

void QV_TurnDateHoldingCollectQueryVC::query() {
  if (!state_) return;
  auto request = state_->newRequest<QV_TurnDateHoldingQueryRequsetVO>();
  sendQuery<QV_TurnDateHoldingQueryResponseVO>(
      request, "QV_TurnDateHoldingCollectQueryVC",
      [this](const TradeKit_Exchange<QV_TurnDateHoldingQueryResponseVO>& answer) {
        if (!answer.accepted()) return;
        // Every holding with a quantity, by commodity code as text; the filter picks from these.
        auto records = QV_TurnDate_recsOf(*answer.reply);
        // Sorting comes first and erase_if keeps the order of what remains, so filterdata() does
        // not have to sort again.
        TradeKit_sortByCommodity(records);
        // Drops a record with buy 0 and sell 0, while buy 3 and sell 0 stays. The sum stands for
        // "has a quantity" because neither side is expected to be negative.
        std::erase_if(records, [](const QV_TurnDateHoldingQueryRepRecVO& record) {
          return TradeKit_int64Of(record.buyHolding) + TradeKit_int64Of(record.sellHolding) == 0;
        });
        // Replaces the previous set as a whole, so a holding missing from the new answer
        // disappears. A refused answer has returned above and leaves the old set.
        stationArray_ = std::move(records);
        filterdata();
      });
  showActivityIndicatorView();
}

void QV_TurnDateHoldingCollectQueryVC::filterdata() {
  dataArray_.clear();
  if (state_) {
    const auto commodities = state_->commodities();
    const auto breeds = state_->directFirmBreedArray();
    // H_T 1 today, 2 earlier; any other age only under all.
    dataArray_ = TradeKit_holdingRowsOf<QV_TurnDateHoldingQueryRepRecVO, QV_TurnDateCommodityQueryRepRecVO>(
        stationArray_, [&](const std::string& id) { return commodities->find(id); },
        [&](const std::string& breed) {
          // While no breed list has been loaded, no commodity counts as a direct-firm breed; this
          // later feeds the choice of closing buttons.
          return breeds && std::find(breeds->begin(), breeds->end(), breed) != breeds->end();
        },
        [this](const QV_TurnDateHoldingQueryRepRecVO& record) {
          return filter_.passesNumber(TradeKit_int32Of(record.historyOrToday));
        });
  }
  showRows();
}

void QV_TurnDateHoldingCollectQueryVC::goRotate(int section, bool buy) {
  // The section comes from a button tagged when its cell was drawn, and the list may have become
  // shorter since.
  if (section < 0 || section >= rowCount()) return;
  const TradeKit_HoldingRow row = dataArray_[static_cast<std::size_t>(section)];
  // The hand-over goes to the container in memory: the tab, the commodity,
  // what may be closed from that side and the holding's age (the order type).
  platform::Notification::UserInfo record{
      {TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{buy ? 0 : 1}},
      {TradeKit_OrderBookMainVC::kFromHoldingAgeKey, row.historyOrToday},
      {TradeKit_OrderBookMainVC::kFromHoldingCommodityKey, row.commodityID}};
  // Just one of the two quantities travels, the one a trade on that side can close. With
  // canSellGoods 5, the buy button posts side 0 and the text "5"; the sell button posts side 1 and
  // canBuyGoods.
  if (buy)
    record[TradeKit_OrderBookMainVC::kFromHoldingCanSellKey] = platform::numtext::integerText(row.canSellGoods);
  else
    record[TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey] = platform::numtext::integerText(row.canBuyGoods);
  // The pop can release this screen, so the record is filled beforehand and the post below uses no
  // member. Popping first also means that the container is the one in front when it is told to
  // change its tab.
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kChangeChildNotification, nullptr,
                                                     std::move(record));
}

platform::ui::TableViewCell* QV_TurnDateHoldingCollectQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  // Folded and unfolded rows use separate reuse names because their cells hold different labels
  // and buttons; under one name a short cell could be handed to a long row and lack them.
  const bool isLong = expandedRows().isLong(path.section);
  QV_TurnDate_QueryCell cell(table, isLong ? "LongCollectCell" : "ShortCollectCell", [&](TradeKit_QueryCell& made) {
    made.title("commodityNameLabel", "commodityIDLabel");
    // The holding's age in words, left of the fold button.
    auto* age = new platform::ui::Label(made.cell()->contentView());
    age->setObjectName(QStringLiteral("todayOrHistoryLable"));
    // On a screen 375 wide this label runs from x 275 to 319, and the code label below is cut to
    // end at 271.
    age->setGeometry(platform::ui::Screen::width() - 100, 8, 44, 18);
    age->setTextAlignment(Qt::AlignCenter);
    age->setTextColor(QColor(255, 255, 255));
    age->setBackgroundColor(QColor(150, 150, 150));
    age->setCornerRadius(3);
    QFont font = age->font();
    font.setPixelSize(11);
    age->setFont(font);
    // The code ends where the age begins.
    if (auto* code = made.cell()->contentView()->findChild<QWidget*>(QStringLiteral("commodityIDLabel")))
      code->resize(std::max(0, age->x() - code->x() - 4), code->height());
    made.pair(0, "queryOrderProfit", "orderProfitLabel", "queryProfitLossRatio", "profitLossRatioLabel");
    made.pair(1, "queryTotalHolding", "totalHoldingLabel", "queryNetOrders", "netOrdersLabel");
    made.pair(2, "queryMargin", "marginLabel", "queryBuyHolding", "buyHoldingLabel");
    made.pair(3, "queryCanBuyGoods", "canBuyGoodsLabel", "queryCanSellGoods", "canSellGoodsLabel");
    if (isLong) {
      made.pair(4, "queryBuyEvenPrice", "buyEvenPriceLabel", "querySellHolding", "sellHoldingLabel");
      made.pair(5, "querySellEvenPrice", "sellEvenPriceLabel", "queryOverTopQuantity", "overTopQuantity");
      // The buttons receive their section as an argument instead of capturing one, since a reused
      // cell serves other rows later; tagButtons() at the end supplies the current one.
      made.actionButton(0, 6, "rotSellBtn", "rotSell", [this](int s) { goRotate(s, false); }, QColor(70, 145, 241));
      made.actionButton(1, 6, "rotBuyBtn", "rotBuy", [this](int s) { goRotate(s, true); }, QColor(231, 47, 46));
      made.actionButton(2, 6, "goQuotationBtn", "goQuotation",
                        [this](int s) {
                          if (s >= 0 && s < rowCount())
                            QV_TurnDate_openQuotation(*this, dataArray_[static_cast<std::size_t>(s)].commodityID);
                        },
                        QColor(120, 120, 120));
    }
    made.foldButton(isLong, [this](int section) { toggleRow(section); });
  });
  const TradeKit_HoldingRow& row = dataArray_[static_cast<std::size_t>(path.section)];
  using platform::numtext::integerText;
  // One colour, taken from the sign of the profit, serves both the profit and its ratio, so the
  // two cannot disagree.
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
  auto* content = cell.cell()->contentView();
  // Today's holdings close ("转让"), earlier ones turn; another age keeps the texts.
  const bool knownAge = row.historyOrToday == "1" || row.historyOrToday == "2";
  const bool today = row.historyOrToday == "1";
  if (knownAge) cell.set("todayOrHistoryLable", QV_TurnDate_text(today ? "todayQuery" : "historyQuery").toStdString());
  if (isLong) {
    cell.set("buyEvenPriceLabel", row.buyEvenPrice);
    cell.set("sellHoldingLabel", integerText(row.sellHolding));
    cell.set("sellEvenPriceLabel", row.sellEvenPrice);
    cell.set("overTopQuantity", integerText(row.overTopQuantity));
    // These lookups are used without a null check. That holds because the builder creates the
    // three buttons under the same names whenever isLong is set, and long cells have their own
    // reuse name.
    auto* buyButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotBuyBtn"));
    auto* sellButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotSellBtn"));
    auto* quotation = content->findChild<platform::ui::Button*>(QStringLiteral("goQuotationBtn"));
    if (knownAge) {
      buyButton->setTitle(QV_TurnDate_text(today ? "rotBuy" : "turnBuy"));
      sellButton->setTitle(QV_TurnDate_text(today ? "rotSell" : "turnSell"));
    }
    // The closing buttons the commodity's trade mode allows: the quotation
    // button moves right into the place of those not shown.
    const int layout = TradeKit_closeLayout(row.tradeMode, row.isDirectFirmBreed);
    // Layout 0 shows both buttons, 1 just the buy, 2 just the sell; another value shows neither
    // and leaves the quotation button alone.
    const bool showBuy = layout == 0 || layout == 1;
    const bool showSell = layout == 0 || layout == 2;
    sellButton->setVisible(showSell);
    buyButton->setVisible(showBuy);
    // The sell button is the fixed anchor: it is hidden but not moved, so the positions come out
    // the same however often the cell is reused. right() is the last pixel inside the button (x +
    // width - 1), which is why 1 is added back below.
    const int right = sellButton->geometry().right();
    const int step = sellButton->width() + 8;
    // With the sell button at x 300 and 60 wide, right is 359 and step 68: the buy button goes to
    // 232 beside a visible sell button, or to 300 in its place.
    buyButton->move(right - sellButton->width() + 1 - (showSell ? step : 0), buyButton->y());
    // Moves left one step for each closing button shown. With the same numbers it stands at 164
    // beside two, at 232 beside one and at 300 beside none.
    quotation->move(right - sellButton->width() + 1 - step * ((showSell ? 1 : 0) + (showBuy ? 1 : 0)), quotation->y());
  }
  // Needed on each draw, because a reused cell would otherwise report the section it was last
  // shown in.
  cell.tagButtons(path.section);
  return cell.cell();
}
