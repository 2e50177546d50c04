// The issue module's entry against the loopback issue trading server: the
// set-up (checks, session load, the set-up alert), the hubs it opens and
// their segments, the hand-over of a commodity to the order children, the
// delivery web page and log-out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Controller/Issue_StaticTableViewController.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeQueries.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_BIllLoadingCostViewController.h"
#include "QV_Issue/Controller/Issue_BillRegisterViewController.h"
#include "QV_Issue/Controller/Issue_OrderCancelVC.h"
#include "QV_Issue/Controller/Issue_EnquiryViewController.h"
#include "QV_Issue/Controller/Issue_HoldingQueryVC.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "platform/ui/TextInput.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "IssueTestSupport.h"
#include "platform/ui/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"

namespace {

namespace ui = testsupport::ui;
using issuetest::kMarket;
using issuetest::kServlet;
using issuetest::kTrader;

// The tests enter the module as an application does, through an IssueTrade object that is given a
// trader record, the server's address and the bridge. They then look at the screen returned and at
// the shared Issue_MemoryData state. The helpers here build that record and name the child a hub
// is showing.
class IssueEntryTest : public issuetest::IssueFixture {
 protected:
  // The record is complete and valid, so a test that needs a failure changes one part of its own
  // copy. The market name is what the trade hub later shows above its segments.
  TraderVO trader() const {
    TraderVO record;
    record.marketID = kMarket;
    record.marketName = "演示市场";
    record.traderID = kTrader;
    record.sessionID = std::to_string(session);
    record.tradeModelID = "8";
    return record;
  }
  SharedText url() const { return server.url(kServlet); }
  // The trade hub for the demo trader, its session loaded and its poll asleep.
  std::shared_ptr<Issue_MainViewController> openTradeHub(E_IssueFunctionKey key = E_IssueFunctionKey_Buy) {
    // The result is null when the set-up fails or another kind of screen is returned, and callers
    // assert on it. Waiting for one sleeper on the test clock makes sure that the poll has gone to
    // rest before a test starts counting requests.
    auto hub = std::dynamic_pointer_cast<Issue_MainViewController>(
        entry.gotoMainTradeViewByTraderVO(trader(), key, url(), bridge));
    EXPECT_TRUE(clock->waitForSleepers(1));
    return hub;
  }
  // The title of the segment a hub shows, and the identifier of its child on show.
  static std::pair<std::string, std::string> shown(Issue_MainViewController& hub) {
    // The view has to be loaded first, since the hub shows its child only once it has one.
    hub.loadViewIfNeeded();
    const auto index = std::size_t(hub.selectVC());
    const auto* child = dynamic_cast<Issue_EntryStandInVC*>(hub.childViewController().get());
    std::string identifier = child ? child->info().identifier : "";
    // Buying and selling share one class, so only the side of the hand-over tells the two children
    // apart.
    if (const auto* form = dynamic_cast<Issue_BuyOrderVC*>(hub.childViewController().get()))
      identifier = form->handOverSide() == TradeKit_OrderHandOver::Side::Buy ? "Issue_BuyOrderVC" : "Issue_SellOrderVC";
    if (dynamic_cast<Issue_OrderCancelVC*>(hub.childViewController().get())) identifier = "Issue_OrderCancelVC";
    if (dynamic_cast<Issue_HoldingQueryVC*>(hub.childViewController().get())) identifier = "Issue_HoldingQueryVC";
    if (dynamic_cast<Issue_EnquiryViewController*>(hub.childViewController().get()))
      identifier = "Issue_EnquiryViewController";
    if (dynamic_cast<Issue_BillRegisterViewController*>(hub.childViewController().get()))
      identifier = "Issue_BillRegisterViewController";
    if (dynamic_cast<Issue_IssueCommodityVC*>(hub.childViewController().get())) identifier = "Issue_IssueCommodityVC";
    if (dynamic_cast<Issue_ReissueCommodityVC*>(hub.childViewController().get()))
      identifier = "Issue_ReissueCommodityVC";
    if (dynamic_cast<Issue_QueryEnquiryViewController*>(hub.childViewController().get()))
      identifier = "Issue_QueryEnquiryViewController";
    if (dynamic_cast<Issue_BIllLoadingCostViewController*>(hub.childViewController().get()))
      identifier = "Issue_BIllLoadingCostViewController";
    // The index is checked because a hub may have a segment selected that has no title. A negative
    // selection turns into a very large number and also gives an empty title.
    return {index < hub.opeateArray().size() ? hub.opeateArray()[index] : "", identifier};
  }

  IssueTrade entry;
  // Titles and button captions are read from the module's own text bundle, so the tests keep
  // working when the wording there changes.
  const platform::ui::Bundle texts = platform::ui::Bundle::named(IssueTrade::kBundleName);
};

// One good set-up comes first, and its state is kept for comparison. Each case then tries a second
// set-up that must fail, and the test checks that the first session has neither been replaced nor
// altered.
TEST_F(IssueEntryTest, FailedSetUpShowsTheAlertOpensNothingAndKeepsTheEarlierSession) {
  ASSERT_NE(openTradeHub(), nullptr);
  const auto state = Issue_MemoryData::current();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->session().tradeModeID, "1") << "trade mode 8 is kept as 1";
  EXPECT_EQ(server.requestsNamed("query_commodity").size(), 1u);

  struct Case {
    // The spoiling function gets both the record and the address by reference, so a case can break
    // either one while the rest stays valid.
    const char* what;
    std::function<void(TraderVO&, SharedText&)> spoil;
    std::vector<sim::Reply> timeReplies;
    const char* message;  // empty: the channel's own text
  };
  // The first four cases break an argument and need no scripted reply. The last two pass the
  // argument checks and fail while the session loads. They name another trader, so a session
  // replaced by mistake would show up in the trader check after each case.
  const std::vector<Case> cases = {
      {"empty market", [](TraderVO& t, SharedText&) { t.marketID = ""; }, {}, "市场代码不能为空"},
      {"no trader", [](TraderVO& t, SharedText&) { t.traderID.reset(); }, {}, "交易员代码不能为空"},
      {"session 0", [](TraderVO& t, SharedText&) { t.sessionID = "0"; }, {}, "sessionID不能小于0"},
      {"no address", [](TraderVO&, SharedText& u) { u = ""; }, {}, "通讯地址不能为空"},
      {"server refuses the load", [](TraderVO& t, SharedText&) { t.traderID = "100100002"; },
       {sim::Envelope("sys_time_query").retcode(-1).message("交易员未登录").reply()}, "交易员未登录"},
      {"no reply at all", [](TraderVO& t, SharedText&) { t.traderID = "100100002"; }, {sim::Reply::dropped()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraderVO record = trader();
    SharedText address = url();
    c.spoil(record, address);
    // A reply is scripted only for the cases that reach the server, so the argument cases leave no
    // unused reply behind for a later one.
    if (!c.timeReplies.empty()) server.servlet(kServlet).script("sys_time_query", c.timeReplies);
    EXPECT_EQ(entry.gotoMainTradeViewByTraderVO(record, E_IssueFunctionKey_Buy, address, bridge), nullptr);
    ui::settle();
    EXPECT_EQ(ui::alertTitle(window), texts.text("promptInfo"));
    // A dropped connection has no fixed wording, so that case skips the comparison and is held
    // only to the rule that some text is shown.
    if (*c.message) {
      EXPECT_EQ(ui::alertMessage(window).toStdString(), c.message);
    }
    EXPECT_FALSE(ui::alertMessage(window).isEmpty());
    ASSERT_TRUE(ui::tapAlertAction(window, texts.text("cancelButtonTitile")));
    // The earlier session goes on untouched.
    EXPECT_EQ(Issue_MemoryData::current(), state);
    EXPECT_EQ(state->session().traderID, kTrader);
    // The address is compared as well, because the "no address" case would leave it empty if the
    // arguments were stored before they were checked.
    EXPECT_EQ(state->session().communicateURL, *url());
    EXPECT_FALSE(state->isDisposed());
  }
  EXPECT_TRUE(bridge->messages().empty()) << "cancel only closes the alert";
  // The count is still the one from the first set-up, so none of the failed attempts got as far as
  // loading commodities.
  EXPECT_EQ(server.requestsNamed("query_commodity").size(), 1u);
}

// Confirming does more than cancelling: the bridge receives the alert's message, and then the
// session that was still running is ended.
TEST_F(IssueEntryTest, ConfirmingTheAlertHandsTheTraderBackOnceThenLogsOut) {
  ASSERT_NE(openTradeHub(), nullptr);
  // The option lists are known to be loaded here, so finding them gone at the end is the work of
  // the log-out.
  ASSERT_TRUE(Issue_SelectItemsUtil::getAllItemKey().has_value());
  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").retcode(-1).message("系统结算中").reply()});
  // This goes through the subscription entry, which shows that the failure alert behaves the same
  // outside the trade hub.
  EXPECT_EQ(entry.gotoIssueSubscribeViewByByTraderVO(trader(), E_IssueFunctionKey_Subscribe, url(), bridge), nullptr);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, texts.text("confirmButtonTitile")));
  // Comparing the whole list checks both that the server's own text is handed over and that this
  // happens once.
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"系统结算中"});
  EXPECT_EQ(Issue_MemoryData::current(), nullptr) << "logout ended the state";
  EXPECT_FALSE(Issue_SelectItemsUtil::getAllItemKey().has_value()) << "and the option lists";
}

// With no earlier session to fall back on, a failed load must not leave a half-filled state
// behind; the current state stays null.
TEST_F(IssueEntryTest, AFirstSetUpThatFailsLeavesNoState) {
  server.servlet(kServlet).script("sys_time_query", {sim::Reply::dropped()});
  EXPECT_EQ(entry.gotoMainTradeViewByTraderVO(trader(), E_IssueFunctionKey_Buy, url(), bridge), nullptr);
  EXPECT_EQ(Issue_MemoryData::current(), nullptr);
  ui::settle();
  // The alert still has to appear although nothing was loaded, and this tap fails if it does not.
  ASSERT_TRUE(ui::tapAlertAction(window, texts.text("cancelButtonTitile")));
}

TEST_F(IssueEntryTest, FunctionKeysChooseTheHubSegment) {
  OneOrderVO order;
  // Only the trader part of the order is assigned here, through its base class; the commodity
  // belongs to the order itself and is set separately.
  static_cast<TraderVO&>(order) = trader();
  order.commodityID = "600001";
  // No delivery web page: the bills hub.
  server.servlet(kServlet).reply("get_delivery_type", sim::Envelope::ok("get_delivery_type").reply());
  struct Case {
    const char* what;
    // Each opening is stored as a function, so it runs inside the loop. Called directly in the
    // table, all the set-ups would run before the first hub was examined.
    std::function<std::shared_ptr<platform::ui::ViewController>()> open;
    const char* title;
    const char* child;
  };
  // A key that belongs to another hub does not fail. The subscription hub given the bill
  // registration key opens on its first segment, 申购, while the placement key leads it to 增发配售.
  const std::vector<Case> cases = {
      {"trade, sell", [&] { return entry.gotoMainTradeViewByTraderVO(trader(), E_IssueFunctionKey_Sell, url(), bridge); },
       "卖出", "Issue_SellOrderVC"},
      {"trade, queries",
       [&] { return entry.gotoMainTradeViewByTraderVO(trader(), E_IssueFunctionKey_Query, url(), bridge); }, "查询",
       "Issue_EnquiryViewController"},
      {"subscription, key 8",
       [&] { return entry.gotoIssueSubscribeViewByByTraderVO(trader(), E_IssueFunctionKey_BillRegister, url(), bridge); },
       "申购", "Issue_IssueCommodityVC"},
      {"subscription for an order", [&] { return entry.gotoIssueSubscribeViewByOneOrderVO(order, url(), bridge); },
       "申购", "Issue_IssueCommodityVC"},
      {"subscription, placement",
       [&] { return entry.gotoIssueSubscribeViewByByTraderVO(trader(), E_IssueFunctionKey_Placement, url(), bridge); },
       "增发配售", "Issue_ReissueCommodityVC"},
      {"bills, key 8",
       [&] { return entry.gotoBillManagementViewByByTraderVO(trader(), E_IssueFunctionKey_BillRegister, url(), bridge); },
       "注册", "Issue_BillRegisterViewController"},
      {"bills, key 11",
       [&] { return entry.gotoBillManagementViewByByTraderVO(trader(), E_IssueFunctionKey_BillFee, url(), bridge); },
       "查询费用", "Issue_BIllLoadingCostViewController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hub = std::dynamic_pointer_cast<Issue_MainViewController>(c.open());
    ASSERT_NE(hub, nullptr);
    // The title and the child are compared as a pair, so a hub that marks the right segment but
    // shows the wrong child fails too.
    EXPECT_EQ(shown(*hub), std::make_pair(std::string(c.title), std::string(c.child)));
    // Every child is made at once from the storyboard.
    EXPECT_EQ(hub->VCArray().size(), hub->childVCArray().size());
  }
  // A segment beyond the hub's children shows none.
  auto bills = std::dynamic_pointer_cast<Issue_MainViewController>(
      entry.gotoBillManagementViewByByTraderVO(trader(), E_IssueFunctionKey_Query, url(), bridge));
  ASSERT_NE(bills, nullptr);
  bills->loadViewIfNeeded();
  // Segment 4 has no child in the bills hub. Asking for it must clear the child on show and not
  // read past the end of the list.
  bills->getChildVC(4);
  EXPECT_EQ(bills->childViewController(), nullptr);
}

// A commodity passed to the entry is meant for one child only. The test follows it to the buy
// child, checks that the hub has let go of it, and then sends a second one to the sell child by
// notification.
TEST_F(IssueEntryTest, AHandedCommodityReachesOnlyTheNextBuyOrSellChild) {
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader();
  order.commodityID = "600001";
  auto hub = std::dynamic_pointer_cast<Issue_TradeMainViewController>(
      entry.gotoTradeViewByAssignTradeVO(order, E_IssueFunctionKey_Buy, url(), bridge));
  ASSERT_NE(hub, nullptr);
  hub->loadViewIfNeeded();
  // The positions in the array are 0 for buy, 1 for sell and 2 for cancel. The cast is null for
  // the cancel child, so the code helper below may be called with 0 and 1 only.
  const auto child = [&](std::size_t i) { return std::dynamic_pointer_cast<Issue_BuyOrderVC>(hub->VCArray()[i]); };
  const auto code = [&](std::size_t i) { return child(i)->commodityIDTF()->text().toStdString(); };
  EXPECT_EQ(code(0), "600001") << "the buy child shown first";
  // The hub clears the commodity once it has been handed over; otherwise the sell child opened
  // next would receive it as well.
  EXPECT_FALSE(hub->commodityID().has_value());
  hub->segmentDidChange(1);
  EXPECT_EQ(code(1), "") << "a later sell child gets none";

  // The hub's notification hands a commodity and a quantity to the sell child.
  platform::NotificationCenter::defaultCenter().post(
      Issue_TradeMainViewController::kChangeChildNotification, nullptr,
      {{"CommodityID", std::string("600002")}, {"sellVHolding", std::string("300")}, {"sell", 1}});
  // The post also moves the hub to the sell segment, so the receiver of a notification need not
  // select it first.
  EXPECT_EQ(hub->selectVC(), 1);
  EXPECT_EQ(code(1), "600002");
  // The quantity travels in the same notification as the commodity and lands in the sell child's
  // quantity field.
  EXPECT_EQ(child(1)->quantityTF()->text(), "300");
  // Going back shows the same buy child again. It is neither rebuilt nor filled with the commodity
  // that the sell child has received since.
  hub->segmentDidChange(0);
  EXPECT_EQ(code(0), "600001") << "the buy child keeps what it had";
  hub->segmentDidChange(2);
  EXPECT_NE(std::dynamic_pointer_cast<Issue_OrderCancelVC>(hub->VCArray()[2]), nullptr)
      << "the cancel child takes no commodity";
}

// The server's text counts as a web page only when the whole of it is an https address. A capital
// scheme, a port, a query and an IPv6 host are accepted. Plain http, another scheme, an address
// inside a sentence and an empty text lead to the bills hub.
TEST_F(IssueEntryTest, DeliveryWebPageOnlyForOneWholeHttpsAddress) {
  struct Case {
    const char* url;
    bool web;
  };
  const std::vector<Case> cases = {
      {"https://bill.example.com:8443/delivery?x=1", true},
      {"HTTPS://[::1]/d", true},
      {"http://bill.example.com/delivery", false},
      {"mailto:bill@example.com", false},
      {"see https://bill.example.com/delivery", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The reply is scripted anew in each pass, so every set-up gets the address of its own case.
    server.servlet(kServlet).script("get_delivery_type",
                                    {sim::Envelope::ok("get_delivery_type").field("URL", c.url).reply()});
    // The transfer key is used so that the fallback can be recognised: without a web page, the hub
    // must open on 过户.
    auto screen = entry.gotoBillManagementViewByByTraderVO(trader(), E_IssueFunctionKey_BillTransfer, url(), bridge);
    ASSERT_NE(screen, nullptr);
    const auto state = Issue_MemoryData::current();
    ASSERT_NE(state, nullptr);
    if (c.web) {
      EXPECT_EQ(screen->storyboardIdentifier(), IssueTrade::kDeliveryWebIdentifier);
      EXPECT_EQ(state->deliveryURL(), c.url);
      EXPECT_EQ(state->moduleID(), "8");
    } else {
      auto hub = std::dynamic_pointer_cast<Issue_BillMainViewController>(screen);
      ASSERT_NE(hub, nullptr);
      EXPECT_EQ(shown(*hub).first, "过户");
    }
    // The stored address is cleared after each case, so that a refused text is not mistaken for a
    // web page because of an address left over from the case before.
    state->setDeliveryURL(std::nullopt);
  }
  // The query for the delivery type has to name the trader and the session, or the server could
  // not tell whose page is wanted.
  const auto asked = server.requestsNamed("get_delivery_type");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].element("U"), kTrader);
  EXPECT_EQ(asked[0].element("S_I"), std::to_string(session));
}

TEST_F(IssueEntryTest, TheTradeHubShowsMarketAndTraderOverItsSegments) {
  auto hub = openTradeHub();
  ASSERT_NE(hub, nullptr);
  // The application's red bar with white titles.
  const auto plainBars = platform::ui::NavigationBar::appearance();
  platform::ui::NavigationBar::Appearance bars;
  bars.barTint = QColor(231, 47, 46);
  bars.tint = Qt::white;
  bars.title = Qt::white;
  platform::ui::NavigationBar::setAppearance(bars);
  // The hub is placed in a navigation controller and shown in the window, because the visibility
  // and geometry checks below need a laid-out view.
  auto navigation = std::make_shared<platform::ui::NavigationController>(hub);
  window.setRootViewController(navigation);
  ui::settle();
  EXPECT_EQ(hub->logoMarketText(), "演示市场");
  EXPECT_EQ(hub->logoTraderText(), kTrader);
  ASSERT_NE(hub->mainSegment(), nullptr);
  EXPECT_TRUE(hub->mainSegment()->isVisible());
  ASSERT_NE(hub->readView(), nullptr);
  EXPECT_TRUE(hub->readView()->isVisible());
  // A tap on "持仓" shows the holdings child.
  const QRectF holding = hub->mainSegment()->segmentRect(3);
  hub->mainSegment()->tapSegment(3);
  ui::settle();
  EXPECT_EQ(shown(*hub).second, "Issue_HoldingQueryVC");
  // The marker view has to sit centred on the tapped segment. The tolerance of 1.5 leaves room for
  // rounding in the layout.
  EXPECT_NEAR(hub->readView()->geometry().center().x(), holding.center().x(), 1.5);
  const QImage picture = testsupport::saveScreenshot(window.widget(), "trade-hub");
  // A blank or unpainted picture has only a few colours, so more than four shows that the hub was
  // really drawn.
  EXPECT_GT(testsupport::distinctColours(picture), 4u);
  platform::ui::NavigationBar::setAppearance(plainBars);
}

// This reaches the same end as confirming the failure alert, but by calling the entry directly and
// with a session that is working.
TEST_F(IssueEntryTest, LogoutEndsStateAndOptionLists) {
  ASSERT_NE(openTradeHub(), nullptr);
  entry.logout();
  EXPECT_EQ(Issue_MemoryData::current(), nullptr);
  EXPECT_FALSE(Issue_SelectItemsUtil::getAllItemKey().has_value());
  entry.logout();  // twice is harmless
}

// Stored commodity codes are filtered when they are read, not when they are written. What comes
// back therefore depends on the commodities of the running session, and the test needs a loaded
// one.
TEST_F(IssueEntryTest, StoredSettingsFollowTheSessionAndItsCommodities) {
  ASSERT_NE(openTradeHub(), nullptr);
  const auto state = Issue_MemoryData::current();
  ASSERT_FALSE(state->commodities()->list.empty());
  // Taking the code from the loaded list guarantees that the first read below finds it there.
  const std::string listed = state->commodities()->list.front().commodityID.value_or("");
  Issue_NSUserDefaultsTools::setLastTradeBUYCommodityID(listed, "issueTestLastBuy");
  EXPECT_EQ(Issue_NSUserDefaultsTools::lastTradeBUYCommodityIDwithIndefinite("issueTestLastBuy"), listed);
  // The unlisted code is stored over the listed one, so the read must give nothing and not fall
  // back to the earlier value.
  Issue_NSUserDefaultsTools::setLastTradeBUYCommodityID("NOT-LISTED", "issueTestLastBuy");
  EXPECT_FALSE(Issue_NSUserDefaultsTools::lastTradeBUYCommodityIDwithIndefinite("issueTestLastBuy").has_value())
      << "a commodity the market no longer lists reads as nothing";

  Issue_NSUserDefaultsTools::setLastCommodityID(listed);
  // The key is the fixed name followed by the trader and the market, so the last commodity of one
  // trader does not appear for another.
  EXPECT_EQ(platform::UserDefaults::standard()->getString(std::string("lastCommodityID") + kTrader + kMarket), listed);
  EXPECT_EQ(Issue_NSUserDefaultsTools::lastCommodityID(), listed);
  Issue_NSUserDefaultsTools::setIsFromHoldingQuery(true);
  // The flag is set just before, so a false value afterwards can only come from this clean-up.
  Issue_NSUserDefaultsTools::cleanUp();
  EXPECT_FALSE(Issue_NSUserDefaultsTools::isFromHoldingQuery());
  // The standard settings are shared with other tests, so the key made up for this one is removed.
  platform::UserDefaults::standard()->remove("issueTestLastBuy");
}

// The launcher is first shown to be absent without its setting. It is then enabled with its own
// server, account and market, and used for one log-on that succeeds and one that is refused.
TEST_F(IssueEntryTest, DeveloperLauncherOnlyWithItsSettingAndItsOwnAccount) {
  using Launcher = Issue_StaticTableViewController;
  const auto defaults = platform::UserDefaults::standard();
  // An earlier registration or setting would spoil the check of the default, so both are removed
  // before the screens are registered.
  platform::ui::Storyboard::unregister(Launcher::kStoryboard);
  defaults->remove(Launcher::kEnabledKey);
  Issue_registerScreens();
  EXPECT_FALSE(platform::ui::Storyboard::exists(Launcher::kStoryboard)) << "off by default";

  defaults->setBool(Launcher::kEnabledKey, true);
  defaults->setString(Launcher::kServletKey, *url());
  defaults->setString(Launcher::kAccountKey, kTrader);
  defaults->setString(Launcher::kPasswordKey, "dev-pass-1");
  defaults->setString(Launcher::kMarketKey, kMarket);
  // Registration reads the enabling setting, so the settings have to be stored before this call.
  ASSERT_TRUE(Launcher::registerScreen());
  auto launcher = platform::ui::Storyboard(Launcher::kStoryboard).instantiate<Launcher>(Launcher::kIdentifier);
  ASSERT_NE(launcher, nullptr);
  auto navigation = std::make_shared<platform::ui::NavigationController>(launcher);
  window.setRootViewController(navigation);
  ui::settle();
  // On success the return code of the log-on carries the session number; a negative code, as in
  // the second log-on below, is a refusal with a message.
  server.servlet(kServlet).script("user_login", {sim::Envelope("user_login").retcode(session).reply()});
  // The second row opens the trade hub on its sell segment, which the title 卖出 confirms below.
  launcher->btnLogonClick({0, 1});
  ui::settle();
  const auto logons = server.requestsNamed("user_login");
  ASSERT_EQ(logons.size(), 1u);
  EXPECT_EQ(logons[0].element("U"), kTrader);
  EXPECT_EQ(logons[0].element("PASSWORD"), "dev-pass-1");
  // The hub is looked for on top of the launcher's own navigation stack, so the test also shows
  // that the launcher pushes it there.
  auto* hub = dynamic_cast<Issue_TradeMainViewController*>(navigation->topViewController());
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(shown(*hub).first, "卖出");

  // A refused log-on has to show the server's own text in an alert.
  server.servlet(kServlet).script("user_login", {sim::Envelope("user_login").retcode(-1).message("密码错误").reply()});
  launcher->btnLogonClick({0, 0});
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window), "密码错误");
  // The account, the password and the enabling setting are removed together, and the screen is
  // unregistered, so that later tests again find the launcher switched off.
  for (const char* key : {Launcher::kEnabledKey, Launcher::kServletKey, Launcher::kAccountKey, Launcher::kPasswordKey,
                          Launcher::kMarketKey})
    defaults->remove(key);
  platform::ui::Storyboard::unregister(Launcher::kStoryboard);
}

}  // namespace
