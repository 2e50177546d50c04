#pragma once

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Entry/Issue_ScreenPresets.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"

// Stands in for an issue screen that is not built yet: it names the screen
// and shows the trader and commodity it was handed.
using Issue_EntryScreenInfo = TradeKit_EntryScreenInfo;
class Issue_EntryStandInVC : public TradeKit_ModuleStandInVC<Issue_EntryStandInVC, IssueTrade>,
                             public Issue_ScreenPresets {
 public:
  using TradeKit_ModuleStandInVC::TradeKit_ModuleStandInVC;
  void setOneOrderVO(const OneOrderVO& order) override { setOrder(order); }
  void setCommodityURL(const std::string& communicateURL) override { setCommunicateURL(communicateURL); }
  void setCommodityID(const std::string& commodityID) override { setHandedCommodity(commodityID); }
};
