/*
 * Carries a trade or subscription request into the trading screens. Each request first collects
 * the accounts that fit its market and branches on their number: with none, the request is parked
 * in the store and a logon screen is placed; with one, that account is used at once; with several,
 * a chooser is presented and its callback goes on later. logonTraderAndRefreshData leaves its
 * outcome in isLogonSuccess_, which is read straight after the call. Full jumps then rebuild the
 * navigation stack around the home page, while QuickTrade checks the session and hands a view to
 * the caller's block. Screens are built from the store's current trader, so the logon step has to
 * come first.
 */
#include "QV_TradeManager/Services/TradeManager_JumpToTrade.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TradeManager/Services/TradeManager_TraderFilterVC.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace {

namespace dispatch = platform::dispatch;
using JumpScreen = TradeManager_JumpToTrade::Screen;

// Null both for a missing screen and for one of another type, such as a logon screen. The pointer
// does not own the page, so the shared pointer it came from must outlive its use.
TradeManager_TradeMainPageVC* homePage(const JumpScreen& screen) {
  return dynamic_cast<TradeManager_TradeMainPageVC*>(screen.get());
}

// Presents a chooser over the window's root with the candidates.
void presentChooser(const std::shared_ptr<TradeManager_TraderFilterVC>& chooser,
                    std::vector<TradeManager_JumpToTrade::TraderRecord> candidates, bool animated,
                    TradeManager_TraderFilterVC::ReturnTraderBlock block) {
  chooser->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
  chooser->setModalBackground(platform::ui::ModalBackground::Clear);
  // The rows are handed over before the chooser is presented, so they are already there when it
  // appears.
  chooser->setTradersDataArray(std::move(candidates));
  platform::ui::Window::presentOnKeyWindow(chooser, animated);
  chooser->setReturnTraderBlock(std::move(block));
}

// An absent and an empty message both mean no refusal, which is why clearRefusal can simply write
// an empty text.
bool hasRefusal(const TradeManager_CurrentTraderInfoVO& trader) {
  return trader.retMessage && !trader.retMessage->empty();
}

// The user has answered the refusal: it is dropped from the current trader
// and from its logged-on entry, so the next request checks the session again.
void clearRefusal(const std::shared_ptr<TradeManager_MemoryData>& store) {
  // Both copies have to be cleared: logonTraderAndRefreshData copies the logged-on entry over the
  // current trader and also carries a message from the current trader back, so one left behind
  // would return.
  const std::string key = store->currentTraderInfo().getKey();
  store->updateCurrentTraderInfo([](TradeManager_CurrentTraderInfoVO& trader) { trader.retMessage = ""; });
  store->updateLogonTrader(key, [](TradeManager_CurrentTraderInfoVO& trader) { trader.retMessage = ""; });
}

// At most one request waits: filling one slot empties the other, so an earlier order cannot
// surface after a newer subscription, or the reverse.
void setPending(const TradeVO& trade, bool subscribe) {
  auto store = TradeManager_MemoryData::GetInstance();
  if (subscribe) {
    store->setIssueCommodityVO(trade);
    store->setTradeCommodityVO(std::nullopt);
  } else {
    store->setTradeCommodityVO(trade);
    store->setIssueCommodityVO(std::nullopt);
  }
}

}  // namespace

std::vector<TradeManager_JumpToTrade::TraderRecord> TradeManager_JumpToTrade::FilterTraderWithMarket(
    const SharedText& marketID) const {
  auto store = TradeManager_MemoryData::GetInstance();
  const std::vector<TradeManager_CurrentTraderInfoVO> loggedOn = store->logonTradersSnapshot();
  const bool unlocked = store->bindingPassword().has_value();
  std::vector<TradeManager_BindingTraderInfoVO> bound;
  // The binding list is read only when a binding password is present; otherwise it stays empty and
  // just logged-on accounts can be chosen.
  if (unlocked) bound = TradeManager_MemoryDataCacheTools::getBindingTradesArray();

  std::vector<TradeManager_JumpRules::Account> loggedOnAccounts, boundAccounts;
  for (const auto& trader : loggedOn) loggedOnAccounts.push_back({trader.getKey(), trader.marketID});
  for (const auto& trader : bound) boundAccounts.push_back({trader.getKey(), trader.marketID});
  const auto candidates = TradeManager_JumpRules::filterCandidates(
      loggedOnAccounts, unlocked, boundAccounts, marketID, [](const std::string& line) { VLOG_INFO("%s", line.c_str()); });

  // The indices point into the local copies made above. Each result is a new record whose dynamic
  // type tells logonTraderAndRefreshData whether the account is logged on or merely bound.
  std::vector<TraderRecord> result;
  for (const auto& candidate : candidates) {
    if (candidate.loggedOn)
      result.push_back(std::make_shared<TradeManager_CurrentTraderInfoVO>(loggedOn[candidate.index]));
    else
      result.push_back(std::make_shared<TradeManager_BindingTraderInfoVO>(bound[candidate.index]));
  }
  return result;
}

void TradeManager_JumpToTrade::logonTraderAndRefreshData(const TraderRecord& trader) {
  if (!trader) return;
  auto store = TradeManager_MemoryData::GetInstance();
  if (dynamic_cast<const TradeManager_CurrentTraderInfoVO*>(trader.get())) {
    // The candidate is a copy that may have aged while a chooser was open, so the entry is looked
    // up again by key. If the account has logged off meanwhile there is no entry, and the jump
    // ends as a failed logon.
    auto entry = store->logonTraderForKey(trader->getKey());
    if (entry) {
      // A refusal the user has not answered yet stays with the account.
      const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
      // setCurrentTraderInfo replaces the whole record, so the open message is copied over first.
      // Comparing the keys keeps one account's refusal from moving to another.
      if (current.getKey() == entry->getKey() && hasRefusal(current) && !hasRefusal(*entry))
        entry->retMessage = current.retMessage;
      store->setCurrentTraderInfo(*entry);
    }
    isLogonSuccess_ = entry.has_value();
    return;
  }
  if (auto bound = std::dynamic_pointer_cast<TradeManager_BindingTraderInfoVO>(trader)) {
    const auto password = TradeManager_TradeServices::boundPassword(*bound, store->bindingPassword());
    // Without a password the && stops here, so no logon is sent and the result is false.
    isLogonSuccess_ =
        password && TradeManager_TradeServices::logonTrader(bound->marketID, bound->traderID, *password, true).success;
    if (!isLogonSuccess_) VLOG_INFO("＃＃登录失败＃＃");
  }
}

JumpScreen TradeManager_JumpToTrade::getLogonVC() const { return TradeManager_TradeScreens::getLogonVC(); }

JumpScreen TradeManager_JumpToTrade::getTradeVC(TradeVO& trade) const {
  auto store = TradeManager_MemoryData::GetInstance();
  // The market name comes from the current trader's market here.
  return TradeManager_TradeScreens::getTradeVC(trade, store->currentTraderInfo().marketID);
}

JumpScreen TradeManager_JumpToTrade::getSubscribeVC(TradeVO& trade) const {
  auto store = TradeManager_MemoryData::GetInstance();
  return TradeManager_TradeScreens::getSubscribeVC(trade, store->currentTraderInfo().marketID);
}

// Replaces the whole stack with the home page and, if one can be built, the order or subscription
// screen on top. The request is taken by value because the screen builders receive it as a
// modifiable reference.
void TradeManager_JumpToTrade::showOnHomePage(platform::ui::NavigationController& nav, const JumpScreen& home, TradeVO trade,
                                              Kind kind, bool refreshFunds) {
  JumpScreen page = home;
  // While no account was logged on the first screen is a logon screen: a
  // successful logon always leads to a new home page.
  if (!homePage(page))
    page = platform::ui::Storyboard(TradeManager_TradeScreens::kMainPageStoryboard)
               .instantiateViewControllerWithIdentifier(TradeManager_TradeMainPageVC::kIdentifier);
  if (!page) return;
  // Tests the page that was already there, not the one just created: an existing page may still
  // show the previous trader and is reloaded.
  if (auto* existing = homePage(home)) {
    existing->initData();
    if (refreshFunds) existing->fundAmount();
  }
  const JumpScreen screen = kind == Kind::Order ? getTradeVC(trade) : getSubscribeVC(trade);
  if (screen)
    nav.setViewControllers({page, screen});
  else
    nav.setViewControllers({page});
}

// Every outcome returns the same navigation controller. With several accounts it returns before
// the user has picked, and the chooser's callback completes the stack afterwards.
std::shared_ptr<platform::ui::NavigationController> TradeManager_JumpToTrade::jump(const TradeVO& trade, Kind kind) {
  std::shared_ptr<platform::ui::NavigationController> nav = TraderManager_LogonRootNAV::initRootNav();
  const std::vector<TraderRecord> candidates = FilterTraderWithMarket(trade.marketID);
  if (candidates.empty()) {
    VLOG_INFO("没有符合要求的账号");
    // The request is parked because no account can serve it yet; it waits in the store until a
    // logon has taken place.
    setPending(trade, kind == Kind::Subscribe);
    TradeManager_TradeScreens::placeLogonScreen(*nav);
    return nav;
  }
  if (candidates.size() == 1) {
    if (kind == Kind::Order)
      TradeManager_TradeServices::cleanTradeMemoryData();
    else
      nav->popToRootViewController(false);
    // Read after the reset above, so it is the root that remains. An empty stack gives null, which
    // showOnHomePage answers with a new home page.
    const JumpScreen home = nav->viewControllers().empty() ? nullptr : nav->viewControllers().front();
    logonTraderAndRefreshData(candidates.front());
    if (isLogonSuccess_) showOnHomePage(*nav, home, trade, kind, false);
    return nav;
  }
  const JumpScreen home = nav->viewControllers().empty() ? nullptr : nav->viewControllers().front();
  // The stack is cut back to its root before the chooser opens, so closing the chooser without a
  // choice leaves the user on that root.
  if (home) nav->setViewControllers({home});
  auto chooser = platform::ui::Storyboard(TradeManager_TradeScreens::kTraderFilterStoryboard)
                     .instantiate<TradeManager_TraderFilterVC>(TradeManager_MemberTradeFilterVC::kIdentifier);
  if (!chooser) return nav;
  auto self = shared_from_this();
  // self keeps this object alive until the user picks, while the navigation controller is held
  // weakly: if it has gone by then, the callback does nothing.
  std::weak_ptr<platform::ui::NavigationController> weakNav = nav;
  presentChooser(chooser, candidates, true, [self, weakNav, home, trade, kind](TraderRecord picked) {
    self->logonTraderAndRefreshData(picked);
    auto navigation = weakNav.lock();
    if (!self->isLogonSuccess_ || !navigation) return;
    self->showOnHomePage(*navigation, home, trade, kind, true);
  });
  return nav;
}

std::shared_ptr<platform::ui::NavigationController> TradeManager_JumpToTrade::quotationJumpTrade(const TradeVO& trade) {
  return jump(trade, Kind::Order);
}

std::shared_ptr<platform::ui::NavigationController> TradeManager_JumpToTrade::JumpToSubscribe(const TradeVO& trade) {
  return jump(trade, Kind::Subscribe);
}

void TradeManager_JumpToTrade::QuickTrade(const TradeVO& trade, QuickTradeViewBlock block) {
  std::shared_ptr<platform::ui::NavigationController> nav = TraderManager_LogonRootNAV::initRootNav();
  const std::vector<TraderRecord> candidates = FilterTraderWithMarket(trade.marketID);
  if (candidates.empty()) {
    VLOG_INFO("没有符合要求的账号");
    setPending(trade, false);
    TradeManager_TradeScreens::placeLogonScreen(*nav);
    // QuickTrade returns nothing, so the logon screen reaches the user through the frame; jump
    // instead returns its controller to the caller.
    if (auto frame = TradeManager_MemoryData::GetInstance()->frameWorkCommunicate())
      frame->gotoTradeViewByNavicationController(nav);
    return;
  }
  auto self = shared_from_this();
  std::weak_ptr<platform::ui::NavigationController> weakNav = nav;
  // Shared by the single-account path and the chooser's callback; call it only after a successful
  // logon, because the view is built for the store's current trader.
  auto proceed = [self, weakNav, trade, block](bool refreshFunds) {
    auto navigation = weakNav.lock();
    if (!navigation) return;
    const JumpScreen home = navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    // The captured request is const, while getQuickTraderView may rewrite its trade mode, so each
    // run works on its own copy.
    TradeVO request = trade;
    const JumpScreen view = self->getQuickTraderView(request, home, block);
    // Null means that no order view is available now. Where an alert follows and the user logs on
    // again, that alert calls the block itself, so nothing is delivered from here.
    if (!view) return;
    if (auto* page = homePage(home)) {
      page->initData();
      if (refreshFunds) page->fundAmount();
    }
    if (block) block(view);
  };
  if (candidates.size() == 1) {
    logonTraderAndRefreshData(candidates.front());
    if (isLogonSuccess_) proceed(false);
    return;
  }
  auto chooser = platform::ui::Storyboard(TradeManager_TradeScreens::kTraderFilterStoryboard)
                     .instantiate<TradeManager_TraderFilterVC>(
                         TradeManager_QuotationAndSubscribeTraderFilterVC::kIdentifier);
  if (!chooser) return;
  presentChooser(chooser, candidates, false, [self, proceed](TraderRecord picked) {
    self->logonTraderAndRefreshData(picked);
    if (self->isLogonSuccess_) proceed(true);
  });
}

// Returns the order view if the session check passes, otherwise null; a logon-again alert, if
// needed, is queued rather than shown inside this call.
JumpScreen TradeManager_JumpToTrade::getQuickTraderView(TradeVO& trade, const JumpScreen& mainPage,
                                                    const QuickTradeViewBlock& block) {
  auto store = TradeManager_MemoryData::GetInstance();
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  // Has to come before the order record, the server address and the lambda below, which all take
  // the trade as it is now. For a trader that entered through "8", a "1" request is therefore
  // prepared, checked and retried as "8".
  TradeManager_JumpRules::rewriteTradeMode(current.entranceTradeModelID, trade);
  const OneOrderVO order = TradeManager_TradeScreens::orderRecord(current, trade, current.marketID);
  const SharedText address = TradeManager_TradeServices::prepareTradeServer(current, trade.tradeModeID);

  auto self = shared_from_this();
  // Queued so that the work now running on the main thread, such as a chooser's callback, can
  // finish before the alert is presented.
  auto scheduleLogonAgain = [self, mainPage, trade, block] {
    dispatch::mainQueue().async([self, mainPage, trade, block] {
      self->showQuickTradeAlertControlMainVC(mainPage, trade, block);
    });
  };
  // A refusal the user has not answered yet: the alert again, no new check.
  if (hasRefusal(current)) {
    scheduleLogonAgain();
    return nullptr;
  }
  // Without an address there is nothing to check (the preparation told the user).
  if (!address || address->empty()) return nullptr;
  const std::int64_t code = TradeManager_TradeServices::quotationCheckUser(*address, current, trade.tradeModeID);
  // Zero and above count as a valid session. Negative codes are split by trade mode: those that
  // isLogonAgain accepts offer a new logon, the others only show the message.
  if (code >= 0) return TradeManager_TradeServices::quickOrderView(trade.tradeModeID, order, *address);
  if (TradeManager_TradeServices::isLogonAgain(trade.tradeModeID, code)) {
    setPending(trade, false);
    scheduleLogonAgain();
  } else {
    showErrorAlert();
  }
  return nullptr;
}

void TradeManager_JumpToTrade::showErrorAlert() {
  auto store = TradeManager_MemoryData::GetInstance();
  // Read afresh from the store, not taken from the copy getQuickTraderView made before its check,
  // so a message stored in between is the one shown.
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      QString::fromStdString("账号" + current.traderID.value_or("")),
      QString::fromStdString(current.retMessage.value_or("")));
  // The refusal is dropped only on confirmation. Until then hasRefusal stays true, and a further
  // quick-trade request leads to the logon-again alert without a new check.
  alert->addAction(TradeManager_TradeScreens::bundle().text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, [store] {
    clearRefusal(store);
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void TradeManager_JumpToTrade::showQuickTradeAlertControlMainVC(const JumpScreen& mainPage, const TradeVO& trade,
                                                                const QuickTradeViewBlock& block) {
  auto store = TradeManager_MemoryData::GetInstance();
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  const platform::ui::Bundle texts = TradeManager_TradeScreens::bundle();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      QString::fromStdString("账号" + current.traderID.value_or("")),
      QString::fromStdString(current.retMessage.value_or("")));
  alert->addAction(texts.text("closeLogout"), platform::ui::AlertActionStyle::Cancel, [store] {
    clearRefusal(store);
  });
  auto self = shared_from_this();
  // Remembered when the alert is built, because the current trader may be a different one by the
  // time the user answers; the binding and history lookups both use this key.
  const std::string key = current.getKey();
  alert->addAction(texts.text("logonAgain"), platform::ui::AlertActionStyle::Default, [self, store, mainPage, trade,
                                                                                         block, key] {
    // Cleared before the new attempt, since a refusal still on the current trader would make
    // getQuickTraderView show this alert again instead of checking the session.
    clearRefusal(store);
    TradeManager_TradeServices::cleanTradeMemoryData();
    // Null when there is no home page or it sits in no navigation controller. The raw pointer is
    // used only within this handler and is not passed to the worker.
    platform::ui::NavigationController* nav = mainPage ? mainPage->navigationController() : nullptr;
    if (nav) nav->popToRootViewController(false);

    std::optional<TradeManager_BindingTraderInfoVO> bound;
    for (const auto& trader : TradeManager_MemoryDataCacheTools::getBindingTradesArray())
      if (trader.getKey() == key) {
        bound = trader;
        break;
      }
    if (bound) {
      // The worker holds the home page weakly: a screen is destroyed on the main thread only.
      std::weak_ptr<platform::ui::ViewController> weakPage = mainPage;
      // The logon returns its result directly and would block the interface, so it runs on a
      // global queue; everything that touches screens goes back to the main queue.
      dispatch::globalQueue().async([self, store, weakPage, trade, block, bound] {
        bool success = false;
        // If no password can be obtained, success stays false and the attempt ends with the log
        // line below.
        if (auto password = TradeManager_TradeServices::boundPassword(*bound, store->bindingPassword()))
          success = TradeManager_TradeServices::logonTrader(bound->marketID, bound->traderID, *password, true).success;
        dispatch::mainQueue().async([self, store, weakPage, trade, block, success] {
          // The page may have been destroyed during the logon. The request still goes on then,
          // only without a home page to reload.
          const JumpScreen page = weakPage.lock();
          if (!success) {
            VLOG_INFO("＃＃登录失败＃＃");
            return;
          }
          // This path serves the request directly, so both waiting slots are emptied before the
          // home page reloads; otherwise the same request would still be waiting in the store.
          store->setTradeCommodityVO(std::nullopt);
          store->setIssueCommodityVO(std::nullopt);
          if (auto* home = homePage(page)) home->initData();
          TradeVO request = trade;
          // The new session goes through the full check again, so another refusal can bring up a
          // fresh alert; the block runs only when a view results.
          if (JumpScreen view = self->getQuickTraderView(request, page, block); view && block) block(view);
        });
      });
      return;
    }
    // Not bound: the password is asked on the binding-or-logon screen, and
    // the request waits for the home page built after that logon.
    TradeManager_BaseTraderInfoVO identity;
    // There is no break, so with several history entries of the same key the last one wins.
    // Without a match the identity stays empty.
    for (const auto& trader : TradeManager_MemoryDataCacheTools::getHistoryTradesArray())
      if (trader.getKey() == key) {
        identity.traderID = trader.traderID;
        identity.memberID = trader.memberID;
        identity.marketID = trader.marketID;
      }
    setPending(trade, false);
    JumpScreen logon = TradeManager_TradeScreens::bindingOrLogonScreen(identity, true);
    if (nav && logon) {
      // The logon screen is pushed first and its tab selected afterwards, so a user who came from
      // another tab ends up on the screen that asks for the password.
      nav->pushViewController(logon, true);
      if (auto* tabs = nav->tabBarController()) tabs->setSelectedIndex(store->tradeManagerIndex());
    }
  });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}
