#pragma once

// The loading-cost query, fourth tab of the bill hub: the fees of the
// trader's bills registered in a date range (start not after end), one bill
// per section in reply order, one unfolded at a time. The first load, when
// the hub opens, asks for the current day. Reloads on a pull, the search
// button, and when shown again after 21 seconds or after a bill
// notification. Main thread.

#include <vector>

#include "QV_Issue/Controller/Issue/Issue_SubscribeListVC.h"
#include "QV_Issue/Records/Issue_BillRecords.h"
#include "platform/foundation/NotificationCenter.h"

// A fee row as its cell shows it: the bill number as title; the fee status
// and the four amounts (two decimals, grouped) in the short form; the
// delivery and registration dates and the firm it was taken over from ("ID(name)",
// "--" without both) in the long form.
Issue_ListRow Issue_billLoadingCostRow(const Issue_BillLoadingCostQueryInfo& row);

class Issue_BIllLoadingCostViewController : public Issue_SubscribeListVC {
 public:
  explicit Issue_BIllLoadingCostViewController(std::shared_ptr<platform::Clock> clock = nullptr);

  const std::vector<Issue_BillLoadingCostQueryInfo>& dataArray() const { return dataArray_; }
  bool refreshFlag() const { return refreshRule_.refreshFlag(); }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void sendQuery(const std::string& start, const std::string& end) override;

 private:
  std::vector<Issue_BillLoadingCostQueryInfo> dataArray_;
  TradeKit_RefreshRule refreshRule_;
  std::vector<platform::ObserverToken> billTokens_;
};
