/*
 * Connects the trade account manager with the rest of the program: it fills the store at start,
 * opens the trade, fund, issue and quotation screens, reports trade errors and ends a user's
 * session. At start a store of another user is detached before the new values go in. At exit the
 * modules are logged out first, then the store is emptied and detached, and the traders are logged
 * off in the background from a copy. Log-off, alert and module logout can each be replaced by a
 * function kept in one locked record.
 */
#include "QV_TradeManager/Services/TradeManagerCommunicate.h"

#include <mutex>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpToTrade.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"

namespace {

// An empty function means the built-in behaviour. The mutex covers reading and replacing the
// functions, not running them.
struct Services {
  std::mutex mutex;
  TradeManagerCommunicate::TraderLogOff traderLogOff;
  TradeManagerCommunicate::LogonAgainAlert logonAgainAlert;
  TradeManagerCommunicate::ModulesLogout modulesLogout;
};

Services& services() {
  // Made on first use, with initialisation that the language makes thread-safe, so a setter may
  // run before anything else here has.
  static Services s;
  return s;
}

TradeManagerCommunicate::TraderLogOff traderLogOff() {
  std::lock_guard lock(services().mutex);
  // Returns a copy, so the caller runs it after the lock is released and the function may itself
  // call a setter without deadlock.
  if (services().traderLogOff) return services().traderLogOff;
  return [](const TradeManager_CurrentTraderInfoVO& trader) {
    TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
  };
}

TradeManagerCommunicate::LogonAgainAlert logonAgainAlert() {
  std::lock_guard lock(services().mutex);
  if (services().logonAgainAlert) return services().logonAgainAlert;
  return [](const std::string& message, const std::optional<std::string>& traderID) {
    TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl(message, traderID);
  };
}

void logoutModules() {
  TradeManagerCommunicate::ModulesLogout logout;
  {
    std::lock_guard lock(services().mutex);
    logout = services().modulesLogout;
  }
  // A replacement stands in for all five module logouts below, not in addition to them.
  if (logout) {
    logout();
    return;
  }
  // The turn-date module is ended as well: its caches and system-time thread
  // belong to the trader being left just like the others'.
  IssueTrade::entry()->logout();
  QuoteTrade::entry()->logout();
  Timebargain_TradeInterface::entry()->logout();
  QV_TurnDate_TradeInterface::entry()->logout();
  QV_BankFundInterface::entry()->logout();
}

}  // namespace

void TradeManagerCommunicate::setTraderLogOff(TraderLogOff logOff) {
  std::lock_guard lock(services().mutex);
  services().traderLogOff = std::move(logOff);
}

void TradeManagerCommunicate::setLogonAgainAlert(LogonAgainAlert alert) {
  std::lock_guard lock(services().mutex);
  services().logonAgainAlert = std::move(alert);
}

void TradeManagerCommunicate::setModulesLogout(ModulesLogout logout) {
  std::lock_guard lock(services().mutex);
  services().modulesLogout = std::move(logout);
}

std::shared_ptr<TradeManagerCommunicate> TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(
    const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) {
  auto bridge = std::make_shared<TradeManagerCommunicate>();

  // A store left by another user is never reused: its traders are not this user's.
  if (auto previous = TradeManager_MemoryData::existingInstance()) {
    const auto previousUser = previous->userName();
    // A store of user A is detached when B starts. With the same user, or with no name or an empty
    // one in the store, it is kept and filled again, so traders already logged on remain in it.
    if (previousUser && !previousUser->empty() && previousUser != startVO.userName) {
      VLOG_WARN("trade manager store of another user detached at start");
      previous->dispose();
      // Does nothing if another thread has already replaced the store since it was read above.
      TradeManager_MemoryData::cleanInstanceIfCurrent(previous);
    }
  }

  auto store = TradeManager_MemoryData::GetInstance();
  store->setAllMemberInfoArray(startVO.allMemberInfoArray);
  store->setAllMarketInfoArray(startVO.allMarketInfoArray);
  store->setPinsCode(startVO.pinsCode);
  store->setSessionID(startVO.sessionID);
  store->setPelto_tradewebURL(startVO.pelto_tradeURL);
  store->setTarlo_tradewebURL(startVO.tarlo_tradewebURL);
  store->setFileServer(startVO.fileServer);
  store->setTarlo_fileServer(startVO.tarlo_fileServer);
  store->setFrameWorkCommunicate(std::move(frameWorkCommunicate));
  // The store shares ownership of the bridge, so the bridge lives at least as long as the store
  // holds it.
  store->setTradeManagerCommunicate(bridge);
  // Set before the cache tools are used below, since the user's ID names the trader files.
  store->setUserName(startVO.userName);
  store->setMEMBERID(startVO.MEMBERID);
  store->setTradeManagerIndex(startVO.tradeManagerIndex);

  // Without bound accounts there is nothing for a protection password to unlock, so a password
  // kept from an earlier start in the same store is dropped. The setIsOpenBinding call changes no
  // state; the binding file decides.
  if (TradeManager_MemoryDataCacheTools::getBindingTradesArray().empty()) {
    store->setIsOpenBinding(false);
    store->setBindingPassword(std::nullopt);
    TradeManager_MemoryDataCacheTools::unbindingAllTraders();
  }
  return bridge;
}

std::shared_ptr<platform::ui::ViewController> TradeManagerCommunicate::gotoTradeManagerVC() {
  return TraderManager_LogonRootNAV::initRootNav();
}

void TradeManagerCommunicate::getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) {
  std::make_shared<TradeManager_JumpToTrade>()->QuickTrade(trade, std::move(block));
}

std::shared_ptr<platform::ui::ViewController> TradeManagerCommunicate::gotoMyFundView() {
  return platform::ui::Storyboard::storyboardWithName("TradeManager_MyFundVCStoryboard")
      .instantiateViewControllerWithIdentifier("MybalanceVC_TradeManager");
}

std::shared_ptr<platform::ui::ViewController> TradeManagerCommunicate::gotoTradeView(const TradeVO& trade) {
  return std::make_shared<TradeManager_JumpToTrade>()->quotationJumpTrade(trade);
}

std::shared_ptr<platform::ui::ViewController> TradeManagerCommunicate::gotoIssueView(const SubscribeVO& subscribe) {
  TradeVO trade;
  // The count-and-character form builds the one-character text "1". The mode is fixed here; only
  // the market and commodity come from `subscribe`.
  trade.tradeModeID.emplace(1, '1');
  trade.marketID = subscribe.marketID;
  trade.commodityID = subscribe.commodityID;
  return std::make_shared<TradeManager_JumpToTrade>()->JumpToSubscribe(trade);
}

std::shared_ptr<platform::ui::ViewController> TradeManagerCommunicate::gotoQuotation(const TradeVO& trade) {
  CommodityVO commodity;
  commodity.marketId = trade.marketID;
  commodity.tradeModeID = trade.tradeModeID;
  commodity.commodityID = trade.commodityID;
  auto frame = TradeManager_MemoryData::GetInstance()->frameWorkCommunicate();
  // Null when no frame bridge is set, which includes a store that GetInstance has only just made,
  // so callers must be ready for no screen.
  return frame ? frame->gotoQuotationView(commodity) : nullptr;
}

void TradeManagerCommunicate::exitTradeManagerwithTradeError(const std::string& message) {
  VLOG_INFO("%s", message.c_str());
  // An error report must not bring a store into being, so without one there is nothing to do
  // beyond the log line.
  auto store = TradeManager_MemoryData::existingInstance();
  if (!store) return;
  // The screen objects are used on the main queue. Capturing the store keeps the tab index and
  // trader of the user the error belongs to, even if the current store is replaced before this
  // runs.
  platform::dispatch::mainQueue().async([message, store] {
    auto root = TraderManager_LogonRootNAV::existingRootNav();
    auto* tabBar = root ? root->tabBarController() : nullptr;
    // With the trade manager at tab 2 and tab 0 selected, the message is dropped, not kept for
    // later.
    if (!tabBar || tabBar->selectedIndex() != store->tradeManagerIndex()) return;
    // The first call fetches the alert function, the second runs it. When no current trader is
    // set, the read makes an empty record and the trader ID passed on is absent.
    logonAgainAlert()(message, store->currentTraderInfo().traderID);
  });
}

void TradeManagerCommunicate::cleanTradeMemoryData() { logoutModules(); }

void TradeManagerCommunicate::exitLogonTrader() {
  // Runs while the store is still in place, and also when there is none.
  logoutModules();
  if (auto store = TradeManager_MemoryData::existingInstance()) {
    // Everything of this user's session is taken out of the store at once and
    // the store detached, so a logon of the next user starts afresh; the
    // log-offs then run from the snapshot.
    auto snapshot = store->logonTradersSnapshot();
    // Must follow the snapshot; cleared first, the map would leave no trader to log off.
    store->removeAllLogonTraders();
    store->setBindingPassword(std::nullopt);
    store->dispose();
    TradeManager_MemoryData::cleanInstanceIfCurrent(store);
    if (!snapshot.empty()) {
      // The log-off function is fetched now, not when the job runs, so one set later does not
      // affect this exit. The traders are logged off one after another, away from the calling
      // thread.
      platform::dispatch::globalQueue().async([snapshot = std::move(snapshot), logOff = traderLogOff()] {
        for (const auto& trader : snapshot) logOff(trader);
      });
    }
  }
  // On the main thread the root screen is cleaned before this returns; from another thread it is
  // only queued and may still exist when the caller goes on.
  if (platform::dispatch::isMainThread())
    TraderManager_LogonRootNAV::clean();
  else
    platform::dispatch::mainQueue().async([] { TraderManager_LogonRootNAV::clean(); });
}

std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateClass::TradeManagerCommunicateInitWithTradeManagerStartVO(
    const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) {
  return TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startVO,
                                                                                     std::move(frameWorkCommunicate));
}
