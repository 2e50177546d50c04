/*
 * Shows an alert that offers to log the current account on again, switch to another account, or
 * log everyone out, and carries out the answer. The alert is built on the main queue from the
 * current store, whose trader key fixes the account before any button is pressed. Logging on again
 * first tries the stored password of a bound account and falls back to a password screen. Each
 * answer first has the trading modules' data cleaned through the store's bridge. The button
 * handlers share the store but hold the navigation controller weakly, so each copes with its being
 * gone.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::AlertActionRole;
using platform::ui::AlertActionStyle;
using platform::ui::ViewController;

// Does nothing when the store has no bridge.
void cleanTradeMemoryData(TradeManager_MemoryData& store) {
  if (auto bridge = store.tradeManagerCommunicate()) bridge->cleanTradeMemoryData();
}

// Null when there is no root, its stack is empty, or its first controller is another kind of
// screen, such as a logon screen.
std::shared_ptr<TradeManager_TradeMainPageVC> homePageOf(const std::shared_ptr<TraderManager_LogonRootNAV>& root) {
  if (!root || root->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(root->viewControllers().front());
}

// "logonAgain" for a bound account: its stored password, deciphered with the
// protection password, logs it on in the background. False when the account
// is not bound or its password cannot be read (locked binding, another
// protection password): the caller then asks for the password instead.
bool logonBoundAccountAgain(const std::shared_ptr<TradeManager_MemoryData>& store, const std::string& key,
                            const std::shared_ptr<TraderManager_LogonRootNAV>& root) {
  std::optional<TradeManager_BindingTraderInfoVO> bound;
  for (const auto& binding : TradeManager_MemoryDataCacheTools::getBindingTradesArray())
    if (binding.getKey() == key) {
      // The first binding with this key wins; the copy stays usable after the loop's list is gone.
      bound = binding;
      break;
    }
  if (!bound) return false;
  const auto password = DES::traderPasswordOfBinding(*bound, store->bindingPassword());
  if (!password) return false;
  auto tools = TradeManager_CheckTraderLogonTools::create();
  std::weak_ptr<TraderManager_LogonRootNAV> weakRoot = root;
  // Returning true means only that the logon was started. Its result arrives later in the
  // completion on the main queue, so a refused logon no longer leads to the password screen. The
  // `true` argument makes the trader the store's current one.
  tools->logonInBackground(bound->marketID.value_or(""), bound->traderID.value_or(""), *password, true,
                           [weakRoot](const std::shared_ptr<TradeManager_CheckTraderLogonTools>& done) {
                             // A failed logon leaves the navigation stack as it is.
                             if (!done->islogonSuccess()) {
                               VLOG_INFO("＃＃登录失败＃＃");
                               return;
                             }
                             const auto nav = weakRoot.lock();
                             if (!nav) return;
                             // Screens above the home page go first, then the home page, if it is
                             // the root, reloads for the trader now logged on.
                             nav->popToRootViewController(false);
                             if (auto home = homePageOf(nav)) {
                               home->initData();
                               home->fundAmount();
                             }
                           });
  return true;
}

// "logonAgain" for any other account: the binding-or-logon screen asks its password.
void askPasswordAgain(const std::string& key, const std::shared_ptr<TraderManager_LogonRootNAV>& root) {
  // The fields stay unset until a source is found, which is what the test of traderID below relies
  // on.
  TradeManager_BaseTraderInfoVO trader;
  for (const auto& history : TradeManager_MemoryDataCacheTools::getHistoryTradesArray())
    if (history.getKey() == key) {
      // There is no break, so if several history entries share the key, the last one supplies the
      // fields.
      trader.traderID = history.traderID;
      trader.memberID = history.memberID;
      trader.marketID = history.marketID;
    }
  if (!trader.traderID) {
    // Not in the history: the key itself names the account.
    const auto plus = key.find('+');
    if (plus != std::string::npos) {
      // The key is split at its first plus sign: "1001+100100001" gives market "1001" and trader
      // "100100001". A key without one leaves both unset, and the screen is made from an empty
      // trader.
      trader.marketID = key.substr(0, plus);
      trader.traderID = key.substr(plus + 1);
    }
  }
  auto screen = TradeManager_BindingOrLogonTraderVC::make(trader, true);
  if (screen && root) root->pushViewController(screen, true);
}

// Ends the whole trading session and returns to a logon screen. The store is cleared even when the
// navigation controller is gone; only the screen change is skipped then.
void closeLogout(const std::shared_ptr<TradeManager_MemoryData>& store,
                 const std::shared_ptr<TraderManager_LogonRootNAV>& root) {
  cleanTradeMemoryData(*store);
  // The log-offs are network exchanges: they run on a global queue, on a
  // snapshot taken before the logged-on traders are forgotten.
  const auto traders = store->logonTradersSnapshot();
  platform::dispatch::globalQueue().async([traders] {
    for (const auto& trader : traders) TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
  });
  store->removeAllLogonTraders();
  store->updateCurrentTraderInfo([](TradeManager_CurrentTraderInfoVO& current) { current.retMessage = ""; });
  store->setBindingPassword(std::nullopt);
  store->dispose();

  if (!root) return;
  bool hasHistory = false;
  if (const auto file = TradeManager_WriteToFile::currentHistoryFile()) {
    // With the error_code overload a file system error does not throw but counts as no history,
    // which leads to the market selection screen.
    std::error_code error;
    hasHistory = std::filesystem::exists(*file, error) &&
                 !TradeManager_WriteToFile::getHistoryTradersInformation().empty();
  }
  const platform::ui::Storyboard storyboard("TradeManager_LogonStoryboard");
  auto screen = storyboard.instantiateViewControllerWithIdentifier(hasHistory ? "TradeManager_LogonListVC"
                                                                              : "TradeManager_SelectMarketLogonVC");
  // Replaces the whole stack, so the user cannot navigate back to pages of the ended session.
  if (screen) root->setViewControllers({screen}, false);
}

}  // namespace

// Can be called from any thread and returns before the alert is shown. The traderID appears only
// in the title; the account to log on again comes from the store's current trader.
void TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl(const std::string& message,
                                                                   const std::optional<std::string>& traderID) {
  platform::dispatch::mainQueue().async([message, traderID] {
    const auto store = TradeManager_MemoryData::GetInstance();
    // Captured by value, so a later change of current trader does not alter which account
    // "logonAgain" uses.
    const std::string key = store->currentTraderInfo().getKey();
    const auto root = TraderManager_LogonRootNAV::initRootNav();
    const std::shared_ptr<ViewController> first =
        root && !root->viewControllers().empty() ? root->viewControllers().front() : nullptr;
    const std::weak_ptr<TraderManager_LogonRootNAV> weakRoot = root;
    const std::weak_ptr<ViewController> weakFirst = first;

    const platform::ui::Bundle bundle = platform::ui::Bundle::named(TradeManager_SystemTools::kBundleName);
    auto alert = platform::ui::AlertController::alertControllerWithTitle(
        QStringLiteral("账号%1").arg(QString::fromStdString(traderID.value_or("(null)"))),
        QString::fromStdString(message));

    // Every answer ends the trading modules' session, and the last logs every
    // trader off: Esc takes none of them; Return logs on again.
    alert->addAction(
        bundle.text("logonAgain"), AlertActionStyle::Default,
        [store, key, weakRoot] {
          cleanTradeMemoryData(*store);
          const auto nav = weakRoot.lock();
          if (!logonBoundAccountAgain(store, key, nav)) askPasswordAgain(key, nav);
        },
        AlertActionRole::Committing);
    // Index 0 is "logonAgain", so it must remain the first action added.
    alert->setPreferredAction(0);

    // One history entry and no binding password gives two buttons; a second entry or a binding
    // password adds "SwitchAccount".
    const bool canSwitch =
        TradeManager_MemoryDataCacheTools::getHistoryTradesArray().size() >= 2 || store->bindingPassword().has_value();
    if (canSwitch)
      alert->addAction(
          bundle.text("SwitchAccount"), AlertActionStyle::Default,
          [store, weakRoot, weakFirst] {
            cleanTradeMemoryData(*store);
            if (const auto nav = weakRoot.lock()) nav->popToRootViewController(false);
            // The cast yields null when the first controller has been released or is not the
            // trading home page; the answer then ends after the pop.
            const auto home = std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(weakFirst.lock());
            if (home && home->moreTradersBtn()) home->moreTradersBtn()->click();
          },
          AlertActionRole::Committing);

    alert->addAction(
        bundle.text("closeLogout"), AlertActionStyle::Cancel, [store, weakRoot] { closeLogout(store, weakRoot.lock()); },
        AlertActionRole::Committing);

    // Without a window none of the handlers run, so the session data stays untouched.
    if (!platform::ui::Window::presentOnKeyWindow(alert, true)) VLOG_WARN("no window for the logon-again alert");
  });
}
