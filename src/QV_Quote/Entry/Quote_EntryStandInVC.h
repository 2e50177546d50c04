#pragma once

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

// A screen that an entry of the quote module opened, and the stand-in for the
// module's screens until they exist.
using Quote_EntryScreenInfo = TradeKit_EntryScreenInfo;
class Quote_EntryStandInVC : public TradeKit_ModuleStandInVC<Quote_EntryStandInVC, QuoteTrade> {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
};
