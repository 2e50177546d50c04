/*
 * Sends quick orders through TradeManager_JumpToTrade and looks at where each one ends: a view
 * given to the callback, an alert, or the logon screen. A test logs an account on, scripts the
 * "check_user" answer of the trade mode's servlet, and then calls quickTrade(), which collects the
 * views. The tests loop over several cases on one store and one window, so each pass has to reset
 * what the one before it left behind.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/Services/TradeManager_JumpToTrade.h"
#include "TradeScreensFixture.h"
#include "platform/ui/Storyboard.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;
namespace ui = testsupport::ui;

class TradeScreensQuickOrder : public TradeScreensFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, because it registers the screens and makes the store that the
    // home page is built on.
    TradeScreensFixture::SetUp();
    showTradeTab();
    home = platform::ui::Storyboard(TradeManager_TradeScreens::kMainPageStoryboard)
               .instantiate<TradeManager_TradeMainPageVC>(TradeManager_TradeMainPageVC::kIdentifier);
    nav()->setViewControllers({home});
    settle();
  }

  // The trading server of `mode` answers "check_user" with `code` and `message`.
  void answerCheck(const std::string& mode, std::int64_t code, const std::string& message) {
    quickServlet(mode).reply("check_user", sim::Envelope("check_user").retcode(code).message(message).reply());
  }

  // Settles before returning, so the caller can read views and alerts at once. A null view is
  // collected as well, which is why the tests check both the size of the list and the pointer in
  // it.
  void quickTrade(const TradeVO& trade) {
    std::make_shared<TradeManager_JumpToTrade>()->QuickTrade(
        trade, [this](std::shared_ptr<platform::ui::ViewController> view) { views.push_back(view); });
    settle();
  }

  // Gives the titles in the alert's own order, and an empty list when no alert is up.
  std::vector<QString> alertActions() {
    std::vector<QString> titles;
    if (auto* alert = ui::topAlert(window))
      for (const auto& action : alert->actions()) titles.push_back(action.title);
    return titles;
  }

  std::shared_ptr<TradeManager_TradeMainPageVC> home;
  std::vector<std::shared_ptr<platform::ui::ViewController>> views;
};

// The server would accept the session here, so a count of zero requests shows that the stored
// refusal alone stopped the order.
TEST_F(TradeScreensQuickOrder, AnUnansweredRefusalShowsTheAlertWithoutASessionCheck) {
  // The refusal of an earlier quick order check (on the current trader), or
  // of the trade-logon check (on the logged-on entry as well).
  for (const bool onEntry : {false, true}) {
    SCOPED_TRACE(onEntry ? "entry" : "current");
    // logOn() has already stored this record without a refusal. In the "current" pass only the
    // current trader gets the message and the logged-on entry stays without one; in the "entry"
    // pass both carry it.
    auto record = logOn(kMarket, "300001");
    record.retMessage = "会话已失效";
    if (onEntry) store->setLogonTrader(record);
    store->setCurrentTraderInfo(record);
    answerCheck("1", 0, "");
    // Cleared in each pass, so the counts below, 0 before the answer and 1 after it, belong to
    // this pass alone.
    server.clearRequests();
    views.clear();

    quickTrade(request(kMarket, "1"));
    EXPECT_EQ(server.requestsNamed("check_user").size(), 0u);
    EXPECT_EQ(ui::alertTitle(window), "账号300001");
    EXPECT_EQ(ui::alertMessage(window), "会话已失效");
    // Closing the alert is what empties retMessage; the request after it depends on that.
    ASSERT_TRUE(ui::tapAlertAction(window, platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName)
                                               .text("closeLogout")));
    EXPECT_EQ(store->currentTraderInfo().retMessage, SharedText(""));
    EXPECT_TRUE(views.empty());

    // Answered: the next request checks the session and gets its view.
    quickTrade(request(kMarket, "1"));
    EXPECT_EQ(server.requestsNamed("check_user").size(), 1u);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_NE(views[0], nullptr);
  }
}

// The same code can mean different things in different modes: -101 asks for a new logon in mode
// "1" but is a plain error in mode "3", and -7 is the other way round.
TEST_F(TradeScreensQuickOrder, TheModuleOfTheTradeModeReadsARefusal) {
  // Nothing stands for an accepted check that opens no view and shows no alert, as mode "6" does
  // with code 0.
  enum Outcome { View, LogonAgain, ErrorAlert, Nothing };
  struct Case {
    const char* mode;
    std::int64_t code;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"1", 0, View},         {"3", 5, View},          {"4", 0, View},          {"9", 0, View},
      {"8", 0, View},         {"6", 0, Nothing},       {"1", -101, LogonAgain}, {"8", -103, LogonAgain},
      {"4", -1008, LogonAgain}, {"9", -103, LogonAgain}, {"6", -1008, LogonAgain}, {"3", -2001, LogonAgain},
      {"3", -7, LogonAgain},  {"3", -101, ErrorAlert}, {"1", -7, ErrorAlert},   {"6", -5, ErrorAlert},
  };
  const auto texts = platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.code));
    logOn(kMarket, "300001", c.mode == std::string("8") ? "8" : "1");  // fresh record: no check window
    // Emptied first, so that a value found after the request was put there by this pass.
    store->setTradeCommodityVO(std::nullopt);
    views.clear();
    answerCheck(c.mode, c.code, c.code < 0 ? "拒绝" : "");
    quickTrade(request(kMarket, c.mode));
    switch (c.outcome) {
      case View:
        ASSERT_EQ(views.size(), 1u);
        EXPECT_NE(views[0], nullptr);
        EXPECT_EQ(ui::topAlert(window), nullptr);
        break;
      case Nothing:
        EXPECT_TRUE(views.empty());
        EXPECT_EQ(ui::topAlert(window), nullptr);
        break;
      // The request stays remembered in the store, so that it can go on after a new logon.
      case LogonAgain:
        EXPECT_TRUE(views.empty());
        EXPECT_EQ(alertActions(), (std::vector<QString>{texts.text("closeLogout"), texts.text("logonAgain")}));
        EXPECT_TRUE(store->tradeCommodityVO().has_value());
        break;
      // A plain error offers only the confirm button and leaves no request behind for later.
      case ErrorAlert:
        EXPECT_TRUE(views.empty());
        EXPECT_EQ(ui::alertMessage(window), "拒绝");
        EXPECT_EQ(alertActions(), (std::vector<QString>{texts.text("confirmButtonTitile")}));
        EXPECT_FALSE(store->tradeCommodityVO().has_value());
        break;
    }
    if (auto* alert = ui::topAlert(window)) {
      // The alert has to go before the next case looks for its own. The first button is the
      // closing one in both kinds of alert, so this tap never starts a logon.
      ASSERT_TRUE(ui::tapAlertAction(window, alert->actions().front().title));
      EXPECT_EQ(store->currentTraderInfo().retMessage, SharedText(""));  // every answer clears the refusal
    }
  }
}

// Both passes begin with the same refused record and tap the same button; they differ only in
// whether a binding with a stored password exists.
TEST_F(TradeScreensQuickOrder, LogonAgainUsesTheStoredPasswordOfABoundAccountElseAsksForIt) {
  const auto texts = platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName);
  for (const bool isBound : {true, false}) {
    SCOPED_TRACE(isBound ? "bound" : "history");
    // Goes back to a single controller, because the wait further down takes a second one as the
    // sign that a screen was pushed.
    nav()->setViewControllers({home});
    settle();
    if (isBound) {
      bind(kMarket, "300001");
      // bind() enciphers the password under kProtection, so the store must hold the same
      // protection password for it to be read back.
      store->setBindingPassword(std::string(kProtection));
    } else {
      TradeManager_MemoryDataCacheTools::unbindingAllTraders();
    }
    auto record = logOn(kMarket, "300001");
    record.retMessage = "会话已失效";
    store->setLogonTrader(record);
    store->setCurrentTraderInfo(record);
    std::vector<std::string> logons;
    TradeManager_TradeServices::Overrides overrides;
    // Stands in for the logon service: it notes the password it was given and stores a record
    // without the refusal. If retMessage were kept, the order would run into the same alert again.
    overrides.logonTrader = [&](const SharedText& market, const SharedText& trader, const std::string& password,
                                bool refresh) {
      logons.push_back(password);
      TradeManager_CurrentTraderInfoVO fresh = store->currentTraderInfo();
      fresh.retMessage = "";
      fresh.checkTimeDic.clear();
      store->setLogonTrader(fresh);
      if (refresh) store->setCurrentTraderInfo(fresh);
      return TradeManager_TradeServices::LogonResult{true, trader, market, SharedText("880002"), SharedText()};
    };
    TradeManager_TradeServices::setOverrides(overrides);
    answerCheck("1", 0, "");
    views.clear();

    quickTrade(request(kMarket, "1"));
    ASSERT_TRUE(ui::tapAlertAction(window, texts.text("logonAgain")));
    // Either ending stops the wait: the bound account gets its view, the other one gets a logon
    // screen pushed onto the home page.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !views.empty() || nav()->viewControllers().size() > 1; }));
    settle();
    if (isBound) {
      // This is the plain text bind() enciphered, "pw-" followed by the trader, so the stored
      // password was deciphered correctly and used once.
      EXPECT_EQ(logons, (std::vector<std::string>{"pw-300001"}));
      ASSERT_EQ(views.size(), 1u);
      EXPECT_FALSE(store->tradeCommodityVO().has_value());
    } else {
      EXPECT_TRUE(logons.empty());
      EXPECT_TRUE(views.empty());
      auto* logon = dynamic_cast<TradeManager_BindingOrLogonTraderVC*>(nav()->topViewController());
      ASSERT_NE(logon, nullptr);
      EXPECT_TRUE(logon->isLogon);
      EXPECT_EQ(logon->trader.traderID, SharedText("300001"));
      EXPECT_TRUE(store->tradeCommodityVO().has_value());  // taken up by the home page after that logon
      EXPECT_EQ(tabs->selectedIndex(), 3);
    }
    // The override refers to logons, which lives only for this pass, so it must be gone before the
    // pass ends.
    TradeManager_TradeServices::resetOverrides();
  }
}

}  // namespace
}  // namespace tradescreens
