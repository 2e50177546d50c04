/*
 * Checks how notifications reach their observers and, above all, when an observer's removal takes
 * effect. addObserver returns a token that keeps the observer registered; destroying, resetting or
 * removing the token ends that. post() calls the matching observers directly on the posting
 * thread, in the order they were added. Removal from another thread waits for a running callback,
 * while a callback may remove itself without waiting, and the last tests probe that rule with real
 * threads.
 */
#include "platform/foundation/NotificationCenter.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

namespace {

TEST(NotificationCenter, DeliversToMatchingObserversInOrderOnThePostingThread) {
  NotificationCenter center;
  // Only the addresses of these two matter: they identify who posts.
  int sender = 0;
  int otherSender = 0;
  std::vector<std::string> calls;

  // The tokens are kept in named variables because an observer lasts no longer than its token.
  auto byName = center.addObserver("QuoteChanged", [&](const Notification& n) {
    calls.push_back("byName");
    ASSERT_NE(n.value<std::string>("code"), nullptr);
    EXPECT_EQ(*n.value<std::string>("code"), "AU9999");
    EXPECT_EQ(n.value<int>("code"), nullptr);  // wrong type
    EXPECT_EQ(n.value<std::string>("missing"), nullptr);
  });
  // The trailing argument limits this observer to posts from that sender; those registered without
  // it hear any sender, as the second post shows.
  auto bySender = center.addObserver("QuoteChanged", [&](const Notification&) { calls.push_back("bySender"); }, &sender);
  auto everything = center.addObserver("", [&](const Notification& n) { calls.push_back("all:" + n.name); });
  auto otherName = center.addObserver("LogonLost", [&](const Notification&) { calls.push_back("otherName"); });

  center.post("QuoteChanged", &sender, {{"code", std::string("AU9999")}});
  EXPECT_EQ(calls, (std::vector<std::string>{"byName", "bySender", "all:QuoteChanged"}));

  calls.clear();
  center.post("QuoteChanged", &otherSender, {{"code", std::string("AU9999")}});
  EXPECT_EQ(calls, (std::vector<std::string>{"byName", "all:QuoteChanged"}));

  std::thread::id deliveredOn;
  auto threadProbe = center.addObserver("FromWorker", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
  std::thread::id workerId;
  std::thread worker([&] {
    workerId = std::this_thread::get_id();
    center.post("FromWorker");
  });
  // Once the worker is joined, both ids can be read without a lock.
  worker.join();
  EXPECT_EQ(deliveredOn, workerId);
}

TEST(NotificationCenter, TokensRemoveTheirObserver) {
  NotificationCenter center;
  int calls = 0;
  {
    auto scoped = center.addObserver("Tick", [&](const Notification&) { ++calls; });
    center.post("Tick");
  }
  center.post("Tick");
  EXPECT_EQ(calls, 1);

  auto explicitToken = center.addObserver("Tick", [&](const Notification&) { ++calls; });
  // The registration moves with the token: the old one turns inactive and the observer is still
  // called once per post, so calls reaches 2.
  ObserverToken moved = std::move(explicitToken);
  EXPECT_FALSE(explicitToken.isActive());
  center.post("Tick");
  EXPECT_EQ(calls, 2);
  center.removeObserver(moved);
  EXPECT_FALSE(moved.isActive());
  center.post("Tick");
  EXPECT_EQ(calls, 2);

  // A token that outlives its centre is harmless.
  auto outliving = std::make_unique<NotificationCenter>();
  ObserverToken orphan = outliving->addObserver("Tick", [](const Notification&) {});
  // Destroys the centre first, so that the reset after it has to cope with a centre that no longer
  // exists.
  outliving.reset();
  orphan.reset();
}

TEST(NotificationCenter, CallbacksMayPostAddAndRemoveObservers) {
  NotificationCenter center;
  int selfRemovingCalls = 0;
  int addedCalls = 0;
  int nestedCalls = 0;
  // Declared ahead of addObserver so that the callback can refer to the token it's registered
  // under.
  ObserverToken selfRemoving;
  ObserverToken added;
  selfRemoving = center.addObserver("Event", [&](const Notification&) {
    ++selfRemovingCalls;
    selfRemoving.reset();  // must not wait for itself
  });
  auto adder = center.addObserver("Event", [&](const Notification&) {
    // The check keeps the second post from adding another observer.
    if (!added.isActive()) added = center.addObserver("Event", [&](const Notification&) { ++addedCalls; });
    center.post("Nested");
  });
  auto nested = center.addObserver("Nested", [&](const Notification&) { ++nestedCalls; });

  center.post("Event");
  center.post("Event");
  EXPECT_EQ(selfRemovingCalls, 1);
  EXPECT_EQ(addedCalls, 1);  // added during the first post: called from the second on
  EXPECT_EQ(nestedCalls, 2);
}

TEST(NotificationCenter, AThrowingObserverDoesNotStopTheOthers) {
  NotificationCenter center;
  bool secondCalled = false;
  // Added first, so it's called first and its exception comes before the second observer has had
  // its turn.
  auto first = center.addObserver("Event", [](const Notification&) { throw std::runtime_error("observer failed"); });
  auto second = center.addObserver("Event", [&](const Notification&) { secondCalled = true; });
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(center.post("Event"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(secondCalled);
  EXPECT_NE(log.find("observer failed"), std::string::npos) << log;
}

TEST(NotificationCenter, RemovalWaitsForACallInFlightOnAnotherThread) {
  NotificationCenter center;
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  auto token = center.addObserver("Slow", [&](const Notification&) {
    entered = true;
    // Holds the callback open long enough for the removal below to arrive in the middle of it.
    std::this_thread::sleep_for(100ms);
    finished = true;
  });
  std::thread poster([&] { center.post("Slow"); });
  // Without this wait the token could go before the callback starts, and there would be no call in
  // flight to wait for.
  ASSERT_TRUE(testsupport::waitUntil([&] { return entered.load(); }));
  token.reset();
  EXPECT_TRUE(finished) << "the token's destruction returned while its callback was still running";
  poster.join();
}

// Workers post without pause while the main thread keeps adding observers and
// destroying their tokens. A callback that runs after its token is gone would
// touch a probe marked dead.
TEST(NotificationCenter, TokensDestroyedWhileWorkersPostNeverSeeALateCall) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  struct Probe {
    std::atomic<bool> dead{false};
    std::atomic<int> running{0};
  };
  std::atomic<int> lateCalls{0};
  std::atomic<int> callsWhileRemoving{0};
  std::atomic<bool> stop{false};

  std::vector<std::thread> posters;
  for (int i = 0; i < 3; ++i) {
    posters.emplace_back([&] {
      while (!stop) center.post("test.Churn");
    });
  }
  std::vector<std::unique_ptr<Probe>> probes;  // kept to the end so a late call is counted, not undefined
  for (int round = 0; round < 2000; ++round) {
    auto probe = std::make_unique<Probe>();
    // Stays valid after the probe is moved into the vector, because that moves the pointer and not
    // the object.
    Probe* p = probe.get();
    {
      auto token = center.addObserver("test.Churn", [p, &lateCalls](const Notification&) {
        ++p->running;
        if (p->dead) ++lateCalls;
        // Widens the window in which a removal can meet a running callback.
        std::this_thread::yield();
        --p->running;
      });
      // Gives the posters a chance to get into the callback before the token goes.
      std::this_thread::yield();
      if (p->running > 0) ++callsWhileRemoving;
    }
    // The token is gone here, so no callback may be running or start any more: a nonzero running
    // counts as late, and so does a later callback that finds dead set.
    p->dead = true;
    if (p->running != 0) ++lateCalls;
    probes.push_back(std::move(probe));
  }
  stop = true;
  for (auto& t : posters) t.join();
  EXPECT_EQ(lateCalls, 0);
  // Recorded but not asserted, because how often a removal meets a running call depends on
  // scheduling.
  RecordProperty("callsInFlightAtRemoval", callsWhileRemoving.load());
}

}  // namespace
