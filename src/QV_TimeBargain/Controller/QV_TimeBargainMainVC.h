#pragma once

// The time-bargain module's two tab containers, from the storyboard
// "Timebargain_mainVC": trade ("买入", "卖出", "撤单", "条件单", "查询";
// function keys 0 to 4) and delivery ("交收申报", "撤销申报", "申报查询";
// keys 5 to 7). The trade container opens its buy or sell tab for a holding
// on "TimebargainTradeMainVC_changeChildVC" (TradeKit_OrderBookMainVC).

#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"

class QV_TimeBargainMainTradeVC : public TradeKit_OrderBookMainVC {
 public:
  static constexpr const char* kBuyIdentifier = "QV_TimebargainBuyOrderVC";
  static constexpr const char* kSellIdentifier = "QV_TimebargainSellOrderVC";
  static const std::vector<std::string>& children();
  QV_TimeBargainMainTradeVC();
};

class QV_TimeBargainMainQueryVC : public TradeKit_OrderBookMainVC {
 public:
  static const std::vector<std::string>& children();
  QV_TimeBargainMainQueryVC();
};

// Registers the containers in "Timebargain_mainVC", and a stand-in for
// every child and the quick order window that no one has registered yet.
// Main thread; more calls change nothing.
void Timebargain_registerScreens();
