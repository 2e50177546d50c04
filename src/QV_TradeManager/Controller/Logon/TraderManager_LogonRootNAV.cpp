#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"

#include <mutex>

#include "QV_TradeManager/Controller/Binding/TradeManager_BindingIntroduceVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingListVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingSetPasswordVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonListVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectMarketLogonVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderPasswordVC.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/Storyboard.h"

namespace {

std::mutex rootMutex;
std::shared_ptr<TraderManager_LogonRootNAV> rootNav;

}  // namespace

std::shared_ptr<TraderManager_LogonRootNAV> TraderManager_LogonRootNAV::initRootNav() {
  std::lock_guard lock(rootMutex);
  if (!rootNav) {
    rootNav = platform::ui::Storyboard(kStoryboard).instantiate<TraderManager_LogonRootNAV>(kIdentifier);
    if (!rootNav) rootNav = std::make_shared<TraderManager_LogonRootNAV>();
    rootNav->initRootViewController();
  }
  return rootNav;
}

std::shared_ptr<TraderManager_LogonRootNAV> TraderManager_LogonRootNAV::existingRootNav() {
  std::lock_guard lock(rootMutex);
  return rootNav;
}

void TraderManager_LogonRootNAV::clean() {
  std::shared_ptr<TraderManager_LogonRootNAV> dropped;
  {
    std::lock_guard lock(rootMutex);
    dropped.swap(rootNav);
  }
}

void TraderManager_LogonRootNAV::initRootViewController() {
  // Reading the history file keeps only accounts of markets offered to the user.
  const bool hasAccounts = !TradeManager_WriteToFile::getHistoryTradersInformation().empty();
  auto first = platform::ui::Storyboard(kStoryboard)
                   .instantiateViewControllerWithIdentifier(hasAccounts ? TradeManager_LogonListVC::kIdentifier
                                                                        : TradeManager_SelectMarketLogonVC::kIdentifier);
  if (!first) return;
  auto stack = viewControllers();
  if (stack.empty()) stack.push_back(first);
  else stack.front() = first;
  setViewControllers(stack, false);
}

void TradeManager_registerLogonScreens() {
  using platform::ui::Storyboard;
  const std::string logon = TraderManager_LogonRootNAV::kStoryboard;
  Storyboard::registerScreen(logon, TraderManager_LogonRootNAV::kIdentifier,
                             [] { return std::make_shared<TraderManager_LogonRootNAV>(); });
  Storyboard::setInitialScreen(logon, TraderManager_LogonRootNAV::kIdentifier);
  Storyboard::registerScreen(logon, TradeManager_LogonListVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_LogonListVC>(); });
  Storyboard::registerScreen(logon, TradeManager_SelectMarketLogonVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_SelectMarketLogonVC>(); });
  Storyboard::registerScreen(logon, "TradeManager_SelectedMarketVC",
                             [] { return std::make_shared<TradeManager_SelectedMarketVC>(); });

  const std::string binding = TradeManager_BindingListVC::kStoryboard;
  Storyboard::registerScreen(binding, TradeManager_BindingIntroduceVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingIntroduceVC>(); });
  Storyboard::setInitialScreen(binding, TradeManager_BindingIntroduceVC::kIdentifier);
  Storyboard::registerScreen(binding, TradeManager_MarketBindingIntroduceVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_MarketBindingIntroduceVC>(); });
  Storyboard::registerScreen(binding, TradeManager_BindingServiceProtocolContentVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingServiceProtocolContentVC>(); });
  Storyboard::registerScreen(binding, TradeManager_BindingSetPasswordVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingSetPasswordVC>(); });
  Storyboard::registerScreen(binding, TradeManager_BindingPWKeyboardVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingPWKeyboardVC>(); });
  Storyboard::registerScreen(binding, TradeManager_BindingListVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingListVC>(); });
  Storyboard::registerScreen(binding, TradeManager_BindingOrLogonTraderVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_BindingOrLogonTraderVC>(); });

  Storyboard::registerScreen(TradeManager_ChangeTraderPasswordVC::kStoryboard, TradeManager_ChangeTraderPasswordVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_ChangeTraderPasswordVC>(); });
}
