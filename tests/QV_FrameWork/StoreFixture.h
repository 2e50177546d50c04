#pragma once

// A loopback user-and-market and central servlet with the demo answers, the
// store's servlet addresses and the probe page pointed at it, and a fresh
// store and fresh module stand-ins for every test.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "SimServer.h"
#include "central/UserMarketDefaults.h"

namespace storetest {

inline constexpr const char* kCentralPath = "/torvex/communicateServlet";

// A reply a servlet's handler holds back, once hold() was called, until the
// test lets it go, at most 10 s: a caller that waited for the reply instead
// makes the hold run out.
class HeldReply {
 public:
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // In the handler, before it answers.
  void waitIfHeld() {
    std::unique_lock lock(mutex_);
    if (!holding_) return;
    ranOut_ = !changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    answered_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  bool answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  bool ranOut() const {
    std::lock_guard lock(mutex_);
    return ranOut_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool released_ = false;
  bool answered_ = false;
  bool ranOut_ = false;
};

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    sim::UserMarketDemo demo;
    demo.webBaseURL = "http://web.example";
    sim::installUserMarketDefaults(userMarket(), demo);
    Framework_MemoryDataSettings settings;
    settings.userMarketStartURL = server.url(orvane::kServletPath);
    settings.centralStartURL = server.url(kCentralPath);
    Framework_MemoryDataSettings::set(settings);
    HttpTradeSettings http = HttpTradeSettings::current();
    http.probeURL = server.probeURL();
    http.probeTimeoutSeconds = 2;
    http.defaultTimeoutSeconds = 5;
    HttpTradeSettings::set(http);
    Framework_MemoryData::cleanInstance();
    Framework_ModuleEntries::reset();
  }

  void TearDown() override {
    Framework_MemoryData::cleanInstance();
    Framework_ModuleEntries::reset();
    server.stop();
    Framework_MemoryDataSettings::reset();
    HttpTradeSettings::reset();
  }

  // Exchanges that outlast a held reply (the channels of stores made after this).
  static void longExchanges() {
    HttpTradeSettings http = HttpTradeSettings::current();
    http.defaultTimeoutSeconds = 60;
    HttpTradeSettings::set(http);
  }

  sim::Servlet& userMarket() { return server.servlet(std::string(orvane::kServletPath)); }
  sim::Servlet& central() { return server.servlet(kCentralPath); }

  // Logs a user on in `store`.
  static void logOn(Framework_MemoryData& store, const std::string& userID = "demo") {
    auto user = std::make_shared<Framework_LogonUserInfoVO>();
    user->userID = userID;
    user->pinsCode = "PINS-" + userID;
    user->name = "Name of " + userID;
    user->sessionID = "880001";
    store.setLogonUserInfo(user);
  }

  sim::LoopbackServer server;
};

}  // namespace storetest
