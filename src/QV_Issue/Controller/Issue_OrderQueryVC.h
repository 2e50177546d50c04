#pragma once

// The order query: every order of the module's order cache, whatever its
// state, newest first, narrowed by the buy/sell filter of the navigation bar
// without asking the server. Kept current with the incremental order query
// on the order, trade and trade-day notifications and on reappearing, like
// the cancellation tab. Main thread.

#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Issue_OrderQueryVC : public Issue_BaseViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 96;

  explicit Issue_OrderQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_OrderQueryVC() override;

  void queryOrderData();
  const std::vector<Issue_OrderInfo>& stationArray() const { return stationArray_; }
  const std::vector<Issue_OrderInfo>& dataArray() const { return dataArray_; }
  Issue_SideFilter& sideFilter() { return filter_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  // The text of an order state ("--" for one not listed).
  static QString orderStateText(std::int64_t state);

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void filterdata();

  std::shared_ptr<Issue_MemoryData> state_;
  TradeKit_RefreshRule refreshRule_;
  Issue_SideFilter filter_;
  std::vector<Issue_OrderInfo> stationArray_;
  std::vector<Issue_OrderInfo> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
