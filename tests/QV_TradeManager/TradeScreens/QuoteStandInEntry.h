#pragma once

// A quote module entry for the trade manager's tests: the same check as the
// module's, no session load, and the stand-in screen that tells which tab,
// trader and commodity the trade manager asked for. Header only.

#include <memory>
#include <utility>

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

namespace tmtest {

class QuoteStandInEntry : public QuoteTrade {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  Screen gotoMainTradeViewByTradeVO(const TraderVO& trader, E_QuoteFunctionKey key, const SharedText& url,
                                    std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), key, url);
  }
  Screen gotoTradeViewByTradeVO(const OneOrderVO& order, E_QuoteFunctionKey key, const SharedText& url,
                                std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(order, key, url);
  }

 private:
  Screen open(const OneOrderVO& order, std::uint64_t key, const SharedText& url) {
    if (!TradeKit_SetUp{kBundleName, kLogName}.check(order, url)) return nullptr;
    return Quote_EntryStandInVC::make({kStoryboard, kMainIdentifier, {"市价建仓", "指价建仓", "指定平仓", "撤单", "查询"},
                                       tabIndexForFunctionKey(key), key, order, url});
  }
};

}  // namespace tmtest
