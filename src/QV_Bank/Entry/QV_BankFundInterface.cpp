#include "QV_Bank/Entry/QV_BankFundInterface.h"

#include <utility>
#include <vector>

#include "QV_Bank/Entry/QV_Bank_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace {

const std::vector<std::string> kTabs = {"入金", "出金", "余额查询", "流水查询"};

std::shared_ptr<platform::ui::ViewController> screen(const char* storyboard, const char* identifier,
                                                     const std::vector<std::string>& tabs,
                                                     std::optional<std::int64_t> functionKey, const TraderVO& trader,
                                                     const SharedText& url) {
  std::size_t selectedTab = 0;
  std::optional<std::uint64_t> key;
  if (functionKey) {
    selectedTab = QV_BankFundInterface::tabIndexForFunctionKey(*functionKey);
    key = static_cast<std::uint64_t>(*functionKey);
  }
  return QV_Bank_EntryStandInVC::make({storyboard, identifier, tabs, selectedTab, key, TradeKit_orderOf(trader), url});
}

}  // namespace

std::size_t QV_BankFundInterface::tabIndexForFunctionKey(std::int64_t functionKey) {
  return TradeKit_tabIn(functionKey, kTabs.size());
}

std::optional<std::string> QV_BankFundInterface::setUpRefusal(const TraderVO& trader, const SharedText& url) {
  return TradeKit_SetUp::refusal(trader, url);
}

std::optional<QV_BankFundInterface::Session> QV_BankFundInterface::session() const { return session_.get(); }

bool QV_BankFundInterface::setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url) {
  if (!TradeKit_SetUp{kBundleName, kLogName}.check(trader, url)) return false;
  session_.set(Session{trader, *url});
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
  return TradeKit_endsTradingSession(retCode);
}

void QV_BankFundInterface::logout() { session_.reset(); }
