#pragma once

// The bank main screen: the kit's segmented container with the market and
// trader title over four tabs, "入金" (QV_BankInMoneyVC), "出金"
// (QV_BankOutMoneyVC), "余额查询" (QV_BankFirmBalanceVC) and "流水查询"
// (QV_BankFundsFlowVC), all made and loaded with it from the storyboard
// "QV_Bank"; the entry's function key chooses the first tab shown. Switching
// tabs keeps what each tab holds. Main thread.

#include <cstdint>

#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"

class QV_BankMainTraderVC : public TradeKit_MainViewController {
 public:
  QV_BankMainTraderVC();
  std::int64_t segmentForFunctionKey(std::uint64_t functionKey) const override;

 protected:
  void viewDidLoad() override;
};
