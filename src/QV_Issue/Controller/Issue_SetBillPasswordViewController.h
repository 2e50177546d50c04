#pragma once

// Sets the password of one bill of lading: the new password twice, checked
// against the bill password rule, then "change_bill_password" once per
// confirmation. Success tells the bill screens (bill notification), empties
// both fields and returns to the bill query; a lost reply says the outcome
// is unknown and tells the bill screens to reload. The password is never
// logged. Main thread.

#include <memory>
#include <string>

#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class Issue_SetBillPasswordViewController : public Issue_BaseViewController, public Issue_BillHandOver {
 public:
  Issue_SetBillPasswordViewController();
  ~Issue_SetBillPasswordViewController() override;

  void setBillID(const std::string& billID) { billID_ = billID; }
  const std::string& billID() const { return billID_; }
  void setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) override {
    setBillID(bill.billLoadingID.value_or(""));
  }

  // The submit and reset buttons.
  void subRegisterBillClick();
  void resetAllTextField();
  bool validateForm();

  platform::ui::TextField* passwordField() const { return txPassword_; }
  platform::ui::TextField* passwordSureField() const { return txPasswordSure_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  void passwordSet();

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  std::string billID_;
  platform::ui::Label* labelBillID_ = nullptr;
  platform::ui::TextField* txPassword_ = nullptr;
  platform::ui::TextField* txPasswordSure_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
