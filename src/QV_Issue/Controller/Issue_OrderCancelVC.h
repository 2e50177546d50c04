#pragma once

// The cancellation tab of the trade hub: the trader's open and partly filled
// orders from the module's order cache, newest first, kept current with the
// incremental order query; a row's button asks to withdraw that order, named
// in the confirmation, and the order taken is the one tapped even when the
// list changes before the user confirms. Main thread.

#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderList.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Issue_OrderCancelVC : public Issue_BaseViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 76;

  explicit Issue_OrderCancelVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_OrderCancelVC() override;

  void queryOrderData();
  // The cancel button of the row at `section`.
  void btnClickHandle(int section);
  // The user confirmed the withdrawal asked for.
  void btnClickCancleOrder();
  // The quotation button of the row at `section`.
  void goQuotation(int section);

  const std::vector<Issue_OrderInfo>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  const Issue_OrderCancelChoice& choice() const { return choice_; }

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  // The first scroll attaches the pull-down that queries again.
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void rebuild();

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderCancelChoice choice_;
  TradeKit_RefreshRule refreshRule_;
  std::vector<Issue_OrderInfo> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
