#pragma once

// The holdings by commodity of an order-book module's query menu on its
// query traits `M` (TradeKit_OrderBookQueryTraits): "holding_query" for
// every commodity, one row per commodity held (where the module keeps
// holdings by age, M::kHoldingAges: per commodity and age, under an age
// filter, the age shown on the row), sorted by commodity code as text;
// a row unfolds to the average prices and the quotation and closing
// buttons. A closing button leaves the query menu for the buy (tab 0) or
// sell (tab 1) order screen with the commodity and the quantity that may be
// closed (and the holding's age: today's close, earlier ones turn).
// Main thread.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookQueries.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

template <class M>
class TradeKit_QueryHoldingsOf : public M::ListVC {
 public:
  using Record = typename M::Module::HoldingRow;
  static constexpr const char* kIdentifier = M::template screenName<"HoldingCollectQueryVC">;
  static constexpr const char* kGuideFlagKey = "isFirstGotoHolding";
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 204;

  explicit TradeKit_QueryHoldingsOf(std::shared_ptr<platform::Clock> clock = nullptr)
      : M::ListVC(std::move(clock), M::template viewName<"HoldingCollectQuery">, "holdingCollectTable", false,
                  kShortHeight, kLongHeight) {}

  void query() override {
    if (!this->state_) return;
    auto request = this->state_->template newRequest<typename M::Module::HoldingQueryRequest>();
    using Reply = typename M::Module::HoldingQueryReply;
    this->template sendQuery<Reply>(request, kIdentifier, [this](const TradeKit_Exchange<Reply>& answer) {
      if (!answer.accepted()) return;
      // Every holding with a quantity, by commodity code as text; the filter picks from these.
      auto records = M::recsOf(*answer.reply);
      TradeKit_sortByCommodity(records);
      std::erase_if(records, [](const Record& record) {
        return TradeKit_int64Of(record.buyHolding) + TradeKit_int64Of(record.sellHolding) == 0;
      });
      stationArray_ = std::move(records);
      filterdata();
    });
    this->showActivityIndicatorView();
  }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_HoldingRow>& dataArray() const { return dataArray_; }
  typename M::Filter& typeFilter()
    requires M::kHoldingAges
  {
    return filter_;
  }

  // A row's buy-side (`buy`) or sell-side closing button: pops this screen
  // and hands the holding to the trade container.
  void goRotate(int section, bool buy) {
    if (section < 0 || section >= rowCount()) return;
    const TradeKit_HoldingRow row = dataArray_[static_cast<std::size_t>(section)];
    // The record goes to the container in memory: the tab, the commodity,
    // what may be closed from that side (and the holding's age: the order type).
    platform::Notification::UserInfo record{{TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{buy ? 0 : 1}},
                                            {TradeKit_OrderBookMainVC::kFromHoldingCommodityKey, row.commodityID}};
    if constexpr (M::kHoldingAges) record[TradeKit_OrderBookMainVC::kFromHoldingAgeKey] = row.historyOrToday;
    if (buy)
      record[TradeKit_OrderBookMainVC::kFromHoldingCanSellKey] = platform::numtext::integerText(row.canSellGoods);
    else
      record[TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey] = platform::numtext::integerText(row.canBuyGoods);
    if (auto* navigation = this->navigationController()) navigation->popViewController(true);
    platform::NotificationCenter::defaultCenter().post(M::Module::kChangeChildNotification, nullptr, std::move(record));
  }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    const bool isLong = this->expandedRows().isLong(path.section);
    typename M::Cell cell(table, isLong ? "LongCollectCell" : "ShortCollectCell", [&](TradeKit_QueryCell& made) {
      made.title("commodityNameLabel", "commodityIDLabel");
      if constexpr (M::kHoldingAges) addAgeLabel(made);
      made.pair(0, "queryOrderProfit", "orderProfitLabel", "queryProfitLossRatio", "profitLossRatioLabel");
      made.pair(1, "queryTotalHolding", "totalHoldingLabel", "queryNetOrders", "netOrdersLabel");
      made.pair(2, "queryMargin", "marginLabel", "queryBuyHolding", "buyHoldingLabel");
      made.pair(3, "queryCanBuyGoods", "canBuyGoodsLabel", "queryCanSellGoods", "canSellGoodsLabel");
      if (isLong) {
        made.pair(4, "queryBuyEvenPrice", "buyEvenPriceLabel", "querySellHolding", "sellHoldingLabel");
        made.pair(5, "querySellEvenPrice", "sellEvenPriceLabel", "queryOverTopQuantity", "overTopQuantity");
        made.actionButton(0, 6, "rotSellBtn", "rotSell", [this](int s) { goRotate(s, false); },
                          QColor(M::kCloseSellRgb));
        made.actionButton(1, 6, "rotBuyBtn", "rotBuy", [this](int s) { goRotate(s, true); }, QColor(M::kCloseBuyRgb));
        made.actionButton(2, 6, "goQuotationBtn", "goQuotation",
                          [this](int s) {
                            if (s >= 0 && s < rowCount())
                              M::openQuotation(*this, dataArray_[static_cast<std::size_t>(s)].commodityID);
                          },
                          QColor(120, 120, 120));
      }
      made.foldButton(isLong, [this](int section) { this->toggleRow(section); });
    });
    const TradeKit_HoldingRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    using platform::numtext::integerText;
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
    QWidget* content = cell.cell()->contentView();
    // Today's holdings close ("转让"), earlier ones turn; another age keeps the texts.
    const bool knownAge = M::kHoldingAges && (row.historyOrToday == "1" || row.historyOrToday == "2");
    const bool today = row.historyOrToday == "1";
    if (knownAge) cell.set("todayOrHistoryLable", M::text(today ? "todayQuery" : "historyQuery").toStdString());
    if (isLong) {
      cell.set("buyEvenPriceLabel", row.buyEvenPrice);
      cell.set("sellHoldingLabel", integerText(row.sellHolding));
      cell.set("sellEvenPriceLabel", row.sellEvenPrice);
      cell.set("overTopQuantity", integerText(row.overTopQuantity));
      auto* buyButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotBuyBtn"));
      auto* sellButton = content->findChild<platform::ui::Button*>(QStringLiteral("rotSellBtn"));
      auto* quotation = content->findChild<platform::ui::Button*>(QStringLiteral("goQuotationBtn"));
      if (knownAge) {
        buyButton->setTitle(M::text(today ? "rotBuy" : "turnBuy"));
        sellButton->setTitle(M::text(today ? "rotSell" : "turnSell"));
      }
      // The closing buttons the commodity's trade mode allows: the quotation
      // button moves right into the place of those not shown.
      const int layout = TradeKit_closeLayout(row.tradeMode, row.isDirectFirmBreed);
      const bool showBuy = layout == 0 || layout == 1;
      const bool showSell = layout == 0 || layout == 2;
      sellButton->setVisible(showSell);
      buyButton->setVisible(showBuy);
      const int right = sellButton->geometry().right();
      const int step = sellButton->width() + 8;
      buyButton->move(right - sellButton->width() + 1 - (showSell ? step : 0), buyButton->y());
      quotation->move(right - sellButton->width() + 1 - step * ((showSell ? 1 : 0) + (showBuy ? 1 : 0)), quotation->y());
    }
    cell.tagButtons(path.section);
    return cell.cell();
  }

 protected:
  void viewDidLoad() override {
    M::ListVC::viewDidLoad();
    this->loadList(M::template titleKey<"HoldingCollectQuery">, M::kHoldingAges ? &filter_ : nullptr,
                   {M::Module::kTradeNotification, M::Module::kDelayOrderNotification}, [this] { filterdata(); });
  }
  void viewDidAppear(bool animated) override {
    M::ListVC::viewDidAppear(animated);
    TradeKit_GuideOverlay::showOnce(kGuideFlagKey, {M::text("holdingGuide")}, QStringLiteral("holdingFirstLoadView"));
  }

 private:
  // The holding's age in words, left of the fold button; the code ends where it begins.
  static void addAgeLabel(TradeKit_QueryCell& made) {
    auto* age = new platform::ui::Label(made.cell()->contentView());
    age->setObjectName(QStringLiteral("todayOrHistoryLable"));
    age->setGeometry(platform::ui::Screen::width() - 100, 8, 44, 18);
    age->setTextAlignment(Qt::AlignCenter);
    age->setTextColor(QColor(255, 255, 255));
    age->setBackgroundColor(QColor(150, 150, 150));
    age->setCornerRadius(3);
    QFont font = age->font();
    font.setPixelSize(11);
    age->setFont(font);
    if (auto* code = made.cell()->contentView()->findChild<QWidget*>(QStringLiteral("commodityIDLabel")))
      code->resize(std::max(0, age->x() - code->x() - 4), code->height());
  }

  void filterdata() {
    dataArray_.clear();
    if (this->state_) {
      const auto commodities = this->state_->commodities();
      const auto breeds = this->state_->directFirmBreedArray();
      std::function<bool(const Record&)> passes;
      // H_T 1 today, 2 earlier; any other age only under all.
      if constexpr (M::kHoldingAges)
        passes = [this](const Record& record) { return filter_.passesNumber(TradeKit_int32Of(record.historyOrToday)); };
      dataArray_ = TradeKit_holdingRowsOf<Record, typename M::Module::CommodityRow>(
          stationArray_, [&](const std::string& id) { return commodities->find(id); },
          [&](const std::string& breed) {
            return breeds && std::find(breeds->begin(), breeds->end(), breed) != breeds->end();
          },
          passes);
    }
    this->showRows();
  }

  typename M::Filter filter_{M::kHoldingAges};
  std::vector<Record> stationArray_;  // sorted, none without holdings
  std::vector<TradeKit_HoldingRow> dataArray_;
};
