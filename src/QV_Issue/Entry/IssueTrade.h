#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Entry/ProtocolIssueTrade.h"
#include "QV_TradeKit/TradeKit_Entry.h"

// The issue module's entry. The trade account manager reaches the module
// only through IssueTrade::entry(): the registered implementation, or this
// class's own when none is registered.
//
// Every "goto" opens (or re-opens) the module's session: the record and the
// address are checked, the module state (Issue_MemoryData) takes the trader
// and loads the session (initData, blocking), and the option lists are
// built; then the screen is made from the module's storyboards (hubs:
// Issue_MainViewController; screens not built yet resolve to stand-ins).
// Any failure shows the set-up alert and returns no screen; the module's
// earlier session stays as it was. Main thread.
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
  static constexpr const char* kIssueOrderIdentifier = "Issue_IssueOrderVC";

  // Tab of a function key in its container: 1, 6, 9 the second; 2, 7, 10
  // the third; 3, 11 the fourth; 4 the fifth; any other key the first.
  static std::size_t tabIndexForFunctionKey(std::uint64_t functionKey);
  // The refusal text of the set-up check, or nothing when the record and the
  // address are usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& communicateURL);

  // The set-up shared by the screen entries: true once the session is
  // loaded; a failure is shown in the set-up alert and answers false.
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
  std::shared_ptr<platform::ui::ViewController> getQuickIssueViewByOneOrderVO(const OneOrderVO& order,
                                                                             const SharedText& communicateURL) override;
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

  // The one delivery web address accepted: the whole text one absolute
  // https URL with a host.
  static bool checkIfURL(const std::optional<std::string>& text);
};
