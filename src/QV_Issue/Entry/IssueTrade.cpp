#include "QV_Issue/Entry/IssueTrade.h"

#include <QString>
#include <QUrl>
#include <exception>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueFund.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace {

const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "持仓", "查询"};
const std::vector<std::string> kSubscribeTabs = {"申购", "增发配售", "查询"};
const std::vector<std::string> kBillTabs = {"注册", "过户", "提货单查询", "查询费用"};

std::shared_ptr<platform::ui::ViewController> container(const char* storyboard, const char* identifier,
                                                        const std::vector<std::string>& tabs,
                                                        std::optional<std::uint64_t> functionKey, OneOrderVO order,
                                                        const SharedText& communicateURL) {
  std::size_t selectedTab = 0;
  if (functionKey) {
    const std::size_t tab = IssueTrade::tabIndexForFunctionKey(*functionKey);
    selectedTab = tab < tabs.size() ? tab : 0;
  }
  return Issue_EntryStandInVC::make(
      {storyboard, identifier, tabs, selectedTab, functionKey, std::move(order), communicateURL});
}

// A web address the delivery page may open: http(s) with a host.
bool isWebAddress(const std::string& text) {
  const QUrl url(QString::fromStdString(text).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace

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

std::optional<IssueTrade::Session> IssueTrade::session() const { return session_.get(); }

bool IssueTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!TradeKit_SetUp{kBundleName, kLogName}.check(trader, communicateURL)) return false;
  session_.set(Session{{trader, *communicateURL, tradeManageCommunicate}, std::nullopt, std::nullopt});
  return true;
}

std::optional<FundVO> IssueTrade::getFundByTrader(const TraderVO& trader, const SharedText& communicateURL) {
  return IssueFund().getIssueFundByTrader(trader, communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::getQuickTradeViewByTradeVO(
    const OneOrderVO& order, const SharedText& communicateURL) {
  return container(kOneOrderStoryboard, kOneOrderIdentifier, {}, std::nullopt, order, communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoTradeViewByAssignTradeVO(
    const OneOrderVO& order, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return container(kStoryboard, kTradeMainIdentifier, kTradeTabs, functionKey, order, communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoMainTradeViewByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return container(kStoryboard, kTradeMainIdentifier, kTradeTabs, functionKey, TradeKit_orderOf(trader),
                   communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoIssueSubscribeViewByOneOrderVO(
    const OneOrderVO& order, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  // Key 8 falls on the container's first tab.
  return container(kStoryboard, kSubscribeMainIdentifier, kSubscribeTabs, E_IssueFunctionKey_BillRegister, order,
                   communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoIssueSubscribeViewByByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return container(kStoryboard, kSubscribeMainIdentifier, kSubscribeTabs, functionKey, TradeKit_orderOf(trader),
                   communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoBillManagementViewByByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  const auto webURL = getBillManagementWebURL(trader, communicateURL);
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  if (webURL) {
    session_.update([&](Session& session) {
      session.deliveryURL = webURL;
      session.moduleID = trader.tradeModelID;
    });
    return container(kBillStoryboard, kDeliveryWebIdentifier, {}, std::nullopt, TradeKit_orderOf(trader),
                     communicateURL);
  }
  return container(kStoryboard, kBillMainIdentifier, kBillTabs, functionKey, TradeKit_orderOf(trader),
                   communicateURL);
}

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
  if (!response || response->error()) {
    VLOG_INFO("未获取网页版本交收地址");
    return std::nullopt;
  }
  const auto* reply = dynamic_cast<const Issue_DeliveryTypeResponseVO*>(response.get());
  if (!reply || !reply->result || !velk::hasRetCode(reply->result->RETCODE) || reply->result->retCode() != 0)
    return std::nullopt;
  const auto& url = reply->result->url;
  if (!url || !isWebAddress(*url)) return std::nullopt;
  VLOG_INFO("交收方式使用网页版本的地址:%s", url->c_str());
  return *url;
}

bool IssueTrade::isLogonAgainWithRetCode(std::int64_t retCode) { return Issue_ProcessErrorTool::endsSession(retCode); }

void IssueTrade::logout() { session_.reset(); }

void IssueTrade::exitLogout() { Issue_MemoryData::exitLogout(); }
