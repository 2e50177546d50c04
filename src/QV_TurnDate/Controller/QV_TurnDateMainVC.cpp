/*
 * Builds the two tab containers from lists of screen identifiers and registers screens under such
 * identifiers. A container knows its children only as strings, so the names in children() and the
 * names registered here have to agree. Registration looks in the storyboard registry first, which
 * lets a screen registered earlier keep its place and makes repeated calls harmless.
 */
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"

#include "QV_TradeKit/Screens/TradeKit_OrderBookScreens.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Controller/Delay/QV_TurnDateDelayVC.h"
#include "QV_TurnDate/Controller/QV_TurnDateLogonVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQuerySupport.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderCancelVC.h"
#include "QV_TurnDate/Controller/interface/QV_TurnDateBuyAndSellInterfaceForQuotationVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateSearchVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

const std::vector<std::string>& QV_TurnDateMainTradeVC::children() {
  // The position in this list is the tab's position, so it must follow the order of kTradeTabs.
  // The list is built on the first call, and the returned reference stays valid afterwards.
  static const std::vector<std::string> identifiers = {kBuyIdentifier, kSellIdentifier, "QV_TurnDateOrderCancelVC",
                                                        "QV_TurnDateMainListsVC"};
  return identifiers;
}

// The 0 is the function key of the first tab, so withdrawal at index 2 answers to key 2. Only this
// container passes a change-child notification, since it alone has buy and sell tabs to switch to.
QV_TurnDateMainTradeVC::QV_TurnDateMainTradeVC()
    : TradeKit_OrderBookMainVC(QV_TurnDate_screenModule(), QV_TurnDate_TradeInterface::kStoryboard,
                               QV_TurnDate_TradeInterface::kTradeTabs, children(), 0,
                               QV_TurnDate_Module::kChangeChildNotification) {}

const std::vector<std::string>& QV_TurnDateMainQueryVC::children() {
  static const std::vector<std::string> identifiers = {"QV_TurnDateDelayVC", "QV_TurnDateDelayCancelVC",
                                                        "QV_TurnDateDelayQueryVC"};
  return identifiers;
}

// Keys count up from kFirstDelayKey: with 5 for the declaration tab, the query tab at index 2 gets
// 5 + 2 = 7.
QV_TurnDateMainQueryVC::QV_TurnDateMainQueryVC()
    : TradeKit_OrderBookMainVC(QV_TurnDate_screenModule(), QV_TurnDate_TradeInterface::kStoryboard,
                               QV_TurnDate_TradeInterface::kDelayTabs, children(),
                               QV_TurnDate_TradeInterface::kFirstDelayKey) {}

namespace {

// Screen must be constructible without arguments, as the factory passes none; the delivery lists
// meet this through their defaulted clock.
template <class Screen>
void registerOnce(const std::string& storyboard, const std::string& identifier) {
  using platform::ui::Storyboard;
  // The registry is read again on each call, so registrations made a moment ago count too.
  const auto registered = Storyboard::registeredScreens();
  // Storyboard and identifier must both match to count as registered; the same identifier in
  // another storyboard does not block this one.
  if (std::find(registered.begin(), registered.end(), std::pair(storyboard, identifier)) != registered.end()) return;
  Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void QV_TurnDate_registerScreens() {
  const std::string board = QV_TurnDate_TradeInterface::kStoryboard;
  // Buy and sell share their identifier constants with children(). The other tabs are spelled out
  // in both places, so a rename has to be made in both.
  registerOnce<QV_TurnDateBuyOrderVC>(board, QV_TurnDateMainTradeVC::kBuyIdentifier);
  registerOnce<QV_TurnDateSellOrderVC>(board, QV_TurnDateMainTradeVC::kSellIdentifier);
  registerOnce<QV_TurnDateOrderCancelVC>(board, "QV_TurnDateOrderCancelVC");
  registerOnce<QV_TurnDateConditionOrderVC>(board, "QV_TurnDateConditionOrderVC");
  registerOnce<QV_TurnDateDelayVC>(board, "QV_TurnDateDelayVC");
  registerOnce<QV_TurnDateDelayCancelVC>(board, "QV_TurnDateDelayCancelVC");
  registerOnce<QV_TurnDateDelayQueryVC>(board, "QV_TurnDateDelayQueryVC");
  // The quick order window and the search screen are not in the containers' storyboard: each uses
  // one name as both storyboard and identifier.
  registerOnce<QV_TurnDateBuyAndSellInterfaceForQuotationVC>(QV_TurnDate_TradeInterface::kQuickOrderIdentifier,
                                                             QV_TurnDate_TradeInterface::kQuickOrderIdentifier);
  registerOnce<QV_TurnDateSearchVC>(QV_TurnDateSearchVC::kStoryboard, QV_TurnDateSearchVC::kStoryboard);
  QV_TurnDate_registerQueryScreens();
  TradeKit_registerOrderBookScreens<QV_TurnDate_TradeInterface, QV_TurnDateMainTradeVC, QV_TurnDateMainQueryVC,
                                    QV_TurnDate_EntryStandInVC>();
  QV_TurnDateLogonVC::registerScreen();  // only with the developer setting on
}
