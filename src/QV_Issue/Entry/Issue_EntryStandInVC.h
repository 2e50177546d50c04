#pragma once

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

// A screen that an entry of the issue module opened, and the stand-in for the
// module's screens until they exist.
using Issue_EntryScreenInfo = TradeKit_EntryScreenInfo;
class Issue_EntryStandInVC : public TradeKit_ModuleStandInVC<Issue_EntryStandInVC, IssueTrade> {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
};
