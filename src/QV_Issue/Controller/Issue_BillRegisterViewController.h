#pragma once

// The bill register, first tab of the bill hub: the user picks a commodity
// the firm holds, then a warehouse holding it, types the number of delivery
// records, reads the quantity, chooses a delivery date and registers the bill
// after a confirmation. The quantity sent is the one checked: records x the
// commodity's lot, in 64 bits, at most the smaller of the warehouse's HOLD
// and E_QTY. The confirmation sends the registration it shows, taken when it
// was asked, once, whatever the form holds by then; a lost reply says the
// outcome is unknown and tells the bill screens to reload. Main thread.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_BillList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

// A registration as the form held it when it passed the checks.
struct Issue_BillRegistration {
  std::optional<std::string> commodityID;
  std::optional<std::string> wareHouseID;
  std::string records;
  std::int64_t quantity = 0;
  std::string date;
};

class Issue_BillRegisterViewController : public Issue_BaseViewController {
 public:
  Issue_BillRegisterViewController();
  ~Issue_BillRegisterViewController() override;

  void getFirmHoldingAllCommodity();
  // A row of the commodity or warehouse list chosen (the pickers' choice).
  void chooseCommodity(int row);
  void chooseWarehouse(int row);
  // The records field was left: the quantity follows.
  void deliveryRateChanged();
  // The text key of the first check that fails, or nothing.
  std::optional<std::string> formRefusal() const;
  // The form as it stands, when it passes the checks.
  std::optional<Issue_BillRegistration> checkedRegistration() const;
  bool validateForm();
  // The submit button: checks, then the confirmation of the registration
  // taken now; its register button sends that registration once.
  void subRegisterBillClick();
  // Registers the form as it stands now, when it passes the checks.
  void confirmRegister();
  // Sends `registration` (one at a time: a second while one is under way is dropped).
  void registerBill(const Issue_BillRegistration& registration);
  void resetAllTextField();

  const std::vector<Issue_FirmHoldingCommodityQueryInfo>& commodities() const { return commodities_; }
  const std::vector<Issue_FirmHoldingWarehouseQueryInfo>& warehouses() const { return warehouses_; }
  platform::ui::TextField* field(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  void showCommodities(const Issue_OrderResult& result);
  void showWarehouses(const std::string& commodityID, const Issue_OrderResult& result);
  void showHints();
  QString currentDate() const;

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  std::vector<Issue_FirmHoldingCommodityQueryInfo> commodities_;
  std::vector<Issue_FirmHoldingWarehouseQueryInfo> warehouses_;
  std::optional<Issue_FirmHoldingCommodityQueryInfo> commodity_;
  std::optional<Issue_FirmHoldingWarehouseQueryInfo> warehouse_;
  QPointer<platform::ui::Picker> commodityPicker_;
  QPointer<platform::ui::Picker> warehousePicker_;
  QPointer<platform::ui::DatePicker> datePicker_;
  QPointer<QWidget> root_;
  platform::ui::Label* unitLabel_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
