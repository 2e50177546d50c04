#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Entry/ProtocolIssueTrade.h"
#include "QV_TradeKit/TradeKit_Entry.h"

// The issue module's entry. The trade account manager reaches the module
// only through IssueTrade::entry(): the registered implementation, or this
// class's own when none is registered. Until the module's screens exist its
// screen entries return stand-in screens (Issue_EntryStandInVC).
class IssueTrade : public ProtocolIssueTrade, public TradeKit_EntryRegistry<IssueTrade, ProtocolIssueTrade> {
 public:
  static constexpr const char* kBundleName = "QV_IssueBundle.bundle";
  static constexpr const char* kModuleNameKey = "issueModuleName";
  static constexpr const char* kLogName = "issue";
  static constexpr const char* kStoryboard = "QV_Issue";
  static constexpr const char* kTradeMainIdentifier = "Issue_TradeMainViewController";
  static constexpr const char* kSubscribeMainIdentifier = "Issue_QueryMainViewController";
  static constexpr const char* kBillMainIdentifier = "Issue_BillMainViewController";
  static constexpr const char* kBillStoryboard = "Issue_BillRegister";
  static constexpr const char* kDeliveryWebIdentifier = "Issue_DeliveryWebViewController";
  static constexpr const char* kOneOrderStoryboard = "Issue_OneOrderVC";
  static constexpr const char* kOneOrderIdentifier = "Issue_OneOrderViewController";

  // Tab of a function key in its container: 1, 6, 9 the second; 2, 7, 10
  // the third; 3, 11 the fourth; 4 the fifth; any other key the first.
  static std::size_t tabIndexForFunctionKey(std::uint64_t functionKey);
  // The refusal text of the set-up check, or nothing when the record and the
  // address are usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& communicateURL);

  // What the module keeps of its session after an accepted set-up.
  struct Session : TradeKit_Session {
    std::optional<std::string> deliveryURL;  // set when the web delivery page was opened
    SharedText moduleID;                     // the trade mode it was opened for
  };
  std::optional<Session> session() const;

  // The set-up shared by the screen entries: a refusal is shown in the
  // module's alert (on the main thread) and answers false; accepted, the
  // trader, address and bridge become the module's session.
  bool isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate);

  std::optional<FundVO> getFundByTrader(const TraderVO& trader, const SharedText& communicateURL) override;
  std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTradeVO(const OneOrderVO& order,
                                                                          const SharedText& communicateURL) override;
  std::shared_ptr<platform::ui::ViewController> gotoTradeViewByAssignTradeVO(
      const OneOrderVO& order, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoIssueSubscribeViewByOneOrderVO(
      const OneOrderVO& order, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoIssueSubscribeViewByByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoBillManagementViewByByTraderVO(
      const TraderVO& trader, E_IssueFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::optional<std::string> getBillManagementWebURL(const TraderVO& trader,
                                                     const SharedText& communicateURL) override;
  bool isLogonAgainWithRetCode(std::int64_t retCode) override;
  void logout() override;
  void exitLogout() override;

 private:
  TradeKit_SessionSlot<Session> session_;
};
