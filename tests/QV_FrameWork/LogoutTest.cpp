// Logout: the order of its steps against recording module bridges, what is
// sent (the "logout" off the main thread, never waited for), and the new
// empty store it leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_StandInBridges.h"
#include "QV_FrameWork/SupportingFiles/Framework_DestoryManager.h"
#include "StoreFixture.h"
#include "support/Pump.h"
#include "platform/ui/TabBarController.h"

namespace {

// What happened, in order, across the bridges and the servlet's thread.
class Events {
 public:
  void add(std::string event) {
    // The bridges add from the main thread and the "logout" handler from a server thread, so the
    // list is touched only under the lock.
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> list() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so callers can walk it while the other thread goes on
    // adding.
    return events_;
  }
  // The events without those of the "logout" exchange, which runs on a worker.
  std::vector<std::string> mainThreadSteps() const {
    auto steps = list();
    // A search from position 0 can match only at the start. "logout 880001" is therefore dropped,
    // while "quotation.logout" stays, since it does not begin with the prefix.
    const auto ofTheExchange = [](const std::string& event) { return event.rfind("logout ", 0) == 0; };
    steps.erase(std::remove_if(steps.begin(), steps.end(), ofTheExchange), steps.end());
    return steps;
  }
  std::size_t count(const std::string& event) const {
    const auto all = list();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), event));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// The screen methods return null because these tests look only at the recorded logout call.
class RecordingQuotation final : public ProtocolQuotationCommunicate {
 public:
  explicit RecordingQuotation(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  std::shared_ptr<platform::ui::ViewController> gotoQuoteView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO&) override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO&) override { return nullptr; }
  void logout() override { events_->add("quotation.logout"); }

 private:
  std::shared_ptr<Events> events_;
};

class RecordingTradeManager final : public ProtocolTradeManagerCommunicate {
 public:
  explicit RecordingTradeManager(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO&) override { return nullptr; }
  void exitLogonTrader() override { events_->add("trade.exitLogonTrader"); }

 private:
  std::shared_ptr<Events> events_;
};

class RecordingTradeManagerClass final : public ProtocolTradeManagerCommunicateClass {
 public:
  explicit RecordingTradeManagerClass(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateInitWithTradeManagerStartVO(
      const TradeManagerStartVO&, std::shared_ptr<ProtocolFrameWorkCommunicate>) override {
    // Recording the build lets a test tell a bridge made during the logout from one that was set
    // beforehand.
    events_->add("trade.built");
    return std::make_shared<RecordingTradeManager>(events_);
  }

 private:
  std::shared_ptr<Events> events_;
};

class LogoutTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Framework_ModuleEntries::setTradeManager(std::make_shared<RecordingTradeManagerClass>(events));
    userMarket().on("logout", [this](const sim::RecordedRequest& request) {
      // Recorded before the hold, so logoutsSent can see the request while its reply is still kept
      // back. A request without a session becomes "logout ?", which logoutsSent does not count.
      events->add("logout " + request.element("SESSIONID").value_or("?"));
      held.waitIfHeld();
      // Locked only after the wait, so a held reply does not block setLogoutReply on the main
      // thread.
      std::lock_guard lock(logoutReplyMutex);
      return logoutReply;
    });
  }

  // Waits until the servlet has received `n` "logout" requests.
  bool logoutsSent(std::size_t n) {
    // `n` is the exact total since the test began, not the number of new requests. The count never
    // falls, so once it has passed `n` this can no longer succeed.
    return testsupport::waitUntil([&] { return events->count("logout 880001") == n; });
  }

  // The server's threads read the reply while the test changes it.
  void setLogoutReply(sim::Reply reply) {
    std::lock_guard lock(logoutReplyMutex);
    logoutReply = std::move(reply);
  }

  storetest::HeldReply held;  // of "logout"

  std::shared_ptr<Events> events = std::make_shared<Events>();
  std::mutex logoutReplyMutex;
  sim::Reply logoutReply = sim::Envelope::ok("logout").reply();
};

TEST_F(LogoutTest, StepsRunInOrderAndLeaveANewEmptyStore) {
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);
  // Both bridges are set beforehand, so "trade.built" must not turn up among the steps below.
  store->setQuotationCommunicate(std::make_shared<RecordingQuotation>(events));
  store->setTradeManagerCommunicate(std::make_shared<RecordingTradeManager>(events));
  store->setMainTabBarController(std::make_shared<platform::ui::TabBarController>());

  Framework_DestoryManager::Destory();

  // The exchange may land before, between or after these two steps, which is why its events are
  // filtered out and checked on their own.
  EXPECT_EQ(events->mainThreadSteps(), (std::vector<std::string>{"quotation.logout", "trade.exitLogonTrader"}));
  EXPECT_TRUE(logoutsSent(1));
  EXPECT_EQ(store->logonUserInfo(), nullptr);
  EXPECT_EQ(store->mainTabBarController(), nullptr);  // taken apart by dispose

  auto next = Framework_MemoryData::GetInstance();
  // The test still holds the old store, so the new one cannot take over its address and the
  // comparison is a real one.
  EXPECT_NE(next, store);
  EXPECT_EQ(next->logonUserInfo(), nullptr);
  EXPECT_EQ(next->mainTabBarController(), nullptr);
  EXPECT_FALSE(next->isQuotationCommunicateInit());
}

TEST_F(LogoutTest, UnbuiltBridgesQuotationIsLeftAloneTradeManagerIsBuiltAndTold) {
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);

  Framework_DestoryManager::Destory();

  // With no trade manager set, the class registered in SetUp is asked to make one, and the new
  // bridge is then told to exit: two events instead of one.
  EXPECT_EQ(events->mainThreadSteps(), (std::vector<std::string>{"trade.built", "trade.exitLogonTrader"}));
  EXPECT_TRUE(logoutsSent(1));
  auto quotation =
      std::dynamic_pointer_cast<StandInQuotationCommunicateClass>(Framework_ModuleEntries::quotation());
  ASSERT_NE(quotation, nullptr);
  EXPECT_TRUE(quotation->startRecords().empty());  // never asked to build a bridge
  EXPECT_EQ(server.requestsNamed("zquotationserverinfo").size(), 0u);
}

TEST_F(LogoutTest, NobodyLoggedOnSendsNothingButReplacesTheStore) {
  auto store = Framework_MemoryData::GetInstance();

  Framework_DestoryManager::Destory();

  EXPECT_TRUE(server.requestsNamed("logout").empty());
  EXPECT_NE(Framework_MemoryData::GetInstance(), store);
}

TEST_F(LogoutTest, FailedOrRefusedLogoutStillForgetsTheUserAndGoesOn) {
  // Two kinds of failure: a transport error with status 500, and a well-formed answer that refuses
  // with code -1.
  for (const sim::Reply& reply : {sim::Reply::withStatus(500),
                                  sim::Envelope("logout").retcode(-1).message("无此会话").reply()}) {
    SCOPED_TRACE(reply.status);
    setLogoutReply(reply);
    auto store = Framework_MemoryData::GetInstance();
    logOn(*store);
    Framework_DestoryManager::Destory();
    EXPECT_EQ(store->logonUserInfo(), nullptr);
    // Events pile up over both rounds, so only the last step is compared here, not the whole list.
    EXPECT_EQ(events->mainThreadSteps().back(), "trade.exitLogonTrader");
    EXPECT_NE(Framework_MemoryData::GetInstance(), store);
    // One exit is recorded per round, so the number of requests waited for is 1 in the first round
    // and 2 in the second.
    EXPECT_TRUE(logoutsSent(events->count("trade.exitLogonTrader")));
  }
}

// The user's logout is done before the service has answered its "logout":
// the main thread never waits for the server.
TEST_F(LogoutTest, DoesNotWaitForTheServersAnswer) {
  longExchanges();
  // Held before the logout starts, so the reply cannot slip out ahead of the checks.
  held.hold();
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);

  Framework_DestoryManager::Destory();

  // These checks run while the reply is still held; release() comes only after them.
  EXPECT_EQ(store->logonUserInfo(), nullptr);
  EXPECT_EQ(events->mainThreadSteps(), (std::vector<std::string>{"trade.built", "trade.exitLogonTrader"}));
  held.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return held.answered(); }, std::chrono::seconds(20)));
  // Had Destory waited for the answer, release() would not have been reached in time and the hold
  // would have had to run out by itself. That is what tells a logout that waited from one that did
  // not.
  EXPECT_FALSE(held.ranOut()) << "the logout waited for the reply";
  EXPECT_EQ(events->count("logout 880001"), 1u);
}

}  // namespace
