#pragma once

// The quote module against the loopback quote trading server: market "1001"
// with its demo trader "100100001" logged on (a live session), trade day
// "20240102", polls on a manual clock, local notifications caught, and a key
// window for alerts.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "SimServer.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/RecordingTradeManagerBridge.h"
#include "support/UiTest.h"
#include "trade/QuoteTradingServer.h"
#include "trade/TradingServers.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace quotetest {

inline constexpr const char* kMarket = "1001";
inline constexpr const char* kTrader = "100100001";
inline constexpr const char* kDay = "20240102";
inline constexpr const char* kServlet = "/trade/1001/3";

class QuoteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Clock::setDefaultClock(clock);
    VELKUtilLocalNotification::setDesktopServiceEnabled(false);
    VELKUtilLocalNotification::setBannerSink([this](const VELKLocalNotification& note) {
      std::lock_guard lock(notesMutex);
      notes.push_back(note);
    });
    std::filesystem::remove_all(platform::paths::buffer());
    const auto defaults = platform::UserDefaults::standard();
    for (const char* key : {Quote_MemoryData::kLastBroadcastIDKey, Quote_MemoryData::kOrderLastUpdateTimeKey})
      defaults->remove(TradeKit_BufferFiles::ownerKey(key, {"3", kMarket, kTrader}));
    std::error_code ignored;
    std::filesystem::remove(Quote_MemoryData::historyPathOf(kMarket, kTrader), ignored);
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    settings.defaultTimeoutSeconds = 5;
    HttpTradeSettings::set(settings);
    sim::QuoteTradingDemo demo;
    demo.tradeDay = kDay;
    demo.currentDate = "2024-01-02";
    quote = std::make_shared<sim::QuoteTradingServers>(trading, demo);
    quote->install(server.servlet(kServlet), kMarket);
    session = *trading->openSession(kMarket, kTrader, "3");
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
  }
  void TearDown() override {
    endState();
    server.stop();
    HttpTradeSettings::reset();
    VELKUtilLocalNotification::setBannerSink({});
    platform::Clock::setDefaultClock(nullptr);
    testsupport::ui::settle();
  }

  // A fresh state for the demo trader (or `traderID` with `sessionID`), not loaded.
  std::shared_ptr<Quote_MemoryData> state(const std::string& traderID = kTrader, std::int64_t sessionID = -1) {
    endState();
    auto made = Quote_MemoryData::GetInstance();
    made->setTrader(kMarket, "演示市场", traderID, sessionID < 0 ? session : sessionID, server.url(kServlet), bridge);
    return made;
  }
  // A state loaded, both polls done with their first request.
  std::shared_ptr<Quote_MemoryData> loaded() {
    auto made = state();
    made->initData();
    EXPECT_TRUE(clock->waitForSleepers(2));
    return made;
  }
  // Disposes the live state and waits for its polls to end.
  void endState() {
    const auto live = Quote_MemoryData::current();
    if (!live) return;
    const auto polls = {live->sysTimeThread(), live->quotationThread()};
    live->dispose();
    for (const auto& poll : polls)
      if (poll) poll->join();
  }
  // One tick of the polls; waits until `sleepers` polls sleep again.
  void tick(std::size_t sleepers = 2) {
    clock->advance(TradeKit_TickThread::kTick);
    ASSERT_TRUE(clock->waitForSleepers(sleepers));
  }
  // The binary requests of `type`; for type 17 only those of the poll
  // (isLongNow 0) unless `all`.
  std::vector<sim::RecordedRequest> binary(std::int16_t type, bool all = false) const {
    std::vector<sim::RecordedRequest> out;
    for (const auto& request : server.binaryRequests(type))
      if (all || type != 17 || (request.payload.size() > 2 + std::string(kTrader).size() + 24 &&
                                request.payload[2 + std::string(kTrader).size() + 24] == 0))
        out.push_back(request);
    return out;
  }
  std::vector<VELKLocalNotification> notifications() {
    testsupport::ui::settle();
    std::lock_guard lock(notesMutex);
    return notes;
  }
  std::filesystem::path dayFile(const char* kind, const std::string& traderID = kTrader,
                                const std::string& day = kDay) const {
    return *Quote_MemoryData::bufferFiles().fileOf({"3", kMarket, traderID}, kind, day);
  }
  // Counts a notification while the test runs.
  static platform::ObserverToken count(const char* name, std::atomic<int>& counter) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, [&counter](const platform::Notification&) { ++counter; });
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  sim::LoopbackServer server;
  std::shared_ptr<sim::TradingServers> trading = std::make_shared<sim::TradingServers>();
  std::shared_ptr<sim::QuoteTradingServers> quote;
  std::int64_t session = 0;
  std::shared_ptr<testsupport::RecordingTradeManagerBridge> bridge =
      std::make_shared<testsupport::RecordingTradeManagerBridge>();
  platform::ui::Window window;
  std::mutex notesMutex;
  std::vector<VELKLocalNotification> notes;
};

}  // namespace quotetest
