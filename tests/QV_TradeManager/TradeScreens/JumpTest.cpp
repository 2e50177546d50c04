/*
 * Follows a trade or subscription request from the jump service to the screen that ends up on the
 * navigation stack. The outcome depends on how many accounts fit the request's market: none leads
 * to the logon screen, one opens the module directly, and several bring up a chooser. The
 * overrides answer for the servers and note which trade modes and logons were asked for. The
 * fixture's store holds the accounts, so the tests fill it before they start a jump.
 */
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/Services/TradeManager_JumpToTrade.h"
#include "QV_TradeManager/Services/TradeManager_TraderFilterVC.h"
#include "TradeScreensFixture.h"
#include "platform/ui/Storyboard.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;

class TradeScreensJump : public TradeScreensFixture {
 protected:
  // Addresses and session checks answer from here; modes asked are recorded.
  void acceptSessions() {
    TradeManager_TradeServices::Overrides overrides;
    overrides.prepareTradeServer = [this](const TradeManager_CurrentTraderInfoVO&, const SharedText& mode) {
      modesAsked.push_back(mode.value_or(""));
      return SharedText("http://127.0.0.1:1/trade/" + mode.value_or(""));
    };
    overrides.checkUser = [](const std::string&, const TradeManager_CurrentTraderInfoVO&, const SharedText&) {
      return true;
    };
    // Notes each logon as "trader/password", with "/refresh" added when the flag is set, and then
    // stores the new record as a successful logon does. Later steps of the jump can thus find the
    // trader in the store.
    overrides.logonTrader = [this](const SharedText& market, const SharedText& trader, const std::string& password,
                                   bool refresh) {
      logons.push_back(trader.value_or("") + "/" + password + (refresh ? "/refresh" : ""));
      TradeManager_TradeServices::LogonResult result;
      result.success = true;
      result.traderID = trader;
      result.marketID = market;
      result.sessionID = "880001";
      TradeManager_CurrentTraderInfoVO record;
      record.marketID = market;
      record.traderID = trader;
      record.sessionID = "880001";
      record.entranceTradeModelID = "1";
      store->setLogonTrader(record);
      // The new account becomes the current one just when the caller asks for it.
      if (refresh) store->setCurrentTraderInfo(record);
      return result;
    };
    TradeManager_TradeServices::setOverrides(overrides);
  }

  static const Issue_EntryScreenInfo* issueScreen(const std::shared_ptr<platform::ui::ViewController>& screen) {
    auto* standIn = dynamic_cast<Issue_EntryStandInVC*>(screen.get());
    return standIn ? &standIn->info() : nullptr;
  }

  std::vector<std::string> modesAsked;
  std::vector<std::string> logons;
};

TEST_F(TradeScreensJump, WithoutAFittingAccountTheRequestWaitsAndTheLogonScreenShows) {
  struct Case {
    const char* name;
    bool subscribe;
  };
  for (const Case& c : {Case{"order", false}, Case{"subscription", true}}) {
    auto home = showHomePage();
    logOn(kOtherMarket, "400001");  // another market's account does not fit
    // Both kinds of request are pending before the jump, so the test can see that the jump keeps
    // its own kind and removes the other.
    store->setTradeCommodityVO(request(kMarket, "3"));
    store->setIssueCommodityVO(request(kMarket, "1"));
    const TradeVO trade = request(kMarket, "1");
    auto jump = std::make_shared<TradeManager_JumpToTrade>();
    auto navigation = c.subscribe ? jump->JumpToSubscribe(trade) : jump->quotationJumpTrade(trade);
    ASSERT_EQ(navigation, nav()) << c.name;
    // Setting one pending request clears the other.
    EXPECT_EQ(store->tradeCommodityVO().has_value(), !c.subscribe) << c.name;
    EXPECT_EQ(store->issueCommodityVO().has_value(), c.subscribe) << c.name;
    // The logon screen lies on top of the home page, so going back leads to the page, where the
    // waiting request can be taken up.
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << c.name;
    EXPECT_EQ(navigation->viewControllers()[0], home) << c.name;
    EXPECT_EQ(navigation->viewControllers()[1]->storyboardIdentifier(), "TradeManager_SelectMarketLogonVC") << c.name;
  }
}

TEST_F(TradeScreensJump, OneLoggedOnAccountOpensTheOrderScreenOnTheHomePage) {
  auto home = showHomePage();
  acceptSessions();
  // The entrance mode is "8" while the request below asks for "1". The jump rewrites the request
  // to "8" before it asks for an address.
  logOn(kMarket, "300001", "8");
  bind(kMarket, "300009");  // bound, but binding is locked: no candidate
  TradeVO trade = request(kMarket, "1", 1);

  auto navigation = std::make_shared<TradeManager_JumpToTrade>()->quotationJumpTrade(trade);
  settle();
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_EQ(navigation->viewControllers()[0], home);
  const Issue_EntryScreenInfo* info = issueScreen(navigation->viewControllers()[1]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->functionKey, std::optional<std::uint64_t>(1));  // a sell opens the sell tab
  EXPECT_EQ(info->order.traderID, SharedText("300001"));
  EXPECT_EQ(info->order.commodityID, SharedText("C100"));
  EXPECT_EQ(info->order.marketName, SharedText("测试市场一"));
  // Entered through "8": the issue module is reached with mode "8".
  EXPECT_EQ(modesAsked, (std::vector<std::string>{"8"}));
  EXPECT_EQ(bridge->cleanCount.load() > 0, true);
  // The account is already logged on, so the jump must not log it on again.
  EXPECT_TRUE(logons.empty());
}

TEST_F(TradeScreensJump, AModuleThatRefusesItsSetUpOpensNoScreen) {
  auto home = showHomePage();
  acceptSessions();
  auto record = logOn(kMarket, "300001");
  // The session is removed from a copy, so the record has to be written back both as a logged-on
  // trader and as the current one. Otherwise the jump could still find the session.
  record.sessionID.reset();  // the issue module refuses a trader without a session
  store->setLogonTrader(record);
  store->setCurrentTraderInfo(record);

  auto navigation = std::make_shared<TradeManager_JumpToTrade>()->quotationJumpTrade(request(kMarket, "1"));
  settle();
  // The home page alone remains: a refused set-up must not leave an empty screen on the stack.
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_EQ(navigation->viewControllers()[0], home);
}

TEST_F(TradeScreensJump, SeveralAccountsAskTheUserAndLogTheBoundOneOn) {
  auto home = showHomePage();
  acceptSessions();
  logOn(kMarket, "300001");
  bind(kMarket, "300001");  // same key as the logged-on one: skipped
  bind(kMarket, "300002");
  // Unlocks the bound accounts. While they are locked, the logged-on account would be the single
  // candidate and no chooser would appear.
  store->setBindingPassword(std::string(kProtection));

  // Mode "3" belongs to the quote module in an ordinary jump, which makes it a good test that a
  // subscription jump ignores the mode.
  auto navigation = std::make_shared<TradeManager_JumpToTrade>()->JumpToSubscribe(request(kMarket, "3"));
  settle();
  auto* chooser = dynamic_cast<TradeManager_MemberTradeFilterVC*>(window.topPresentedViewController());
  ASSERT_NE(chooser, nullptr);
  // Three accounts were set up, but 300001 is both logged on and bound and is listed once.
  ASSERT_EQ(chooser->tradersDataArray().size(), 2u);
  // Until the user has chosen, the stack holds the home page and nothing else.
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  chooser->tableView()->tapRow({0, 1});  // "300002", the bound account
  settle();
  // Exactly one logon, with the password kept for the bound account and with the flag that makes
  // it the current trader.
  EXPECT_EQ(logons, (std::vector<std::string>{"300002/pw-300002/refresh"}));
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_EQ(navigation->viewControllers()[0], home);
  const Issue_EntryScreenInfo* info = issueScreen(navigation->viewControllers()[1]);
  ASSERT_NE(info, nullptr);  // the subscription screen, whatever the trade mode
  EXPECT_EQ(info->identifier, IssueTrade::kSubscribeMainIdentifier);
  EXPECT_EQ(info->order.traderID, SharedText("300002"));
}

}  // namespace
}  // namespace tradescreens
