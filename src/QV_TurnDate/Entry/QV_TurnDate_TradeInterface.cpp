#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

#include <QString>
#include <utility>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_Fund.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gEntryMutex;
std::shared_ptr<ProtocolQVTurnDateTrade> gEntry;

const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "查询"};
const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

bool hasText(const SharedText& text) { return text && !text->empty(); }

std::size_t tabIn(std::int64_t index, std::size_t count) {
  return index >= 0 && static_cast<std::uint64_t>(index) < count ? static_cast<std::size_t>(index) : 0;
}

// The module's set-up alert, shown on the main thread (posted there from any
// other thread; the caller does not wait for it).
void showSetUpAlert(const std::string& message) {
  auto present = [message] {
    const auto bundle = platform::ui::Bundle::named(QV_TurnDate_TradeInterface::kBundleName);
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
  QV_TurnDate_EntryScreenInfo info;
  info.storyboard = storyboard;
  info.identifier = identifier;
  info.tabs = tabs;
  info.selectedTab = selectedTab;
  if (functionKey) info.functionKey = static_cast<std::uint64_t>(*functionKey);
  info.order = std::move(order);
  info.communicateURL = url;
  return QV_TurnDate_EntryStandInVC::make(std::move(info));
}

OneOrderVO orderOf(const TraderVO& trader) {
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader;
  return order;
}

}  // namespace

std::shared_ptr<ProtocolQVTurnDateTrade> QV_TurnDate_TradeInterface::entry() {
  std::lock_guard lock(gEntryMutex);
  if (!gEntry) gEntry = std::make_shared<QV_TurnDate_TradeInterface>();
  return gEntry;
}

void QV_TurnDate_TradeInterface::setEntry(std::shared_ptr<ProtocolQVTurnDateTrade> entry) {
  std::lock_guard lock(gEntryMutex);
  gEntry = std::move(entry);
}

std::size_t QV_TurnDate_TradeInterface::tradeTabForFunctionKey(std::int64_t functionKey) {
  return tabIn(functionKey, kTradeTabs.size());
}

std::size_t QV_TurnDate_TradeInterface::delayTabForFunctionKey(std::int64_t functionKey) {
  return tabIn(functionKey - 5, kDelayTabs.size());
}

std::optional<std::string> QV_TurnDate_TradeInterface::setUpRefusal(const TraderVO& trader, const SharedText& url) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(url)) return "通讯地址不能为空";
  return std::nullopt;
}

std::optional<QV_TurnDate_TradeInterface::Session> QV_TurnDate_TradeInterface::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

bool QV_TurnDate_TradeInterface::setMemoryDataByTraderVO(
    const TraderVO& trader, const SharedText& url,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (const auto refusal = setUpRefusal(trader, url)) {
    VLOG_INFO("turn-date set-up refused: %s", refusal->c_str());
    showSetUpAlert(*refusal);
    return false;
  }
  std::lock_guard lock(mutex_);
  session_ = Session{trader, *url, tradeManageCommunicate};
  return true;
}

std::optional<FundVO> QV_TurnDate_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return QV_TurnDate_fundByTraderVO(trader, url);
}

std::shared_ptr<platform::ui::ViewController> QV_TurnDate_TradeInterface::getQuickTradeViewByTraderVO(
    const OneOrderVO& order, const SharedText& url) {
  return screen(kQuickOrderIdentifier, kQuickOrderIdentifier, {}, 0, std::nullopt, order, url);
}

std::shared_ptr<platform::ui::ViewController> QV_TurnDate_TradeInterface::gotoTradeViewByTraderVO(
    const OneOrderVO& order, const SharedText& url,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(order, url, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainTradeIdentifier, kTradeTabs, order.buyOrSell == 0 ? 0 : 1, std::nullopt, order,
                url);
}

std::shared_ptr<platform::ui::ViewController> QV_TurnDate_TradeInterface::gotoMainTradeViewByTraderVO(
    const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainTradeIdentifier, kTradeTabs, tradeTabForFunctionKey(functionKey), functionKey,
                orderOf(trader), url);
}

std::shared_ptr<platform::ui::ViewController> QV_TurnDate_TradeInterface::gotoMainDelayTradeViewByTraderVO(
    const TraderVO& trader, const SharedText& url, std::int64_t functionKey) {
  if (!setMemoryDataByTraderVO(trader, url, nullptr)) return nullptr;
  return screen(kStoryboard, kMainQueryIdentifier, kDelayTabs, delayTabForFunctionKey(functionKey), functionKey,
                orderOf(trader), url);
}

bool QV_TurnDate_TradeInterface::isLogonAgainWithRetCode(std::int64_t retCode) {
  return retCode == -101 || retCode == -103 || retCode == -1008;
}

void QV_TurnDate_TradeInterface::logout() {
  std::lock_guard lock(mutex_);
  session_.reset();
}
