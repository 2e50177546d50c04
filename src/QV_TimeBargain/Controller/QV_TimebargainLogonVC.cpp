/*
 * Configures the kit's developer logon for this module and registers it only when a user default
 * allows. The settings carry the user default keys, the trade mode and two callbacks that pass the
 * trader and URL on to the module's trade or delivery entry.
 */
#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Storyboard.h"

namespace {

TradeKit_DeveloperLogonSettings timebargainLogonSettings() {
  TradeKit_DeveloperLogonSettings settings;
  settings.servletKey = QV_TimebargainLogonVC::kServletKey;
  settings.marketKey = QV_TimebargainLogonVC::kMarketKey;
  settings.defaultMarket = "2";
  settings.logonKeyKey = QV_TimebargainLogonVC::kLogonKeyKey;
  settings.tradeModeID = Timebargain_Module::kTradeModeID;
  settings.openTrade = [](const TraderVO& trader, const std::string& url) {
    return Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(trader, url, 0, nullptr);
  };
  settings.openDelivery = [](const TraderVO& trader, const std::string& url) {
    return Timebargain_TradeInterface::entry()->gotoMainDelayTradeViewByTraderVO(
        trader, url, Timebargain_TradeInterface::kFirstDelayKey);
  };
  return settings;
}

}  // namespace

// A free function makes the settings because the base class needs them before this object's own
// part exists.
QV_TimebargainLogonVC::QV_TimebargainLogonVC()
    : TradeKit_DeveloperLogonVC(Timebargain_screenModule(), timebargainLogonSettings()) {}

bool QV_TimebargainLogonVC::enabled() {
  // An unset default reads as off.
  return platform::UserDefaults::standard()->getBool(kEnabledKey).value_or(false);
}

bool QV_TimebargainLogonVC::registerScreen() {
  // With the setting off the method returns before the storyboard registry is touched.
  if (!enabled()) return false;
  platform::ui::Storyboard::registerScreen(Timebargain_TradeInterface::kStoryboard, kIdentifier,
                                           [] { return std::make_shared<QV_TimebargainLogonVC>(); });
  return true;
}
