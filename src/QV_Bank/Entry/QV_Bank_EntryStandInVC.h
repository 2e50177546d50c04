#pragma once

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

// A screen that an entry of the bank module opened, and the stand-in for the
// module's screens until they exist.
using QV_Bank_EntryScreenInfo = TradeKit_EntryScreenInfo;
class QV_Bank_EntryStandInVC : public TradeKit_ModuleStandInVC<QV_Bank_EntryStandInVC, QV_BankFundInterface> {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
};
