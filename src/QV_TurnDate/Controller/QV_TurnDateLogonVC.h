#pragma once

// The turn-date module's developer logon (TradeKit_DeveloperLogonVC): it
// exists only with the user default "TurnDateDeveloperScreens" on (off by
// default), in the storyboard "QV_TurnDatemainVC". The servlet
// ("TurnDateDeveloperServlet"), the market ("TurnDateDeveloperMarket", "2"
// when unset) and the logon key ("TurnDateDeveloperLogonKey") are user
// defaults too. Besides the two containers it opens the quick order window
// on the commodity "CPE-135A", buying, in the market named "调期模拟".

#include "QV_TradeKit/Screens/TradeKit_DeveloperLogonVC.h"

class QV_TurnDateLogonVC : public TradeKit_DeveloperLogonVC {
 public:
  static constexpr const char* kEnabledKey = "TurnDateDeveloperScreens";
  static constexpr const char* kServletKey = "TurnDateDeveloperServlet";
  static constexpr const char* kMarketKey = "TurnDateDeveloperMarket";
  static constexpr const char* kLogonKeyKey = "TurnDateDeveloperLogonKey";
  static constexpr const char* kIdentifier = "QV_TurnDateLogonVC";
  static constexpr const char* kQuickOrderCommodity = "CPE-135A";
  static constexpr const char* kQuickOrderMarketName = "调期模拟";

  QV_TurnDateLogonVC();
  // Registers the screen when the developer setting is on; whether it is registered.
  static bool registerScreen();
};
