#pragma once

// What was ordered for the online delivery of one bill and how far it has
// come ("delivery_online_detail"), asked once when the screen loads. A
// detail the reply leaves out shows "--"; the status shows the text of its
// online-delivery status option. The consignee's details are never logged.
// Main thread.

#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

// The texts the screen shows for a reply, in the order of
// Issue_DeliverDetailViewController::kOutletNames.
std::array<std::string, 10> Issue_deliveryDetailTexts(const Issue_DeliveryOnlineDetailResultVO& detail);

class Issue_DeliverDetailViewController : public Issue_BaseViewController, public Issue_BillHandOver {
 public:
  // Eight labels, then the two read-only text views (address and consignee).
  static constexpr std::array<const char*, 10> kOutletNames = {
      "receiverNameLabel", "receiverSexLabel",  "cellphoneNumberLabel", "deliverFeeLabel", "deliverStatusLabel",
      "zipCodeLabel",      "idCardNumberLabel", "orderDateLabel",       "deliverAddress",  "transCompany"};

  Issue_DeliverDetailViewController();
  ~Issue_DeliverDetailViewController() override;

  void setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) override { bill_ = bill; }
  const Issue_BillLoadingQueryInfo& billLoadingDetailInfo() const { return bill_; }

  void queryDeliverBillData();
  // The text an outlet shows.
  QString outletText(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void showDetail(const Issue_OrderResult& result);

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_BillLoadingQueryInfo bill_;
  QPointer<QWidget> root_;
  QPointer<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
