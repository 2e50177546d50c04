#pragma once

#include <string>
#include <vector>

#include "QV_TimeBargain/Entry/ProtocolTimebargainTrade.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TradeKit/TradeKit_OrderTradeEntry.h"

// The time-bargain module's entry (trade mode "4"). The trade account
// manager reaches the module only through Timebargain_TradeInterface::entry():
// the registered implementation, or this class's own when none is registered.
// Every screen entry but the quick order sets the module's state up for the
// trader first (TradeKit_OrderTradeEntry); the containers' children and the
// quick order window are stand-ins until the module's screens exist.
class Timebargain_TradeInterface
    : public TradeKit_OrderTradeEntry<Timebargain_TradeInterface, ProtocolTimebargainTrade> {
 public:
  using State = Timebargain_MemoryData;
  static constexpr const char* kBundleName = Timebargain_Module::kBundleName;
  static constexpr const char* kModuleNameKey = "timebargainModuleName";
  static constexpr const char* kLogName = Timebargain_Module::kLogName;
  static constexpr const char* kStoryboard = "Timebargain_mainVC";
  static constexpr const char* kMainTradeIdentifier = "QV_TimeBargainMainTradeVC";
  static constexpr const char* kMainQueryIdentifier = "QV_TimeBargainMainQueryVC";
  static constexpr const char* kQuickOrderIdentifier = "QV_TimebargainBuyAndSellInterfaceForQuotationVC";
  static inline const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "条件单", "查询"};
  static inline const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

  static void registerScreens();
  // The quick order window for a quotation page: the record and the address.
  static std::shared_ptr<platform::ui::ViewController> makeQuickOrder(const OneOrderVO& order, const SharedText& url);
  // The option lists and the error tool, dropped by logout.
  static void disposeTools();

  std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) override;
};
