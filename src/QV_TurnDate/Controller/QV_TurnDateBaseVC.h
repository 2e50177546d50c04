#pragma once

// Base of every turn-date screen: the kit's base screen with the module's
// bundle, its live session in the two-line title and its commodity names.

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

// What the turn-date module gives the kit's screens.
TradeKit_ScreenModule QV_TurnDate_screenModule();

class QV_TurnDateBaseVC : public TradeKit_BaseViewController {
 public:
  QV_TurnDateBaseVC() : TradeKit_BaseViewController(QV_TurnDate_screenModule()) {}
};
