#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

TradeKit_OrderBookOptionLists& QV_TimebargainSelectItemsUtil::lists() {
  static TradeKit_OrderBookOptionLists made(Timebargain_Module::kBundleName);
  return made;
}
