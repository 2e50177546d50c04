/*
 * The five overrides reduce their arguments to an order, a screen identifier and a list of tab
 * titles, and pass these to open(). Calls that start from a trader turn it into an order first.
 * open() runs the check, chooses the tab and stores what it was given in the screen, where tests
 * can read it back.
 */
#pragma once

// An issue module entry for the trade manager's tests: the same check as the
// module's, no session load, and a stand-in screen that tells which hub,
// segment, trader and commodity the trade manager asked for. Header only.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace tmtest {

class IssueStandInEntry : public IssueTrade {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  Screen gotoTradeViewByAssignTradeVO(const OneOrderVO& order, E_IssueFunctionKey key, const SharedText& url,
                                      std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(order, kTradeMainIdentifier, {"买入", "卖出", "撤单", "持仓", "查询"}, key, url);
  }
  Screen gotoMainTradeViewByTraderVO(const TraderVO& trader, E_IssueFunctionKey key, const SharedText& url,
                                     std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), kTradeMainIdentifier, {"买入", "卖出", "撤单", "持仓", "查询"}, key, url);
  }
  Screen gotoIssueSubscribeViewByOneOrderVO(const OneOrderVO& order, const SharedText& url,
                                            std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    // This call receives no function key from its caller, so a fixed one is passed on.
    return open(order, kSubscribeMainIdentifier, {"申购", "增发配售", "查询"}, E_IssueFunctionKey_BillRegister, url);
  }
  Screen gotoIssueSubscribeViewByByTraderVO(const TraderVO& trader, E_IssueFunctionKey key, const SharedText& url,
                                            std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), kSubscribeMainIdentifier, {"申购", "增发配售", "查询"}, key, url);
  }
  Screen gotoBillManagementViewByByTraderVO(const TraderVO& trader, E_IssueFunctionKey key, const SharedText& url,
                                            std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), kBillMainIdentifier, {"注册", "过户", "提货单查询", "查询费用"}, key, url);
  }

 private:
  Screen open(const OneOrderVO& order, const char* identifier, std::vector<std::string> tabs, std::uint64_t key,
              const SharedText& url) {
    // Runs before a screen is made. A null result tells the caller that the module refused, for
    // example for a trader without a session.
    if (!TradeKit_SetUp{kBundleName, kLogName}.check(order, url)) return nullptr;
    const std::size_t tab = tabIndexForFunctionKey(key);
    // An index past the end falls back to the first tab: index 4 fits the five order tabs but
    // selects 0 among the three subscription tabs. The size has to be read here, before the titles
    // are moved away.
    const std::size_t selected = tab < tabs.size() ? tab : 0;
    return Issue_EntryStandInVC::make({kStoryboard, identifier, std::move(tabs), selected, key, order, url});
  }
};

}  // namespace tmtest
