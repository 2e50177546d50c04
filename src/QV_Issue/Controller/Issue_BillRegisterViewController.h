#pragma once

// The bill register, first tab of the bill hub: the user picks a commodity
// the firm holds, then a warehouse holding it, types the number of delivery
// records, reads the quantity, chooses a delivery date and registers the bill
// after a confirmation. The quantity sent is the one checked: records x the
// commodity's lot, in 64 bits, at most the smaller of the warehouse's HOLD
// and E_QTY. One registration per confirmation; a lost reply says the
// outcome is unknown and tells the bill screens to reload. Main thread.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_BillList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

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
  bool validateForm();
  // The submit button: checks, then the confirmation.
  void subRegisterBillClick();
  // The confirmation's register button.
  void confirmRegister();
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
