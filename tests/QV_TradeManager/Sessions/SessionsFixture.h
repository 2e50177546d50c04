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

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "SimServer.h"
#include "central/AccountSecurityDefaults.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "trade/TradingServers.h"

namespace sessionstest {

inline constexpr const char* kUserMarketPath = "/orvane/communicateServlet";
inline constexpr const char* kCentralPath = "/torvex/communicateServlet";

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
    demo.tradeBaseURL = server.baseURL();
    demo.webBaseURL = server.baseURL();
    demo.markets = sim::demoMarkets();
    demo.markets[0].marketID = "2001";
    demo.markets[0].tradeModel = "1;4;8;6";
    demo.markets[1].marketID = "2002";
    demo.markets[1].tradeModel = "3;9";
    sim::installUserMarketDefaults(userMarket(), demo);
    sim::installTraderReportDefaults(central());
    sim::installAccountSecurityDefaults(central());
    sim::TradingDemo tradingDemo;
    tradingDemo.traders = testTraders();
    trading = std::make_shared<sim::TradingServers>(tradingDemo);
    sim::installTradingServers(server, demo, trading);

    HttpTradeSettings http = HttpTradeSettings::current();
    http.probeURL = server.probeURL();
    http.probeTimeoutSeconds = 2;
    http.defaultTimeoutSeconds = 5;
    HttpTradeSettings::set(http);

    // Threads made from here on (the check thread) sleep on a clock the test turns.
    platform::Clock::setDefaultClock(clock);
    TradeManager_MemoryData::cleanInstance();
    store = TradeManager_MemoryData::GetInstance();
    store->setTarlo_tradewebURL(server.url(kUserMarketPath));
    store->setPelto_tradewebURL(server.url(kCentralPath));
    store->setPinsCode(std::string("PINS-SECRET-55"));
    store->setSessionID(std::string("SESSION-SECRET-66"));
    store->setMEMBERID(std::string("-1"));
    store->setUserName(std::string("sessions-user"));
    store->setTradeManagerIndex(3);
    std::vector<MarketVO> markets(2);
    markets[0].marketID = "2001";
    markets[0].marketName = "测试市场一";
    markets[1].marketID = "2002";
    markets[1].marketName = "测试市场二";
    store->setAllMarketInfoArray(markets);
  }

  void TearDown() override {
    TradeManager_MemoryDataCacheTools::deleteAllTrader();  // the user's trader files
    store->dispose();
    TradeManager_MemoryData::cleanInstance();
    TraderManager_LogonRootNAV::clean();
    TradeManager_PrepareTradeServerAndSessionIDTools::setTimestampSource(nullptr);
    platform::Clock::setDefaultClock(nullptr);
    server.stop();
    HttpTradeSettings::reset();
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
  void showTradeTab() {
    auto tabs = std::make_shared<platform::ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<platform::ui::ViewController>(),
                              std::make_shared<platform::ui::ViewController>(),
                              std::make_shared<platform::ui::ViewController>(), TraderManager_LogonRootNAV::initRootNav()});
    tabs->setSelectedIndex(3);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
  }

  sim::LoopbackServer server;
  sim::UserMarketDemo demo;
  std::shared_ptr<sim::TradingServers> trading;
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<TradeManager_MemoryData> store;
  platform::ui::Window window;
};

}  // namespace sessionstest
