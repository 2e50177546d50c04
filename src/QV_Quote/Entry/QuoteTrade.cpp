#include "QV_Quote/Entry/QuoteTrade.h"

#include <QString>
#include <utility>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/Entry/QuoteFund.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gEntryMutex;
std::shared_ptr<ProtocolQuoteTrade> gEntry;

const std::vector<std::string> kTabs = {"市价建仓", "指价建仓", "指定平仓", "撤单", "查询"};

bool hasText(const SharedText& text) { return text && !text->empty(); }

// The module's set-up alert, shown on the main thread (posted there from any
// other thread; the caller does not wait for it).
void showSetUpAlert(const std::string& message) {
  auto present = [message] {
    const auto bundle = platform::ui::Bundle::named(QuoteTrade::kBundleName);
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

std::shared_ptr<platform::ui::ViewController> screen(const char* storyboard, const char* identifier,
                                                     const std::vector<std::string>& tabs,
                                                     std::optional<std::uint64_t> functionKey, OneOrderVO order,
                                                     const SharedText& communicateURL) {
  Quote_EntryScreenInfo info;
  info.storyboard = storyboard;
  info.identifier = identifier;
  info.tabs = tabs;
  if (functionKey) info.selectedTab = QuoteTrade::tabIndexForFunctionKey(*functionKey);
  info.functionKey = functionKey;
  info.order = std::move(order);
  info.communicateURL = communicateURL;
  return Quote_EntryStandInVC::make(std::move(info));
}

}  // namespace

std::shared_ptr<ProtocolQuoteTrade> QuoteTrade::entry() {
  std::lock_guard lock(gEntryMutex);
  if (!gEntry) gEntry = std::make_shared<QuoteTrade>();
  return gEntry;
}

void QuoteTrade::setEntry(std::shared_ptr<ProtocolQuoteTrade> entry) {
  std::lock_guard lock(gEntryMutex);
  gEntry = std::move(entry);
}

std::size_t QuoteTrade::tabIndexForFunctionKey(std::uint64_t functionKey) {
  return functionKey >= 1 && functionKey <= 4 ? static_cast<std::size_t>(functionKey) : 0;
}

std::optional<std::string> QuoteTrade::setUpRefusal(const TraderVO& trader, const SharedText& communicateURL) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(communicateURL)) return "通讯地址不能为空";
  return std::nullopt;
}

std::optional<QuoteTrade::Session> QuoteTrade::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

bool QuoteTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (const auto refusal = setUpRefusal(trader, communicateURL)) {
    VLOG_INFO("quote set-up refused: %s", refusal->c_str());
    showSetUpAlert(*refusal);
    return false;
  }
  std::lock_guard lock(mutex_);
  session_ = Session{trader, *communicateURL, tradeManageCommunicate};
  return true;
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::gotoMainTradeViewByTradeVO(
    const TraderVO& trader, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader;
  return screen(kStoryboard, kMainIdentifier, kTabs, functionKey, std::move(order), communicateURL);
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::gotoTradeViewByTradeVO(
    const OneOrderVO& order, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(order, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainIdentifier, kTabs, functionKey, order, communicateURL);
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::getQuickTradeViewByTradeVO(
    const OneOrderVO& order, const SharedText& communicateURL) {
  return screen(kOneOrderIdentifier, kOneOrderIdentifier, {}, std::nullopt, order, communicateURL);
}

std::optional<FundVO> QuoteTrade::getFundByTrader(const TraderVO& trader, const SharedText& commodityURL) {
  return QuoteFund().getQuoteFundByTrader(trader, commodityURL);
}

bool QuoteTrade::isLogonAgainWithRetCode(std::int64_t retCode) {
  return retCode == -2001 || retCode == -1008 || retCode == -201 || retCode == -7;
}

void QuoteTrade::logout() {
  std::lock_guard lock(mutex_);
  session_.reset();
}
