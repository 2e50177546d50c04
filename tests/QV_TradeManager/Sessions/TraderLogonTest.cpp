// Logging a trader on: which trade modes are tried and in what order, which
// refusals move on, the renamed trader, the background report, a logon that
// ends after the log-out, and that the trader password and logon keys stay
// out of the log and the error report.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "SessionsFixture.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "support/Pump.h"
#include "support/UiTest.h"

using namespace std::chrono_literals;
using sessionstest::SessionsFixture;
using LogonTools = TradeManager_CheckTraderLogonTools;

namespace {

// Each row carries nothing but its mode ID, the field that the ordering functions are tested on
// here; an empty list gives an empty vector.
std::vector<ZTradeModel> modes(std::initializer_list<const char*> ids) {
  std::vector<ZTradeModel> rows;
  for (const char* id : ids) {
    ZTradeModel row;
    row.trademodeID = id;
    rows.push_back(row);
  }
  return rows;
}

// A row without an ID becomes an empty string instead of being left out, so the result has one
// entry per row and a comparison would show the gap.
std::vector<std::string> idsOf(const std::vector<ZTradeModel>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.trademodeID.value_or(""));
  return ids;
}

// The reply goes through LogonRepVO's own XML form, so the logon code parses it like any other
// answer. The code is repeated in the message, as in "拒绝-2" for -2, which lets a test tell exactly
// which refusal's text came through.
sim::Reply logonRefusal(std::int64_t code) {
  LogonRepVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = std::to_string(code);
  result.MESSAGE = "拒绝" + std::to_string(code);
  return sim::Reply::xml(reply.getXmlString("user_login"));
}

// The attempt is over when this returns: callers read the outcome from the returned tools at once,
// without pumping. The list flag has to be set before the call that starts the attempt.
std::shared_ptr<LogonTools> logOn(const std::string& market, const std::string& trader, const std::string& password,
                             bool isLogonList = false) {
  auto tools = LogonTools::create();
  tools->setIsLogonList(isLogonList);
  tools->chectTraderLogonWithMarketID(market, trader, password, true);
  return tools;
}

}  // namespace

TEST(TradeModeOrder, TriesEightFirstThenNumericallyOnlyTheLogonModes) {
  struct Case {
    std::vector<ZTradeModel> offered;
    std::vector<std::string> tried;
  };
  // Third row traced: 8 moves to the front, 6 is dropped, and 9, 3, 1, 4 are sorted to 1, 3, 4, 9.
  // A repeated 8 is tried once, and a list with nothing but 6 leaves no mode to try.
  const Case cases[] = {
      {modes({"1", "4", "8"}), {"8", "1", "4"}},
      {modes({"6"}), {}},
      {modes({"9", "3", "6", "1", "8", "4"}), {"8", "1", "3", "4", "9"}},
      {modes({"8", "3", "8"}), {"8", "3"}},
      {modes({}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LogonTools::tradeModeIDsToTry(c.offered), c.tried);

  // The trade-mode list kept for the trader: every mode, numerically, "8" first.
  EXPECT_EQ(idsOf(LogonTools::orderedTradeModels(modes({"10", "9", "6", "8", "1"}))),
            (std::vector<std::string>{"8", "1", "6", "9", "10"}));
}

TEST_F(SessionsFixture, TriesTheMarketsModesInOrderUntilOneAcceptsAndEntersTheTrader) {
  // 300002 may trade in mode 4 only: modes 8 and 1 answer -1009.
  const auto tools = logOn("2001", "300002", "pw-300002");
  ASSERT_TRUE(tools->islogonSuccess());
  EXPECT_FALSE(tools->isError());
  // One request per mode, in the order of the attempt. The list ends at mode 4 because its
  // acceptance stops the search.
  EXPECT_EQ(pathsOf("user_login"),
            (std::vector<std::string>{"/trade/2001/8", "/trade/2001/1", "/trade/2001/4"}));
  EXPECT_EQ(tools->tradeModeArray(), (std::vector<std::string>{"8", "1", "4"}));
  EXPECT_EQ(tools->tradeModelID(), "4");
  EXPECT_EQ(tools->tradeURL(), tradeURL("2001", "4"));
  EXPECT_EQ(tools->sessionID(), std::to_string(*trading->sessionOf("2001", "300002")));

  // Store keys are the market ID and the trader ID joined by a plus sign.
  const auto logged = store->logonTraderForKey("2001+300002");
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->sessionID, tools->sessionID());
  EXPECT_EQ(logged->entranceTradeModelID, "4");
  // Three modes were tried, but the one that accepted is the sole entry among the trader's
  // servers.
  EXPECT_EQ(logged->tradeServerDic, (std::map<std::string, std::string>{{"4", tradeURL("2001", "4")}}));
  EXPECT_EQ(store->currentTraderInfo().getKey(), "2001+300002");
  EXPECT_NE(store->checkTradeLogonThread(), nullptr);

  // The random key of this logon goes with the next one.
  const auto randomKey = TraderManager_NSUserDefaultTools::getRandomKeyWithMarketID("2001", "300002");
  ASSERT_TRUE(randomKey);
  logOn("2001", "300002", "pw-300002");
  // The second logon sends several user_login requests as well; back() picks its last one, so a
  // request from the first logon cannot satisfy the check.
  EXPECT_EQ(server.requestsNamed("user_login").back().element("RANDOM_KEY"), randomKey);
}

TEST_F(SessionsFixture, RefusalsMinus1009AndMinus8MoveOnAnyOtherStopsTheAttempt) {
  // movesOn separates a refusal that sends the attempt to the next mode from one that ends it with
  // an error.
  struct Case {
    std::int64_t code;
    bool movesOn;
  };
  for (const Case c : {Case{-1009, true}, Case{-8, true}, Case{-2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.code);
    // All four cases share one server, so requests recorded for the previous code must go before
    // the paths are compared.
    server.clearRequests();
    // Just mode 8 gets the scripted refusal. Mode 1 keeps its normal behaviour and accepts 300001,
    // so a refusal that moves on ends in a successful logon at the second path.
    trade("2001", "8").script("user_login", {logonRefusal(c.code)});
    const auto tools = logOn("2001", "300001", "pw-300001", /*isLogonList*/ true);
    EXPECT_EQ(tools->islogonSuccess(), c.movesOn);
    EXPECT_EQ(tools->isError(), !c.movesOn);
    if (c.movesOn) {
      EXPECT_EQ(pathsOf("user_login"), (std::vector<std::string>{"/trade/2001/8", "/trade/2001/1"}));
      // After a later success the text of the skipped refusal must not linger, or the user would
      // be shown a reason for a logon that worked.
      EXPECT_EQ(tools->gotoLogonVCMessage(), "");
    } else {
      // A single path proves that mode 1 was not asked after the stopping refusal.
      EXPECT_EQ(pathsOf("user_login"), std::vector<std::string>{"/trade/2001/8"});
      EXPECT_EQ(tools->gotoLogonVCMessage(), "拒绝" + std::to_string(c.code));
      EXPECT_EQ(tools->sessionID(), "");
    }
  }
}

TEST_F(SessionsFixture, AModeWithoutServersIsSkippedWithAnAlertAndNoRightAnywhereSaysSo) {
  // The alerts need a visible key window with a root controller to appear on.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  // The reply is a success with an empty list: the address request itself works, yet yields no
  // server for the mode.
  sim::Envelope noServers = sim::Envelope::ok("tradeserverinfo");
  noServers.list();
  // One scripted reply covers one request, the one for mode 8, which comes first. The requests for
  // later modes get their normal addresses again.
  userMarket().script("tradeserverinfo", {noServers.reply()});

  const auto tools = logOn("2001", "300001", "pw-300001");
  EXPECT_TRUE(tools->islogonSuccess());
  EXPECT_EQ(tools->tradeModelID(), "1");
  // Without an address, mode 8 gets no user_login at all, so the first path recorded is that of
  // mode 1.
  EXPECT_EQ(pathsOf("user_login"), std::vector<std::string>{"/trade/2001/1"});
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !testsupport::ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(testsupport::ui::alertMessage(window), QStringLiteral("获取服务器地址失败!"));
  // The first alert has to be dismissed before the next logon. Otherwise the later wait for a
  // non-empty message would end at once on the old text.
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, platform::ui::Bundle::main().text("confirmButtonTitile")));

  // A trader the market's servers do not know (-8 in every mode).
  const auto unknown = logOn("2001", "999999", "whatever");
  EXPECT_FALSE(unknown->islogonSuccess());
  // Being refused in every mode counts as neither success nor error, so callers have to test both
  // flags to recognise this outcome.
  EXPECT_FALSE(unknown->isError());
  // The total covers both logons: one request from the first, which mode 1 accepted, and three
  // from the unknown trader, who was refused by 8, 1 and 4.
  EXPECT_EQ(server.requestsNamed("user_login").size(), 4u);
  const auto bundle = platform::ui::Bundle::named("QV_TradeManagerBundle.bundle");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !testsupport::ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(testsupport::ui::alertMessage(window), bundle.text("traderHaveNoPower"));
  EXPECT_EQ(testsupport::ui::alertTitle(window), bundle.text("promptInfo"));
}

TEST_F(SessionsFixture, ARenamedTraderIsEnteredUnderTheReturnedIDWithANewCheckKey) {
  const auto tools = logOn("2001", "alias3", "pw-300003");
  ASSERT_TRUE(tools->islogonSuccess());
  EXPECT_EQ(tools->traderID(), "300003");
  // The returned ID alone is the key in the store; an entry left under the typed name would make
  // one trader appear twice.
  EXPECT_TRUE(store->logonTraderForKey("2001+300003"));
  EXPECT_FALSE(store->logonTraderForKey("2001+alias3"));
  EXPECT_EQ(store->currentTraderInfo().traderID, "300003");

  const auto keys = server.requestsNamed("encryptstr");
  // The first key is fetched for the name as typed, before the server's answer is known, and the
  // second once the answer has brought the real ID.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].element("TRADERID"), "alias3");
  EXPECT_EQ(keys[1].element("TRADERID"), "300003");

  // The member-ID request is accepted only with the check key of the new ID.
  ASSERT_TRUE(tools->waitForLogonReport(10s));
  EXPECT_EQ(tools->memberID(), "9001");
  EXPECT_EQ(server.requestsNamed("check_user_login_broke").at(0).element("U"), "300003");
}

TEST_F(SessionsFixture, TheLogonReportIsSentOnceWhenAcceptedAndAtMostThreeTimes) {
  // The three counts are the requests expected for each step of the report, in sending order. A
  // later step depends on the one before, so a failing first step leaves the other two at 0.
  struct Case {
    std::string trader;
    bool brokeFails;
    std::size_t broke, jyydlfh, marketlogoninfo;
    std::string brokerMember;
  };
  // The failing case has to stay last, because the handlers it installs are not removed and would
  // also answer any case that followed.
  const Case cases[] = {
      {"300001", false, 1, 1, 1, "9001"},
      {"300002", false, 1, 1, 1, "null"},  // no member ID: JJHYDM "null"
      {"300001", true, 3, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trader + (c.brokeFails ? " failing" : ""));
    server.clearRequests();
    // A handler set with on() answers every request, unlike a scripted reply that is used up, so
    // all three tries fail. It is set for each mode so that the result does not hang on which one
    // accepts.
    if (c.brokeFails)
      for (const char* mode : {"8", "1", "4"})
        trade("2001", mode).on("check_user_login_broke", [](const sim::RecordedRequest&) {
          return sim::Envelope("check_user_login_broke").retcode(-5).message("暂不可用").reply();
        });
    const auto tools = logOn("2001", c.trader, "pw-" + c.trader);
    ASSERT_TRUE(tools->islogonSuccess());
    // The wait also returns true when the report has failed: it says that the report is finished,
    // and isNoti tells whether it was accepted. The logon itself stays successful either way.
    ASSERT_TRUE(tools->waitForLogonReport(10s));
    EXPECT_EQ(server.requestsNamed("check_user_login_broke").size(), c.broke);
    EXPECT_EQ(server.requestsNamed("jyydlfh").size(), c.jyydlfh);
    EXPECT_EQ(server.requestsNamed("marketlogoninfo").size(), c.marketlogoninfo);
    EXPECT_EQ(tools->isNoti(), !c.brokeFails);
    // In the failing case there is no such request, and front() on an empty list would be
    // undefined.
    if (c.jyydlfh) {
      const auto report = server.requestsNamed("jyydlfh").front();
      EXPECT_EQ(report.element("JJHYDM"), c.brokerMember);
      EXPECT_EQ(report.element("JYZH"), c.trader);
      EXPECT_EQ(report.element("SCBH"), "2001");
    }
  }
}

TEST_F(SessionsFixture, NoPasswordOrKeyInTheLogOrTheFailureReport) {
  const std::string password = "Pw-Secret-7781";
  // A successful logon of a trader with this password writes its whole log.
  trading = std::make_shared<sim::TradingServers>(sim::TradingDemo{
      {{"2001", "300009", password, "9001", "戊", {}, ""}}, 990001, "DEMOENC-", "DEMOCHK-", {}});
  // The new servers must be installed before the logon, since trader 300009 and the password
  // searched for exist just in this set.
  sim::installTradingServers(server, demo, trading);
  const auto ok = logOn("2001", "300009", password);
  ASSERT_TRUE(ok->islogonSuccess());
  ASSERT_TRUE(ok->waitForLogonReport(10s));

  // The trading server goes away in the middle of the next logon.
  trade("2001", "8").script("user_login", {sim::Reply::dropped()});
  const auto failed = logOn("2001", "300009", password);
  EXPECT_TRUE(failed->isError());
  // The error report is sent in the background, so it may arrive after the failed logon has
  // returned.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("send_velk_error_info").empty(); }));
  const std::string report = server.requestsNamed("send_velk_error_info").front().element("VELKERRORINFO").value_or("");
  // These two matches show that the report arrived with its content. On an empty string the
  // searches for secrets below would pass without proving anything.
  EXPECT_NE(report.find("登录错误！"), std::string::npos) << report;
  EXPECT_NE(report.find("user_login"), std::string::npos) << report;
  // Searching for the fixed start of a key finds it whatever market and trader follow, as in
  // DEMOENC-2001-300009.
  for (const std::string& secret : {password, std::string("DEMOENC-"), std::string("SESSION-SECRET-66")})
    EXPECT_EQ(report.find(secret), std::string::npos) << secret << " in " << report;

  // Buffered lines must reach the file before it is read, or a secret written late would be
  // missed.
  VelkLog::flush();
  std::ifstream file(VelkLog::fileLogger().filePath());
  std::stringstream log;
  log << file.rdbuf();
  // A known line of the logon steps proves that the right file was read and holds this logon, so
  // the absence checks below mean something.
  ASSERT_NE(log.str().find("登录第4步"), std::string::npos);
  for (const std::string& secret : {password, std::string("DEMOENC-"), std::string("DEMOCHK-"),
                                    std::string("PINS-SECRET-55"), std::string("SESSION-SECRET-66")})
    EXPECT_EQ(log.str().find(secret), std::string::npos) << secret << " is in the log";
}

TEST_F(SessionsFixture, ABackgroundLogonCompletesOnTheMainQueue) {
  auto tools = LogonTools::create();
  bool done = false;
  bool onMain = false;
  tools->logonInBackground("2001", "300001", "pw-300001", true,
                           [&](const std::shared_ptr<LogonTools>& finished) {
                             onMain = platform::dispatch::isMainThread();
                             // This is set last and just on success, so the thread flag is already
                             // recorded when the pump ends, and a failed logon shows up as a
                             // timeout.
                             done = finished->islogonSuccess();
                           },
                           /*waitForMemberID*/ true);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }, 15s));
  EXPECT_TRUE(onMain);
  // With the wait for the member ID requested, it is already there at completion and needs no
  // separate wait for the report.
  EXPECT_EQ(tools->memberID(), "9001");
}

// The user logs out while a background logon waits for the trading server's
// answer. The logon, which then succeeds, keeps to the store it was asked
// for and starts no session check on it: that store is let go, and a check
// thread started there would outlive everyone who uses it.
TEST_F(SessionsFixture, ALogonEndingAfterTheLogOutStartsNoCheckOnTheStoreLetGo) {
  // A two-way handshake: asked tells the test that the logon request has reached the server, and
  // open lets the server answer. Both flags are read and written under the mutex.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false;
    bool open = false;
  };
  const auto gate = std::make_shared<Gate>();  // the server's thread may outlive a failed test
  trade("2001", "8").on("user_login", [gate](const sim::RecordedRequest&) {
    std::unique_lock lock(gate->mutex);
    gate->asked = true;
    gate->changed.notify_all();
    // The wait gives up the lock, so the test can take it to open the gate. The time limit keeps
    // the server's thread from hanging if the test fails before that.
    gate->changed.wait_for(lock, 10s, [&] { return gate->open; });
    // A positive return code is an accepted logon, and the number is the session.
    return sim::Envelope("user_login").retcode(4242).reply();
  });
  auto tools = LogonTools::create();
  bool completed = false;
  tools->logonInBackground("2001", "300001", "pw-300001", true,
                           [&](const std::shared_ptr<LogonTools>&) { completed = true; });
  {
    std::unique_lock lock(gate->mutex);
    // The predicate covers a request that arrived before this wait began, when the notification
    // has already passed. The main thread is blocked here, so the logon has to reach the server
    // without it.
    ASSERT_TRUE(gate->changed.wait_for(lock, 10s, [&] { return gate->asked; }));
  }

  // The log-out happens while the request is held. The test's own pointer keeps the old store
  // alive for the checks at the end, while GetInstance now hands out a new one.
  store->dispose();
  TradeManager_MemoryData::cleanInstance();
  const auto next = TradeManager_MemoryData::GetInstance();
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->changed.notify_all();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return completed; }, 15s));

  EXPECT_TRUE(tools->islogonSuccess());
  EXPECT_TRUE(store->logonTraderForKey("2001+300001"));
  // The trader is entered in the old store but no thread runs there, and the new store has
  // neither: a late logon must not leak into the next user's session.
  EXPECT_FALSE(store->checkTradeLogonThread());
  EXPECT_FALSE(next->logonTraderForKey("2001+300001"));
  EXPECT_FALSE(next->checkTradeLogonThread());
}
