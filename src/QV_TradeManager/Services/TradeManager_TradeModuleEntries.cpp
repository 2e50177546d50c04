/*
 * Passes each call of the trade tab on to the entry of one trading module and returns the module's
 * result unchanged, so a null screen or a false set-up reaches the caller as it is. Where an entry
 * takes the store's bridge, it is fetched anew for that call rather than kept. Time-bargain and
 * turn-date go through two shared templates and open in two steps: the set-up has to succeed
 * before the container is asked for, since the container call carries neither trader nor address.
 */
#include "QV_TradeManager/Services/TradeManager_TradeModuleEntries.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

using EntryScreen = TradeManager_TradeModuleEntries::Screen;

// The key is cast to the module's enum without a range check, so the caller must pass a value that
// E_IssueFunctionKey defines.
EntryScreen TradeManager_TradeModuleEntries::issueMainTrade(const TraderVO& trader, unsigned functionKey,
                                                       const std::string& address) {
  return IssueTrade::entry()->gotoMainTradeViewByTraderVO(trader, E_IssueFunctionKey(functionKey), address,
                                                          TradeManager_TradeServices::bridge());
}

// Starts from the trader alone, with no commodity; a jump that names one goes through
// TradeManager_TradeServices::subscribeScreen, which passes an order record instead.
EntryScreen TradeManager_TradeModuleEntries::issueSubscribe(const TraderVO& trader, unsigned functionKey,
                                                       const std::string& address) {
  return IssueTrade::entry()->gotoIssueSubscribeViewByByTraderVO(trader, E_IssueFunctionKey(functionKey), address,
                                                                 TradeManager_TradeServices::bridge());
}

EntryScreen TradeManager_TradeModuleEntries::issueBill(const TraderVO& trader, unsigned functionKey,
                                                  const std::string& address) {
  return IssueTrade::entry()->gotoBillManagementViewByByTraderVO(trader, E_IssueFunctionKey(functionKey), address,
                                                                 TradeManager_TradeServices::bridge());
}

// Gives a text for a web page instead of a screen, so no bridge is passed; an empty result is left
// to the caller to handle.
std::optional<std::string> TradeManager_TradeModuleEntries::issueBillManagementWebURL(const TraderVO& trader,
                                                                                      const std::string& address) {
  return IssueTrade::entry()->getBillManagementWebURL(trader, address);
}

// Quote keys belong to a different enum from issue keys, and the cast would accept either number
// silently.
EntryScreen TradeManager_TradeModuleEntries::quoteMainTrade(const TraderVO& trader, unsigned functionKey,
                                                       const std::string& address) {
  return QuoteTrade::entry()->gotoMainTradeViewByTradeVO(trader, E_QuoteFunctionKey(functionKey), address,
                                                         TradeManager_TradeServices::bridge());
}

namespace {

// The time-bargain and turn-date entries offer the same operations.
template <class Interface>
bool setUpOf(const TraderVO& trader, const std::string& address, bool delivery) {
  // Only the trade opening receives the bridge; the delivery set-up takes just trader and address.
  return delivery ? Interface::entry()->setUpForDelivery(trader, address)
                  : Interface::entry()->setUpForTrade(trader, address, TradeManager_TradeServices::bridge());
}

// `delivery` must have the same value as in the set-up before it, because nothing here remembers
// which opening was prepared.
template <class Interface>
EntryScreen containerOf(std::int64_t functionKey, bool delivery) {
  return delivery ? Interface::entry()->mainDelayContainer(functionKey)
                  : Interface::entry()->mainTradeContainer(functionKey);
}

}  // namespace

bool TradeManager_TradeModuleEntries::timeBargainSetUp(const TraderVO& trader, const std::string& address,
                                                       bool delivery) {
  return setUpOf<Timebargain_TradeInterface>(trader, address, delivery);
}

EntryScreen TradeManager_TradeModuleEntries::timeBargainContainer(std::int64_t functionKey, bool delivery) {
  return containerOf<Timebargain_TradeInterface>(functionKey, delivery);
}

bool TradeManager_TradeModuleEntries::turnDateSetUp(const TraderVO& trader, const std::string& address, bool delivery) {
  return setUpOf<QV_TurnDate_TradeInterface>(trader, address, delivery);
}

EntryScreen TradeManager_TradeModuleEntries::turnDateContainer(std::int64_t functionKey, bool delivery) {
  return containerOf<QV_TurnDate_TradeInterface>(functionKey, delivery);
}

// The bank entry takes the address before the key, the reverse of this signature, and the key
// stays a plain integer.
EntryScreen TradeManager_TradeModuleEntries::bankMain(const TraderVO& trader, std::int64_t functionKey,
                                                 const std::string& address) {
  return QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader, address, functionKey,
                                                              TradeManager_TradeServices::bridge());
}

EntryScreen TradeManager_TradeModuleEntries::bankFundsPassword(const TraderVO& trader, const std::string& address) {
  return QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader, address,
                                                                         TradeManager_TradeServices::bridge());
}
