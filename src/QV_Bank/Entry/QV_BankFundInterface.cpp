#include "QV_Bank/Entry/QV_BankFundInterface.h"

#include <QString>
#include <utility>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Bank/Entry/QV_Bank_EntryStandInVC.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gEntryMutex;
std::shared_ptr<ProtocolFund> gEntry;

const std::vector<std::string> kTabs = {"入金", "出金", "余额查询", "流水查询"};

bool hasText(const SharedText& text) { return text && !text->empty(); }

// The module's set-up alert, shown on the main thread (posted there from any
// other thread; the caller does not wait for it).
void showSetUpAlert(const std::string& message) {
  auto present = [message] {
    const auto bundle = platform::ui::Bundle::named(QV_BankFundInterface::kBundleName);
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
                                                     std::optional<std::int64_t> functionKey, const TraderVO& trader,
                                                     const SharedText& url) {
  QV_Bank_EntryScreenInfo info;
  info.storyboard = storyboard;
  info.identifier = identifier;
  info.tabs = tabs;
  if (functionKey) {
    info.selectedTab = QV_BankFundInterface::tabIndexForFunctionKey(*functionKey);
    info.functionKey = static_cast<std::uint64_t>(*functionKey);
  }
  static_cast<TraderVO&>(info.order) = trader;
  info.communicateURL = url;
  return QV_Bank_EntryStandInVC::make(std::move(info));
}

}  // namespace

std::shared_ptr<ProtocolFund> QV_BankFundInterface::entry() {
  std::lock_guard lock(gEntryMutex);
  if (!gEntry) gEntry = std::make_shared<QV_BankFundInterface>();
  return gEntry;
}

void QV_BankFundInterface::setEntry(std::shared_ptr<ProtocolFund> entry) {
  std::lock_guard lock(gEntryMutex);
  gEntry = std::move(entry);
}

std::size_t QV_BankFundInterface::tabIndexForFunctionKey(std::int64_t functionKey) {
  return functionKey >= 0 && static_cast<std::uint64_t>(functionKey) < kTabs.size()
             ? static_cast<std::size_t>(functionKey)
             : 0;
}

std::optional<std::string> QV_BankFundInterface::setUpRefusal(const TraderVO& trader, const SharedText& url) {
  if (!hasText(trader.marketID)) return "市场代码不能为空";
  if (!hasText(trader.traderID)) return "交易员代码不能为空";
  if (platform::numtext::longLongValue(trader.sessionID.value_or("")) < 1) return "sessionID不能小于0";
  if (!hasText(url)) return "通讯地址不能为空";
  return std::nullopt;
}

std::optional<QV_BankFundInterface::Session> QV_BankFundInterface::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

bool QV_BankFundInterface::setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url) {
  if (const auto refusal = setUpRefusal(trader, url)) {
    VLOG_INFO("bank set-up refused: %s", refusal->c_str());
    showSetUpAlert(*refusal);
    return false;
  }
  std::lock_guard lock(mutex_);
  session_ = Session{trader, *url};
  return true;
}

std::shared_ptr<platform::ui::ViewController> QV_BankFundInterface::gotoMainViewByTraderVO(const TraderVO& trader,
                                                                                          const SharedText& url,
                                                                                          std::int64_t functionKey) {
  if (!setMemoryDataByTraderVO(trader, url)) return nullptr;
  return screen(kStoryboard, kMainIdentifier, kTabs, functionKey, trader, url);
}

std::shared_ptr<platform::ui::ViewController> QV_BankFundInterface::gotoFundsSafePasswordViewTraderVO(
    const TraderVO& trader, const SharedText& url) {
  if (!setMemoryDataByTraderVO(trader, url)) return nullptr;
  return screen(kFundsPasswordIdentifier, kFundsPasswordIdentifier, {}, std::nullopt, trader, url);
}

bool QV_BankFundInterface::isLogonAgainWithRetCode(std::int64_t retCode) {
  return retCode == -101 || retCode == -103 || retCode == -1008;
}

void QV_BankFundInterface::logout() {
  std::lock_guard lock(mutex_);
  session_.reset();
}
