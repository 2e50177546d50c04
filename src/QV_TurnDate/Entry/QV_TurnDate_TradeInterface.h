#pragma once

#include <string>
#include <vector>

#include "QV_TradeKit/TradeKit_OrderTradeEntry.h"
#include "QV_TurnDate/Entry/ProtocolQVTurnDateTrade.h"

// The turn-date module's entry. The trade account manager reaches the
// module only through QV_TurnDate_TradeInterface::entry(): the registered
// implementation, or this class's own when none is registered. Until the
// module's screens exist its screen entries return stand-in screens
// (QV_TurnDate_EntryStandInVC).
class QV_TurnDate_TradeInterface
    : public TradeKit_StandInOrderTradeEntry<QV_TurnDate_TradeInterface, ProtocolQVTurnDateTrade> {
 public:
  static constexpr const char* kBundleName = "QV_TurnDateBundle.bundle";
  static constexpr const char* kModuleNameKey = "turnDateModuleName";
  static constexpr const char* kLogName = "turn-date";
  static constexpr const char* kStoryboard = "QV_TurnDatemainVC";
  static constexpr const char* kMainTradeIdentifier = "QV_TurnDateMainTradeVC";
  static constexpr const char* kMainQueryIdentifier = "QV_TurnDateMainQueryVC";
  static constexpr const char* kQuickOrderIdentifier = "QV_TurnDateBuyAndSellInterfaceForQuotationVC";
  static inline const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "查询"};
  static inline const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

  // A new stand-in screen of the module.
  static std::shared_ptr<platform::ui::ViewController> makeStandIn(TradeKit_EntryScreenInfo info);

  std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) override;
};
