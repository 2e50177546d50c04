#pragma once

// The seven query screens of the time-bargain query tab, each made from the
// storyboard of its own name. Lists keep themselves current on the module's
// notifications, on a pull and when shown again after 21 s (the kit's query
// list); their records come from the session state's caches or the reply.
// Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_CommodityInfoQueryOf.h"
#include "QV_TradeKit/Screens/TradeKit_FirmInfoQueryOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryConditionOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Screens/TradeKit_QueryHoldingsOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryTradeOf.h"

// "query_trade" pages into the module's trade cache (the kit's trade query).
class QV_TimebargainTradeQueryVC : public TradeKit_QueryTradeOf<Timebargain_QueryTraits> {
 public:
  using TradeKit_QueryTradeOf::TradeKit_QueryTradeOf;
};

// "my_order_query" since the order cache's update time, merged into it by
// order number; every cached order, greatest number first. Side filter.
class QV_TimebargainOrderQueryVC : public TradeKit_QueryOrderOf<Timebargain_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = Timebargain_QueryTraits::kOrderQueryName;

  explicit QV_TimebargainOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryOrderOf(std::move(clock)) {}
};

// "conditionorder_query" since the condition-order cache's update time,
// merged into it; every cached condition order. Side filter.
class QV_TimebargainConditionOrderQueryVC : public TradeKit_QueryConditionOf<Timebargain_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = Timebargain_QueryTraits::kConditionQueryName;

  explicit QV_TimebargainConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryConditionOf(std::move(clock)) {}
};

// "holding_query" for every commodity: one row per commodity held, with
// the closing hand-over (the kit's holdings by commodity).
class QV_TimebargainHoldingCollectQueryVC : public TradeKit_QueryHoldingsOf<Timebargain_QueryTraits> {
 public:
  using TradeKit_QueryHoldingsOf::TradeKit_QueryHoldingsOf;
};

// "holdpositionbyprice": one row per holding, of every commodity or of the
// one chosen with the search button while the screen stays shown.
class QV_TimebargainHoldingDetailVC : public Timebargain_QueryTraits::ListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainHoldingDetailVC";
  static constexpr double kRowHeight = 160;

  explicit QV_TimebargainHoldingDetailVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override;
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_HoldingDetailRow>& dataArray() const { return dataArray_; }
  const std::optional<std::string>& currentCommodityID() const { return currentCommodityID_; }
  void searchCommodityInfo();

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }

 protected:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 private:
  std::optional<std::string> currentCommodityID_;
  std::vector<TradeKit_HoldingDetailRow> dataArray_;
};

// "firm_info": the firm's funds figures in caption / value rows, with a
// refresh button (the kit's firm funds query).
class QV_TimebargainFirmInfoQueryVC final
    : public TradeKit_FirmInfoQueryOf<TradeKit_OrderBookFirmInfoTraits<Timebargain_QueryTraits, QV_TimebargainBaseVC>> {
 public:
  using TradeKit_FirmInfoQueryOf::TradeKit_FirmInfoQueryOf;
};

// "query_commodity" of one commodity: its 27 trading terms in caption /
// value rows (the kit's commodity information query).
class QV_TimebargainCommodityInfoQueryVC final
    : public TradeKit_CommodityInfoQueryOf<
          TradeKit_OrderBookCommodityInfoTraits<Timebargain_QueryTraits, QV_TimebargainBaseVC>> {};
