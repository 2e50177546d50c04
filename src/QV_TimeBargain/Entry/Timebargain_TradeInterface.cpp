#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

#include <QString>
#include <utility>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_Fund.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gEntryMutex;
std::shared_ptr<ProtocolTimebargainTrade> gEntry;

const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "条件单", "查询"};
const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

bool hasText(const SharedText& text) { return text && !text->empty(); }

std::size_t tabIn(std::int64_t index, std::size_t count) {
  return index >= 0 && static_cast<std::uint64_t>(index) < count ? static_cast<std::size_t>(index) : 0;
}

// The module's set-up alert, shown on the main thread (posted there from any
// other thread; the caller does not wait for it).
void showSetUpAlert(const std::string& message) {
  auto present = [message] {
    const auto bundle = platform::ui::Bundle::named(Timebargain_TradeInterface::kBundleName);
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
                                                     const std::vector<std::string>& tabs, std::size_t selectedTab,
                                                     std::optional<std::int64_t> functionKey, OneOrderVO order,
                                                     const SharedText& url) {
  Timebargain_EntryScreenInfo info;
  info.storyboard = storyboard;
  info.identifier = identifier;
  info.tabs = tabs;
  info.selectedTab = selectedTab;
  if (functionKey) info.functionKey = static_cast<std::uint64_t>(*functionKey);
  info.order = std::move(order);
  info.communicateURL = url;
  return Timebargain_EntryStandInVC::make(std::move(info));
}

OneOrderVO orderOf(const TraderVO& trader) {
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader;
  return order;
}

}  // namespace

std::shared_ptr<ProtocolTimebargainTrade> Timebargain_TradeInterface::entry() {
  std::lock_guard lock(gEntryMutex);
  if (!gEntry) gEntry = std::make_shared<Timebargain_TradeInterface>();
  return gEntry;
}

void Timebargain_TradeInterface::setEntry(std::shared_ptr<ProtocolTimebargainTrade> entry) {
  std::lock_guard lock(gEntryMutex);
  gEntry = std::move(entry);
}

std::size_t Timebargain_TradeInterface::tradeTabForFunctionKey(std::int64_t functionKey) {
  return tabIn(functionKey, kTradeTabs.size());
}

std::size_t Timebargain_TradeInterface::delayTabForFunctionKey(std::int64_t functionKey) {
  return tabIn(functionKey - 5, kDelayTabs.size());
}

std::optional<std::string> Timebargain_TradeInterface::setUpRefusal(const TraderVO& trader, const SharedText& url) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(url)) return "通讯地址不能为空";
  return std::nullopt;
}

std::optional<Timebargain_TradeInterface::Session> Timebargain_TradeInterface::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

bool Timebargain_TradeInterface::setMemoryDataByTraderVO(
    const TraderVO& trader, const SharedText& url,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (const auto refusal = setUpRefusal(trader, url)) {
    VLOG_INFO("time-bargain set-up refused: %s", refusal->c_str());
    showSetUpAlert(*refusal);
    return false;
  }
  std::lock_guard lock(mutex_);
  session_ = Session{trader, *url, tradeManageCommunicate};
  return true;
}

std::optional<FundVO> Timebargain_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return Timebargain_fundByTraderVO(trader, url);
}

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::getQuickTradeViewByTraderVO(
    const OneOrderVO& order, const SharedText& url) {
  return screen(kQuickOrderIdentifier, kQuickOrderIdentifier, {}, 0, std::nullopt, order, url);
}

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::gotoTradeViewByTraderVO(
    const OneOrderVO& order, const SharedText& url,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(order, url, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainTradeIdentifier, kTradeTabs, order.buyOrSell == 0 ? 0 : 1, std::nullopt, order,
                url);
}

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::gotoMainTradeViewByTraderVO(
    const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainTradeIdentifier, kTradeTabs, tradeTabForFunctionKey(functionKey), functionKey,
                orderOf(trader), url);
}

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::gotoMainDelayTradeViewByTraderVO(
    const TraderVO& trader, const SharedText& url, std::int64_t functionKey) {
  if (!setMemoryDataByTraderVO(trader, url, nullptr)) return nullptr;
  return screen(kStoryboard, kMainQueryIdentifier, kDelayTabs, delayTabForFunctionKey(functionKey), functionKey,
                orderOf(trader), url);
}

bool Timebargain_TradeInterface::isLogonAgainWithRetCode(std::int64_t retCode) {
  return retCode == -101 || retCode == -103 || retCode == -1008;
}

void Timebargain_TradeInterface::logout() {
  std::lock_guard lock(mutex_);
  session_.reset();
}
