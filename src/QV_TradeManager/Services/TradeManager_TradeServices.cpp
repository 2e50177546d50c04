/*
 * Gives the trade tab one access point for server addresses, session checks, logons, fund figures
 * and the modules' screens. The operations on sessions, logons and funds first look for a
 * replacement in a mutex-guarded set of overrides and otherwise call the real helpers. Screens and
 * return codes are routed by trade mode through TradeManager_JumpRules::moduleForTradeMode and
 * have no override. A screen needs an address from prepareTradeServer and a passed session check
 * first; prepareAndCheck joins these two steps. Bridge and market lookups use the store only if it
 * already exists.
 */
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"

#include <mutex>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundAmountTools.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeServicesSessions.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

namespace {

// Function-local statics are built on first use, in a thread-safe way, so they can be used even
// during static initialisation of other files.
std::mutex& overridesMutex() {
  static std::mutex mutex;
  return mutex;
}
// Hands out a bare reference, so callers must hold overridesMutex() while they use it.
TradeManager_TradeServices::Overrides& overridesSlot() {
  static TradeManager_TradeServices::Overrides overrides;
  return overrides;
}
// Returns a copy, so the lock is released before an override runs. The mutex is not recursive: an
// override called under the lock could not call setOverrides without deadlock.
TradeManager_TradeServices::Overrides overrides() {
  std::lock_guard<std::mutex> lock(overridesMutex());
  return overridesSlot();
}

}  // namespace

// Replaces the whole set: a member left empty in `value` goes back to the real implementation.
// Calls already under way keep the function they copied.
void TradeManager_TradeServices::setOverrides(Overrides value) {
  std::lock_guard<std::mutex> lock(overridesMutex());
  overridesSlot() = std::move(value);
}

SharedText TradeManager_TradeServices::prepareTradeServer(const TradeManager_CurrentTraderInfoVO& trader,
                                                          const SharedText& tradeMode) {
  // `fn` has to be a copy because the set returned by overrides() is a temporary that is gone
  // after this condition. An empty member tests false and falls through to the real function; the
  // other overridable operations follow the same pattern.
  if (auto fn = overrides().prepareTradeServer) return fn(trader, tradeMode);
  return tm_trade_sessions::prepareTradeServer(trader, tradeMode);
}

bool TradeManager_TradeServices::checkUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader,
                                           const SharedText& tradeMode) {
  if (auto fn = overrides().checkUser) return fn(address, trader, tradeMode);
  return tm_trade_sessions::checkUser(address, trader, tradeMode);
}

// Hands back a number where checkUser only says yes or no, so the caller can tell outcomes apart.
std::int64_t TradeManager_TradeServices::quotationCheckUser(const std::string& address,
                                                            const TradeManager_CurrentTraderInfoVO& trader,
                                                            const SharedText& tradeMode) {
  if (auto fn = overrides().quotationCheckUser) return fn(address, trader, tradeMode);
  return tm_trade_sessions::quotationCheckUser(address, trader, tradeMode);
}

std::optional<std::string> TradeManager_TradeServices::prepareAndCheck(const TradeManager_CurrentTraderInfoVO& trader,
                                                                       const SharedText& tradeMode) {
  const SharedText address = prepareTradeServer(trader, tradeMode);
  // An empty address is treated like a missing one, so the session check is never made without a
  // server to ask.
  if (!address || address->empty()) return std::nullopt;
  // Both steps go through the members above, so their overrides apply here as well.
  if (!checkUser(*address, trader, tradeMode)) return std::nullopt;
  return address;
}

TradeManager_TradeServices::LogonResult TradeManager_TradeServices::logonTrader(const SharedText& marketID,
                                                                                const SharedText& traderID,
                                                                                const std::string& password,
                                                                                bool refresh) {
  if (auto fn = overrides().logonTrader) return fn(marketID, traderID, password, refresh);
  // A new tools object for each logon keeps the results of two logons apart, since the outcome is
  // read back from the object after the call.
  auto tools = TradeManager_CheckTraderLogonTools::create();
  // The tools take plain text, so a missing market or trader is passed as an empty string.
  tools->chectTraderLogonWithMarketID(marketID.value_or(""), traderID.value_or(""), password, refresh);
  // The identifiers are copied whether or not the logon succeeded; the caller has to test
  // `success` before using them.
  LogonResult result;
  result.success = tools->islogonSuccess();
  result.traderID = tools->traderID();
  result.marketID = tools->marketID();
  result.sessionID = tools->sessionID();
  result.memberID = tools->memberID();
  return result;
}

std::optional<std::string> TradeManager_TradeServices::boundPassword(const TradeManager_BindingTraderInfoVO& bound,
                                                                     const SharedText& bindingPassword) {
  // Without a binding password the stored password cannot be asked for; the empty result is
  // distinct from an empty password text.
  if (!bindingPassword || bindingPassword->empty()) return std::nullopt;
  return DES::traderPasswordOfBinding(bound, bindingPassword);
}

std::optional<TradeManager_TradeServices::Funds> TradeManager_TradeServices::fundSummary(
    const TraderVO& trader, const TradeManager_BaseTraderInfoVO& account) {
  if (auto fn = overrides().fundSummary) return fn(trader, account);
  TradeManager_FundAmountTools tools;
  const std::optional<TradeManager_FundItemVO> item = tools.getFundItem(trader, account);
  // No item gives no result rather than zeros, so a caller can tell unavailable figures from an
  // account whose funds really are 0.
  if (!item) return std::nullopt;
  Funds funds;
  funds.currentCapital = item->currentCapital;
  funds.allProfit = item->allProfit;
  funds.profitLossRatio = item->profitLossRatio;
  funds.holdfunds = item->holdfunds;
  return funds;
}

// `buyOrSell` matters here only to the issue module, where it selects the function key. Quote
// always opens with its market-open key, and the other two take no key; they get the side, like
// every module here, within the order record.
std::shared_ptr<platform::ui::ViewController> TradeManager_TradeServices::orderScreen(const SharedText& tradeMode,
                                                                                      const OneOrderVO& order,
                                                                                      std::uint64_t buyOrSell,
                                                                                      const std::string& address) {
  switch (TradeManager_JumpRules::moduleForTradeMode(tradeMode)) {
    case TradeManager_TradeModule::Issue:
      return IssueTrade::entry()->gotoTradeViewByAssignTradeVO(
          order, E_IssueFunctionKey(TradeManager_JumpRules::issueOrderFunctionKey(buyOrSell)), address, bridge());
    case TradeManager_TradeModule::Quote:
      return QuoteTrade::entry()->gotoTradeViewByTradeVO(order, E_QuoteFunctionKey_MarketOpen, address, bridge());
    case TradeManager_TradeModule::TimeBargain:
      return Timebargain_TradeInterface::entry()->gotoTradeViewByTraderVO(order, address, bridge());
    case TradeManager_TradeModule::TurnDate:
      return QV_TurnDate_TradeInterface::entry()->gotoTradeViewByTraderVO(order, address, bridge());
    // These have no order screen and end in nullptr. Naming them instead of using a default lets
    // the compiler warn when a new module is added to the enum and left out here.
    case TradeManager_TradeModule::Bank:
    case TradeManager_TradeModule::None:
      break;
  }
  return nullptr;
}

// Has no mode to route by: subscription exists only through the issue module's entry here.
std::shared_ptr<platform::ui::ViewController> TradeManager_TradeServices::subscribeScreen(const OneOrderVO& order,
                                                                                          const std::string& address) {
  return IssueTrade::entry()->gotoIssueSubscribeViewByOneOrderVO(order, address, bridge());
}

// Serves the same four modules as orderScreen, but the quick view entries take neither a bridge
// nor a function key. Bank and unknown modes give nullptr.
std::shared_ptr<platform::ui::ViewController> TradeManager_TradeServices::quickOrderView(const SharedText& tradeMode,
                                                                                         const OneOrderVO& order,
                                                                                         const std::string& address) {
  switch (TradeManager_JumpRules::moduleForTradeMode(tradeMode)) {
    case TradeManager_TradeModule::Issue: return IssueTrade::entry()->getQuickTradeViewByTradeVO(order, address);
    case TradeManager_TradeModule::Quote: return QuoteTrade::entry()->getQuickTradeViewByTradeVO(order, address);
    case TradeManager_TradeModule::TimeBargain:
      return Timebargain_TradeInterface::entry()->getQuickTradeViewByTraderVO(order, address);
    case TradeManager_TradeModule::TurnDate:
      return QV_TurnDate_TradeInterface::entry()->getQuickTradeViewByTraderVO(order, address);
    case TradeManager_TradeModule::Bank:
    case TradeManager_TradeModule::None:
      break;
  }
  return nullptr;
}

// The code is judged by the module of the trade mode, so the mode must be the one the code came
// from. Bank takes part here although it has no order screen; a mode without a module answers
// false.
bool TradeManager_TradeServices::isLogonAgain(const SharedText& tradeMode, std::int64_t retCode) {
  switch (TradeManager_JumpRules::moduleForTradeMode(tradeMode)) {
    case TradeManager_TradeModule::Issue: return IssueTrade::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradeModule::Quote: return QuoteTrade::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradeModule::TimeBargain:
      return Timebargain_TradeInterface::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradeModule::TurnDate:
      return QV_TurnDate_TradeInterface::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradeModule::Bank: return QV_BankFundInterface::entry()->isLogonAgainWithRetCode(retCode);
    case TradeManager_TradeModule::None: break;
  }
  return false;
}

// Null before the store exists, so code that receives the bridge has to allow for that.
std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManager_TradeServices::bridge() {
  auto store = TradeManager_MemoryData::existingInstance();
  return store ? store->tradeManagerCommunicate() : nullptr;
}

void TradeManager_TradeServices::cleanTradeMemoryData() {
  // The pointer held by the condition keeps the bridge alive during the call; without a store
  // there is nothing to clean and the call does nothing.
  if (auto communicate = bridge()) communicate->cleanTradeMemoryData();
}

void TradeManager_TradeServices::showLogonAgainAlert(const std::string& message, const SharedText& traderID) {
  // Returning here makes the override replace the real alert instead of adding a second one.
  if (auto fn = overrides().showLogonAgainAlert) return fn(message, traderID);
  tm_trade_sessions::showLogonAgainAlert(message, traderID);
}

void TradeManager_TradeServices::logOff(const TradeManager_CurrentTraderInfoVO& trader) {
  if (auto fn = overrides().logOff) return fn(trader);
  TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
}

// The name is looked up by the trader's own market, unlike in
// TradeManager_TradeScreens::orderRecord. If the market is not found, the name stays at its
// default and the other fields are still filled.
TraderVO TradeManager_TradeServices::traderRecord(const TradeManager_CurrentTraderInfoVO& trader) {
  TraderVO record;
  record.traderID = trader.traderID;
  record.sessionID = trader.sessionID;
  record.marketID = trader.marketID;
  if (auto market = marketWithID(trader.marketID)) record.marketName = market->marketName;
  return record;
}

std::optional<MarketVO> TradeManager_TradeServices::marketWithID(const SharedText& marketID) {
  auto store = TradeManager_MemoryData::existingInstance();
  if (!store) return std::nullopt;
  // A linear search in which the first match wins. The market is returned as a copy, so the caller
  // may keep it when the store's list changes.
  for (const MarketVO& market : store->allMarketInfoArray())
    if (TradeManager_JumpRules::sameText(market.marketID, marketID)) return market;
  return std::nullopt;
}
