#pragma once

// The holding details query: per commodity held its quantity, average
// buying price and margin ("holding_details_query" for every commodity),
// sorted by commodity code, rows of quantity 0 left out. A commodity chosen
// on the search screen narrows the rows shown; a row opens its quotation.
// Reloads on a pull, on the trade notification and on reappearing. Main
// thread.

#include <memory>
#include <optional>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/ui/TableView.h"

class Issue_HoldingDetailsQueryVC : public Issue_BaseViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 84;

  explicit Issue_HoldingDetailsQueryVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_HoldingDetailsQueryVC() override;

  void queryHoldingDetailsCommodityData();
  void searchBtnClick();
  // The search screen's answer: a commodity narrows the rows and asks again;
  // nothing keeps the earlier choice.
  void didChooseCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity);
  void goQuotation(int row);
  // The rows a reply's rows give: held (quantity not 0), of the chosen
  // commodity when there is one, by commodity code.
  static std::vector<Issue_HoldingDetailsInfo> rowsShown(const std::vector<Issue_HoldingDetailsInfo>& rows,
                                                         const std::optional<std::string>& chosen);

  const std::vector<Issue_HoldingDetailsInfo>& dataArray() const { return dataArray_; }
  const std::optional<Issue_CommodityQueryInfo>& chosen() const { return issue_HoldingInfo_; }
  platform::ui::TableView* tableView() const { return tableView_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void finish();

  std::shared_ptr<Issue_MemoryData> state_;
  TradeKit_RefreshRule refreshRule_;
  std::optional<Issue_CommodityQueryInfo> issue_HoldingInfo_;
  std::vector<Issue_HoldingDetailsInfo> dataArray_;
  platform::ui::Label* commodityTF_ = nullptr;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
