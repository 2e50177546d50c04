#pragma once

// Bill transfer, second tab of the bill hub: takes over a bill of lading
// another firm holds. The user types the bill number and its password
// (checked by the bill password rule), asks for the bill's details, checks
// them in the detail panel and confirms the transfer. The transfer sends the
// bill the panel shows with the password its details were asked with, once
// per confirmation, and is offered only while the panel shows a bill. The
// kept password is wiped after the transfer (whatever its outcome) and by
// the reset; it is never logged. A lost reply says the outcome is unknown
// and tells the bill screens to reload. Main thread.

#include <memory>
#include <string>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Records/Issue_BillRecords.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

// The quantity label of a bill's details: the integer value of D_QU (0 when
// it is not a number), "/", then "D_RATE(UNIT)": "0100", "2", "t" give "100/2(t)".
std::string Issue_transferQuantityText(const Issue_ChangeBillLoadingDetailResultVO& detail);

class Issue_ChangBillOwnerViewController : public Issue_BaseViewController {
 public:
  Issue_ChangBillOwnerViewController();
  ~Issue_ChangBillOwnerViewController() override;

  // The query, reset and transfer buttons.
  void selectBillDetailClick();
  void resetAllTextField();
  void changeBillOwner();
  // The checks before the details are asked for; false after showing the first failure.
  bool validateForm();

  platform::ui::TextField* billIDField() const { return txBillID_; }
  platform::ui::TextField* passwordField() const { return txPassword_; }
  platform::ui::View* detailPanel() const { return subView_; }
  platform::ui::Label* detailLabel(const char* name) const;
  // Whether a password is kept for a transfer.
  bool keepsPassword() const { return !password_.empty(); }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void showDetail(const Issue_OrderResult& result, std::string password);
  void sendTransfer();
  void forgetPassword();

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  std::string shownBillID_;  // the bill the panel shows; empty while it is hidden
  std::string password_;     // the password its details were asked with
  platform::ui::TextField* txBillID_ = nullptr;
  platform::ui::TextField* txPassword_ = nullptr;
  platform::ui::View* subView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
