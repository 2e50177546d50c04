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
#include "QV_TradeKit/Screens/TradeKit_QueryHoldingsOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_QueryTradeOf.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQuerySupport.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/ui/TextInput.h"

class UtilTradeOrderAlertViewController;

// "query_trade" pages into the module's trade cache; each row shows the
// trade's swap fee (the kit's trade query).
class QV_TurnDateTradeQueryVC : public TradeKit_QueryTradeOf<QV_TurnDate_QueryTraits> {
 public:
  using TradeKit_QueryTradeOf::TradeKit_QueryTradeOf;
};

// "my_order_query" since the order cache's update time, merged into it by
// order number; every cached order, greatest number first. Side filter.
class QV_TurnDateOrderQueryVC : public TradeKit_QueryOrderOf<QV_TurnDate_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = QV_TurnDate_QueryTraits::kOrderQueryName;

  explicit QV_TurnDateOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryOrderOf(std::move(clock)) {}
};

// "conditionorder_query" since the condition-order cache's update time,
// merged into it; every cached condition order. Side filter. No row of the
// menu opens it.
class QV_TurnDateConditionOrderQueryVC : public TradeKit_QueryConditionOf<QV_TurnDate_QueryTraits> {
 public:
  static constexpr const char* kIdentifier = QV_TurnDate_QueryTraits::kConditionQueryName;

  explicit QV_TurnDateConditionOrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_QueryConditionOf(std::move(clock)) {}
};

// "holding_query" for every commodity: a row per commodity and age (today's
// or earlier holdings) under an age filter, with the closing hand-over
// (today's: close, earlier: turn) (the kit's holdings by commodity).
class QV_TurnDateHoldingCollectQueryVC : public TradeKit_QueryHoldingsOf<QV_TurnDate_QueryTraits> {
 public:
  using TradeKit_QueryHoldingsOf::TradeKit_QueryHoldingsOf;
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

// "firm_info": the firm's funds figures, the swap fees and the turn safety
// ratio in caption / value rows, with a refresh button (the kit's firm funds query).
class QV_TurnDateFirmInfoQueryVC final
    : public TradeKit_FirmInfoQueryOf<TradeKit_OrderBookFirmInfoTraits<QV_TurnDate_QueryTraits, QV_TurnDateBaseVC>> {
 public:
  using TradeKit_FirmInfoQueryOf::TradeKit_FirmInfoQueryOf;
};

// "query_commodity" of one commodity: its 27 trading terms in caption /
// value rows (the kit's commodity information query; each query is sent off the main thread).
class QV_TurnDateCommodityInfoQueryVC final
    : public TradeKit_CommodityInfoQueryOf<TradeKit_OrderBookCommodityInfoTraits<QV_TurnDate_QueryTraits, QV_TurnDateBaseVC>> {
};
