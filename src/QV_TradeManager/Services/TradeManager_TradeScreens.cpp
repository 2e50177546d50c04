/*
 * Builds the screens that the jumps and the home page share. For an order or subscription screen
 * the current trader is read from the store, the trade mode rewritten, the order record filled and
 * the address and session checked; only then is the module asked, and a failure on the way gives a
 * null screen. The logon screen is chosen by the user's account history and can be put on a
 * navigation stack. Registration has to run before one of the registered screens is instantiated
 * by name.
 */
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"

#include <filesystem>

#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_MyFundVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TradeManager/Services/TradeManager_TraderFilterVC.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

void TradeManager_registerTradeScreens() {
  using platform::ui::Storyboard;
  Issue_registerScreens();
  Quote_registerScreens();
  // Each factory makes a new controller when it runs, so two openings of a screen share no
  // controller state.
  Storyboard::registerScreen(TradeManager_TradeScreens::kMainPageStoryboard, TradeManager_TradeMainPageVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_TradeMainPageVC>(); });
  Storyboard::registerScreen(TradeManager_TradeScreens::kMainPageStoryboard, TradeManager_ChangeTraderVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_ChangeTraderVC>(); });
  Storyboard::registerScreen(TradeManager_TradeScreens::kTraderFilterStoryboard,
                             TradeManager_MemberTradeFilterVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_MemberTradeFilterVC>(); });
  Storyboard::registerScreen(TradeManager_TradeScreens::kTraderFilterStoryboard,
                             TradeManager_QuotationAndSubscribeTraderFilterVC::kIdentifier,
                             [] { return std::make_shared<TradeManager_QuotationAndSubscribeTraderFilterVC>(); });
  // This identifier comes from the constants of TradeManager_TradeScreens, not from the controller
  // class as with the screens above.
  Storyboard::registerScreen(TradeManager_TradeScreens::kMyFundStoryboard, TradeManager_TradeScreens::kMyFundIdentifier,
                             [] { return std::make_shared<TradeManager_MyFundVC>(); });
}

// Compares with exact zero and no tolerance: 0.004 is red even if it is displayed as 0.00. A NaN
// fails both tests and comes out grey.
QColor TradeManager_TradeScreens::profitColor(double profit) {
  if (profit > 0) return QColor(231, 47, 46);
  if (profit < 0) return QColor(10, 186, 0);
  return QColor(85, 85, 85);
}

OneOrderVO TradeManager_TradeScreens::orderRecord(const TradeManager_CurrentTraderInfoVO& trader, const TradeVO& trade,
                                                  const SharedText& marketForName) {
  OneOrderVO order;
  order.traderID = trader.traderID;
  order.sessionID = trader.sessionID;
  order.marketID = trader.marketID;
  // Only the name follows marketForName; the ID above is the trader's, so the two can differ. With
  // an unknown market the name keeps its default and the record is still returned.
  if (auto market = TradeManager_TradeServices::marketWithID(marketForName)) order.marketName = market->marketName;
  order.commodityID = trade.commodityID;
  order.buyOrSell = trade.buyOrSell;
  return order;
}

namespace {

// Rewrite, order record, address and session check shared by the order and
// subscription screens: the address when the module may be asked.
std::optional<std::string> prepareScreen(TradeVO& trade, const SharedText& marketForName, OneOrderVO& order) {
  auto store = TradeManager_MemoryData::GetInstance();
  // A copy taken once, so the rewrite, the order record and the session check all work on the same
  // account.
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  // Must come before the check, which uses the mode. The caller's record is changed too: a request
  // rewritten from "1" to "8" gets its address, session check and order screen all for "8".
  TradeManager_JumpRules::rewriteTradeMode(current.entranceTradeModelID, trade);
  order = TradeManager_TradeScreens::orderRecord(current, trade, marketForName);
  return TradeManager_TradeServices::prepareAndCheck(current, trade.tradeModeID);
}

}  // namespace

std::shared_ptr<platform::ui::ViewController> TradeManager_TradeScreens::getTradeVC(TradeVO& trade,
                                                                                   const SharedText& marketForName) {
  OneOrderVO order;
  const std::optional<std::string> address = prepareScreen(trade, marketForName, order);
  // Covers a missing address, an empty one and a failed session check alike; the filled order is
  // then dropped.
  if (!address) return nullptr;
  return TradeManager_TradeServices::orderScreen(trade.tradeModeID, order, trade.buyOrSell, *address);
}

std::shared_ptr<platform::ui::ViewController> TradeManager_TradeScreens::getSubscribeVC(
    TradeVO& trade, const SharedText& marketForName) {
  OneOrderVO order;
  const std::optional<std::string> address = prepareScreen(trade, marketForName, order);
  if (!address) return nullptr;
  // The trade mode served only for the address and the session check; the screen itself is the
  // issue module's whatever the mode.
  return TradeManager_TradeServices::subscribeScreen(order, *address);
}

std::shared_ptr<platform::ui::ViewController> TradeManager_TradeScreens::getLogonVC() {
  const platform::ui::Storyboard logon(kLogonStoryboard);
  std::error_code error;
  const auto history = TradeManager_WriteToFile::currentHistoryFile();
  // The error_code overload keeps exists() from throwing; a file system error counts as no history
  // and leads to the market logon screen. The accounts are read only when the file is there.
  if (history && std::filesystem::exists(*history, error) &&
      !TradeManager_WriteToFile::getHistoryTradersInformation().empty())
    return logon.instantiateViewControllerWithIdentifier("TradeManager_LogonListVC");
  return logon.instantiateViewControllerWithIdentifier("TradeManager_SelectMarketLogonVC");
}

void TradeManager_TradeScreens::placeLogonScreen(platform::ui::NavigationController& nav) {
  std::shared_ptr<platform::ui::ViewController> logon = getLogonVC();
  if (!logon) return;
  const auto& stack = nav.viewControllers();
  // A stack of home, chooser and order becomes home and logon; one without the home page in front
  // becomes logon alone. The braces copy the shared pointers before the call, so the home page
  // outlives the old stack.
  if (!stack.empty() && std::dynamic_pointer_cast<TradeManager_TradeMainPageVC>(stack.front()))
    nav.setViewControllers({stack.front(), logon});
  else
    nav.setViewControllers({logon});
}

// Copies just the three identifying fields into a fresh record, so nothing else the caller's
// account holds reaches the screen.
std::shared_ptr<platform::ui::ViewController> TradeManager_TradeScreens::bindingOrLogonScreen(
    const TradeManager_BaseTraderInfoVO& trader, bool isLogon) {
  TradeManager_BaseTraderInfoVO identity;
  identity.traderID = trader.traderID;
  identity.memberID = trader.memberID;
  identity.marketID = trader.marketID;
  return TradeManager_BindingOrLogonTraderVC::make(identity, isLogon);
}
