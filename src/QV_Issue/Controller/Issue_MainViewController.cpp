#include "QV_Issue/Controller/Issue_MainViewController.h"

#include <set>
#include <utility>

#include "QV_Issue/Controller/Issue/Issue_SubscribeQueries.h"
#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_BillScreens.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_DeliveryScreens.h"
#include "QV_Issue/Controller/Issue_OneOrderViewController.h"
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"
#include "QV_Issue/Controller/Issue_QueryScreens.h"
#include "QV_Issue/Controller/Issue_StaticTableViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/ui/Storyboard.h"

namespace {

// The order has to match the titles given in the hub's constructor, as the two lists are paired by
// position: index 3 is "持仓" there and Issue_HoldingQueryVC here.
const std::vector<std::string> kIssueTradeChildren = {"Issue_BuyOrderVC", "Issue_SellOrderVC", "Issue_OrderCancelVC",
                                                      "Issue_HoldingQueryVC", "Issue_EnquiryViewController"};
const std::vector<std::string> kIssueSubscribeChildren = {"Issue_IssueCommodityVC", "Issue_ReissueCommodityVC",
                                                          "Issue_QueryEnquiryViewController"};
const std::vector<std::string> kIssueBillChildren = {"Issue_BillRegisterViewController",
                                                     "Issue_ChangBillOwnerViewController",
                                                     "Issue_BillQueryViewController",
                                                     "Issue_BIllLoadingCostViewController"};

}  // namespace

std::int64_t Issue_MainViewController::segmentOfFunctionKey(std::uint64_t functionKey) {
  return std::int64_t(IssueTrade::tabIndexForFunctionKey(functionKey));
}

Issue_MainViewController::Issue_MainViewController(std::vector<std::string> opeateArray,
                                                   std::vector<std::string> childVCArray)
    : TradeKit_MainViewController(Issue_screenModule(), IssueTrade::kStoryboard, std::move(opeateArray),
                                  std::move(childVCArray)) {}

Issue_TradeMainViewController::Issue_TradeMainViewController()
    : Issue_MainViewController({"买入", "卖出", "撤单", "持仓", "查询"}, kIssueTradeChildren) {
  changeChild_ = platform::NotificationCenter::defaultCenter().addObserver(
      kChangeChildNotification, [this](const platform::Notification& note) {
        // A key that is missing or holds another type leaves its optional empty. The empty value
        // is still passed to the setter below, not skipped.
        std::optional<std::string> commodity;
        std::optional<std::string> holding;
        if (const auto* text = note.value<std::string>("CommodityID")) commodity = *text;
        if (const auto* text = note.value<std::string>("sellVHolding")) holding = *text;
        std::int64_t segment = 0;
        // The sender may store the number as int or as a 64-bit integer, so both are tried; the
        // holdings list sends a plain int 1. Without the key the segment stays 0.
        if (const auto* key = note.value<int>("sell")) segment = *key;
        else if (const auto* wide = note.value<std::int64_t>("sell")) segment = *wide;
        // Commodity and quantity are set before the tab is switched, so they are already in place
        // when segmentDidChange() runs.
        setCommodityID(std::move(commodity));
        setSellVHolding(std::move(holding));
        setSelectWithE_IssueFunctionKey(std::uint64_t(segment));
        // Before the view is loaded there is no tab to switch, so only the values and the
        // selection are recorded.
        if (isViewLoaded()) segmentDidChange(int(selectVC()));
      });
}

Issue_QueryMainViewController::Issue_QueryMainViewController()
    : Issue_MainViewController({"申购", "增发配售", "查询"}, kIssueSubscribeChildren) {}

Issue_BillMainViewController::Issue_BillMainViewController()
    : Issue_MainViewController({"注册", "过户", "提货单查询", "查询费用"}, kIssueBillChildren) {}

namespace {

// Stands in for a buy or sell order screen: shows the commodity it was handed.
class Issue_OrderStandInVC : public Issue_EntryStandInVC, public TradeKit_OrderHandOver {
 public:
  // One class serves both order screens; the side is fixed when it is built and reported through
  // handOverSide().
  Issue_OrderStandInVC(Issue_EntryScreenInfo info, Side side) : Issue_EntryStandInVC(std::move(info)), side_(side) {}
  Side handOverSide() const override { return side_; }
  void setCommondityID(const std::string& commodityID) override { setHandedCommodity(commodityID); }
  void setSellVHolding(const std::optional<std::string>& quantity) override { setHandedQuantity(quantity); }

 private:
  Side side_;
};

void issueRegisterStandIn(const std::set<std::pair<std::string, std::string>>& taken, const char* storyboard,
                          const char* identifier) {
  if (taken.count({storyboard, identifier})) return;
  // The factory runs long after this call, so it captures strings of its own and does not depend
  // on the life of the pointers passed in.
  const std::string board = storyboard;
  const std::string name = identifier;
  platform::ui::Storyboard::registerScreen(board, name, [board, name]() -> std::shared_ptr<platform::ui::ViewController> {
    Issue_EntryScreenInfo info{board, name, {}, 0, std::nullopt, {}, std::nullopt};
    // The trader is read each time a screen is made, not at registration, when there may be no
    // session yet. Without a session the order's traderID keeps its default.
    if (const auto state = Issue_MemoryData::current()) info.order.traderID = state->session().traderID;
    if (name == "Issue_BuyOrderVC")
      return std::make_shared<Issue_OrderStandInVC>(std::move(info), TradeKit_OrderHandOver::Side::Buy);
    if (name == "Issue_SellOrderVC")
      return std::make_shared<Issue_OrderStandInVC>(std::move(info), TradeKit_OrderHandOver::Side::Sell);
    return std::make_shared<Issue_EntryStandInVC>(std::move(info));
  });
}

}  // namespace

void Issue_registerScreens() {
  using platform::ui::Storyboard;
  // A snapshot from before this call registers anything. The tests against `taken` therefore ask
  // what was there on entry and are not affected by the registrations in between.
  const auto registered = Storyboard::registeredScreens();
  const std::set<std::pair<std::string, std::string>> taken(registered.begin(), registered.end());
  // The three hubs are registered as one group, and the trade hub's identifier alone decides for
  // them. The buy, sell and cancel screens below work the same way, judged by "Issue_BuyOrderVC".
  if (!taken.count({IssueTrade::kStoryboard, IssueTrade::kTradeMainIdentifier})) {
    Storyboard::registerScreen(IssueTrade::kStoryboard, IssueTrade::kTradeMainIdentifier,
                               [] { return std::make_shared<Issue_TradeMainViewController>(); });
    Storyboard::registerScreen(IssueTrade::kStoryboard, IssueTrade::kSubscribeMainIdentifier,
                               [] { return std::make_shared<Issue_QueryMainViewController>(); });
    Storyboard::registerScreen(IssueTrade::kStoryboard, IssueTrade::kBillMainIdentifier,
                               [] { return std::make_shared<Issue_BillMainViewController>(); });
  }
  // The screens built so far; the stand-ins below fill the rest.
  if (!taken.count({IssueTrade::kStoryboard, "Issue_BuyOrderVC"})) {
    Storyboard::registerScreen(IssueTrade::kStoryboard, "Issue_BuyOrderVC",
                               [] { return std::make_shared<Issue_BuyOrderVC>(TradeKit_OrderHandOver::Side::Buy); });
    // Buying and selling share one screen class and differ only in the side it is given.
    Storyboard::registerScreen(IssueTrade::kStoryboard, "Issue_SellOrderVC",
                               [] { return std::make_shared<Issue_BuyOrderVC>(TradeKit_OrderHandOver::Side::Sell); });
    Storyboard::registerScreen(IssueTrade::kStoryboard, "Issue_OrderCancelVC",
                               [] { return std::make_shared<Issue_OrderCancelVC>(); });
  }
  // Order entry: the quick order laid over the quotation detail screen.
  if (!taken.count({IssueTrade::kOneOrderStoryboard, IssueTrade::kOneOrderIdentifier}))
    Storyboard::registerScreen(IssueTrade::kOneOrderStoryboard, IssueTrade::kOneOrderIdentifier,
                               [] { return std::make_shared<Issue_OneOrderViewController>(); });
  Issue_registerQueryScreens(taken);
  Issue_registerBillScreens(taken);
  // The subscription hub's screens.
  Issue_registerSubscribeScreens();
  // Online delivery: the form, the details and the delivery web page.
  Issue_registerDeliveryScreens(taken);
  const auto built = Storyboard::registeredScreens();
  const std::set<std::pair<std::string, std::string>> nowTaken(built.begin(), built.end());
  for (const auto* children : {&kIssueTradeChildren, &kIssueSubscribeChildren, &kIssueBillChildren})
    for (const std::string& child : *children) issueRegisterStandIn(nowTaken, IssueTrade::kStoryboard, child.c_str());
  issueRegisterStandIn(nowTaken, IssueTrade::kOneOrderStoryboard, IssueTrade::kOneOrderIdentifier);
  issueRegisterStandIn(nowTaken, IssueTrade::kBillStoryboard, IssueTrade::kIssueOrderIdentifier);
  Issue_StaticTableViewController::registerScreen();  // only with the developer setting on
}
