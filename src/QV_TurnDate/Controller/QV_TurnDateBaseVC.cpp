/*
 * Builds the kit's screen module from the turn-date state type, bundle name, no-data key and
 * shared tools for the screens' constructors.
 */
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"

#include "QV_TradeKit/Screens/TradeKit_OrderBookScreens.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

TradeKit_ScreenModule QV_TurnDate_screenModule() {
  return TradeKit_orderBookScreenModule<QV_TurnDate_MemoryData>(QV_TurnDate_Module::kBundleName,
                                                                "QV_TurnDatemode_no_data", QV_TurnDateTools::tool());
}
