/*
 * Installs the trade account manager: both sets of screens are registered before its entry object
 * is set, so they are in place once the frame can reach that entry.
 */
#include "QV_FrameWork/Bridges/Framework_TradeManagerEntry.h"

#include <memory>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Services/TradeManagerCommunicate.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"

void Framework_registerTradeManagerModule() {
  TradeManager_registerLogonScreens();
  TradeManager_registerTradeScreens();
  Framework_ModuleEntries::setTradeManager(std::make_shared<TradeManagerCommunicateClass>());
}
