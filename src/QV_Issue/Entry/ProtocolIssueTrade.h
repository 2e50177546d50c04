#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

namespace platform::ui {
class ViewController;
}

// Function keys of the issue module's three tab containers. Within each
// container a key selects the tab of its place in its group.
enum E_IssueFunctionKey : std::uint64_t {
  // trade container
  E_IssueFunctionKey_Buy = 0,
  E_IssueFunctionKey_Sell = 1,
  E_IssueFunctionKey_Withdraw = 2,
  E_IssueFunctionKey_Holding = 3,
  E_IssueFunctionKey_Query = 4,
  // subscription container
  E_IssueFunctionKey_Subscribe = 5,
  E_IssueFunctionKey_Placement = 6,
  E_IssueFunctionKey_SubscribeQuery = 7,
  // bill container
  E_IssueFunctionKey_BillRegister = 8,
  E_IssueFunctionKey_BillTransfer = 9,
  E_IssueFunctionKey_BillQuery = 10,
  E_IssueFunctionKey_BillFee = 11,
};

// The issue trading module (trade modes "1" and "8") as the trade account
// manager uses it. Screen entries first open the module's session (check the
// trader record and the address, load the session); a failure is shown in
// the module's set-up alert and the entry returns nullptr. Screens are returned to the caller, who shows them.
// `communicateURL` is the issue trading servlet of the trader's market.
class ProtocolIssueTrade {
 public:
  virtual ~ProtocolIssueTrade() = default;

  // Funds and holdings of the trader, asked synchronously on the calling
  // thread; nothing when an exchange fails or the server refuses.
  virtual std::optional<FundVO> getFundByTrader(const TraderVO& trader, const SharedText& communicateURL) = 0;
  // A new quick order screen holding the record and the address (no set-up).
  virtual std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTradeVO(
      const OneOrderVO& order, const SharedText& communicateURL) = 0;
  // The trade container on the key's tab with the record's commodity preset.
  virtual std::shared_ptr<platform::ui::ViewController> gotoTradeViewByAssignTradeVO(
      const OneOrderVO& order, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The trade container on the key's tab.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // A new subscription order screen preset to the record's commodity (no set-up).
  virtual std::shared_ptr<platform::ui::ViewController> getQuickIssueViewByOneOrderVO(
      const OneOrderVO& order, const SharedText& communicateURL) = 0;
  // The subscription container on its first tab ("申购") with the record's commodity.
  virtual std::shared_ptr<platform::ui::ViewController> gotoIssueSubscribeViewByOneOrderVO(
      const OneOrderVO& order, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The subscription container on the key's tab.
  virtual std::shared_ptr<platform::ui::ViewController> gotoIssueSubscribeViewByByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The web delivery page when the server names one, else the bill container
  // on the key's tab.
  virtual std::shared_ptr<platform::ui::ViewController> gotoBillManagementViewByByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The address of the delivery web page ("get_delivery_type", synchronous), or nothing.
  virtual std::optional<std::string> getBillManagementWebURL(const TraderVO& trader,
                                                             const SharedText& communicateURL) = 0;
  // Whether the trading server's return code means the session has ended.
  virtual bool isLogonAgainWithRetCode(std::int64_t retCode) = 0;
  // Ends the module's session.
  virtual void logout() = 0;
  // Deletes the module's cache files (its commodity caches stay).
  virtual void exitLogout() = 0;
};
