#pragma once

// Base of every screen of the issue module: the kit's base screen with the
// module's bundle, its live session in the title and its commodity names.

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

// What the issue module gives the kit's screens.
TradeKit_ScreenModule Issue_screenModule();

class Issue_BaseViewController : public TradeKit_BaseViewController {
 public:
  Issue_BaseViewController() : TradeKit_BaseViewController(Issue_screenModule()) {}
};
