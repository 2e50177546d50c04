#pragma once

// Base of every time-bargain screen: the kit's base screen with the
// module's bundle, its live session in the two-line title and its commodity
// names.

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

// What the time-bargain module gives the kit's screens.
TradeKit_ScreenModule Timebargain_screenModule();

class QV_TimebargainBaseVC : public TradeKit_BaseViewController {
 public:
  QV_TimebargainBaseVC() : TradeKit_BaseViewController(Timebargain_screenModule()) {}
};
