/*
 * Opens the issue module's screens and ends its session. The goto functions first go through
 * isAllowLogin, which loads the session into the shared module state, and build their hub or web
 * screen only when that succeeds. The two quick views skip the session and just fill a single
 * screen with the order. The delivery address is fetched over a separate channel and decides
 * whether bill management opens as a web screen or as a hub.
 */
#include "QV_Issue/Entry/IssueTrade.h"

#include <exception>
#include <string_view>
#include <utility>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueFund.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Entry/Issue_ScreenPresets.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Storyboard.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace {

// A hub of the storyboard "QV_Issue" on the function key's segment.
std::shared_ptr<platform::ui::ViewController> issueHub(const char* identifier, std::uint64_t functionKey,
                                                       const std::optional<std::string>& commodityID = std::nullopt) {
  auto hub = platform::ui::Storyboard(IssueTrade::kStoryboard).instantiate<Issue_MainViewController>(identifier);
  if (!hub) return nullptr;
  // Comes before the setters, so the hub already belongs to the main thread when it is configured.
  TradeKit_EntryStandInVC::moveToMainThread(*hub);
  hub->setSelectWithE_IssueFunctionKey(functionKey);
  // Only gotoTradeViewByAssignTradeVO passes a commodity. For the other hubs the setter is not
  // called at all, rather than called with an empty code.
  if (commodityID) hub->setCommodityID(*commodityID);
  return hub;
}

// A single screen of `storyboard`, given what the entry hands it.
template <class Preset>
std::shared_ptr<platform::ui::ViewController> issueScreen(const char* storyboard, const char* identifier,
                                                          Preset&& preset) {
  auto screen = platform::ui::Storyboard(storyboard).instantiateViewControllerWithIdentifier(identifier);
  if (screen) TradeKit_EntryStandInVC::moveToMainThread(*screen);
  // The cast gives null both for a missing screen and for one that does not implement the presets;
  // the latter is still returned, just without the handed values.
  if (auto* presets = dynamic_cast<Issue_ScreenPresets*>(screen.get())) preset(*presets);
  return screen;
}

}  // namespace

// The result counts from zero: key 7 gives 2, the third tab, while 5 and 8 have no case and fall
// to 0.
std::size_t IssueTrade::tabIndexForFunctionKey(std::uint64_t functionKey) {
  switch (functionKey) {
    case 1: case 6: case 9: return 1;
    case 2: case 7: case 10: return 2;
    case 3: case 11: return 3;
    case 4: return 4;
    default: return 0;
  }
}

std::optional<std::string> IssueTrade::setUpRefusal(const TraderVO& trader, const SharedText& communicateURL) {
  return TradeKit_SetUp::refusal(trader, communicateURL);
}

bool IssueTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  // The screens must be registered before a storyboard is asked for one. The quick views do not
  // pass through here and so make the same call themselves.
  Issue_registerScreens();
  // Held weakly, so that the module state does not keep the account manager's bridge alive once
  // its owner lets go.
  std::weak_ptr<ProtocolTradeManagerCommunicate> bridge = tradeManageCommunicate;
  // Captures the arguments by reference, so it must run before isAllowLogin returns and must not
  // be stored for later.
  const auto load = [&] {
    VLOG_INFO("issue set-up on thread %s", platform::dispatch::isMainThread() ? "main" : "worker");
    // The first callback fills the state with this trader, the second gives that state up. The
    // option lists are built only once this call has returned normally.
    TradeKit_loadSession<Issue_MemoryData>(
        [&](Issue_MemoryData& state) {
          // Market, trader, session and address are dereferenced without a test, so an incomplete
          // record has to be refused before load runs. Only the market name has a fallback. The
          // session text becomes a number here, "42" turning into 42.
          state.setTrader(*trader.marketID, trader.marketName.value_or(""), *trader.traderID,
                          platform::numtext::longLongValue(*trader.sessionID), *communicateURL, bridge);
        },
        [](Issue_MemoryData& state) { state.abandon(); });
    Issue_SelectItemsUtil::initialize();
  };
  return TradeKit_SetUp{kBundleName, kLogName}.run(trader, communicateURL, bridge, load, [this] { logout(); });
}

std::optional<FundVO> IssueTrade::getFundByTrader(const TraderVO& trader, const SharedText& communicateURL) {
  return IssueFund().getIssueFundByTrader(trader, communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::getQuickTradeViewByTradeVO(
    const OneOrderVO& order, const SharedText& communicateURL) {
  Issue_registerScreens();
  // No session is opened for this view, so the screen is given the address directly; an absent one
  // is handed on as empty text.
  return issueScreen(kOneOrderStoryboard, kOneOrderIdentifier, [&](Issue_ScreenPresets& screen) {
    screen.setOneOrderVO(order);
    screen.setCommodityURL(communicateURL.value_or(""));
  });
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoTradeViewByAssignTradeVO(
    const OneOrderVO& order, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  // The order doubles as the trader record here, so it goes through the same set-up as a plain
  // trader.
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return issueHub(kTradeMainIdentifier, functionKey, order.commodityID);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoMainTradeViewByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return issueHub(kTradeMainIdentifier, functionKey);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::getQuickIssueViewByOneOrderVO(
    const OneOrderVO& order, const SharedText& /*communicateURL*/) {
  Issue_registerScreens();
  // Here the screen gets no address, only the order and, separately, its commodity code, which is
  // empty when the order names none.
  return issueScreen(kBillStoryboard, kIssueOrderIdentifier, [&](Issue_ScreenPresets& screen) {
    screen.setOneOrderVO(order);
    screen.setCommodityID(order.commodityID.value_or(""));
  });
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoIssueSubscribeViewByOneOrderVO(
    const OneOrderVO& order, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  // This entry takes no function key, so the hub is opened on the fixed bill register key.
  return issueHub(kSubscribeMainIdentifier, E_IssueFunctionKey_BillRegister);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoIssueSubscribeViewByByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return issueHub(kSubscribeMainIdentifier, functionKey);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoBillManagementViewByByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  // Asked for before the set-up, using the trader record's own session and not the module state.
  // It can be stored only after isAllowLogin, when current() gives the state of the session just
  // loaded.
  const auto webURL = getBillManagementWebURL(trader, communicateURL);
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  // A missing web address is no failure: bill management then opens as the module's own hub.
  if (!webURL) return issueHub(kBillMainIdentifier, functionKey);
  const auto state = Issue_MemoryData::current();
  // Set before the screen is made, so the address is already in the state when the screen comes to
  // look for it.
  if (state) state->setDeliveryURL(webURL);
  auto screen = platform::ui::Storyboard(kBillStoryboard).instantiateViewControllerWithIdentifier(kDeliveryWebIdentifier);
  if (screen) TradeKit_EntryStandInVC::moveToMainThread(*screen);
  if (state) state->setModuleID(trader.tradeModelID);
  return screen;
}

bool IssueTrade::checkIfURL(const std::optional<std::string>& text) {
  return text && Issue_ValidatorRulesTool::checkIfURL(std::string_view(*text));
}

// Sends one blocking request and lets the address through only after a chain of checks on the
// transport, the reply type, the return code and the text itself. A failed check answers nothing,
// which gotoBillManagementViewByByTraderVO takes as the cue for the hub.
std::optional<std::string> IssueTrade::getBillManagementWebURL(const TraderVO& trader,
                                                               const SharedText& communicateURL) {
  if (!communicateURL || communicateURL->empty()) return std::nullopt;
  std::shared_ptr<ResponseVO> response;
  try {
    HttpTrade channel(communicateURL);
    auto request = std::make_shared<Issue_DeliveryTypeRequestVO>();
    request->userID = trader.traderID;
    request->sessionID = trader.sessionID;
    response = channel.sendSynchronousRequestVO(request);
  } catch (const std::exception&) {
    VLOG_INFO("未获取网页版本交收地址");
    return std::nullopt;
  }
  // An exchange can also fail without throwing, as a null response or one that carries an error,
  // so the catch above does not cover every case.
  if (!response || response->error()) {
    VLOG_INFO("未获取网页版本交收地址");
    return std::nullopt;
  }
  const auto* reply = dynamic_cast<const Issue_DeliveryTypeResponseVO*>(response.get());
  // The presence of the return code is tested before its value, so that a missing code is not
  // mistaken for the success value 0.
  if (!reply || !reply->result || !velk::hasRetCode(reply->result->RETCODE) || reply->result->retCode() != 0)
    return std::nullopt;
  const auto& url = reply->result->url;
  // This check also proves that the text is present, which the two dereferences below rely on.
  if (!checkIfURL(url)) return std::nullopt;
  VLOG_INFO("交收方式使用网页版本的地址:%s", url->c_str());
  return *url;
}

bool IssueTrade::isLogonAgainWithRetCode(std::int64_t retCode) { return Issue_ProcessErrorTool::endsSession(retCode); }

void IssueTrade::logout() {
  // There may be no current state, so only this step is conditional; the option lists and the
  // error tool are disposed either way.
  if (const auto state = Issue_MemoryData::current()) state->dispose();
  Issue_SelectItemsUtil::dispose();
  Issue_ProcessErrorTool::dispose();
}

// Works on the module state alone and does not itself dispose the option lists or the error tool,
// as logout does.
void IssueTrade::exitLogout() { Issue_MemoryData::exitLogout(); }
