#pragma once

// What the trading modules' tests share against the loopback operator: a
// server with the markets' trading sessions, polls on a manual clock, the
// local notifications caught, a trade account manager's bridge that records
// hand-backs, and a key window for alerts. A module's fixture derives from
// it, installs its trading server and ends its state. Header only.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "SimServer.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/RecordingTradeManagerBridge.h"
#include "support/UiTest.h"
#include "trade/TradingServers.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace testsupport {

class TradingModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Clock::setDefaultClock(clock);
    VELKUtilLocalNotification::setDesktopServiceEnabled(false);
    VELKUtilLocalNotification::setBannerSink([this](const VELKLocalNotification& note) {
      std::lock_guard lock(notesMutex);
      notes.push_back(note);
    });
    // The picture cache may write into the folder meanwhile: try until it goes.
    for (int attempt = 0; attempt < 5; ++attempt) {
      std::error_code failed;
      std::filesystem::remove_all(platform::paths::buffer(), failed);
      if (!failed) break;
    }
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    settings.defaultTimeoutSeconds = 5;
    HttpTradeSettings::set(settings);
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
  }
  // After the module's fixture has ended its state.
  void TearDown() override {
    server.stop();
    HttpTradeSettings::reset();
    VELKUtilLocalNotification::setBannerSink({});
    platform::Clock::setDefaultClock(nullptr);
    ui::settle();
  }

  // One tick of the polls; waits until `sleepers` polls sleep again.
  void tick(std::size_t sleepers = 1) {
    clock->advance(TradeKit_TickThread::kTick);
    ASSERT_TRUE(clock->waitForSleepers(sleepers));
  }
  // The requests `name` received whose CU_LG is `logon` (any when null).
  std::vector<sim::RecordedRequest> polls(const char* name = "sys_time_query", const char* logon = "0") const {
    std::vector<sim::RecordedRequest> out;
    for (const auto& request : server.requestsNamed(name))
      if (!logon || request.element("CU_LG") == logon) out.push_back(request);
    return out;
  }
  std::vector<VELKLocalNotification> notifications() {
    ui::settle();
    std::lock_guard lock(notesMutex);
    return notes;
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  sim::LoopbackServer server;
  std::shared_ptr<sim::TradingServers> trading = std::make_shared<sim::TradingServers>();
  std::shared_ptr<RecordingTradeManagerBridge> bridge = std::make_shared<RecordingTradeManagerBridge>();
  platform::ui::Window window;
  std::mutex notesMutex;
  std::vector<VELKLocalNotification> notes;
};

}  // namespace testsupport
