#pragma once

// The bill query, third tab of the bill hub: the trader's bills of lading,
// latest registration first, one per section. One bill at a time unfolds to
// its full details and the row of controls the server allows for it; the
// controls cancel the bill, take it out of the warehouse, confirm or cancel
// its online delivery (each after a confirmation), show its label numbers,
// or open the password, delivery, label-number and delivery-detail screens.
// Reloads on a pull, after its own actions, and when shown again after 21
// seconds or after a bill notification. Main thread.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

// A screen the bill query opens for one bill.
class Issue_BillHandOver {
 public:
  virtual ~Issue_BillHandOver() = default;
  virtual void setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) = 0;
};

class Issue_BillQueryViewController : public Issue_BaseViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kControlAreaName = "billControl_view";

  explicit Issue_BillQueryViewController(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_BillQueryViewController() override;

  void queryBillData();
  // The unfold button of a folded bill, and the fold button of the unfolded one.
  void replaceCellClass(int section);
  void replaceShortCell(int section);
  // A control button of the unfolded bill.
  void btnClickHandle(int code);

  const std::vector<Issue_BillLoadingQueryInfo>& dataArray() const { return dataArray_; }
  int selectIndexSection() const { return rows_.selectIndexSection(); }
  platform::ui::TableView* tableView() const { return tableView_; }
  const Issue_BillControlLoads& controlLoads() const { return controlLoads_; }
  bool refreshFlag() const { return refreshRule_.refreshFlag(); }

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return static_cast<int>(dataArray_.size()); }
  int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void showList(const Issue_OrderResult& result);
  void finishReply();
  void placeControls(QPointer<QWidget> area, const Issue_BillControlLoads::Result& result);
  void confirmAction(int code, const Issue_BillLoadingQueryInfo& bill);
  void sendAction(int code, const std::string& billID);
  void showLabels(const std::string& billID);
  void openBillScreen(int code, const Issue_BillLoadingQueryInfo& bill);
  const Issue_BillLoadingQueryInfo* expandedBill() const;

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  Issue_BillControlLoads controlLoads_;
  TradeKit_RefreshRule refreshRule_;
  TradeKit_ExpandableRows rows_;
  std::vector<Issue_BillLoadingQueryInfo> dataArray_;
  platform::ui::TableView* tableView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> billTokens_;
};
