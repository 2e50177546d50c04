#pragma once

// The turn-date module's two tab containers, from the storyboard
// "QV_TurnDatemainVC": trade ("买入", "卖出", "撤单", "查询"; function keys 0
// to 3) and delivery ("交收申报", "撤销申报", "申报查询"; keys 5 to 7). The
// trade container opens its buy or sell tab for a holding on
// "QV_TurnDateTradeMainVC_changeChildVC" (TradeKit_OrderBookMainVC).

#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"

class QV_TurnDateMainTradeVC : public TradeKit_OrderBookMainVC {
 public:
  static constexpr const char* kBuyIdentifier = "QV_TurnDateBuyOrderVC";
  static constexpr const char* kSellIdentifier = "QV_TurnDateSellOrderVC";
  static const std::vector<std::string>& children();
  QV_TurnDateMainTradeVC();
};

class QV_TurnDateMainQueryVC : public TradeKit_OrderBookMainVC {
 public:
  static const std::vector<std::string>& children();
  QV_TurnDateMainQueryVC();
};

// Registers the containers in "QV_TurnDatemainVC", and a stand-in for every
// child and the quick order window that no one has registered yet. Main
// thread; more calls change nothing.
void QV_TurnDate_registerScreens();
