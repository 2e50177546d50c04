#pragma once

// The condition-order query of a trading module's query tab on its query
// traits `M`: "conditionorder_query" since the condition-order cache's
// update time, merged into it; every cached condition order under a side
// filter. Besides the order, trade and trade-day notifications the list
// reloads on M::kConditionRefreshNotification. `M` names what
// TradeKit_QueryOrderOf needs and the condition-order record, request,
// reply, root name and query name. Main thread.

#include <QColor>
#include <QFont>
#include <memory>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"
#include "QV_TradeKit/Tools/TradeKit_QueryRows.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

template <class M>
class TradeKit_QueryConditionOf : public M::ListVC {
 public:
  // The title and six lines: the two dates get a line each, a full date and
  // time does not fit half a narrow row at a readable size.
  static constexpr double kRowHeight = 170;

  explicit TradeKit_QueryConditionOf(std::shared_ptr<platform::Clock> clock)
      : M::ListVC(std::move(clock), M::kConditionRootName, "conditionQueryTable", false, kRowHeight, kRowHeight) {}

  void query() override {
    if (!this->state_) return;
    auto request = this->state_->template newRequest<typename M::ConditionQueryRequest>();
    request->updateTime = TradeKit_decimal(this->state_->conditionOrderLastUpdateTime());
    using Reply = typename M::ConditionQueryReply;
    this->template sendQuery<Reply>(request, M::kConditionQueryName, [this](const TradeKit_Exchange<Reply>& answer) {
      if (!answer.accepted()) return;
      auto rows = M::recsOf(*answer.reply);
      if (!rows.empty()) {
        this->state_->cacheConditionOrderArray(std::move(rows));
        if (answer.reply->result) this->state_->setConditionOrderLastUpdateTime(answer.reply->result->updateTime());
      }
      filterdata();
    });
  }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_ConditionRow>& dataArray() const { return dataArray_; }
  typename M::Filter& sideFilter() { return filter_; }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override {
    typename M::Cell cell(table, "conditionCell", [](TradeKit_QueryCell& made) {
      made.title("commodityNameLabel", "commodityIDLabel");
      made.pair(0, "queryOrderStatus", "orderStatusLabel", "queryOrderNumber", "orderNumberLabel");
      made.pair(1, "queryPrice", "priceLabel", "queryQuantity", "quantityLabel");
      made.pair(2, "queryConditionID", "conditionIDLabel", "queryCondition", "conditionPriceLabel");
      made.line(3, "queryEmDate", "emDateLabel");
      made.line(4, "queryExpireDate", "expireDateLabel");
      made.line(5, "queryOrderTime", "orderTimeLabel");
      auto* badge = new platform::ui::Label(made.cell()->contentView());
      badge->setObjectName(QStringLiteral("orderTypeLabel"));
      badge->setGeometry(platform::ui::Screen::width() - 58, 8, 52, 18);  // top right: the side and type in words
      badge->setTextAlignment(Qt::AlignCenter);
      badge->setTextColor(QColor(255, 255, 255));
      badge->setCornerRadius(3);
      QFont font = badge->font();
      font.setPixelSize(12);
      badge->setFont(font);
    });
    const TradeKit_ConditionRow& row = dataArray_[static_cast<std::size_t>(path.section)];
    // The badge: red for a buy, blue for a sell, its word by the order type
    // (open or close); none for a side or type outside those.
    if (auto* badge = cell.cell()->contentView()->template findChild<platform::ui::Label*>(
            QStringLiteral("orderTypeLabel"))) {
      const bool known =
          (row.side == kTradeKitBuy || row.side == kTradeKitSell) && (row.orderKind == 1 || row.orderKind == 2);
      badge->setVisible(known);
      if (known) {
        const bool buy = row.side == kTradeKitBuy;
        badge->setBackgroundColor(buy ? QColor(231, 47, 46) : QColor(70, 145, 241));
        const char* key = buy ? (row.orderKind == 1 ? "rbBuy" : "rotBuy") : (row.orderKind == 1 ? "rbSell" : "rotSell");
        badge->setText(M::text(key));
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
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }

 protected:
  void viewDidLoad() override {
    M::ListVC::viewDidLoad();
    // Orders accepted by the order screens can be condition orders too.
    this->loadList(M::kConditionTitleKey, &filter_,
                   {M::kConditionRefreshNotification, M::Module::kOrderNotification, M::Module::kTradeNotification,
                    M::Module::kChangeTradeDayNotification},
                   [this] { filterdata(); });
  }

 private:
  void filterdata() {
    dataArray_.clear();
    if (this->state_) {
      const auto texts = M::Texts::current();
      for (const auto& order : *this->state_->conditionOrderArray())
        if (filter_.passesKey(TradeKit_SelectKey{TradeKit_int64Of(order.bsFlag)}))
          dataArray_.push_back(TradeKit_conditionRowOf(order, texts));
    }
    this->showRows();
  }

  typename M::Filter filter_;
  std::vector<TradeKit_ConditionRow> dataArray_;
};
