#pragma once

// The binding list: the user's history accounts, each with a button that binds
// it (through the binding-or-logon screen in binding mode); the complete
// button (shown from two bound accounts) and the cancel button end the flow.

#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/ui/TableView.h"

class TradeManager_BindingListVC : public TradeManagerBaseVC,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "TradeManager_BindingStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_BindingListVC";
  static constexpr const char* kCellIdentifier = "TraderCell_TraderManager";

  TradeManager_BindingListVC();
  ~TradeManager_BindingListVC() override;

  // Given by the screen that pushes this one.
  std::optional<std::string> bindingPassword;

  // The table's height: screen height - 92 below two bound accounts, - 176 from two.
  double tableViewHeight() const;
  const std::vector<TradeManager_HistoryTraderInfoVO>& historyDataArray() const { return historyDataArray_; }
  bool isBound(const TradeManager_BaseTraderInfoVO& trader) const;
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Button* completeBindingBtn() const { return completeBindingBtn_; }

  // Actions.
  void bindingBtnClick(int row);
  void completeBinding();
  void cancelBtnClick();

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 60; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 1; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;

 private:
  void reloadRows();
  void layoutTable();
  bool startedAtHomePage() const;
  void finishBinding();

  std::vector<TradeManager_HistoryTraderInfoVO> historyDataArray_;
  std::map<std::string, TradeManager_BindingTraderInfoVO> bindingDic_;
  std::map<std::string, MarketVO> allMarketDic_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Button> completeBindingBtn_;
};
