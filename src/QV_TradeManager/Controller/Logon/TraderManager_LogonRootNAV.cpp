/*
 * Keeps one shared root navigation controller for the trade tab and fills the storyboard registry
 * it is built from. initRootNav creates the root under a mutex and gives it a first screen before
 * handing it out, so TradeManager_registerLogonScreens has to run earlier for the storyboard
 * lookups to find their screens. The choice of first screen depends on whether the trader history
 * is empty. clean gives up the process-wide reference, while holders of the returned shared
 * pointer keep their root alive.
 */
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

// Guards rootNav. It is not recursive and is held while the root and its first screen are built,
// so nothing run during that construction may call initRootNav, existingRootNav or clean.
std::mutex rootMutex;
std::shared_ptr<TraderManager_LogonRootNAV> rootNav;

}  // namespace

std::shared_ptr<TraderManager_LogonRootNAV> TraderManager_LogonRootNAV::initRootNav() {
  std::lock_guard lock(rootMutex);
  if (!rootNav) {
    rootNav = platform::ui::Storyboard(kStoryboard).instantiate<TraderManager_LogonRootNAV>(kIdentifier);
    // When the storyboard gives back nothing, a directly made root takes its place, so the call
    // below has an object to work on.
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
  // Declared outside the inner block so that the reference, if it is the last one, is released
  // after the lock; a destructor that calls back into these functions would otherwise block on the
  // mutex.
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
  // Without a screen the stack stays as it is, possibly empty.
  if (!first) return;
  auto stack = viewControllers();
  // With a stack of [A, B] the result is [first, B]; an empty stack becomes [first].
  if (stack.empty()) stack.push_back(first);
  else stack.front() = first;
  setViewControllers(stack, false);
}

namespace {

template <class Screen>
void registerScreen(const std::string& storyboard, const std::string& identifier) {
  // The factory runs make_shared anew at each call, so two screens made by it are separate
  // objects.
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void TradeManager_registerLogonScreens() {
  using platform::ui::Storyboard;
  const std::string logon = TraderManager_LogonRootNAV::kStoryboard;
  registerScreen<TraderManager_LogonRootNAV>(logon, TraderManager_LogonRootNAV::kIdentifier);
  Storyboard::setInitialScreen(logon, TraderManager_LogonRootNAV::kIdentifier);
  registerScreen<TradeManager_LogonListVC>(logon, TradeManager_LogonListVC::kIdentifier);
  registerScreen<TradeManager_SelectMarketLogonVC>(logon, TradeManager_SelectMarketLogonVC::kIdentifier);
  registerScreen<TradeManager_SelectedMarketVC>(logon, "TradeManager_SelectedMarketVC");

  const std::string binding = TradeManager_BindingListVC::kStoryboard;
  registerScreen<TradeManager_BindingIntroduceVC>(binding, TradeManager_BindingIntroduceVC::kIdentifier);
  Storyboard::setInitialScreen(binding, TradeManager_BindingIntroduceVC::kIdentifier);
  registerScreen<TradeManager_MarketBindingIntroduceVC>(binding, TradeManager_MarketBindingIntroduceVC::kIdentifier);
  registerScreen<TradeManager_BindingServiceProtocolContentVC>(binding,
                                                                TradeManager_BindingServiceProtocolContentVC::kIdentifier);
  registerScreen<TradeManager_BindingSetPasswordVC>(binding, TradeManager_BindingSetPasswordVC::kIdentifier);
  registerScreen<TradeManager_BindingPWKeyboardVC>(binding, TradeManager_BindingPWKeyboardVC::kIdentifier);
  registerScreen<TradeManager_BindingListVC>(binding, TradeManager_BindingListVC::kIdentifier);
  registerScreen<TradeManager_BindingOrLogonTraderVC>(binding, TradeManager_BindingOrLogonTraderVC::kIdentifier);

  registerScreen<TradeManager_ChangeTraderPasswordVC>(TradeManager_ChangeTraderPasswordVC::kStoryboard,
                                                      TradeManager_ChangeTraderPasswordVC::kIdentifier);
}
