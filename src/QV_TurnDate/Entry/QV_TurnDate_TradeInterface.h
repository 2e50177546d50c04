#pragma once

#include <string>
#include <vector>

#include "QV_TradeKit/TradeKit_OrderTradeEntry.h"
#include "QV_TurnDate/Entry/ProtocolQVTurnDateTrade.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

// The turn-date module's entry (trade mode "9"). The trade account manager
// reaches the module only through QV_TurnDate_TradeInterface::entry(): the
// registered implementation, or this class's own when none is registered.
// Every screen entry but the quick order sets the module's state up for the
// trader first (TradeKit_OrderTradeEntry); the containers' children and the
// quick order window are stand-ins until the module's screens exist.
class QV_TurnDate_TradeInterface
    : public TradeKit_OrderTradeEntry<QV_TurnDate_TradeInterface, ProtocolQVTurnDateTrade> {
 public:
  using State = QV_TurnDate_MemoryData;
  static constexpr const char* kBundleName = QV_TurnDate_Module::kBundleName;
  static constexpr const char* kModuleNameKey = "turnDateModuleName";
  static constexpr const char* kLogName = QV_TurnDate_Module::kLogName;
  static constexpr const char* kStoryboard = "QV_TurnDatemainVC";
  static constexpr const char* kMainTradeIdentifier = "QV_TurnDateMainTradeVC";
  static constexpr const char* kMainQueryIdentifier = "QV_TurnDateMainQueryVC";
  static constexpr const char* kQuickOrderIdentifier = "QV_TurnDateBuyAndSellInterfaceForQuotationVC";
  static inline const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "查询"};
  static inline const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

  static void registerScreens();
  // The option lists and the error tool, dropped by logout.
  static void disposeTools();

  std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) override;
};
