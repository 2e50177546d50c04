#pragma once

// The subscription hub's lists: the issues open for subscription (a row's
// apply button opens the subscription order), the placements offered (a long
// row's placement button opens the confirmation), the query menu, and the
// date-range queries of subscription orders, allotments and the placement
// history. Main thread.

#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue/Issue_SubscribeListVC.h"
#include "platform/foundation/NotificationCenter.h"

// Posted by the subscription order when the issue turned out to be closed.
inline constexpr const char* kIssue_ChangeIssueOrderNotification = "Issue_broadcast_change_issueorder";
// Posted by the subscription order when it was accepted (or its outcome is unknown).
inline constexpr const char* kIssue_FirmStatusNotification = "Issue_broadcast_frim_status";
// Posted by the placement confirmation when a placement was accepted (or its
// outcome is unknown): the placement list asks again.
inline constexpr const char* kIssue_ReissueSuccessNotification = "ReissueSuccess";

// The placement confirmation, in the storyboard "Issue_BillRegister".
inline constexpr const char* kIssue_ReissueSureIdentifier = "Issue_ReissueCommoditySureVC";

class Issue_IssueCommodityVC : public Issue_SubscribeListVC {
 public:
  explicit Issue_IssueCommodityVC(std::shared_ptr<platform::Clock> clock = nullptr);
  const std::vector<Issue_IssueCommodityInfo>& dataArray() const { return dataArray_; }
  // The apply button of `section`: pushes the subscription order of its issue.
  void btnClickHandle(int section);
  bool refreshFlag() const { return refreshRule_.refreshFlag(); }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void sendQuery(const std::string& start, const std::string& end) override;
  void actionTapped(int section) override { btnClickHandle(section); }

 private:
  std::vector<Issue_IssueCommodityInfo> dataArray_;
  TradeKit_RefreshRule refreshRule_;
  platform::ObserverToken changed_;
};

class Issue_ReissueCommodityVC : public Issue_SubscribeListVC {
 public:
  Issue_ReissueCommodityVC();
  const std::vector<Issue_ReissueCommodityInfo>& dataArray() const { return dataArray_; }
  // The placement button of `section`: refuses a placement of type 1 or
  // with nothing offered, else pushes its confirmation.
  void placementBtnClick(int section);

 protected:
  void viewDidLoad() override;
  void sendQuery(const std::string& start, const std::string& end) override;
  void actionTapped(int section) override { placementBtnClick(section); }

 private:
  std::vector<Issue_ReissueCommodityInfo> dataArray_;
  platform::ObserverToken placed_;
};

class Issue_IssueOrderQueryVC : public Issue_SubscribeListVC {
 public:
  Issue_IssueOrderQueryVC();

 protected:
  void sendQuery(const std::string& start, const std::string& end) override;
  QString rangeErrorText() const override;
};

class Issue_IssueTradeQueryVC : public Issue_SubscribeListVC {
 public:
  Issue_IssueTradeQueryVC();

 protected:
  void sendQuery(const std::string& start, const std::string& end) override;
  QString rangeErrorText() const override;
};

class Issue_HReissueCommodityVC : public Issue_SubscribeListVC {
 public:
  Issue_HReissueCommodityVC();

 protected:
  void sendQuery(const std::string& start, const std::string& end) override;
};

// The query tab: subscription orders and allotments, then the placement
// history; a row pushes its screen from the storyboard named after it.
class Issue_QueryEnquiryViewController : public Issue_BaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  platform::ui::TableView* tableView() const { return tableView_; }
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int numberOfRowsInSection(platform::ui::TableView&, int section) override { return section == 0 ? 2 : 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 18; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  platform::ui::TableView* tableView_ = nullptr;
};

// Registers the subscription screens (hub tabs, query screens, subscription
// order and placement confirmation) under their storyboards.
void Issue_registerSubscribeScreens();
