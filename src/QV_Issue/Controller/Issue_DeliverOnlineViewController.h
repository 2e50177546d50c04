#pragma once

// Online delivery of one bill of lading: the bill's details, the consignee's
// name, sex, identity card, phone, post code, receiving unit and address,
// checked in a fixed order before anything is sent, then
// "submit_online_distribution" once per confirmation. Success tells the bill
// screens (bill notification), empties the fields and offers to return to
// the bill query; a refusal keeps the fields; a lost reply says the outcome
// is unknown and tells the bill screens to reload. The consignee's details
// are never logged. Main thread.

#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

// The seven fields as typed (UTF-8).
struct Issue_DeliveryFormFields {
  std::string deliveryName;
  std::string sex;
  std::string idCard;
  std::string phone;
  std::string postcode;
  std::string shUnit;  // not checked
  std::string address;
};

// The text key of the first check the fields fail, in the form's order:
// name given and under 8 UTF-16 units, a mobile or fixed-line phone, an
// address, a six-digit post code not starting with 0, an identity card of
// 15 or 18 characters when given, sex empty, "男" or "女". Nothing when all pass.
std::optional<std::string> Issue_deliveryFormRefusal(const Issue_DeliveryFormFields& fields);

class Issue_DeliverOnlineViewController : public Issue_BaseViewController,
                                          public Issue_BillHandOver,
                                          public platform::ui::TextFieldDelegate {
 public:
  // The text fields in the form's order, by object name.
  static constexpr std::array<const char*, 7> kFieldNames = {"tx_deliveryName", "tx_sex",      "tx_idCard",
                                                             "tx_phone",        "tx_postcode", "tx_shUnit",
                                                             "tx_address"};

  Issue_DeliverOnlineViewController();
  ~Issue_DeliverOnlineViewController() override;

  void setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) override { bill_ = bill; }
  const Issue_BillLoadingQueryInfo& billLoadingDetailInfo() const { return bill_; }

  // The submit and reset buttons.
  void subDeliveryOnlineClick();
  void resetAllTextField();
  bool validateForm();
  void hiddenKeyBoardAction();

  platform::ui::TextField* field(const char* name) const;
  Issue_DeliveryFormFields fields() const;
  platform::ui::ScrollView* scrollView() const { return scrollView_; }

  void textFieldDidBeginEditing(platform::ui::TextField& field) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void send();
  void deliveryOrdered();

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  Issue_BillLoadingQueryInfo bill_;
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<QWidget> subView_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
