#pragma once

#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

// A screen that an entry of the turn-date module opened, and the stand-in for
// the module's screens until they exist.
using QV_TurnDate_EntryScreenInfo = TradeKit_EntryScreenInfo;
class QV_TurnDate_EntryStandInVC : public TradeKit_ModuleStandInVC<QV_TurnDate_EntryStandInVC, QV_TurnDate_TradeInterface> {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
};
