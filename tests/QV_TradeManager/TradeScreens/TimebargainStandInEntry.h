#pragma once

// A time-bargain module entry for the trade manager's tests: the same check
// and the same tabs as the module's, no session load, and a stand-in screen
// that tells which container, tab and trader the trade manager asked for.
// Header only.

#include <memory>
#include <utility>
#include <vector>

#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace tmtest {

class TimebargainStandInEntry : public Timebargain_TradeInterface {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  Screen gotoTradeViewByTraderVO(const OneOrderVO& order, const SharedText& url,
                                 std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(order, kMainTradeIdentifier, kTradeTabs, order.buyOrSell == 1 ? 1 : 0, url);
  }
  Screen gotoMainTradeViewByTraderVO(const TraderVO& trader, const SharedText& url, std::int64_t key,
                                     std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), kMainTradeIdentifier, kTradeTabs, tradeTabForFunctionKey(key), url);
  }
  Screen gotoMainDelayTradeViewByTraderVO(const TraderVO& trader, const SharedText& url, std::int64_t key) override {
    return open(TradeKit_orderOf(trader), kMainQueryIdentifier, kDelayTabs, delayTabForFunctionKey(key), url);
  }

 private:
  static Screen open(const OneOrderVO& order, const char* identifier, const std::vector<std::string>& tabs,
                     std::size_t tab, const SharedText& url) {
    if (!TradeKit_SetUp{kBundleName, kLogName}.check(order, url)) return nullptr;
    return Timebargain_EntryStandInVC::make({kStoryboard, identifier, tabs, tab, std::nullopt, order, url});
  }
};

}  // namespace tmtest
