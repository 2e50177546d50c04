#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"

#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookScreens.h"

TradeKit_ScreenModule Timebargain_screenModule() {
  return TradeKit_orderBookScreenModule<Timebargain_MemoryData>(
      Timebargain_Module::kBundleName, "timebargain_mode_no_data", QV_TimebargainTools::tool());
}
