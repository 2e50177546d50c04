#pragma once

// A loopback operator with the user-and-market and central servlets and the
// trading servers of two test markets, the probe page pointed at it, and a
// fresh trade manager store filled as the bridge fills it.
//
// Market "2001" offers trade modes 1, 4, 8 and 6 (tried: 8, 1, 4), market
// "2002" offers 3 and 9. Traders: 2001/300001 (every mode, member 9001),
// 2001/300002 (mode 4 only, no member), 2001/300003 (alias "alias3"),
// 2002/400001.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/TradeManagerTestSupport.h"
#include "SimServer.h"
#include "central/AccountSecurityDefaults.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "trade/TradingServers.h"

namespace sessionstest {

using tmtest::kCentralPath;
using tmtest::kUserMarketPath;

inline std::vector<sim::DemoTrader> testTraders() {
  return {
      {"2001", "300001", "pw-300001", "9001", "甲", {}, ""},
      {"2001", "300002", "pw-300002", "", "乙", {"4"}, ""},
      {"2001", "300003", "pw-300003", "9001", "丙", {}, "alias3"},
      {"2002", "400001", "pw-400001", "9002", "丁", {}, ""},
  };
}

class SessionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    trading = tmtest::installOperator(server, demo, "1;4;8;6", "3;9", testTraders());
    sim::installAccountSecurityDefaults(central());
    tmtest::useLoopbackChannels(server);

    // Threads made from here on (the check thread) sleep on a clock the test turns.
    platform::Clock::setDefaultClock(clock);
    store = tmtest::freshStore("sessions-user");
    tmtest::connectStore(*store, server, "PINS-SECRET-55", "SESSION-SECRET-66");
  }

  void TearDown() override {
    TradeManager_MemoryDataCacheTools::deleteAllTrader();  // the user's trader files
    tmtest::dropStore(store, server);
    TradeManager_PrepareTradeServerAndSessionIDTools::setTimestampSource(nullptr);
    platform::Clock::setDefaultClock(nullptr);
  }

  sim::Servlet& userMarket() { return server.servlet(kUserMarketPath); }
  sim::Servlet& central() { return server.servlet(kCentralPath); }
  sim::Servlet& trade(const std::string& market, const std::string& mode) {
    return server.servlet("/trade/" + market + "/" + mode);
  }
  std::string tradeURL(const std::string& market, const std::string& mode) {
    return server.url("/trade/" + market + "/" + mode);
  }

  // The paths, in order, of the requests named `name`.
  std::vector<std::string> pathsOf(const std::string& name) const {
    std::vector<std::string> paths;
    for (const auto& request : server.requestsNamed(name)) paths.push_back(request.path);
    return paths;
  }

  // A key window whose root is the main tab bar with the trade tab (index 3) selected.
  void showTradeTab() { tmtest::showTradeTabBar(window); }

  sim::LoopbackServer server;
  sim::UserMarketDemo demo;
  std::shared_ptr<sim::TradingServers> trading;
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<TradeManager_MemoryData> store;
  platform::ui::Window window;
};

}  // namespace sessionstest
