#include "QV_Issue/Entry/IssueTrade.h"

#include <QString>
#include <QUrl>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueFund.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gEntryMutex;
std::shared_ptr<ProtocolIssueTrade> gEntry;

const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "持仓", "查询"};
const std::vector<std::string> kSubscribeTabs = {"申购", "增发配售", "查询"};
const std::vector<std::string> kBillTabs = {"注册", "过户", "提货单查询", "查询费用"};

bool hasText(const SharedText& text) { return text && !text->empty(); }

// The module's set-up alert, shown on the main thread (posted there from any
// other thread; the caller does not wait for it).
void showSetUpAlert(const std::string& message) {
  auto present = [message] {
    const auto bundle = platform::ui::Bundle::named(IssueTrade::kBundleName);
    auto alert = platform::ui::AlertController::alertControllerWithTitle(bundle.text("promptInfo"),
                                                                         QString::fromStdString(message));
    alert->addAction(bundle.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    if (!platform::ui::Window::presentOnKeyWindow(alert, true)) VLOG_WARN("no window for the alert: %s", message.c_str());
  };
  if (platform::dispatch::isMainThread())
    present();
  else
    platform::dispatch::mainQueue().async(std::move(present));
}

OneOrderVO orderOf(const TraderVO& trader) {
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader;
  return order;
}

std::shared_ptr<platform::ui::ViewController> container(const char* storyboard, const char* identifier,
                                                        const std::vector<std::string>& tabs,
                                                        std::optional<std::uint64_t> functionKey, OneOrderVO order,
                                                        const SharedText& communicateURL) {
  Issue_EntryScreenInfo info;
  info.storyboard = storyboard;
  info.identifier = identifier;
  info.tabs = tabs;
  if (functionKey) {
    const std::size_t tab = IssueTrade::tabIndexForFunctionKey(*functionKey);
    info.selectedTab = tab < tabs.size() ? tab : 0;
  }
  info.functionKey = functionKey;
  info.order = std::move(order);
  info.communicateURL = communicateURL;
  return Issue_EntryStandInVC::make(std::move(info));
}

// A web address the delivery page may open: http(s) with a host.
bool isWebAddress(const std::string& text) {
  const QUrl url(QString::fromStdString(text).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace

std::shared_ptr<ProtocolIssueTrade> IssueTrade::entry() {
  std::lock_guard lock(gEntryMutex);
  if (!gEntry) gEntry = std::make_shared<IssueTrade>();
  return gEntry;
}

void IssueTrade::setEntry(std::shared_ptr<ProtocolIssueTrade> entry) {
  std::lock_guard lock(gEntryMutex);
  gEntry = std::move(entry);
}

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
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(communicateURL)) return "通讯地址不能为空";
  return std::nullopt;
}

std::filesystem::path IssueTrade::bufferFolder() { return platform::paths::buffer() / "QV_Issue"; }

std::optional<IssueTrade::Session> IssueTrade::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

bool IssueTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (const auto refusal = setUpRefusal(trader, communicateURL)) {
    VLOG_INFO("issue set-up refused: %s", refusal->c_str());
    showSetUpAlert(*refusal);
    return false;
  }
  std::lock_guard lock(mutex_);
  session_ = Session{trader, *communicateURL, tradeManageCommunicate, std::nullopt, std::nullopt};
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
  return container(kStoryboard, kTradeMainIdentifier, kTradeTabs, functionKey, orderOf(trader), communicateURL);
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
  return container(kStoryboard, kSubscribeMainIdentifier, kSubscribeTabs, functionKey, orderOf(trader),
                   communicateURL);
}

std::shared_ptr<platform::ui::ViewController> IssueTrade::gotoBillManagementViewByByTraderVO(
    const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  const auto webURL = getBillManagementWebURL(trader, communicateURL);
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  if (webURL) {
    {
      std::lock_guard lock(mutex_);
      if (session_) {
        session_->deliveryURL = webURL;
        session_->moduleID = trader.tradeModelID;
      }
    }
    return container(kBillStoryboard, kDeliveryWebIdentifier, {}, std::nullopt, orderOf(trader), communicateURL);
  }
  return container(kStoryboard, kBillMainIdentifier, kBillTabs, functionKey, orderOf(trader), communicateURL);
}

std::optional<std::string> IssueTrade::getBillManagementWebURL(const TraderVO& trader,
                                                               const SharedText& communicateURL) {
  if (!hasText(communicateURL)) return std::nullopt;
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

bool IssueTrade::isLogonAgainWithRetCode(std::int64_t retCode) {
  return retCode == -101 || retCode == -103 || retCode == -1008;
}

void IssueTrade::logout() {
  std::lock_guard lock(mutex_);
  session_.reset();
}

void IssueTrade::exitLogout() {
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(bufferFolder(), error)) {
    const std::string name = file.path().filename().string();
    if (name.find("IssuecommodityBuffer") != std::string::npos) continue;
    std::error_code ignored;
    if (file.is_regular_file(ignored)) std::filesystem::remove(file.path(), ignored);
  }
}
