#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "QV_Quote/Entry/ProtocolQuoteTrade.h"
#include "QV_TradeKit/TradeKit_Entry.h"

// The quote module's entry. The trade account manager reaches the module
// only through QuoteTrade::entry(): the registered implementation, or this
// class's own when none is registered.
//
// Every full-screen entry opens (or re-opens) the module's session: the
// record and the address are checked, the module state (Quote_MemoryData)
// takes the trader and loads the session (initData, blocking). Any failure
// shows the set-up alert and returns no screen; the module's earlier
// session stays as it was. The screens: the trading screen
// (Quote_MainViewController) and the quick order
// (Quote_OneOrderViewController); the query tab is the query menu
// (Query_EnquiryViewController). Main thread.
class QuoteTrade : public ProtocolQuoteTrade, public TradeKit_EntryRegistry<QuoteTrade, ProtocolQuoteTrade> {
 public:
  static constexpr const char* kBundleName = "QV_QuoteBundle.bundle";
  static constexpr const char* kModuleNameKey = "quoteModuleName";
  static constexpr const char* kLogName = "quote";
  static constexpr const char* kStoryboard = "Quote_Main";
  static constexpr const char* kMainIdentifier = "Quote_MainViewController";
  static constexpr const char* kOneOrderIdentifier = "Quote_OneOrderViewController";  // also its storyboard

  // Tab of a function key: 1 to 4 that tab, any other key tab 0.
  static std::size_t tabIndexForFunctionKey(std::uint64_t functionKey);
  // The refusal text of the set-up check, or nothing when usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& communicateURL);

  // The set-up shared by the screen entries: true once the session is
  // loaded; a failure is shown in the set-up alert and answers false.
  bool isAllowLogin(const TraderVO& trader, const SharedText& communicateURL,
                    std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate);

  std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTradeVO(
      const TraderVO& trader, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoTradeViewByTradeVO(
      const OneOrderVO& order, E_QuoteFunctionKey functionKey, const SharedText& communicateURL,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTradeVO(const OneOrderVO& order,
                                                                          const SharedText& communicateURL) override;
  std::optional<FundVO> getFundByTrader(const TraderVO& trader, const SharedText& commodityURL) override;
  bool isLogonAgainWithRetCode(std::int64_t retCode) override;
  // Ends the module's session: the state (saved, polls stopped), then the tools.
  void logout() override;
};
