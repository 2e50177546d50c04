/*
 * Drives the trade main page through whole user flows: panel layout, opening module screens,
 * logging off, pending requests and switching accounts. The tests put trader records in the store
 * and install service overrides before showHomePage(), so that the page is built from them. They
 * then tap buttons or call the page's methods and look at the navigation stack, the alerts and the
 * store. Opening a screen and asking a server finish later, so the tests pump the event loop until
 * a condition holds, and settle before they check that nothing more happened.
 */
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <tuple>
#include <utility>

#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPanels.h"
#include "QV_TradeManager/TradeScreens/OrderBookStandInEntry.h"
#include "TradeScreensFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;

class TradeScreensHomePage : public TradeScreensFixture {
 protected:
  // Replaces the server calls with fixed answers: an address that ends in the trade mode, a user
  // check that passes and an empty fund summary. It has to run before the page or a tap asks for a
  // session.
  void acceptSessions() {
    TradeManager_TradeServices::Overrides overrides;
    overrides.prepareTradeServer = [](const TradeManager_CurrentTraderInfoVO&, const SharedText& mode) {
      return SharedText("http://127.0.0.1:1/trade/" + mode.value_or(""));
    };
    overrides.checkUser = [](const std::string&, const TradeManager_CurrentTraderInfoVO&, const SharedText&) {
      return true;
    };
    overrides.fundSummary = [](const TraderVO&, const TradeManager_BaseTraderInfoVO&) {
      return std::optional<TradeManager_TradeServices::Funds>();
    };
    TradeManager_TradeServices::setOverrides(overrides);
  }
};

TEST_F(TradeScreensHomePage, PanelsFollowTheTradeModesOfTheAccount) {
  auto record = logOn(kMarket, "300001");
  // The modes that came with the logon are dropped, so the panels below depend on "1" and "6"
  // alone. The record is a copy and has to be stored again to count.
  record.tradeModelsArray.clear();
  for (const char* mode : {"1", "6"}) {
    ZTradeModel model;
    model.trademodeID = std::string(mode);
    record.tradeModelsArray.push_back(model);
  }
  store->setCurrentTraderInfo(record);
  acceptSessions();
  auto home = showHomePage();

  const int width = platform::ui::Screen::bounds().width();
  auto* issue = home->panel(TradeManager_PanelKind::Issue);
  auto* bank = home->panel(TradeManager_PanelKind::Bank);
  EXPECT_FALSE(issue->isHidden());
  // Panels are stacked from y = 140 with gaps of 10. The issue panel is 260 high, so the bank
  // panel starts at 140 + 260 + 10 = 410, and the password row follows at 410 + 160 + 10 = 580.
  EXPECT_EQ(issue->geometry(), QRect(5, 140, width - 10, 260));
  EXPECT_FALSE(bank->isHidden());
  EXPECT_EQ(bank->geometry(), QRect(5, 410, width - 10, 160));
  EXPECT_TRUE(home->panel(TradeManager_PanelKind::Quote)->isHidden());
  EXPECT_EQ(home->changePasswordView()->geometry().y(), 580);
  EXPECT_EQ(home->exitTradeView()->geometry().y(), 635);
  EXPECT_EQ(home->contentViewHeight(), 695);
  EXPECT_EQ(home->marketNameLabel()->text(), "测试市场一");
  EXPECT_EQ(home->traderIDLabel()->text(), "300001");
  EXPECT_EQ(issue->delegate(), home);
  // No summary: the figures show "--".
  ASSERT_TRUE(testsupport::pumpUntil([&] { return home->currentCapital()->text() == "--"; }));

  // A panel button opens the module's screen on the tab of its tag.
  issue->buttonWithTag(3, "issueTrade")->tap();
  // The tap returns before the screen is there, because the address and the session are fetched
  // first. Two controllers mean the page plus the opened screen.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav()->viewControllers().size() == 2; }));
  auto* screen = dynamic_cast<Issue_EntryStandInVC*>(nav()->topViewController());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->selectedTabTitle(), "持仓");
  EXPECT_FALSE(issue->isActivityIndicatorAnimating());

  // No address for the trade mode: the panel unlocks and nothing opens.
  nav()->popToRootViewController(false);
  TradeManager_TradeServices::Overrides none;
  none.prepareTradeServer = [](const TradeManager_CurrentTraderInfoVO&, const SharedText&) { return SharedText(""); };
  TradeManager_TradeServices::setOverrides(none);
  bank->buttonWithTag(0, "bank")->tap();
  // The lock must be in place as soon as the tap returns, before the empty address has come back.
  // Otherwise a second tap could start a second request.
  EXPECT_FALSE(bank->isEnabled());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return bank->isEnabled(); }));
  // Gives a wrongly opened screen time to reach the stack before the count is checked.
  settle();
  EXPECT_EQ(nav()->viewControllers().size(), 1u);
}

TEST_F(TradeScreensHomePage, TheOrderBookModulesLoadTheirSessionOffTheMainThread) {
  logOn(kMarket, "300001");
  acceptSessions();
  // The test keeps its own reference to the entry, since the counters are read after the screens
  // have been opened.
  const auto entry = std::make_shared<tmtest::TurnDateStandInEntry>();
  QV_TurnDate_TradeInterface::setEntry(entry);
  auto home = showHomePage();
  auto* panel = home->panel(TradeManager_PanelKind::TurnDate);
  // The modes are not replaced here, so this test needs the fixture's logon to supply the mode
  // that shows this panel.
  ASSERT_FALSE(panel->isHidden());
  // One button from each of the panel's two groups is tapped, as tags are looked up together with
  // a group name. Each pass gives one set-up, which makes the 2 expected after the loop.
  for (const auto& [tag, group, tab] : {std::tuple{1, "turnDate", "卖出"}, std::tuple{6, "turnDateDelivery", "撤销申报"}}) {
    panel->buttonWithTag(tag, group)->tap();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return nav()->viewControllers().size() == 2; })) << group;
    auto* screen = dynamic_cast<QV_TurnDate_EntryStandInVC*>(nav()->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->selectedTabTitle(), tab);
    // Without going back to the root, the wait for two controllers would be met at once in the
    // next pass by the screen of this one.
    nav()->popToRootViewController(false);
    settle();
  }
  EXPECT_EQ(entry->setUps.load(), 2);
  EXPECT_EQ(entry->setUpsOnMainThread.load(), 0) << "the three loading requests never hold the main thread";
}

TEST_F(TradeScreensHomePage, LastRowOfFourModesIsReachedByScrollingAboveTheTabBar) {
  namespace ui = testsupport::ui;
  // The trade modes of the demo market 1001, with its bank.
  auto record = logOn(kMarket, "300001");
  record.tradeModelsArray.clear();
  // Five panels make the page taller than the window. With the heights of the layout table they
  // end so that the password row is at 140 + 270 + 110 + 190 + 190 + 170 = 1070 and the log-off
  // row at 1125.
  for (const char* mode : {"1", "3", "4", "9", "6"}) {
    ZTradeModel model;
    model.trademodeID = std::string(mode);
    record.tradeModelsArray.push_back(model);
  }
  store->setCurrentTraderInfo(record);
  acceptSessions();
  auto home = showHomePage();
  // With a hidden tab bar the comparisons of positions below would prove nothing.
  ASSERT_FALSE(tabs->isTabBarHidden());

  auto* scroll = home->view()->findChild<platform::ui::ScrollView*>("tradeMainPageScroll");
  ASSERT_NE(scroll, nullptr);
  // The scroll view, the row and the tab bar have different parents, so their positions are
  // compared in window coordinates.
  const int tabBarTop = tabs->tabBar()->mapTo(window.widget(), QPoint(0, 0)).y();
  // The scroll view ends on the tab bar, not under it.
  EXPECT_EQ(scroll->mapTo(window.widget(), QPoint(0, scroll->height())).y(), tabBarTop);
  scroll->setContentOffset(scroll->maximumContentOffset());
  settle();
  QWidget* exitRow = home->exitTradeView();
  const QRect shown(exitRow->mapTo(window.widget(), QPoint(0, 0)), exitRow->size());
  // QRect::bottom() is the last pixel inside the rectangle, top + height - 1, so a row that ends
  // exactly at the tab bar gives tabBarTop - 1.
  EXPECT_LE(shown.bottom(), tabBarTop - 1) << "the last row stays under the tab bar";
  // A click there is the row's: the log-off question comes up.
  ASSERT_TRUE(ui::click(window, exitRow->findChild<platform::ui::Button*>()));
  const auto texts = platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName);
  EXPECT_EQ(ui::alertMessage(window), texts.text("sureToExit"));
  // Answering with cancel closes the alert and leaves the account logged on.
  ASSERT_TRUE(ui::tapAlertAction(window, texts.text("cancelButtonTitile")));
}

TEST_F(TradeScreensHomePage, LogOffEndsEverySessionAndShowsTheLogonScreen) {
  // Two accounts are logged on, so that the test can tell ending all sessions from ending just the
  // current one.
  logOn(kMarket, "300002", "1", false);
  logOn(kMarket, "300001");
  acceptSessions();
  // Guards the list of logged-off traders, which the override may fill from another thread while
  // the test's thread reads it in the wait below.
  std::mutex mutex;
  std::vector<std::string> loggedOff;
  auto overrides = TradeManager_TradeServices::Overrides{};
  overrides.logOff = [&](const TradeManager_CurrentTraderInfoVO& trader) {
    std::lock_guard<std::mutex> lock(mutex);
    loggedOff.push_back(trader.traderID.value_or(""));
  };
  TradeManager_TradeServices::setOverrides(overrides);
  // A binding password is set first, so that its absence after the log-off shows that it was
  // cleared.
  store->setBindingPassword(std::string(kProtection));
  auto home = showHomePage();

  home->exitTradeBtnClick();
  settle();
  const auto texts = platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName);
  EXPECT_EQ(testsupport::ui::alertMessage(window), texts.text("sureToExit"));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, texts.text("confirmButtonTitile")));
  // The local state is checked before the wait for the server calls: the accounts, the binding
  // password and the page are gone without depending on the servers' answers.
  EXPECT_EQ(store->logonTradersCount(), 0u);
  EXPECT_FALSE(store->bindingPassword().has_value());
  ASSERT_EQ(nav()->viewControllers().size(), 1u);
  EXPECT_EQ(nav()->viewControllers()[0]->storyboardIdentifier(), "TradeManager_SelectMarketLogonVC");
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return loggedOff.size() == 2;
  }));
  std::lock_guard<std::mutex> lock(mutex);
  // The order is part of the check. 300001 comes first although 300002 was logged on before it.
  EXPECT_EQ(loggedOff, (std::vector<std::string>{"300001", "300002"}));
}

TEST_F(TradeScreensHomePage, PendingRequestsAreTakenUpOnceAndOnlyForThePagesMarket) {
  logOn(kMarket, "300001");
  acceptSessions();
  store->setTradeCommodityVO(request(kMarket, "1", 1));
  // One request of each kind is pending, for different markets. The page has to remove both but
  // open a screen just for the one of its own market.
  store->setIssueCommodityVO(request(kOtherMarket, "1"));
  auto home = showHomePage();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav()->viewControllers().size() == 2; }));
  settle();
  EXPECT_FALSE(store->tradeCommodityVO().has_value());
  EXPECT_FALSE(store->issueCommodityVO().has_value());  // other market: dropped, nothing opened
  ASSERT_EQ(nav()->viewControllers().size(), 2u);
  auto* screen = dynamic_cast<Issue_EntryStandInVC*>(nav()->topViewController());
  ASSERT_NE(screen, nullptr);
  // The identifier shows that the order request was opened and not the issue request, which would
  // lead to a subscription screen.
  EXPECT_EQ(screen->info().identifier, IssueTrade::kTradeMainIdentifier);

  // Back on the page: nothing is opened a second time.
  nav()->popToRootViewController(false);
  settle();
  // No condition can be awaited for something that must not happen, so a fixed time is given for a
  // late second opening to show itself.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(nav()->viewControllers().size(), 1u);
}

// Market 2002 delivers on the web: its issue panel has the single bill
// registration button. Switching 2001 -> 2002 -> 2001 shows each time the
// panels of the account's trade modes and 2001's four bill buttons again.
TEST_F(TradeScreensHomePage, SwitchingAccountsShowsThePanelsOfTheMarketShown) {
  struct WebBillsEntry final : tmtest::IssueStandInEntry {
    std::optional<std::string> getBillManagementWebURL(const TraderVO& trader, const SharedText&) override {
      // Counted before the answer is returned. A higher count therefore says that the page has
      // asked, not that the panel already shows the result.
      ++asked;
      // Both sides are optionals, so a trader without a market ID also compares unequal and gets
      // no address.
      if (trader.marketID != std::optional<std::string>(kOtherMarket)) return std::nullopt;
      return std::string("https://bills.example/2002");
    }
    std::atomic<int> asked{0};
  };
  const auto entry = std::make_shared<WebBillsEntry>();
  IssueTrade::setEntry(entry);
  // Takes the record by value and returns the changed copy, so the stored records stay as they
  // were until the results are written back below.
  const auto withModes = [](TradeManager_CurrentTraderInfoVO record, std::initializer_list<const char*> modes) {
    record.tradeModelsArray.clear();
    for (const char* mode : modes) {
      ZTradeModel model;
      model.trademodeID = std::string(mode);
      record.tradeModelsArray.push_back(model);
    }
    return record;
  };
  const auto other = withModes(logOn(kOtherMarket, "400001", "8", false), {"8", "6"});
  const auto first = withModes(logOn(kMarket, "300001"), {"1", "3"});
  store->setLogonTrader(other);
  store->setLogonTrader(first);
  store->setCurrentTraderInfo(first);
  acceptSessions();
  auto home = showHomePage();
  auto* issue = dynamic_cast<TradeManager_TradeMainIssueView*>(home->panel(TradeManager_PanelKind::Issue));
  ASSERT_NE(issue, nullptr);

  using Kind = TradeManager_PanelKind;
  struct Step {
    // A reference, so the records `first` and `other` must outlive the steps. They do, being
    // locals of the test.
    const TradeManager_CurrentTraderInfoVO& account;
    bool onTheWeb;
    std::vector<Kind> panels;
  };
  bool shown = false;
  for (const Step& step : {Step{first, false, {Kind::Issue, Kind::Quote}}, Step{other, true, {Kind::Issue, Kind::Bank}},
                           Step{first, false, {Kind::Issue, Kind::Quote}}}) {
    SCOPED_TRACE(step.account.marketID.value_or(""));
    // The first pass counts from 0 because the page may have asked while it was being shown.
    // Counting from the current value would then wait for a question that has already been put.
    const int before = shown ? entry->asked.load() : 0;
    // std::exchange returns the old value, so the first pass checks the page as it was opened and
    // the later passes switch accounts.
    if (std::exchange(shown, true)) {
      store->setCurrentTraderInfo(step.account);
      // The account is already logged on and set as current, so no bound account is passed.
      home->switchTrader(nullptr);
    }
    // The web address asked, and its answer in.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return entry->asked.load() > before; }));
    // The result is not asserted here: after a timeout the expectations below report what differs.
    // The short wait that follows lets a late answer from the previous account do its damage
    // before the checks.
    testsupport::pumpUntil([&] { return issue->showsOnlyRegistration() == step.onTheWeb; });
    testsupport::pumpFor(std::chrono::milliseconds(20));
    settle();
    // All five kinds are checked in each pass, so a panel left over from the previous account is
    // found as well as a missing one.
    for (Kind kind : {Kind::Issue, Kind::Quote, Kind::TimeBargain, Kind::Bank, Kind::TurnDate})
      EXPECT_EQ(home->panel(kind)->isHidden(),
                std::find(step.panels.begin(), step.panels.end(), kind) == step.panels.end())
          << int(kind);
    EXPECT_EQ(issue->showsOnlyRegistration(), step.onTheWeb);
    for (int tag = 10; tag <= 13; ++tag)
      EXPECT_EQ(issue->buttonWithTag(tag, "issueBill")->isHidden(), step.onTheWeb) << tag;
    EXPECT_EQ(issue->findChild<platform::ui::Label*>("issueBillTitle")->isHidden(), step.onTheWeb);
    EXPECT_EQ(issue->findChild<platform::ui::Label*>("onlyZhuCeLabel")->isHidden(), !step.onTheWeb);
  }
}

TEST_F(TradeScreensHomePage, AFailedSwitchRestoresTheAccountShownBefore) {
  logOn(kMarket, "300001");
  auto overrides = TradeManager_TradeServices::Overrides{};
  overrides.fundSummary = [](const TraderVO&, const TradeManager_BaseTraderInfoVO&) {
    return std::optional<TradeManager_TradeServices::Funds>();
  };
  // Records the password of each attempt, so that the test also notices a second logon.
  std::vector<std::string> logons;
  overrides.logonTrader = [&](const SharedText& market, const SharedText& trader, const std::string& password, bool) {
    logons.push_back(password);
    // A logon that got as far as changing the current trader, then failed.
    TradeManager_CurrentTraderInfoVO half;
    half.marketID = market;
    half.traderID = trader;
    store->setCurrentTraderInfo(half);
    return TradeManager_TradeServices::LogonResult{};
  };
  TradeManager_TradeServices::setOverrides(overrides);
  // The bound account is not logged on, so switching to it has to go through the logonTrader
  // override above.
  const auto bound = bind(kMarket, "300002");
  store->setBindingPassword(std::string(kProtection));
  auto home = showHomePage();

  home->switchTrader(std::make_shared<TradeManager_BindingTraderInfoVO>(bound));
  // The indicator disappears when the switch has ended, which is the earliest moment at which the
  // restored state can be checked.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !home->isActivityIndicatorShown(); }));
  settle();
  EXPECT_EQ(logons, (std::vector<std::string>{"pw-300002"}));
  // A key is the market ID, "+" and the trader ID. The page's key, the store's current trader and
  // the label must agree again, although the override had put 300002 in the store.
  EXPECT_EQ(home->oldKey(), std::string(kMarket) + "+300001");
  EXPECT_EQ(store->currentTraderInfo().getKey(), std::string(kMarket) + "+300001");
  EXPECT_EQ(home->traderIDLabel()->text(), "300001");
}

}  // namespace
}  // namespace tradescreens
