#pragma once

#include <string>
#include <vector>

#include "QV_TimeBargain/Entry/ProtocolTimebargainTrade.h"
#include "QV_TradeKit/TradeKit_OrderTradeEntry.h"

// The time-bargain module's entry. The trade account manager reaches the
// module only through Timebargain_TradeInterface::entry(): the registered
// implementation, or this class's own when none is registered. Until the
// module's screens exist its screen entries return stand-in screens
// (Timebargain_EntryStandInVC).
class Timebargain_TradeInterface
    : public TradeKit_OrderTradeEntry<Timebargain_TradeInterface, ProtocolTimebargainTrade> {
 public:
  static constexpr const char* kBundleName = "QV_TimeBargainBundle.bundle";
  static constexpr const char* kModuleNameKey = "timebargainModuleName";
  static constexpr const char* kLogName = "time-bargain";
  static constexpr const char* kStoryboard = "Timebargain_mainVC";
  static constexpr const char* kMainTradeIdentifier = "QV_TimeBargainMainTradeVC";
  static constexpr const char* kMainQueryIdentifier = "QV_TimeBargainMainQueryVC";
  static constexpr const char* kQuickOrderIdentifier = "QV_TimebargainBuyAndSellInterfaceForQuotationVC";
  static inline const std::vector<std::string> kTradeTabs = {"买入", "卖出", "撤单", "条件单", "查询"};
  static inline const std::vector<std::string> kDelayTabs = {"交收申报", "撤销申报", "申报查询"};

  // A new stand-in screen of the module.
  static std::shared_ptr<platform::ui::ViewController> makeStandIn(TradeKit_EntryScreenInfo info);

  std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) override;
};
