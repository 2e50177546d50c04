#pragma once

// The time-bargain module's binding of the kit's order-book query screens
// (TradeKit_OrderBookQueries.h): its module, state, option lists and names.
// Main thread.

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookQueries.h"

struct Timebargain_QueryTraits
    : TradeKit_OrderBookQueryTraits<Timebargain_QueryTraits, Timebargain_Module, Timebargain_MemoryData,
                                    QV_TimebargainSelectItemsUtil, "QV_Timebargain", "timebargain", "Timebargain_"> {
  static TradeKit_ScreenModule screenModule() { return Timebargain_screenModule(); }
  static constexpr const char* kConditionRefreshNotification = Timebargain_Module::kConditionOrderNotification;
};

// Registers the query menu in "Timebargain_mainVC" and each query screen in
// the storyboard of its own name. Main thread; more calls change nothing.
void Timebargain_registerQueryScreens();
