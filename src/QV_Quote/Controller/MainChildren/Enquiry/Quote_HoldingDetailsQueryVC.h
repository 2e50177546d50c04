#pragma once

// The holding details query: the trader's open positions one by one
// ("holding_detail_query"), the highest holding number first, those of 1 lot
// or more, for every commodity or the one chosen in the picker under the
// commodity field or found by the search. One row at a time is long; in it
// the stop-loss and take-profit panel or the market-close panel opens (the
// choice kept per position while the screen lives), a stop is withdrawn
// ("withdraw_loss_profit") after a confirmation, or the quotation opens.
// Asked again on a pull, on "broadcast_trade" and "broadcast_order_status",
// after a choice and after a withdrawal. -202 is an empty list. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/CustomView/Quote_QueryCells.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

class Quote_HoldingDetailsQueryVC : public Quote_ListTab,
                                    public platform::ui::PickerDataSource,
                                    public platform::ui::PickerDelegate {
 public:
  using Panel = Quote_HoldingDetailsQueryLongCell::Panel;
  static constexpr std::int64_t kCollapsed = -1000;
  // The panels of `_selectDic`.
  static constexpr int kStopsPanel = 1;
  static constexpr int kClosePanel = 2;

  Quote_HoldingDetailsQueryVC();

  void queryHoldingDetailsCommodityData();
  // A list reply's rows: those held, highest holding number first.
  void setPositions(std::vector<Quote_HoldingDetailsInfo> rows);
  void changeLongCell(int section);
  void changeShortCell(int section);
  // The stop-loss and take-profit (1) or market-close (2) button of the long row.
  void togglePanel(int section, int panel);
  // Asks, then withdraws the stop-loss (or take-profit) of the position of
  // `section` as it is at the tap.
  void cheXiaoZhiSunClick(int section) { askWithdrawal(section, true); }
  void cheXiaoZhiYingClick(int section) { askWithdrawal(section, false); }
  void submitStop(const Quote_HoldingDetailsInfo& position, bool stopLoss);
  void hangQingClick(int section);
  void searchCommodity();
  // A search's outcome: the pick's commodity listed, or every commodity.
  void didChooseCommodity(const std::optional<Quote_CommodityQueryInfo>& commodity);
  // The picker's row taken (0 the placeholder: every commodity).
  void takePickerRow(int row);

  // Runs `shown` once, after the next list reply is shown (the screen
  // tour's long row and panels).
  void afterNextList(std::function<void(Quote_HoldingDetailsQueryVC&)> shown) { afterList_ = std::move(shown); }

  const std::vector<Quote_HoldingDetailsInfo>& dataArray() const { return dataArray_; }
  std::int64_t selectIndexSection() const { return select_index_section_; }
  const std::map<std::string, int>& selectDic() const { return selectDic_; }
  const std::optional<std::string>& currentCommodityID() const { return currentCommodityID_; }
  platform::ui::TextField* commodityTF() const { return commodityTF_; }
  platform::ui::Picker* commodityInfoPickerView() const { return commodityInfoPickerView_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(dataArray_.size()); }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

  int numberOfComponents(platform::ui::Picker&) override { return 1; }
  int numberOfRows(platform::ui::Picker&, int) override { return int(commodityArray_.size()); }
  QString titleForRow(platform::ui::Picker&, int row, int) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void reload() override { queryHoldingDetailsCommodityData(); }

 private:
  static constexpr int kBarHeight = 48;
  void askWithdrawal(int section, bool stopLoss);
  void showPickedName();
  const Quote_HoldingDetailsInfo* positionAt(int section) const;
  Panel panelOf(const Quote_HoldingDetailsInfo& position) const;

  std::vector<Quote_HoldingDetailsInfo> dataArray_;
  std::int64_t select_index_section_ = -1;
  std::map<std::string, int> selectDic_;  // holding ID: the panel chosen
  std::vector<Quote_CommodityQueryInfo> commodityArray_;  // the placeholder, then the market's
  std::optional<std::string> currentCommodityID_;
  platform::ui::View* bar_ = nullptr;
  platform::ui::TextField* commodityTF_ = nullptr;
  platform::ui::Picker* commodityInfoPickerView_ = nullptr;
  std::function<void(Quote_HoldingDetailsQueryVC&)> afterList_;
};
