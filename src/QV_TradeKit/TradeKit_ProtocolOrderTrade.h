#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

namespace platform::ui {
class ViewController;
}

// What the trade account manager asks of an order-book trading module
// (time-bargain, turn-date). Screen entries first set the module up for the
// trader; a refusal is shown in an alert of the module and the entry returns
// nullptr. `url` is the module's trading servlet of the trader's market.
class TradeKit_ProtocolOrderTrade {
 public:
  virtual ~TradeKit_ProtocolOrderTrade() = default;

  // Funds and holdings, asked synchronously on the calling thread; nothing
  // when an exchange fails or the server refuses.
  virtual std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) = 0;
  // A new quick order screen holding the record and the address (no set-up).
  virtual std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTraderVO(const OneOrderVO& order,
                                                                                   const SharedText& url) = 0;
  // The trade container on tab 0 for a buy (buyOrSell 0), else on tab 1,
  // with the record's commodity.
  virtual std::shared_ptr<platform::ui::ViewController> gotoTradeViewByTraderVO(
      const OneOrderVO& order, const SharedText& url,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The trade container on the tab of the key.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The delivery container ("交收申报", "撤销申报", "申报查询") on tab key - 5.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainDelayTradeViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey) = 0;
  // The two openings above in two steps, for a caller that keeps its main
  // thread free: the set-up alone, as the trade or the delivery opening
  // does it (three blocking requests; any thread; false when refused, which
  // the module shows), then on the main thread the container over the
  // session as it stands.
  virtual bool setUpForTrade(const TraderVO& trader, const SharedText& url,
                             std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  virtual bool setUpForDelivery(const TraderVO& trader, const SharedText& url) = 0;
  virtual std::shared_ptr<platform::ui::ViewController> mainTradeContainer(std::int64_t functionKey) = 0;
  virtual std::shared_ptr<platform::ui::ViewController> mainDelayContainer(std::int64_t functionKey) = 0;
  // Whether the trading server's return code means the session has ended.
  virtual bool isLogonAgainWithRetCode(std::int64_t retCode) = 0;
  // Ends the module's session.
  virtual void logout() = 0;
};
