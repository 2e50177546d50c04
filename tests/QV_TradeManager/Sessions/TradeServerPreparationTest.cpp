// Trading-server addresses per trade mode and the session check: the
// 30-second window, the quick-order codes and which alert a refusal raises.
#include <gtest/gtest.h>

#include <atomic>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_TradeModeModules.h"
#include "SessionsFixture.h"
#include "platform/ui/Bundle.h"
#include "support/Pump.h"
#include "support/UiTest.h"

using sessionstest::SessionsFixture;
using PrepTools = TradeManager_PrepareTradeServerAndSessionIDTools;
namespace ui = testsupport::ui;

namespace {

// These tests ask for trading-server addresses and session checks directly and count the requests
// that reach the loopback server. Time comes from `now`, so a test can step over the 30-second
// window without waiting. answer() decides what "/chk" replies next, while "/gone" drops the
// connection. The reply code and text are shared with the server's handler and are therefore
// touched under one mutex. enterTrader() puts a fresh, unrefused trader into the store and has to
// run again once a test has logged that trader off.
class PreparationTest : public SessionsFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first: it starts the server and creates the store that the lines below
    // use. Its TearDown also removes the time source, which captures this object.
    SessionsFixture::SetUp();
    PrepTools::setTimestampSource([this] { return now.load(); });
    server.servlet("/chk").on("check_user", [this](const sim::RecordedRequest&) {
      std::lock_guard lock(replyMutex);
      return sim::Envelope("check_user").retcode(code).message(message).field("MODULE_ID", "2").reply();
    });
    server.servlet("/gone").reply("check_user", sim::Reply::dropped());
    enterTrader();
  }

  // Only mode "1" has an address in the record, so an entry for another mode must have been added
  // by the code under test. The trader is stored both among the logged-on traders and as the
  // current one.
  void enterTrader() {
    TradeManager_CurrentTraderInfoVO trader;
    trader.marketID = "2001";
    trader.traderID = "300001";
    trader.sessionID = "77";
    trader.entranceTradeModelID = "1";
    trader.entranceModelID = "2";
    trader.entranceTradeServerURL = server.url("/chk");
    trader.tradeServerDic = {{"1", server.url("/chk")}};
    trader.retMessage = "";
    store->setLogonTrader(trader);
    store->setCurrentTraderInfo(trader);
  }

  // Code and text change under one lock, so the handler cannot send the code of one answer with
  // the text of another.
  void answer(std::int64_t retCode, std::string text = "") {
    std::lock_guard lock(replyMutex);
    code = retCode;
    message = std::move(text);
  }

  // Counts the check requests of every path, so those sent to "/gone" are included.
  std::size_t checks() const { return server.requestsNamed("check_user").size(); }
  bool check(const std::string& mode) {
    return PrepTools::checkUserWithTradeServer(server.url("/chk"), std::nullopt, "2001", "300001", mode);
  }
  std::int64_t quickCheck(const std::string& path = "/chk") {
    return PrepTools::quotationCheckUserWithTradeServer(server.url(path), std::nullopt, "2001", "300001", "1");
  }

  std::atomic<double> now{1000.0};
  std::mutex replyMutex;
  std::int64_t code = 0;
  std::string message;
};

}  // namespace

TEST_F(PreparationTest, OneSessionCheckPerThirtySecondsPerTraderAndMode) {
  EXPECT_TRUE(check("1"));
  ASSERT_EQ(checks(), 1u);
  const auto sent = server.requestsNamed("check_user").front();
  EXPECT_EQ(sent.element("U"), "300001");
  EXPECT_EQ(sent.element("S_I"), "77");
  EXPECT_EQ(sent.element("MODULE_ID"), "2");  // the logon reply's module ID

  // Exactly 30 seconds after the check at 1000 the session still counts as confirmed. Half a
  // second later, at 1030.5, a new request is sent.
  now = 1030.0;
  EXPECT_TRUE(check("1"));
  EXPECT_EQ(checks(), 1u);
  EXPECT_TRUE(check("4"));  // another trade mode has its own window
  EXPECT_EQ(checks(), 2u);
  now = 1030.5;
  EXPECT_TRUE(check("1"));
  EXPECT_EQ(checks(), 3u);
  // The record began with mode "1" only; checking mode "4" has also stored the address it was
  // checked against.
  EXPECT_EQ(store->logonTraderForKey("2001+300001")->tradeServerDic.at("4"), server.url("/chk"));

  // The quick-order check: 1000 within the window, -1000 when the exchange fails.
  EXPECT_EQ(quickCheck(), PrepTools::kConfirmedWithinWindow);
  // The quick-order check shares the window with the ordinary one: mode "1" was confirmed at
  // 1030.5, so the count stays at 3.
  EXPECT_EQ(checks(), 3u);
  // This is far beyond the window, so the next check really has to contact the server.
  now = 2000.0;
  EXPECT_EQ(quickCheck("/gone"), PrepTools::kTransportFailure);

  // A message leaves the window closed even with code 0; only a refusal
  // becomes the current trader's pending refusal.
  answer(0, "请注意");
  EXPECT_EQ(quickCheck(), 0);
  EXPECT_EQ(store->currentTraderInfo().retMessage, "");
  const std::size_t before = checks();
  EXPECT_EQ(quickCheck(), 0);
  // Time has not moved since the previous quick check, so the extra request shows that the answer
  // with a text was not taken as a confirmation.
  EXPECT_EQ(checks(), before + 1);
  answer(-103, "会话已失效");
  EXPECT_EQ(quickCheck(), -103);
  EXPECT_EQ(store->currentTraderInfo().retMessage, "会话已失效");
}

TEST_F(PreparationTest, AddressesAreFetchedOnceAndCachedForLoggedOnTradersOnly) {
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  EXPECT_EQ(PrepTools::prepareTradeServerWithMarketID("2001", "1", std::nullopt, "300001"), server.url("/chk"));
  // The address of mode "1" is already in the trader's record, so no lookup is sent.
  EXPECT_TRUE(server.requestsNamed("tradeserverinfo").empty());

  EXPECT_EQ(PrepTools::prepareTradeServerWithMarketID("2001", "4", std::nullopt, "300001"), tradeURL("2001", "4"));
  EXPECT_EQ(store->logonTraderForKey("2001+300001")->tradeServerDic.at("4"), tradeURL("2001", "4"));
  EXPECT_EQ(PrepTools::prepareTradeServerWithMarketID("2001", "4", std::nullopt, "300001"), tradeURL("2001", "4"));
  // The two calls for mode "4" needed one lookup; the second was answered from the record.
  EXPECT_EQ(server.requestsNamed("tradeserverinfo").size(), 1u);
  EXPECT_EQ(server.requestsNamed("tradeserverinfo").front().element("TYPE"), "2");

  // A trader that is not logged on gets the address, stored nowhere.
  EXPECT_EQ(TradeManager_FundPrepareTradeServerAndSessionIDTools::fundPrepareTradeServerWithMarketID("2001", "8",
                                                                                                   "300002"),
            tradeURL("2001", "8"));
  EXPECT_FALSE(store->logonTraderForKey("2001+300002"));

  // The lookup itself succeeds but its list holds no server. That is treated as a failure: an
  // alert is raised and nothing is stored for mode "6".
  sim::Envelope none = sim::Envelope::ok("tradeserverinfo");
  none.list();
  userMarket().script("tradeserverinfo", {none.reply()});
  EXPECT_EQ(PrepTools::prepareTradeServerWithMarketID("2001", "6", std::nullopt, "300001"), "");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(ui::alertTitle(window), QStringLiteral("提示信息"));
  EXPECT_EQ(ui::alertMessage(window), QStringLiteral("获取服务器地址失败!"));
  EXPECT_TRUE(ui::tapAlertAction(window, QStringLiteral("确  定")));
  EXPECT_FALSE(store->logonTraderForKey("2001+300001")->tradeServerDic.contains("6"));
}

TEST_F(PreparationTest, ARefusalIsJudgedByTheModuleOfTheTradeMode) {
  showTradeTab();
  const auto bundle = platform::ui::Bundle::named("QV_TradeManagerBundle.bundle");
  struct Case {
    const char* mode;
    std::int64_t code;
    bool logonAgain;
  };
  // The same code is judged differently by mode: -103 asks for a new logon in mode "1" but not in
  // "8", "9" or "3", while -7 does so in "3" and not in "1".
  const Case cases[] = {
      {"1", -103, true},  {"8", -103, false}, {"9", -103, false}, {"3", -7, true},
      {"3", -103, false}, {"4", -1008, true}, {"6", -101, true},  {"1", -7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.code));
    // The log-off button pressed in an earlier case removes the trader from the store, so the
    // trader is entered again.
    enterTrader();
    // Moving 100 seconds on keeps every case outside the 30-second window, which matters for modes
    // that appear twice, such as "3".
    now = now + 100;
    // The code is part of the text, so an alert left over from another case would not match.
    answer(c.code, "会话失效" + std::to_string(c.code));
    EXPECT_FALSE(check(c.mode));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
    EXPECT_EQ(ui::alertMessage(window), QString::fromStdString("会话失效" + std::to_string(c.code)));
    if (c.logonAgain) {
      // A refusal that calls for a new logon names the account in its title and offers the
      // log-off. The others get a plain notice with one confirmation to tap.
      EXPECT_EQ(ui::alertTitle(window), QStringLiteral("账号300001"));
      EXPECT_TRUE(ui::tapAlertAction(window, bundle.text("closeLogout")));
    } else {
      EXPECT_EQ(ui::alertTitle(window), bundle.text("promptInfo"));
      EXPECT_TRUE(ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
    }
    // The alert has to be gone before the next case, whose wait would otherwise end at once on the
    // old text.
    EXPECT_TRUE(ui::alertMessage(window).isEmpty());
  }

  // The quick order path asks the module of every trade mode.
  EXPECT_TRUE(TradeManager_TradeModeModules::quickOrderAsksLogonAgain("8", -103));
  // Codes are accepted here that the trade mode's own module would turn down: "8" with -103 led to
  // a plain notice in the table above, but asks for a new logon on the quick order path.
  EXPECT_TRUE(TradeManager_TradeModeModules::quickOrderAsksLogonAgain("9", -1008));
  EXPECT_TRUE(TradeManager_TradeModeModules::quickOrderAsksLogonAgain("3", -2001));
  EXPECT_FALSE(TradeManager_TradeModeModules::quickOrderAsksLogonAgain("5", -103));
}
