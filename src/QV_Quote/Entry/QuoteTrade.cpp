#include "QV_Quote/Entry/QuoteTrade.h"

#include <utility>
#include <vector>

#include "QV_Quote/Entry/QuoteFund.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace {

const std::vector<std::string> kTabs = {"市价建仓", "指价建仓", "指定平仓", "撤单", "查询"};

std::shared_ptr<platform::ui::ViewController> screen(const char* storyboard, const char* identifier,
                                                     const std::vector<std::string>& tabs,
                                                     std::optional<std::uint64_t> functionKey, OneOrderVO order,
                                                     const SharedText& communicateURL) {
  const std::size_t selectedTab = functionKey ? QuoteTrade::tabIndexForFunctionKey(*functionKey) : 0;
  return Quote_EntryStandInVC::make(
      {storyboard, identifier, tabs, selectedTab, functionKey, std::move(order), communicateURL});
}

}  // namespace

std::size_t QuoteTrade::tabIndexForFunctionKey(std::uint64_t functionKey) {
  return functionKey >= 1 && functionKey <= 4 ? static_cast<std::size_t>(functionKey) : 0;
}

std::optional<std::string> QuoteTrade::setUpRefusal(const TraderVO& trader, const SharedText& communicateURL) {
  return TradeKit_SetUp::refusal(trader, communicateURL);
}

std::optional<QuoteTrade::Session> QuoteTrade::session() const { return session_.get(); }

bool QuoteTrade::isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                              std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!TradeKit_SetUp{kBundleName, kLogName}.check(trader, communicateURL)) return false;
  session_.set(Session{trader, *communicateURL, tradeManageCommunicate});
  return true;
}

std::shared_ptr<platform::ui::ViewController> QuoteTrade::gotoMainTradeViewByTradeVO(
    const TraderVO& trader, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
  if (!isAllowLogin(trader, communicateURL, std::move(tradeManageCommunicate))) return nullptr;
  return screen(kStoryboard, kMainIdentifier, kTabs, functionKey, TradeKit_orderOf(trader), communicateURL);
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

void QuoteTrade::logout() { session_.reset(); }
