#pragma once

// The turn-date query screens, each made from the storyboard of its own
// name. Lists keep themselves current on the module's notifications, on a
// pull and when shown again after 21 s (the kit's query list); they show a
// copy of the state's cache or the reply, built with the commodity index.
// Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_CommodityInfoQueryOf.h"
#include "QV_TradeKit/Screens/TradeKit_FirmInfoQueryOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Screens/TradeKit_QueryConditionOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryOrderOf.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQuerySupport.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/ui/TextInput.h"

class UtilTradeOrderAlertViewController;

// "query_trade" pages into the module's trade cache: newer trades (RECCNT
// "20" from the newest cached trade) on loading, notifications and a pull,
// older ones ("-20" from the oldest) on a pull at the end. Each row shows the
// trade's turn fee. Side filter.
class QV_TurnDateTradeQueryVC : public QV_TurnDate_QueryListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateTradeQueryVC";
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 199;

  explicit QV_TurnDateTradeQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override { send(false); }
  void queryOlder() override { send(true); }
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_TradeRow>& dataArray() const { return dataArray_; }
  QV_TurnDate_ListFilter& sideFilter() { return filter_; }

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

  QV_TurnDate_ListFilter filter_;
  std::vector<TradeKit_TradeRow> dataArray_;
};

// What the kit's query screens (TradeKit_Query*Of.h) take of this module.
struct QV_TurnDate_QueryTraits {
  using ListVC = QV_TurnDate_QueryListVC;
  using Filter = QV_TurnDate_ListFilter;
  using Texts = QV_TurnDate_RowTexts;
  using Cell = QV_TurnDate_QueryCell;
  using Module = QV_TurnDate_Module;
  using OrderRecord = QV_TurnDateOrderQueryRepRecVO;
  using OrderQueryRequest = QV_TurnDateOrderQueryRequsetVO;
  using OrderQueryReply = QV_TurnDateOrderQueryResponseVO;
  using ConditionQueryRequest = QV_TurnDateConditionOrderQueryRequsetVO;
  using ConditionQueryReply = QV_TurnDateConditionOrderQueryResponseVO;
  static constexpr const char* kOrderRootName = "turnDateOrderQuery";
  static constexpr const char* kOrderQueryName = "QV_TurnDateOrderQueryVC";
  static constexpr const char* kOrderTitleKey = "QV_TurnDateOrderQuery";
  static constexpr const char* kConditionRootName = "turnDateConditionOrderQuery";
  static constexpr const char* kConditionQueryName = "QV_TurnDateConditionOrderQueryVC";
  static constexpr const char* kConditionTitleKey = "QV_TurnDateConditionOrderQuery";
  // Nothing in the module posts this one; an accepted order (a condition
  // order among them) does post the order notification.
  static constexpr const char* kConditionRefreshNotification = "QV_TurnDatebroadcast_conditionOrder";
  static QString text(const char* key) { return QV_TurnDate_text(key); }
  template <class Reply>
  static auto recsOf(const Reply& reply) { return QV_TurnDate_recsOf(reply); }
};

// "my_order_query" since the order cache's update time, merged into it by
// order number; every cached order, greatest number first. Side filter.
class QV_TurnDateOrderQueryVC : public TradeKit_QueryOrderOf<QV_TurnDate_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateOrderQueryVC";

  explicit QV_TurnDateOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryOrderOf(std::move(clock)) {}
};

// "conditionorder_query" since the condition-order cache's update time,
// merged into it; every cached condition order. Side filter. No row of the
// menu opens it.
class QV_TurnDateConditionOrderQueryVC : public TradeKit_QueryConditionOf<QV_TurnDate_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateConditionOrderQueryVC";

  explicit QV_TurnDateConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryConditionOf(std::move(clock)) {}
};

// "holding_query" for every commodity: a row per commodity and age (today's
// or earlier holdings), filtered by age, which unfolds to the average prices
// and the quotation and closing buttons. A closing button leaves the query
// tab for the buy (tab 0) or sell (tab 1) order screen with the commodity,
// the quantity that may be closed and the holding's age (today's: close,
// earlier: turn).
class QV_TurnDateHoldingCollectQueryVC : public QV_TurnDate_QueryListVC {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateHoldingCollectQueryVC";
  static constexpr const char* kGuideFlagKey = "isFirstGotoHolding";
  static constexpr double kShortHeight = 122;
  static constexpr double kLongHeight = 204;

  explicit QV_TurnDateHoldingCollectQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  void query() override;
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<TradeKit_HoldingRow>& dataArray() const { return dataArray_; }
  QV_TurnDate_ListFilter& typeFilter() { return filter_; }
  // A row's buy-side (`buy`) or sell-side button: pops this screen and hands
  // the holding to the trade container.
  void goRotate(int section, bool buy);

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return expandedRows().isLong(path.section) ? kLongHeight : kShortHeight;
  }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void filterdata();

  QV_TurnDate_ListFilter filter_{true};
  std::vector<QV_TurnDateHoldingQueryRepRecVO> stationArray_;  // sorted, none without holdings
  std::vector<TradeKit_HoldingRow> dataArray_;
};

// "holdpositionbyprice": one row per holding number, of every commodity or
// of the one chosen with the search button while the screen stays shown. A
// row's button opens the order panel under it, which belongs to that
// holding number: "order_submit_no" closes a holding of today (type "2") or
// turns an earlier one (type "3") on the side opposite to the holding.
class QV_TurnDateHoldingDetailVC : public QV_TurnDate_QueryListVC, public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateHoldingDetailVC";
  // A line more than the bare 122 for the row's two buttons.
  static constexpr double kRowHeight = 136;
  static constexpr double kPanelHeight = 128;

  explicit QV_TurnDateHoldingDetailVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~QV_TurnDateHoldingDetailVC() override;
  void query() override;
  int rowCount() const override { return static_cast<int>(dataArray_.size()); }
  const std::vector<QV_TurnDateHoldPositionByPriceRepRecVO>& dataArray() const { return dataArray_; }
  const std::string& currentCommodityID() const { return currentCommodityID_; }
  void searchCommodityInfo();

  // The panel: open under the row of `section` (or closed, when it is open there).
  void cellSellOrTurnButtonClick(int section);
  // Opens the panel of holding `holdingNO` now, or once the holdings list it.
  void openPanelOf(const std::string& holdingNO);
  // The holding number the panel belongs to, and its row.
  const std::optional<std::string>& panelHoldingNO() const { return panelHoldingNO_; }
  int panelSection() const;
  const QString& priceText() const { return priceText_; }
  const QString& quantityText() const { return quantityText_; }
  // Checks the panel and shows the confirmation card.
  void orderButtonClick();
  const std::shared_ptr<UtilTradeOrderAlertViewController>& confirmationCard() const { return card_.card(); }

  // The panel's order type: "2" close (a holding of today, T_F "1"), "3" turn.
  static std::string orderTypeOf(const QV_TurnDateHoldPositionByPriceRepRecVO& holding);
  // The order built from the holding shown and the two fields.
  static std::shared_ptr<QV_TurnDateOrderSubmitNoRequestVO> orderOf(const QV_TurnDateHoldPositionByPriceRepRecVO& holding,
                                                                     const std::string& price,
                                                                     const std::string& quantity,
                                                                     const std::string& traderID,
                                                                     const std::string& sessionID);
  // The text keys of every problem of the panel's input, in the order tested.
  static std::vector<std::string> refusalKeys(const std::string& price, const std::string& quantity,
                                              const QV_TurnDateCommodityQueryRepRecVO* commodity);

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return path.section == panelSection() ? kRowHeight + kPanelHeight : kRowHeight;
  }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 5; }
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 private:
  const QV_TurnDateHoldPositionByPriceRepRecVO* panelHolding() const;
  const QV_TurnDateCommodityQueryRepRecVO* panelCommodity() const;
  void closePanel();
  void fillPanel(QWidget* panel, const QV_TurnDateHoldPositionByPriceRepRecVO& holding);
  // Sends the order the card showed, when that holding is still listed.
  void submitOrderHolding(const std::string& number, const std::string& price, const std::string& quantity);

  std::string currentCommodityID_;
  std::vector<QV_TurnDateHoldPositionByPriceRepRecVO> dataArray_;
  std::optional<std::string> panelHoldingNO_;
  std::optional<std::string> pendingPanel_;  // openPanelOf() before its holding was listed
  QString priceText_;
  QString quantityText_;
  TradeKit_CardSlot card_;
  TradeKit_ChangeExchanger exchanger_;
};

// "firm_info": the firm's funds figures, the swap fees and the turn safety ratio in caption / value
// rows, with a refresh button (the kit's firm funds query).
struct QV_TurnDate_FirmInfoTraits {
  using Base = QV_TurnDateBaseVC;
  using State = QV_TurnDate_MemoryData;
  using Module = QV_TurnDate_Module;
  using Tools = QV_TurnDateTools;
  using Request = QV_TurnDateFirmInfoRequsetVO;
  using Reply = QV_TurnDateFirmInfoResponseVO;
  static constexpr const char* kIdentifier = "QV_TurnDateFirmInfoQueryVC";
  static constexpr const char* kObjectName = "turnDateFirmInfo";
  static constexpr const char* kTitleKey = "QV_TurnDateFirmInfo";
  static constexpr bool kTurnFigures = true;  // the turn safety ratio and the swap fees
  static QString text(const char* key) { return QV_TurnDate_text(key); }
};
class QV_TurnDateFirmInfoQueryVC final : public TradeKit_FirmInfoQueryOf<QV_TurnDate_FirmInfoTraits> {
 public:
  using TradeKit_FirmInfoQueryOf::TradeKit_FirmInfoQueryOf;
};

// "query_commodity" of one commodity: its 27 trading terms in caption /
// value rows (the kit's commodity information query; each query is sent off the main thread).
struct QV_TurnDate_CommodityInfoTraits {
  using Base = QV_TurnDateBaseVC;
  using State = QV_TurnDate_MemoryData;
  using Module = QV_TurnDate_Module;
  using Tools = QV_TurnDateTools;
  static constexpr const char* kIdentifier = "QV_TurnDateCommodityInfoQueryVC";
  static constexpr const char* kObjectName = "turnDateCommodityInfo";
  static constexpr const char* kTitleKey = "QV_TurnDateCommodityInfo";
  static QString text(const char* key) { return QV_TurnDate_text(key); }
  static void presentCommoditySearch(platform::ui::ViewController& screen, QV_TurnDate_SearchFinish finish) {
    QV_TurnDate_presentCommoditySearch(screen, std::move(finish));
  }
};
class QV_TurnDateCommodityInfoQueryVC final : public TradeKit_CommodityInfoQueryOf<QV_TurnDate_CommodityInfoTraits> {};
