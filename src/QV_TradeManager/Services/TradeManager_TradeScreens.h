#pragma once

// The trade tab's screens that the jumps and the home page share: the order
// and subscription screens of the trading modules for the current trader,
// the account logon screen, and the registration of the screens of the
// trading home page, the account switcher, the account choosers and the
// my-funds screen in the storyboard registry.

#include <QColor>
#include <memory>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

#include "platform/ui/Bundle.h"

namespace platform::ui {
class ViewController;
class NavigationController;
}  // namespace platform::ui

// Registers "TradeManager_TradeMainPageVC" and "TradeManager_ChangeTraderVC"
// in "TradeManager_MainPageStoryboard", the two choosers in
// "TradeManager_TraderFilterStoryboard" and "MybalanceVC_TradeManager" in
// "TradeManager_MyFundVCStoryboard". Main thread; call once at start-up.
void TradeManager_registerTradeScreens();

struct TradeManager_TradeScreens {
  static constexpr const char* kBundleName = "QV_TradeManagerBundle.bundle";
  static constexpr const char* kLogonStoryboard = "TradeManager_LogonStoryboard";
  static constexpr const char* kBindingStoryboard = "TradeManager_BindingStoryboard";
  static constexpr const char* kMainPageStoryboard = "TradeManager_MainPageStoryboard";
  static constexpr const char* kTraderFilterStoryboard = "TradeManager_TraderFilterStoryboard";
  static constexpr const char* kMyFundStoryboard = "TradeManager_MyFundVCStoryboard";
  static constexpr const char* kMyFundIdentifier = "MybalanceVC_TradeManager";

  // The trade account manager's resource bundle.
  static platform::ui::Bundle bundle() { return platform::ui::Bundle::named(kBundleName); }

  // Profit red, loss green, zero grey.
  static QColor profitColor(double profit);

  // The order record for the current trader and a request: trader, session
  // and market of the trader, the name of the market `marketForName`, the
  // request's commodity and side.
  static OneOrderVO orderRecord(const TradeManager_CurrentTraderInfoVO& trader, const TradeVO& trade,
                                const SharedText& marketForName);
  // The order screen of the request's trade mode for the current trader
  // (mode rewrite, address, session check, module entry), or nullptr.
  static std::shared_ptr<platform::ui::ViewController> getTradeVC(TradeVO& trade, const SharedText& marketForName);
  // The issue module's subscription screen, or nullptr.
  static std::shared_ptr<platform::ui::ViewController> getSubscribeVC(TradeVO& trade, const SharedText& marketForName);

  // The account list when the user's history holds accounts, else the
  // market logon screen.
  static std::shared_ptr<platform::ui::ViewController> getLogonVC();
  // Puts the logon screen on the trade tab: after the home page when that is
  // the stack's first screen, else alone.
  static void placeLogonScreen(platform::ui::NavigationController& nav);
  // The binding-or-logon screen for an account, in logon or binding mode.
  static std::shared_ptr<platform::ui::ViewController> bindingOrLogonScreen(const TradeManager_BaseTraderInfoVO& trader,
                                                                            bool isLogon);
};
