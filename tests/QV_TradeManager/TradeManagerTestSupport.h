#pragma once

// Set-up shared by the trade manager's session and screen fixtures: channel
// settings aimed at a loopback server, the two test markets ("2001"
// 测试市场一, "2002" 测试市场二), the loopback operator with their trading
// servers, a fresh store, and the trade tab in a key window.

#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "SimServer.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "trade/TradingServers.h"

namespace tmtest {

inline constexpr const char* kUserMarketPath = "/orvane/communicateServlet";
inline constexpr const char* kCentralPath = "/torvex/communicateServlet";

// The channels probe `server` and give up after a few seconds.
inline void useLoopbackChannels(const sim::LoopbackServer& server) {
  HttpTradeSettings http = HttpTradeSettings::current();
  http.probeURL = server.probeURL();
  http.probeTimeoutSeconds = 2;
  http.defaultTimeoutSeconds = 5;
  HttpTradeSettings::set(http);
}

inline std::vector<MarketVO> testMarkets() {
  std::vector<MarketVO> markets(2);
  markets[0].marketID = "2001";
  markets[0].marketName = "测试市场一";
  markets[1].marketID = "2002";
  markets[1].marketName = "测试市场二";
  return markets;
}

// The user-and-market servlet offering markets "2001" and "2002" with the
// given trade modes ("1;4" ...), the central servlet's trader reports, and
// the trading servers of those markets with `traders`.
inline std::shared_ptr<sim::TradingServers> installOperator(sim::LoopbackServer& server, sim::UserMarketDemo& demo,
                                                            const std::string& modes2001, const std::string& modes2002,
                                                            std::vector<sim::DemoTrader> traders) {
  demo.tradeBaseURL = server.baseURL();
  demo.webBaseURL = server.baseURL();
  demo.markets = sim::demoMarkets();
  demo.markets[0].marketID = "2001";
  demo.markets[0].tradeModel = modes2001;
  demo.markets[1].marketID = "2002";
  demo.markets[1].tradeModel = modes2002;
  sim::installUserMarketDefaults(server.servlet(kUserMarketPath), demo);
  sim::installTraderReportDefaults(server.servlet(kCentralPath));
  sim::TradingDemo tradingDemo;
  tradingDemo.traders = std::move(traders);
  auto trading = std::make_shared<sim::TradingServers>(tradingDemo);
  sim::installTradingServers(server, demo, trading);
  return trading;
}

// A new store (the earlier one and the trade tab's root dropped) for
// `userName`, member "-1", the trade tab at index 3 and the test markets.
inline std::shared_ptr<TradeManager_MemoryData> freshStore(const std::string& userName) {
  TradeManager_MemoryData::cleanInstance();
  TraderManager_LogonRootNAV::clean();
  auto store = TradeManager_MemoryData::GetInstance();
  store->setUserName(userName);
  store->setMEMBERID(std::string("-1"));
  store->setTradeManagerIndex(3);
  store->setAllMarketInfoArray(testMarkets());
  return store;
}

// The store's central addresses on `server` and the user's session.
inline void connectStore(TradeManager_MemoryData& store, const sim::LoopbackServer& server, const std::string& pinsCode,
                         const std::string& sessionID) {
  store.setTarlo_tradewebURL(server.url(kUserMarketPath));
  store.setPelto_tradewebURL(server.url(kCentralPath));
  store.setPinsCode(pinsCode);
  store.setSessionID(sessionID);
}

// The main tab bar with the trade tab (index 3) selected, in a key window.
inline std::shared_ptr<platform::ui::TabBarController> showTradeTabBar(platform::ui::Window& window) {
  auto tabs = std::make_shared<platform::ui::TabBarController>();
  tabs->setViewControllers({std::make_shared<platform::ui::ViewController>(),
                            std::make_shared<platform::ui::ViewController>(),
                            std::make_shared<platform::ui::ViewController>(), TraderManager_LogonRootNAV::initRootNav()});
  tabs->setSelectedIndex(3);
  window.setRootViewController(tabs);
  window.makeKeyAndVisible();
  return tabs;
}

// Ends the store and the trade tab's root, stops `server`, restores the channel settings.
inline void dropStore(const std::shared_ptr<TradeManager_MemoryData>& store, sim::LoopbackServer& server) {
  store->dispose();
  TradeManager_MemoryData::cleanInstance();
  TraderManager_LogonRootNAV::clean();
  server.stop();
  HttpTradeSettings::reset();
}

}  // namespace tmtest
