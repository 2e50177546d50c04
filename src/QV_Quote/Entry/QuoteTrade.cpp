/*
 * Opens the quote module's screens and starts and ends its session. Both trading entries pass
 * through isAllowLogin, which checks the record and loads Quote_MemoryData, and only a true answer
 * leads on to mainScreen. The quick order entry skips that step and just hands its screen the
 * record and the address, while the funds query goes to QuoteFund. logout disposes of the shared
 * state and the tools.
 */
#include "QV_Quote/Entry/QuoteTrade.h"

#include <utility>
#include <vector>

#include "QV_Quote/Entry/QuoteFund.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_OneOrderViewController.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "platform/ui/Storyboard.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "QV_TradeKit/TradeKit_SetUp.h"
#include "platform/foundation/NumberText.h"

namespace {

// The trading screen on the function key's tab, with the commodity named.
std::shared_ptr<platform::ui::ViewController> mainScreen(std::uint64_t functionKey, const SharedText& commodityID) {
  Quote_registerScreens();
  auto screen =
      platform::ui::Storyboard(QuoteTrade::kStoryboard).instantiate<Quote_MainViewController>(QuoteTrade::kMainIdentifier);
  if (!screen) return nullptr;
  TradeKit_EntryStandInVC::moveToMainThread(*screen);
  screen->setSelectWithE_IssueFunctionKey(functionKey);
  // Only an order that names a commodity presets one; gotoMainTradeViewByTradeVO passes nullopt
  // and leaves the screen's own choice alone.
  if (commodityID) screen->setQuoteCommodityID(*commodityID);
  return screen;
}

}  // namespace

std::size_t QuoteTrade::tabIndexForFunctionKey(std::uint64_t functionKey) {
  // Takes the raw number rather than the enum, so out-of-range keys are possible: 4 gives tab 4,
  // while 0 and 5 both give tab 0.
  return functionKey >= 1 && functionKey <= 4 ? static_cast<std::size_t>(functionKey) : 0;
}

std::optional<std::string> QuoteTrade::setUpRefusal(const TraderVO& trader, const SharedText& communicateURL) {
  return TradeKit_SetUp::refusal(trader, communicateURL);
}

bool QuoteTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  // The session gets a weak reference, so it does not keep the manager's bridge alive; the caller
  // must hold its own shared_ptr for as long as the bridge is needed.
  std::weak_ptr<ProtocolTradeManagerCommunicate> bridge = tradeManageCommunicate;
  // Captures the parameters and the bridge by reference, so it may only be called before
  // isAllowLogin returns.
  const auto load = [&] {
    TradeKit_loadSession<Quote_MemoryData>(
        [&](Quote_MemoryData& state) {
          // The market ID, trader ID, session ID and address are dereferenced untested, so this
          // must run only after the check has found them set. The market name alone may be missing
          // and becomes an empty text.
          state.setTrader(*trader.marketID, trader.marketName.value_or(""), *trader.traderID,
                          platform::numtext::longLongValue(*trader.sessionID), *communicateURL, bridge);
        },
        [](Quote_MemoryData& state) { state.dispose(); });
  };
  return TradeKit_SetUp{kBundleName, kLogName}.run(trader, communicateURL, bridge, load, [this] { logout(); });
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::gotoMainTradeViewByTradeVO(
    const TraderVO& trader, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return mainScreen(functionKey, std::nullopt);
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::gotoTradeViewByTradeVO(
    const OneOrderVO& order, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  // The order record also serves as the trader record for the check.
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return mainScreen(functionKey, order.commodityID);
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::getQuickTradeViewByTradeVO(
    const OneOrderVO& order, const SharedText& communicateURL) {
  Quote_registerScreens();
  auto screen = platform::ui::Storyboard(kOneOrderIdentifier).instantiate<Quote_OneOrderViewController>(kOneOrderIdentifier);
  if (!screen) return nullptr;
  TradeKit_EntryStandInVC::moveToMainThread(*screen);
  screen->setOneOrder(order);
  // No set-up check ran on this path, so the address can be unset here; the screen then gets an
  // empty text.
  screen->setCommunicateURL(communicateURL.value_or(""));
  return screen;
}

std::optional<FundVO> QuoteTrade::getFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
  return QuoteFund().getQuoteFundByTrader(trader, commodityURL);
}

bool QuoteTrade::isLogonAgainWithRetCode(std::int64_t retCode) {
  // -7 counts as an ended session here whatever the error tool answers for it.
  return Quote_ProcessErrorTool::endsSession(retCode) || retCode == -7;
}

void QuoteTrade::logout() {
  // There may be no current state; the tools are disposed of all the same.
  if (const auto state = Quote_MemoryData::current()) state->dispose();
  Quote_SelectItemsTool::dispose();
  Quote_ProcessErrorTool::dispose();
}
