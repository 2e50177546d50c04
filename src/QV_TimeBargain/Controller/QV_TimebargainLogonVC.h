#pragma once

// The time-bargain module's developer logon (TradeKit_DeveloperLogonVC): it
// exists only with the user default "TimebargainDeveloperScreens" on (off by
// default), in the storyboard "Timebargain_mainVC". The servlet
// ("TimebargainDeveloperServlet"), the market ("TimebargainDeveloperMarket",
// "2" when unset) and the logon key ("TimebargainDeveloperLogonKey") are
// user defaults too.

#include "QV_TradeKit/Screens/TradeKit_DeveloperLogonVC.h"

class QV_TimebargainLogonVC : public TradeKit_DeveloperLogonVC {
 public:
  static constexpr const char* kEnabledKey = "TimebargainDeveloperScreens";
  static constexpr const char* kServletKey = "TimebargainDeveloperServlet";
  static constexpr const char* kMarketKey = "TimebargainDeveloperMarket";
  static constexpr const char* kLogonKeyKey = "TimebargainDeveloperLogonKey";
  static constexpr const char* kIdentifier = "QV_TimebargainLogonVC";

  QV_TimebargainLogonVC();
  static bool enabled();
  // Registers the screen when enabled(); whether it is registered.
  static bool registerScreen();
};
