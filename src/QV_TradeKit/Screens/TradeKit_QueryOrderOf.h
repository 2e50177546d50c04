#pragma once

// The order query of a trading module's query tab on its query traits `M`:
// "my_order_query" since the order cache's update time, merged into it by
// order number; every cached order, greatest number first, under a side
// filter. `M` names the module's list screen (ListVC), filter, row texts,
// cell, module (notifications), the order record, request and reply, the
// order screen's root name and query name, and its text function. Main
// thread.

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"

template <class M>
class TradeKit_QueryOrderOf : public M::ListVC {
 public:
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 163;

  explicit TradeKit_QueryOrderOf(std::shared_ptr<platform::Clock> clock)
      : M::ListVC(std::move(clock), M::kOrderRootName, "orderQueryTable", false, kShortHeight, kLongHeight) {}

  void query() override {
    if (!this->state_) return;
    auto request = this->state_->template newRequest<typename M::OrderQueryRequest>();
    request->updateTime = TradeKit_decimal(this->state_->orderLastUpdateTime());
    using Reply = typename M::OrderQueryReply;
    this->template sendQuery<Reply>(request, M::kOrderQueryName, [this](const TradeKit_Exchange<Reply>& answer) {
      if (!answer.accepted()) return;
      auto rows = M::recsOf(*answer.reply);
      if (!rows.empty()) {
        this->state_->cacheOrderArray(std::move(rows));
        if (answer.reply->result) this->state_->setOrderLastUpdateTime(answer.reply->result->updateTime());
      }
      filterdata();
    });
    this->showActivityIndicatorView();
  }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_OrderRow>& dataArray() const { return dataArray_; }
  typename M::Filter& sideFilter() { return filter_; }

  // The rows of `orders` (cache order) that pass `filter`.
  static std::vector<TradeKit_OrderRow> rowsOf(const TradeKit_Rows<typename M::OrderRecord>& orders,
                                               const typename M::Filter& filter, const TradeKit_RowTexts& texts) {
    // The cache holds its orders by number read as a 64-bit integer, greatest
    // first: "1000" stands above "999" (where a text order would not).
    const auto required = filter.requiredKey();
    const std::int64_t* side = required ? std::get_if<std::int64_t>(&*required) : nullptr;
    std::vector<TradeKit_OrderRow> rows;
    rows.reserve(orders.size());
    for (const auto& order : orders) {
      if (required && (!side || *side != TradeKit_int64Of(order.bsFlag))) continue;
      rows.push_back(TradeKit_orderRowOf(order, texts));
    }
    return rows;
  }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    const bool isLong = this->expandedRows().isLong(path.section);
    typename M::Cell cell(table, isLong ? "LongOrderCell" : "ShortOrderCell", [&](TradeKit_QueryCell& made) {
      made.title("commodityNameLabel", "commodityIDLabel");
      made.pair(0, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
      made.pair(1, "queryOrderType", "orderTypeLabel", "queryBalance", "balanceLabel");
      made.pair(2, "queryOrderStatus", "orderStatusLabel", "queryOrderTime", "orderTimeLabel");
      made.line(3, "queryTraderID", "traderIDLabel");
      if (isLong) made.pair(4, "queryOrderNumber", "orderNumberLabel", "queryWithdrawTime", "withdrawTimeLabel");
      made.foldButton(isLong, [this](int section) { this->toggleRow(section); });
    });
    const TradeKit_OrderRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    cell.sideMark(row.side);
    cell.set("commodityNameLabel", std::string(row.commodityName));
    cell.set("commodityIDLabel", std::string(row.commodityID));
    cell.set("priceLabel", row.price);
    cell.set("quantityLabel", row.quantity);
    cell.set("orderTypeLabel", std::string(row.orderType));
    cell.set("balanceLabel", row.balance);
    cell.set("orderStatusLabel", std::string(row.orderStatus));
    cell.set("orderTimeLabel", std::string(row.orderTime.value_or("--")));
    cell.set("traderIDLabel", row.traderID.empty() ? std::string("--") : std::string(row.traderID));
    if (isLong) {
      cell.set("orderNumberLabel", std::string(row.orderNumber));
      cell.set("withdrawTimeLabel",
               std::string(row.withdrawTime && !row.withdrawTime->empty() ? *row.withdrawTime : "--"));
    }
    cell.tagButtons(path.section);
    return cell.cell();
  }

 protected:
  void viewDidLoad() override {
    M::ListVC::viewDidLoad();
    this->loadList(M::kOrderTitleKey, &filter_,
                   {M::Module::kOrderNotification, M::Module::kTradeNotification, M::Module::kChangeTradeDayNotification},
                   [this] { filterdata(); });
  }

 private:
  void filterdata() {
    dataArray_.clear();  // before what its rows view goes
    if (this->state_) {
      stationArray_ = this->state_->orderArray();
      texts_ = M::Texts::current();
      dataArray_ = rowsOf(*stationArray_, filter_, texts_);
    }
    this->showRows();
  }

  typename M::Filter filter_;
  // What the rows view: the cached orders and the texts they were built with.
  typename TradeKit_KeyedCache<typename M::OrderRecord>::Snapshot stationArray_;
  typename M::Texts texts_;
  std::vector<TradeKit_OrderRow> dataArray_;
};
