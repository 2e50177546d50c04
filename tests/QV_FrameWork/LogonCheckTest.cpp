// The half-hourly logon check: "islogon" for the logged-on user, the user
// dropped on -101 only, failures only logged, no request after a stop, and
// a logout that never waits for a check under way.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "QV_FrameWork/Thread/Framework_CheckLogonThread.h"
#include "StoreFixture.h"
#include "support/Pump.h"
#include "platform/foundation/VelkThread.h"

namespace {

using namespace std::chrono_literals;

class LogonCheckTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Framework_CheckLogonThread::registerWithStore(Framework_CheckLogonThread::kDefaultCheckInterval, clock);
  }
  void TearDown() override {
    if (auto store = Framework_MemoryData::currentInstance())
      if (auto thread = store->checkLogonThread()) {
        thread->pleaseStop();
        thread->join();
      }
    Framework_CheckLogonThread::unregisterFromStore();
    StoreFixture::TearDown();
  }

  // A store with a user and a started check that has done its first cycle.
  std::shared_ptr<Framework_MemoryData> startChecking() {
    auto store = Framework_MemoryData::GetInstance();
    logOn(*store);
    store->initData();
    EXPECT_TRUE(clock->waitForSleepers(1));
    return store;
  }

  // Lets one period pass and waits until the thread sleeps again.
  void nextCycle(std::chrono::seconds by = 1800s) {
    clock->advance(by);
    ASSERT_TRUE(clock->waitForSleepers(1));
  }

  std::size_t checks() const { return server.requestsNamed("islogon").size(); }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
};

TEST_F(LogonCheckTest, SessionEndedDropsUserAndLaterCyclesSendNothing) {
  userMarket().reply("islogon", sim::Envelope("islogon").retcode(-101).message("会话已失效").reply());
  auto store = startChecking();

  ASSERT_EQ(checks(), 1u);
  EXPECT_EQ(server.requestsNamed("islogon")[0].element("SESSIONID"), "880001");
  EXPECT_EQ(store->logonUserInfo(), nullptr);

  nextCycle();
  EXPECT_EQ(checks(), 1u);
}

TEST_F(LogonCheckTest, OtherAnswersKeepUserAndCheckEveryPeriod) {
  // A plain success, another refusal, and a transport failure (status 500).
  userMarket().script("islogon", {sim::Envelope::ok("islogon").reply(),
                                  sim::Envelope("islogon").retcode(-100).message("other").reply(),
                                  sim::Reply::withStatus(500)});
  auto store = startChecking();
  auto user = store->logonUserInfo();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(checks(), 1u);

  nextCycle(1799s);  // not due yet
  EXPECT_EQ(checks(), 1u);
  nextCycle(1s);
  EXPECT_EQ(checks(), 2u);
  nextCycle();
  EXPECT_EQ(checks(), 3u);
  EXPECT_EQ(store->logonUserInfo(), user);
  nextCycle();  // the check goes on after the failure
  EXPECT_EQ(checks(), 4u);
}

TEST_F(LogonCheckTest, NobodyLoggedOnSendsNothing) {
  auto store = Framework_MemoryData::GetInstance();
  store->initData();
  ASSERT_TRUE(clock->waitForSleepers(1));
  nextCycle();
  EXPECT_EQ(checks(), 0u);
}

TEST_F(LogonCheckTest, StopDuringWaitSendsNothingMore) {
  userMarket().reply("islogon", sim::Envelope::ok("islogon").reply());
  auto store = startChecking();
  auto thread = store->checkLogonThread();
  ASSERT_NE(thread, nullptr);

  thread->pleaseStop();
  thread->join();  // ends at once, not at the end of the wait
  clock->advance(3600s);
  EXPECT_FALSE(thread->isExecuting());
  EXPECT_EQ(checks(), 1u);
}

TEST_F(LogonCheckTest, DisposeStopsTheThreadAndANewStoreGetsAnUnstartedOne) {
  userMarket().reply("islogon", sim::Envelope::ok("islogon").reply());
  auto store = startChecking();
  auto thread = store->checkLogonThread();
  store->dispose();
  thread->join();
  EXPECT_EQ(checks(), 1u);

  Framework_MemoryData::cleanInstance();
  auto next = Framework_MemoryData::GetInstance();
  ASSERT_NE(next->checkLogonThread(), nullptr);
  EXPECT_NE(next->checkLogonThread(), thread);
  EXPECT_FALSE(next->checkLogonThread()->isExecuting());
}

// The first check's "islogon" is under way when the user logs out: the store
// lets go of the thread without waiting for it, and the thread ends on its
// own once the exchange is over.
TEST_F(LogonCheckTest, DisposeDuringACheckDoesNotWaitForIt) {
  const auto held = std::make_shared<storetest::HeldReply>();
  held->hold();
  userMarket().on("islogon", [held](const sim::RecordedRequest&) {
    held->waitIfHeld();
    return sim::Envelope::ok("islogon").reply();
  });
  longExchanges();
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);
  store->initData();
  ASSERT_TRUE(testsupport::waitUntil([&] { return checks() == 1; }));
  const std::weak_ptr<platform::VelkThread> thread = store->checkLogonThread();

  store->dispose();
  Framework_MemoryData::cleanInstance();
  store.reset();

  held->release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return held->answered(); }, std::chrono::seconds(20)));
  EXPECT_FALSE(held->ranOut()) << "the logout waited for the check";
  EXPECT_TRUE(testsupport::waitUntil([&] { return thread.expired(); })) << "the thread was never let go";
  EXPECT_EQ(checks(), 1u);
}

}  // namespace
