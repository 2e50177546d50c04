#pragma once

#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

// A screen that an entry of the time-bargain module opened, and the stand-in
// for the module's screens until they exist.
using Timebargain_EntryScreenInfo = TradeKit_EntryScreenInfo;
class Timebargain_EntryStandInVC : public TradeKit_ModuleStandInVC<Timebargain_EntryStandInVC, Timebargain_TradeInterface> {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
};
