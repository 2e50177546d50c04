/*
 * Drives the bridge through start, exit and session error, and checks what each leaves in the
 * process-wide store, the user's files and the registered callbacks. A start fills the store from
 * a start record. An exit replaces the store at once and logs the old traders off later, from a
 * snapshot. The fixture resets files, store, callbacks and logon root around the tests, since
 * these outlive a test body.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Services/TradeManagerCommunicate.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Thread/TradeManager_CheckTradeLogonThread.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "QV_TradeManager/Core/CoreTestSupport.h"
#include "support/Pump.h"

namespace {

using namespace coretest;
using BridgeFiles = TradeManager_WriteToFile;

// Builds the start data from the user name, so two users can be told apart: "u1" gives "pins-u1"
// and "session-u1". The servers are all on the local machine, so a test that does open a
// connection stays off the network.
TradeManagerStartVO startRecord(const std::string& user) {
  TradeManagerStartVO start;
  start.allMarketInfoArray = markets({"M1", "M2"});
  start.allMemberInfoArray.resize(2);
  start.pinsCode = "pins-" + user;
  start.sessionID = "session-" + user;
  start.pelto_tradeURL = "http://127.0.0.1:9/pelto";
  start.tarlo_tradewebURL = "http://127.0.0.1:9/tarlo";
  start.fileServer = "http://127.0.0.1:9/files";
  start.tarlo_fileServer = "http://127.0.0.1:9/tarlo-files";
  start.userName = user;
  start.MEMBERID = "-1";
  start.tradeManagerIndex = 3;
  return start;
}

// The market and trader form the key, and the session is fixed. M1 and T1 are therefore recorded
// at log-off as "M1+T1@42".
TradeManager_CurrentTraderInfoVO logonTrader(const std::string& market, const std::string& trader) {
  TradeManager_CurrentTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  record.sessionID = "42";
  record.tradeServerDic = {{"1", "http://127.0.0.1:9/trade/" + market + "/1"}};
  return record;
}

class TradeManagerBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    wipeFiles();
    TradeManager_MemoryData::cleanInstance();
  }
  // The callbacks are static and capture locals of the test body, which are gone by now. They are
  // cleared first, so taking down the root and the store cannot reach them.
  void TearDown() override {
    TradeManagerCommunicate::setTraderLogOff(nullptr);
    TradeManagerCommunicate::setLogonAgainAlert(nullptr);
    TradeManagerCommunicate::setModulesLogout(nullptr);
    TraderManager_LogonRootNAV::clean();
    TradeManager_MemoryData::cleanInstance();
    wipeFiles();
  }
};

TEST_F(TradeManagerBridge, StartFillsTheStore) {
  auto bridge = TradeManagerCommunicateClass().TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u1"),
                                                                                                  nullptr);
  auto store = TradeManager_MemoryData::GetInstance();
  EXPECT_EQ(store->tradeManagerCommunicate(), bridge);
  EXPECT_EQ(store->pinsCode(), "pins-u1");
  EXPECT_EQ(store->sessionID(), "session-u1");
  EXPECT_EQ(store->pelto_tradewebURL(), "http://127.0.0.1:9/pelto");
  EXPECT_EQ(store->tarlo_tradewebURL(), "http://127.0.0.1:9/tarlo");
  EXPECT_EQ(store->tarlo_fileServer(), "http://127.0.0.1:9/tarlo-files");
  EXPECT_EQ(store->userName(), "u1");
  EXPECT_EQ(store->MEMBERID(), "-1");
  EXPECT_EQ(store->tradeManagerIndex(), 3);
  EXPECT_EQ(store->allMarketInfoArray().size(), 2u);
  EXPECT_EQ(store->allMemberInfoArray().size(), 2u);

  // Each read of a channel is a new channel over a new transport.
  auto first = store->httpTrade();
  auto second = store->httpTrade();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first->httpCommunicate(), second->httpCommunicate());
  // The store hands out the transport of the latest channel read, here the second one. Another
  // httpTrade() call before this line would break the comparison.
  EXPECT_EQ(store->communicate(), second->httpCommunicate());
  EXPECT_EQ(second->communicateURL(), "http://127.0.0.1:9/pelto");
  EXPECT_EQ(store->tarlo_httpTrade()->communicateURL(), "http://127.0.0.1:9/tarlo");
}

// Both rounds start the same user on an existing store. An account in M7 does not count, because
// the start record offers only M1 and M2, so the binding file, the funds file and the binding
// password all go. With an account in M1 all three stay.
TEST_F(TradeManagerBridge, StartClosesBindingOnlyWithoutBoundAccounts) {
  for (const bool withBound : {false, true}) {
    wipeFiles();
    auto store = useUser("u1");
    // A binding file whose only account belongs to a market no longer offered
    // holds no bound account for this start.
    TradeManager_MemoryDataCacheTools::setTraderToBindingFile(binding(withBound ? "M1" : "M7", "T1"));
    // An empty map still writes a funds file, unlike nullopt. The check below needs that file to
    // exist before the start.
    BridgeFiles::setFundItemsArray(BridgeFiles::FundItems{});
    store->setBindingPassword(std::string("123456"));
    // With the list in memory emptied, only the binding file can tell the start that an account is
    // bound.
    store->setBindingTradersArray({});

    TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u1"), nullptr);
    // A start for the user already in the store keeps that store and updates it, so pointers taken
    // before the start stay current.
    EXPECT_EQ(store, TradeManager_MemoryData::GetInstance());
    EXPECT_EQ(fileExists(BridgeFiles::bindingFile("u1")), withBound) << withBound;
    EXPECT_EQ(fileExists(BridgeFiles::fundFile("u1")), withBound) << withBound;
    EXPECT_EQ(store->bindingPassword().has_value(), withBound) << withBound;
  }
}

TEST_F(TradeManagerBridge, StartOfAnotherUserNeverReusesTheOldStore) {
  // Holding the old store keeps it alive, so a new one cannot be placed at the same address and
  // the inequality below proves a real replacement.
  auto old = useUser("u1");
  old->setLogonTrader(logonTrader("M1", "T1"));
  old->setBindingPassword(std::string("123456"));
  TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u2"), nullptr);
  auto store = TradeManager_MemoryData::GetInstance();
  EXPECT_NE(store, old);
  EXPECT_EQ(store->logonTradersCount(), 0u);
  EXPECT_EQ(store->bindingPassword(), std::nullopt);
}

// Records log-offs; holds each one until the gate opens.
struct RecordingLogOff {
  // Guards both open and keys. One condition variable serves the gate and the count, which is why
  // each change wakes all waiters.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::string> keys;

  // The returned callback captures this, so the recorder has to outlive every log-off that may
  // still call it.
  TradeManagerCommunicate::TraderLogOff fn() {
    return [this](const TradeManager_CurrentTraderInfoVO& trader) {
      std::unique_lock lock(mutex);
      // The predicate is checked before sleeping, so a log-off that arrives after release() passes
      // straight through.
      changed.wait(lock, [this] { return open; });
      keys.push_back(trader.getKey() + "@" + trader.sessionID.value_or(""));
      changed.notify_all();
    };
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  // Returns false if fewer than count log-offs were recorded within five seconds, so a lost
  // log-off fails the test instead of hanging it.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return keys.size() >= count; });
  }
};

// The gate stays shut until release(), which fixes the order of events: exit, new store, next
// user's logon, and only then the old log-offs.
TEST_F(TradeManagerBridge, ExitLogonTraderLeavesAFreshStoreAndLogsOffTheSnapshot) {
  RecordingLogOff logOff;
  TradeManagerCommunicate::setTraderLogOff(logOff.fn());
  int modulesLoggedOut = 0;
  TradeManagerCommunicate::setModulesLogout([&] { ++modulesLoggedOut; });

  auto bridge = TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u1"), nullptr);
  auto old = TradeManager_MemoryData::GetInstance();
  old->setLogonTrader(logonTrader("M1", "T1"));
  old->setLogonTrader(logonTrader("M2", "T2"));
  old->setBindingPassword(std::string("123456"));
  // initData() reports true for the first call on a store and false for a repeat.
  EXPECT_TRUE(old->initData());
  EXPECT_FALSE(old->initData());
  auto root = bridge->gotoTradeManagerVC();

  // Has to return while the gate is still shut. If the log-offs ran on this thread, the call would
  // block here for good.
  bridge->exitLogonTrader();
  EXPECT_EQ(modulesLoggedOut, 1);
  EXPECT_EQ(old->checkTradeLogonThread(), nullptr);
  // The old root is still held by this test, so a different pointer means that exit really dropped
  // it and a new one was made.
  EXPECT_NE(TraderManager_LogonRootNAV::initRootNav(), root);

  // Before any log-off has run, the store is already a new, empty one.
  auto fresh = TradeManager_MemoryData::GetInstance();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->logonTradersCount(), 0u);
  EXPECT_EQ(fresh->bindingPassword(), std::nullopt);
  EXPECT_EQ(fresh->pelto_tradewebURL(), std::nullopt);

  // The next user logs on while the old traders are still being logged off.
  TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u2"), nullptr);
  auto next = TradeManager_MemoryData::GetInstance();
  // N1 shares market M1 with the old T1. A late log-off that worked on the current store instead
  // of the snapshot could disturb this entry.
  next->setLogonTrader(logonTrader("M1", "N1"));

  logOff.release();
  ASSERT_TRUE(logOff.waitFor(2));
  // Both entries carry the keys and session of the old store, and N1 is absent, so the log-offs
  // used what was captured at exit.
  EXPECT_EQ(logOff.keys, (std::vector<std::string>{"M1+T1@42", "M2+T2@42"}));
  EXPECT_EQ(TradeManager_MemoryData::GetInstance(), next);
  EXPECT_TRUE(next->logonTraderForKey("M1+N1"));
  EXPECT_EQ(old->logonTradersCount(), 0u);
}

TEST_F(TradeManagerBridge, SessionErrorAlertsOnlyOnTheTradeTab) {
  std::vector<std::string> alerts;
  TradeManagerCommunicate::setLogonAgainAlert(
      [&](const std::string& message, const std::optional<std::string>& traderID) {
        alerts.push_back(message + "/" + traderID.value_or("-"));
      });
  auto bridge = TradeManagerCommunicate::TradeManagerCommunicateInitWithTradeManagerStartVO(startRecord("u1"), nullptr);
  auto store = TradeManager_MemoryData::GetInstance();
  auto current = logonTrader("M1", "T1");
  store->setCurrentTraderInfo(current);

  auto tabs = std::make_shared<platform::ui::TabBarController>();
  std::vector<std::shared_ptr<platform::ui::ViewController>> children;
  for (int i = 0; i < 3; ++i) children.push_back(std::make_shared<platform::ui::ViewController>());
  // The trade root becomes the fourth child, index 3. The alert depends on that tab being the
  // selected one.
  children.push_back(bridge->gotoTradeManagerVC());
  tabs->setViewControllers(children);

  tabs->setSelectedIndex(1);
  bridge->exitTradeManagerwithTradeError("gone");
  // A missing alert gives no event to wait for, so the loop is pumped for a fixed time before the
  // list is checked. The positive case below can wait on its condition.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(alerts.empty());

  tabs->setSelectedIndex(3);
  bridge->exitTradeManagerwithTradeError("gone");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !alerts.empty(); }));
  // The trader ID comes from the store's current trader, while the message is the text passed to
  // the call.
  EXPECT_EQ(alerts, (std::vector<std::string>{"gone/T1"}));
}

}  // namespace
