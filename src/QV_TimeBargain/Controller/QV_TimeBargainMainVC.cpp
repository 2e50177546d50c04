#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"

#include <algorithm>

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainDelayVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainOrderVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookScreens.h"

// The order is the tab order and so the function key: entry 0 is the buy tab, entry 4 the query
// tab. Being static, the method can be called while the base class is still being constructed, and
// the function-local vector keeps the returned reference valid.
const std::vector<std::string>& QV_TimeBargainMainTradeVC::children() {
  static const std::vector<std::string> identifiers = {kBuyIdentifier, kSellIdentifier, "QV_TimebargainOrderCancelVC",
                                                        "QV_TimebargainConditionOrderVC", "QV_TimebargainMainListsVC"};
  return identifiers;
}

QV_TimeBargainMainTradeVC::QV_TimeBargainMainTradeVC()
    : TradeKit_OrderBookMainVC(Timebargain_screenModule(), Timebargain_TradeInterface::kStoryboard,
                               Timebargain_TradeInterface::kTradeTabs, children(), 0,
                               Timebargain_Module::kChangeChildNotification) {}

const std::vector<std::string>& QV_TimeBargainMainQueryVC::children() {
  static const std::vector<std::string> identifiers = {"QV_TimebargainDelayVC", "QV_TimebargainDelayCancelVC",
                                                        "QV_TimebargainDelayQueryVC"};
  return identifiers;
}

// These tabs start at kFirstDelayKey, so with keys 5 to 7 key 6 is entry 1, the withdrawal tab. No
// change notification is passed, unlike in the trade container.
QV_TimeBargainMainQueryVC::QV_TimeBargainMainQueryVC()
    : TradeKit_OrderBookMainVC(Timebargain_screenModule(), Timebargain_TradeInterface::kStoryboard,
                               Timebargain_TradeInterface::kDelayTabs, children(),
                               Timebargain_TradeInterface::kFirstDelayKey) {}

void Timebargain_registerScreens() {
  Timebargain_registerQueryScreens();  // before the stand-ins
  using platform::ui::Storyboard;
  const std::string board = Timebargain_TradeInterface::kStoryboard;
  // A snapshot of the storyboard and identifier pairs; it does not see the registrations made
  // further down.
  const auto registered = Storyboard::registeredScreens();
  const auto has = [&](const char* identifier) {
    return std::find(registered.begin(), registered.end(), std::pair(board, std::string(identifier))) !=
           registered.end();
  };
  // The buy screen stands for the whole block: once it is registered, the others here are taken as
  // registered too, which is what lets repeated calls leave them alone.
  if (!has(QV_TimeBargainMainTradeVC::kBuyIdentifier)) {
    Storyboard::registerScreen(board, QV_TimeBargainMainTradeVC::kBuyIdentifier,
                               [] { return std::make_shared<QV_TimebargainBuyOrderVC>(); });
    Storyboard::registerScreen(board, QV_TimeBargainMainTradeVC::kSellIdentifier,
                               [] { return std::make_shared<QV_TimebargainSellOrderVC>(); });
    Storyboard::registerScreen(board, "QV_TimebargainOrderCancelVC",
                               [] { return std::make_shared<QV_TimebargainOrderCancelVC>(); });
    Storyboard::registerScreen(board, "QV_TimebargainConditionOrderVC",
                               [] { return std::make_shared<QV_TimebargainConditionOrderVC>(); });
    // The quick order window uses its own identifier as the storyboard name too, rather than
    // `board`, so it has to be looked up under that pair.
    Storyboard::registerScreen(Timebargain_TradeInterface::kQuickOrderIdentifier,
                               Timebargain_TradeInterface::kQuickOrderIdentifier,
                               [] { return std::make_shared<QV_TimebargainBuyAndSellInterfaceForQuotationVC>(); });
    Storyboard::registerScreen(board, "QV_TimebargainDelayVC", [] { return std::make_shared<QV_TimebargainDelayVC>(); });
    Storyboard::registerScreen(board, "QV_TimebargainDelayCancelVC",
                               [] { return std::make_shared<QV_TimebargainDelayCancelVC>(); });
    Storyboard::registerScreen(board, "QV_TimebargainDelayQueryVC",
                               [] { return std::make_shared<QV_TimebargainDelayQueryVC>(); });
  }
  TradeKit_registerOrderBookScreens<Timebargain_TradeInterface, QV_TimeBargainMainTradeVC, QV_TimeBargainMainQueryVC,
                                    Timebargain_EntryStandInVC>();
  QV_TimebargainLogonVC::registerScreen();  // only with the developer setting on
}
