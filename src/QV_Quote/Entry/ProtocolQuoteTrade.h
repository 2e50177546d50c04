#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

namespace platform::ui {
class ViewController;
}

// Function keys of the quote module's tab container: 1 to 4 select tabs 1
// to 4, any other key tab 0.
enum E_QuoteFunctionKey : std::uint64_t {
  E_QuoteFunctionKey_MarketOpen = 0,   // 市价建仓
  E_QuoteFunctionKey_LimitOpen = 1,    // 指价建仓
  E_QuoteFunctionKey_AssignClose = 2,  // 指定平仓
  E_QuoteFunctionKey_Withdraw = 3,     // 撤单
  E_QuoteFunctionKey_Query = 4,        // 查询
};

// The quote trading module (trade mode "3") as the trade account manager
// uses it. Screen entries first check the trader record and the address; a
// refusal is shown in an alert of the module and the entry returns nullptr.
class ProtocolQuoteTrade {
 public:
  virtual ~ProtocolQuoteTrade() = default;

  // The tab container on the key's tab.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTradeVO(
      const TraderVO& trader, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The same container with the record's commodity preset.
  virtual std::shared_ptr<platform::ui::ViewController> gotoTradeViewByTradeVO(
      const OneOrderVO& order, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // A new quick order screen holding the record and the address (no set-up).
  virtual std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTradeVO(
      const OneOrderVO& order, const SharedText& communicateURL) = 0;
  // Funds and holdings, asked synchronously on the calling thread; nothing
  // when an exchange fails or the server refuses.
  virtual std::optional<FundVO> getFundByTrader(const TraderVO& trader, const SharedText& commodityURL) = 0;
  // Whether the trading server's return code means the session has ended.
  virtual bool isLogonAgainWithRetCode(std::int64_t retCode) = 0;
  // Ends the module's session.
  virtual void logout() = 0;
};
