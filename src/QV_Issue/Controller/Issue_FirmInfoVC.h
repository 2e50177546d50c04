#pragma once

// The firm funds query: the trader's funds, frozen amounts, fees and
// holdings value from one "firm_info" reply, in three bordered panels under
// a summary. Notifications of orders, trades and the firm only mark it for a
// reload on its next appearance. Main thread.

#include <QPointer>
#include <memory>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Controls.h"

class Issue_MemoryData;

class Issue_FirmInfoVC : public Issue_BaseViewController {
 public:
  static constexpr const char* kFirmStatusNotification = "Issue_broadcast_frim_status";

  explicit Issue_FirmInfoVC(std::shared_ptr<platform::Clock> clock = nullptr);
  ~Issue_FirmInfoVC() override;

  void queryFirmInfo();
  void reloadFirmInfoWith(const Issue_FirmInfoResponseResultVO& result);
  // A value label by its name ("realFund", "otherChangeMoney"...), or null.
  platform::ui::Label* label(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  std::shared_ptr<Issue_MemoryData> state_;
  TradeKit_RefreshRule refreshRule_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
};
