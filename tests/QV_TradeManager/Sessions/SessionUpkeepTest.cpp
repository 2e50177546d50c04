// The trade-logon check thread, the trader log-off and the logon-again alert.
#include <gtest/gtest.h>

#include <chrono>

#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonOff.h"
#include "QV_TradeManager/Thread/TradeManager_CheckTradeLogonThread.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "SessionsFixture.h"
#include "platform/ui/Bundle.h"
#include "support/Pump.h"
#include "support/UiTest.h"

using namespace std::chrono_literals;
using sessionstest::SessionsFixture;
namespace ui = testsupport::ui;

namespace {

// These tests cover what happens to a session after logon: the background check, the log-off and
// the alert that offers a new logon. loggedOn() builds the trader record they start from, which
// setLogonTrader files under "market+trader" and setCurrentTraderInfo makes the current one. A
// refusal travels as text in retMessage, where an empty text means that the session still stands.
// The check thread sleeps on a manual clock, so the test decides when each pass happens, while
// alerts and changes to the current trader arrive through the main thread and need pumping.
TradeManager_CurrentTraderInfoVO loggedOn(const std::string& market, const std::string& trader,
                                          const std::string& address) {
  TradeManager_CurrentTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  record.sessionID = "4242";
  record.entranceTradeModelID = "1";
  record.entranceModelID = "2";
  record.entranceTradeServerURL = address;
  record.tradeServerDic = {{"1", address}};
  record.retMessage = "";
  return record;
}

}  // namespace

TEST_F(SessionsFixture, CheckThreadChecksOnlyTheCurrentTraderAndKeepsCheckingAfterATransportError) {
  server.servlet("/other").reply("check_user", sim::Envelope::ok("check_user").reply());
  // The scripted answers are used in order, one for each pass: a dropped connection, an
  // acceptance, then a refusal with code -103.
  server.servlet("/current")
      .reply("check_user", sim::Envelope::ok("check_user").reply())
      .script("check_user", {sim::Reply::dropped(), sim::Envelope::ok("check_user").reply(),
                             sim::Envelope("check_user").retcode(-103).message("账号已在别处登录").reply()});
  const auto current = loggedOn("2001", "300001", server.url("/current"));
  store->setLogonTrader(current);
  // A second trader is logged on at its own address but never made current, so a request to
  // "/other" would show that the thread checks too much.
  store->setLogonTrader(loggedOn("2002", "400001", server.url("/other")));
  store->setCurrentTraderInfo(current);
  auto countAt = [&](const std::string& path) {
    std::size_t n = 0;
    for (const auto& request : server.requestsNamed("check_user")) n += request.path == path;
    return n;
  };

  ASSERT_TRUE(store->initData());
  EXPECT_FALSE(store->initData());  // one thread per store
  const auto thread = store->checkTradeLogonThread();
  // First pass at once: the exchange fails; the thread goes on sleeping, not ending.
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(countAt("/current"), 1u);
  EXPECT_TRUE(thread->isExecuting());

  clock->advance(TradeManager_CheckTradeLogonThread::kCheckInterval);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(countAt("/current"), 2u);
  // The accepted check leaves the record unmarked, and so did the failed exchange before it:
  // losing the connection is not a refusal.
  EXPECT_EQ(store->logonTraderForKey("2001+300001")->retMessage, "");

  // A refusal marks the trader; the current trader takes the message on the main thread.
  clock->advance(TradeManager_CheckTradeLogonThread::kCheckInterval);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(countAt("/current"), 3u);
  EXPECT_EQ(thread->key(), "2001+300001");
  EXPECT_EQ(store->logonTraderForKey("2001+300001")->retMessage, "账号已在别处登录");
  // The thread marks the stored record itself, but the current trader is updated on the main
  // thread, so events must run before the text appears there.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return store->currentTraderInfo().retMessage == "账号已在别处登录"; }));

  // A marked trader is not checked again; the other trader never was.
  clock->advance(TradeManager_CheckTradeLogonThread::kCheckInterval);
  ASSERT_TRUE(clock->waitForSleepers(1));
  EXPECT_EQ(countAt("/current"), 3u);
  EXPECT_EQ(countAt("/other"), 0u);
  // The module sent is the record's entranceModelID, "2", and not its entranceTradeModelID, "1".
  EXPECT_EQ(server.requestsNamed("check_user").front().element("MODULE_ID"), "2");

  // The clock is not turned again, so dispose() has to end the thread while it sleeps; otherwise
  // join() would wait forever.
  store->dispose();
  thread->join();
  EXPECT_FALSE(thread->isExecuting());
}

TEST_F(SessionsFixture, LogOffSendsOneRequestPerTradingServerAndStopsAtAFailedExchange) {
  server.servlet("/a").reply("user_logoff", sim::Envelope::ok("user_logoff").reply());
  server.servlet("/b").reply("user_logoff", sim::Envelope::ok("user_logoff").reply());
  server.servlet("/down").reply("user_logoff", sim::Reply::dropped());

  auto trader = loggedOn("2001", "300001", server.url("/a"));
  // Three trade modes share two addresses. Modes "1" and "8" both point to "/a", so two requests
  // go out instead of three.
  trader.tradeServerDic = {{"1", server.url("/a")}, {"4", server.url("/b")}, {"8", server.url("/a")}};
  TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
  EXPECT_EQ(pathsOf("user_logoff"), (std::vector<std::string>{"/a", "/b"}));
  const auto first = server.requestsNamed("user_logoff").front();
  EXPECT_EQ(first.element("U"), "300001");
  EXPECT_EQ(first.element("S_I"), "4242");

  server.clearRequests();
  // Mode "1" comes first and its exchange is dropped, so the server of mode "4" is not asked,
  // although it would answer.
  trader.tradeServerDic = {{"1", server.url("/down")}, {"4", server.url("/b")}};
  TradeManager_TraderLogonOffTools::logonOffWithTrader(trader);
  EXPECT_EQ(pathsOf("user_logoff"), std::vector<std::string>{"/down"});
}

TEST_F(SessionsFixture, LogonAgainAlertOffersSwitchingOnlyWithSeveralAccountsOrUnlockedBinding) {
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  const auto bundle = platform::ui::Bundle::named("QV_TradeManagerBundle.bundle");
  // Gives the button titles in their order on the alert, or an empty list when no alert is up.
  auto titlesOfAlert = [&] {
    QStringList titles;
    if (auto* alert = ui::topAlert(window))
      for (const auto& action : alert->actions()) titles << action.title;
    return titles;
  };

  // No trader is in the store and no protection password is set, so there is no other account to
  // switch to and the alert has two buttons.
  TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl("会话已失效", std::string("300001"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(ui::alertTitle(window), QStringLiteral("账号300001"));
  EXPECT_EQ(ui::alertMessage(window), QStringLiteral("会话已失效"));
  EXPECT_EQ(titlesOfAlert(), QStringList({bundle.text("logonAgain"), bundle.text("closeLogout")}));

  // Esc logs nobody off: every answer ends a session, and the alert stays.
  server.servlet("/a").reply("user_logoff", sim::Envelope::ok("user_logoff").reply());
  // The trader is added while the alert is already up, so that Esc and the log-off button have a
  // session they could end.
  store->setLogonTrader(loggedOn("2001", "300001", server.url("/a")));
  ui::settle();
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_NE(ui::topAlert(window), nullptr);
  EXPECT_EQ(store->logonTradersCount(), 1u);

  // "closeLogout" logs every trader off and forgets them and the protection password.
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("closeLogout")));
  EXPECT_EQ(store->logonTradersCount(), 0u);
  // The store is emptied at once, while the request to the trading server goes out in the
  // background and has to be waited for.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("user_logoff").size() == 1; }));

  // The store holds no traders now, so the protection password alone is what adds the button for
  // switching accounts.
  store->setBindingPassword(std::string("123456"));
  TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl("会话已失效", std::string("300001"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(titlesOfAlert(),
            QStringList({bundle.text("logonAgain"), bundle.text("SwitchAccount"), bundle.text("closeLogout")}));
  ui::settle();
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_NE(ui::topAlert(window), nullptr);
  EXPECT_TRUE(store->bindingPassword()) << "nothing forgotten on Esc";
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("closeLogout")));
  EXPECT_FALSE(store->bindingPassword());
}

TEST_F(SessionsFixture, LogonAgainLogsABoundAccountOnWithItsStoredPassword) {
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  const std::optional<std::string> protection = std::string("246810");
  store->setBindingPassword(protection);
  TradeManager_BindingTraderInfoVO bound;
  bound.marketID = "2001";
  bound.traderID = "300001";
  // The stored password is encrypted for this trader ID with the same protection password the
  // store holds. The new logon can recover the plain text only if both match.
  bound.traderPWD = DES::bindingCipherText("300001", "pw-300001", protection);
  TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound);
  auto refused = loggedOn("2001", "300001", tradeURL("2001", "1"));
  // The record starts out refused and with the old session "4242", so a cleared message and a
  // different session ID can only come from a new logon.
  refused.retMessage = "会话已失效";
  store->setLogonTrader(refused);
  store->setCurrentTraderInfo(refused);

  TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl("会话已失效", std::string("300001"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
  const auto bundle = platform::ui::Bundle::named("QV_TradeManagerBundle.bundle");
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("logonAgain")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return store->logonTraderForKey("2001+300001")->retMessage == ""; },
                                     std::chrono::seconds(15)));
  // The session now in the store is the one the trading servers hold for this account, not the old
  // one.
  EXPECT_EQ(store->logonTraderForKey("2001+300001")->sessionID,
            std::to_string(*trading->sessionOf("2001", "300001")));
  EXPECT_EQ(store->currentTraderInfo().retMessage, "");
  // The server receives the plain password, which shows that the stored one was decrypted on the
  // way. The last logon request is the one that matters.
  EXPECT_EQ(server.requestsNamed("user_login").back().element("PASSWORD"), "pw-300001");
}
