#pragma once

// The trade hub's holdings tab: every commodity the trader holds, under one
// summary row of totals (market value, floating profit and loss, and its
// ratio to the margin). A holding opens its quotation or hands itself to the
// sell tab. Loads through the module's holdings loader on start, on a pull,
// on the order and trade notifications and on reappearing. Main thread.

#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/ui/TableView.h"

// The three totals of a holdings list, as shown.
struct Issue_HoldingTotals {
  QString value;       // market value; empty with no rows (the label keeps its text)
  QString profit;      // floating profit and loss, "--" with no rows
  QString ratio;       // profit x 100 / margin "%.2f%%", "0.00%" for a margin of 0; empty with no rows
  QColor colour;       // of profit and ratio, by the profit's sign
  static Issue_HoldingTotals of(const std::vector<Issue_HoldingInfo>& rows);
};

class Issue_HoldingQueryVC : public Issue_BaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr double kSummaryHeight = 72;
  static constexpr double kHoldingHeight = 138;

  explicit Issue_HoldingQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_HoldingQueryVC() override;

  void queryHoldingCommodityData();
  // The trade day changes: the module's session loads again for it, then
  // "Issue_broadcast_change_tradeday" is posted.
  void qiehuanjiaoyiri();
  // The quotation and sell buttons of the holding at `row`.
  void goQuotation(int row);
  void btnClickHandle(int row);
  // The profit ratio of one holding: profit / margin "%.2f%%", "0.00%" for a margin of 0.
  static QString bailProportion(const Issue_HoldingInfo& row) { return Issue_bailProportion(row); }

  const std::vector<Issue_HoldingInfo>& dataArray() const { return dataArray_; }
  const Issue_HoldingTotals& totals() const { return totals_; }
  platform::ui::TableView* tableView() const { return tableView_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override {
    return dataArray_.empty() ? 0 : static_cast<int>(dataArray_.size()) + 1;
  }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return path.section == 0 ? kSummaryHeight : kHoldingHeight;
  }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  platform::ui::TableViewCell* summaryCell(platform::ui::TableView& table);

  std::shared_ptr<Issue_MemoryData> state_;
  TradeKit_RefreshRule refreshRule_;
  std::vector<Issue_HoldingInfo> dataArray_;
  Issue_HoldingTotals totals_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
