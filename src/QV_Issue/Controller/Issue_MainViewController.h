#pragma once

// The issue module's segmented container and its three hubs, made from the
// storyboard "QV_Issue": trade ("买入", "卖出", "撤单", "持仓", "查询"),
// subscription ("申购", "增发配售", "查询") and bills ("注册", "过户",
// "提货单查询", "查询费用"). A function key chooses the first segment:
// 1, 6, 9 the second; 2, 7, 10 the third; 3, 11 the fourth; 4 the fifth;
// every other key the first.

#include <cstdint>
#include <string>
#include <vector>

#include "QV_Issue/Entry/ProtocolIssueTrade.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/foundation/NotificationCenter.h"

class Issue_MainViewController : public TradeKit_MainViewController {
 public:
  static std::int64_t segmentOfFunctionKey(std::uint64_t functionKey);

  Issue_MainViewController(std::vector<std::string> opeateArray, std::vector<std::string> childVCArray);
  void setSelectWithE_IssueFunctionKey(std::uint64_t functionKey) { setSelectWithFunctionKey(functionKey); }
  std::int64_t segmentForFunctionKey(std::uint64_t functionKey) const override {
    return segmentOfFunctionKey(functionKey);
  }
};

// The trade hub. Its notification "IssueTradeMainVC_ChangeChildVC" (main
// thread) hands over a commodity ("CommodityID"), the quantity that can be
// sold ("sellVHolding") and the segment (the integer under "sell").
class Issue_TradeMainViewController : public Issue_MainViewController {
 public:
  static constexpr const char* kChangeChildNotification = "IssueTradeMainVC_ChangeChildVC";
  Issue_TradeMainViewController();

 private:
  platform::ObserverToken changeChild_;
};

class Issue_QueryMainViewController : public Issue_MainViewController {
 public:
  Issue_QueryMainViewController();
};

class Issue_BillMainViewController : public Issue_MainViewController {
 public:
  Issue_BillMainViewController();
};

// Registers the hubs in the storyboard "QV_Issue", and the kit's stand-in
// for every child, quick order, subscription order and delivery web screen
// that no one has registered yet. Main thread; more calls change nothing.
void Issue_registerScreens();
