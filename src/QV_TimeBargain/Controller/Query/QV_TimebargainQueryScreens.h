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
#include "QV_TradeKit/Screens/TradeKit_QueryOrderOf.h"

// "query_trade" pages into the module's trade cache: newer trades (RECCNT
// "20" from the newest cached trade) on loading, notifications and a pull,
// older ones ("-20" from the oldest) on a pull at the end. Side filter.
class QV_TimebargainTradeQueryVC : public Timebargain_QueryListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainTradeQueryVC";
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 199;

  explicit QV_TimebargainTradeQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override { send(false); }
  void queryOlder() override { send(true); }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<Timebargain_TradeRow>& dataArray() const { return dataArray_; }
  Timebargain_SideFilter& sideFilter() { return filter_; }

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return expandedRows().isLong(path.section) ? kLongHeight : kShortHeight;
  }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void send(bool older);
  void filterdata();

  Timebargain_SideFilter filter_;
  std::vector<Timebargain_TradeRow> dataArray_;
};

// What the kit's query screens (TradeKit_Query*Of.h) take of this module.
struct Timebargain_QueryTraits {
  using ListVC = Timebargain_QueryListVC;
  using Filter = Timebargain_SideFilter;
  using Texts = Timebargain_RowTexts;
  using Cell = Timebargain_QueryCell;
  using Module = Timebargain_Module;
  using OrderRecord = Timebargain_OrderQueryRepRecVO;
  using OrderQueryRequest = QV_TimebargainOrderQueryRequsetVO;
  using OrderQueryReply = QV_TimebargainOrderQueryResponseVO;
  using ConditionQueryRequest = QV_TimebargainConditionOrderQueryRequsetVO;
  using ConditionQueryReply = QV_TimebargainConditionOrderQueryResponseVO;
  static constexpr const char* kOrderRootName = "timebargainOrderQuery";
  static constexpr const char* kOrderQueryName = "QV_TimebargainOrderQueryVC";
  static constexpr const char* kOrderTitleKey = "Timebargain_OrderQuery";
  static constexpr const char* kConditionRootName = "timebargainConditionOrderQuery";
  static constexpr const char* kConditionQueryName = "QV_TimebargainConditionOrderQueryVC";
  static constexpr const char* kConditionTitleKey = "Timebargain_ConditionOrderQuery";
  static constexpr const char* kConditionRefreshNotification = Timebargain_Module::kConditionOrderNotification;
  static QString text(const char* key) { return Timebargain_queryText(key); }
  template <class Reply>
  static auto recsOf(const Reply& reply) { return Timebargain_recsOf(reply); }
};

// "my_order_query" since the order cache's update time, merged into it by
// order number; every cached order, greatest number first. Side filter.
class QV_TimebargainOrderQueryVC : public TradeKit_QueryOrderOf<Timebargain_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainOrderQueryVC";

  explicit QV_TimebargainOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryOrderOf(std::move(clock)) {}
};

// "conditionorder_query" since the condition-order cache's update time,
// merged into it; every cached condition order. Side filter.
class QV_TimebargainConditionOrderQueryVC : public TradeKit_QueryConditionOf<Timebargain_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainConditionOrderQueryVC";

  explicit QV_TimebargainConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryConditionOf(std::move(clock)) {}
};

// "holding_query" for every commodity: one row per commodity held, which
// unfolds to the average prices and the quotation and closing buttons. A
// closing button leaves the query tab for the buy (tab 0) or sell (tab 1)
// order screen with the commodity and the quantity that may be closed.
class QV_TimebargainHoldingCollectQueryVC : public Timebargain_QueryListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainHoldingCollectQueryVC";
  static constexpr const char* kGuideFlagKey = "isFirstGotoHolding";
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 204;

  explicit QV_TimebargainHoldingCollectQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override;
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<Timebargain_HoldingRow>& dataArray() const { return dataArray_; }
  // A row's closing buy (`buy`) or sell: pops this screen and hands the
  // holding to the trade container.
  void goRotate(int section, bool buy);

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return expandedRows().isLong(path.section) ? kLongHeight : kShortHeight;
  }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  std::vector<Timebargain_HoldingRow> dataArray_;
};

// "holdpositionbyprice": one row per holding, of every commodity or of the
// one chosen with the search button while the screen stays shown.
class QV_TimebargainHoldingDetailVC : public Timebargain_QueryListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainHoldingDetailVC";
  static constexpr double kRowHeight = 160;

  explicit QV_TimebargainHoldingDetailVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override;
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<Timebargain_HoldingDetailRow>& dataArray() const { return dataArray_; }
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
  std::vector<Timebargain_HoldingDetailRow> dataArray_;
};

// "firm_info": the firm's funds figures in caption / value
// rows, with a refresh button (the kit's firm funds query).
struct Timebargain_FirmInfoTraits {
  using Base = QV_TimebargainBaseVC;
  using State = Timebargain_MemoryData;
  using Module = Timebargain_Module;
  using Tools = QV_TimebargainTools;
  using Request = QV_TimebargainFirmInfoRequsetVO;
  using Reply = QV_TimebargainFirmInfoResponseVO;
  static constexpr const char* kIdentifier = "QV_TimebargainFirmInfoQueryVC";
  static constexpr const char* kObjectName = "timebargainFirmInfo";
  static constexpr const char* kTitleKey = "Timebargain_FirmInfo";
  static constexpr bool kTurnFigures = false;
  static QString text(const char* key) { return Timebargain_queryText(key); }
};
class QV_TimebargainFirmInfoQueryVC final : public TradeKit_FirmInfoQueryOf<Timebargain_FirmInfoTraits> {
 public:
  using TradeKit_FirmInfoQueryOf::TradeKit_FirmInfoQueryOf;
};

// "query_commodity" of one commodity: its 27 trading terms in caption /
// value rows (the kit's commodity information query).
struct Timebargain_CommodityInfoTraits {
  using Base = QV_TimebargainBaseVC;
  using State = Timebargain_MemoryData;
  using Module = Timebargain_Module;
  using Tools = QV_TimebargainTools;
  static constexpr const char* kIdentifier = "QV_TimebargainCommodityInfoQueryVC";
  static constexpr const char* kObjectName = "timebargainCommodityInfo";
  static constexpr const char* kTitleKey = "Timebargain_CommodityInfo";
  static QString text(const char* key) { return Timebargain_queryText(key); }
  static void presentCommoditySearch(platform::ui::ViewController& screen, Timebargain_SearchFinish finish) {
    Timebargain_presentCommoditySearch(screen, std::move(finish));
  }
};
class QV_TimebargainCommodityInfoQueryVC final : public TradeKit_CommodityInfoQueryOf<Timebargain_CommodityInfoTraits> {};
