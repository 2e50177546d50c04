#pragma once

// The trade query of an order-book module's query menu on its query traits
// `M` (TradeKit_OrderBookQueryTraits): "query_trade" pages into the module's
// trade cache, newer trades (RECCNT "20" from the newest cached trade) on
// loading, the module's notifications and a pull, older ones ("-20" from the
// oldest) on a pull at the end; every cached trade, newest first, under a
// side filter. Where the module turns (M::kTurnFees) each row shows the
// trade's swap fee beside its time. Main thread.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderBookQueries.h"

template <class M>
class TradeKit_QueryTradeOf : public M::ListVC {
 public:
  static constexpr const char* kIdentifier = M::template screenName<"TradeQueryVC">;
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 199;

  explicit TradeKit_QueryTradeOf(std::shared_ptr<platform::Clock> clock = nullptr)
      : M::ListVC(std::move(clock), M::template viewName<"TradeQuery">, "tradeQueryTable", true, kShortHeight,
                  kLongHeight) {}

  void query() override { send(false); }
  void queryOlder() override { send(true); }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_TradeRow>& dataArray() const { return dataArray_; }
  typename M::Filter& sideFilter() { return filter_; }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    const bool isLong = this->expandedRows().isLong(path.section);
    typename M::Cell cell(table, isLong ? "LongTradeCell" : "ShortTradeCell", [&](TradeKit_QueryCell& made) {
      made.title("commodityNameLabel", "commodityIDLabel");
      made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
      made.pair(1, "queryOrderType", "orderTypeLabel", "queryTransferProfit", "transferProfitLabel");
      made.pair(2, "queryTransferPrice", "transferPriceLabel", "queryTradeFee", "tradeFeeLabel");
      if constexpr (M::kTurnFees)
        made.pair(3, "queryTurnTradeFee", "turnTradeFeeLabel", "queryTradeTime", "tradeTimeLabel");
      else
        made.line(3, "queryTradeTime", "tradeTimeLabel");
      if (isLong) {
        made.pair(4, "queryTradeNumber", "tradeNumberLabel", "queryOrderNumber", "orderNumberLabel");
        made.line(5, "queryTraderID", "traderIDLabel");
      }
      made.foldButton(isLong, [this](int section) { this->toggleRow(section); });
    });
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
    if constexpr (M::kTurnFees) cell.set("turnTradeFeeLabel", row.turnDateFee);
    cell.set("tradeTimeLabel", row.tradeTime.value_or("--"));
    if (isLong) {
      cell.set("tradeNumberLabel", row.tradeNumber);
      cell.set("orderNumberLabel", row.orderNumber);
      cell.set("traderIDLabel", row.traderID.empty() ? std::string("--") : row.traderID);
    }
    cell.tagButtons(path.section);
    return cell.cell();
  }

 protected:
  void viewDidLoad() override {
    M::ListVC::viewDidLoad();
    this->loadList(M::template titleKey<"TradeQuery">, &filter_,
                   {M::Module::kTradeNotification, M::Module::kChangeTradeDayNotification}, [this] { filterdata(); });
  }

 private:
  void send(bool older) {
    const auto& state = this->state_;
    if (!state) return;
    auto request = state->template newRequest<typename M::Module::TradeQueryRequest>();
    request->lastTradeId = state->lastTradeId(older).value_or("");
    request->recordCount = older ? "-20" : "20";
    using Reply = typename M::Module::TradeQueryReply;
    this->template sendQuery<Reply>(request, kIdentifier, [this](const TradeKit_Exchange<Reply>& answer) {
      if (!answer.accepted()) return;
      // The cache keeps each trade number once, newest first, whichever
      // side of it a page lands on (REW).
      auto rows = M::recsOf(*answer.reply);
      if (!rows.empty()) this->state_->cacheTradeArray(std::move(rows));
      filterdata();
    });
  }

  void filterdata() {
    dataArray_.clear();
    if (this->state_) {
      const auto texts = M::Texts::current();
      const auto trades = this->state_->tradeArray();
      for (const auto& trade : *trades)
        if (filter_.passesNumber(TradeKit_int64Of(trade.bsFlag))) dataArray_.push_back(TradeKit_tradeRowOf(trade, texts));
    }
    this->showRows();
  }

  typename M::Filter filter_;
  std::vector<TradeKit_TradeRow> dataArray_;
};
