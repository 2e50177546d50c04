#pragma once

// The trade query: the module's trade cache, highest trade number first,
// narrowed by the buy/sell filter. A pull-down asks for the trades newer
// than the newest cached one, a pull-up for a page older than the oldest;
// every page is merged into the cache. One row at a time unfolds to show its
// trade number and time. Reloads on the trade and trade-day notifications
// (not on order changes) and on reappearing. Main thread.

#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/ui/TableView.h"

class Issue_TradeQueryVC : public Issue_BaseViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  static constexpr double kShortRowHeight = 100;
  static constexpr double kLongRowHeight = 140;

  explicit Issue_TradeQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_TradeQueryVC() override;

  void queryTradeData();  // newer trades
  void moreTradeData();   // an older page
  // A row's unfold (expand) or fold (collapse) button.
  void replaceCellClass(int section);
  void replaceShortCell(int section);

  const std::vector<Issue_TradeInfo>& stationArray() const { return stationArray_; }
  const std::vector<Issue_TradeInfo>& dataArray() const { return dataArray_; }
  const TradeKit_ExpandableRows& rows() const { return rows_; }
  Issue_SideFilter& sideFilter() { return filter_; }
  platform::ui::TableView* tableView() const { return tableView_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return rows_.isLong(path.section) ? kLongRowHeight : kShortRowHeight;
  }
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
  void send(bool older);
  void filterdata();
  void toggle(int section);

  std::shared_ptr<Issue_MemoryData> state_;
  TradeKit_RefreshRule refreshRule_;
  TradeKit_ExpandableRows rows_;
  Issue_SideFilter filter_;
  std::vector<Issue_TradeInfo> stationArray_;
  std::vector<Issue_TradeInfo> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
