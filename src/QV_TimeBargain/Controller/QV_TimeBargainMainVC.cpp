#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookScreens.h"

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

QV_TimeBargainMainQueryVC::QV_TimeBargainMainQueryVC()
    : TradeKit_OrderBookMainVC(Timebargain_screenModule(), Timebargain_TradeInterface::kStoryboard,
                               Timebargain_TradeInterface::kDelayTabs, children(),
                               Timebargain_TradeInterface::kFirstDelayKey) {}

void Timebargain_registerScreens() {
  Timebargain_registerQueryScreens();  // before the stand-ins
  TradeKit_registerOrderBookScreens<Timebargain_TradeInterface, QV_TimeBargainMainTradeVC, QV_TimeBargainMainQueryVC,
                                    Timebargain_EntryStandInVC>();
  QV_TimebargainLogonVC::registerScreen();  // only with the developer setting on
}
