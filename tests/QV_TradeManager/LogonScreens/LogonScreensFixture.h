#pragma once

// The logon and binding screens against the loopback operator: the
// user-and-market and central servlets and the trading servers of two markets
// ("2001" 测试市场一, "2002" 测试市场二; traders 2001/300001, 2001/300002,
// 2002/400001, password "pw-<trader>"), a fresh store for a user of the test's
// own name, the screens registered with a plain stand-in for the trading home
// page, and the trade tab's root in a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "QV_TradeManager/TradeManagerTestSupport.h"
#include "SimServer.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "trade/TradingServers.h"

namespace logonscreens {

using tmtest::kCentralPath;
using tmtest::kUserMarketPath;
inline constexpr const char* kProtection = "246810";

// The trading home page as far as these screens care: a screen of that name.
class HomePageStandIn : public TradeManagerBaseVC {
 public:
  void initData() override { ++reloads; }
  int reloads = 0;
};

inline TradeManager_HistoryTraderInfoVO history(const std::string& market, const std::string& trader,
                                                const std::string& member = "") {
  TradeManager_HistoryTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  if (!member.empty()) record.memberID = member;
  return record;
}

// A bound account whose stored password is `password` under the protection password.
inline TradeManager_BindingTraderInfoVO bound(const std::string& market, const std::string& trader,
                                              const std::string& password, const std::string& protection = kProtection) {
  TradeManager_BindingTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  record.traderPWD = DES::bindingCipherText(trader, password, protection);
  return record;
}

class LogonScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    trading = tmtest::installOperator(server, demo, "1;4", "3",
                                      {{"2001", "300001", "pw-300001", "9001", "甲", {}, ""},
                                       {"2001", "300002", "pw-300002", "9001", "乙", {}, ""},
                                       {"2002", "400001", "pw-400001", "9002", "丁", {}, ""}});
    tmtest::useLoopbackChannels(server);

    TradeManager_registerLogonScreens();
    platform::ui::Storyboard::registerScreen("TradeManager_MainPageStoryboard", "TradeManager_TradeMainPageVC",
                                             [] { return std::make_shared<HomePageStandIn>(); });
    TraderManager_NSUserDefaultTools::setCheckBindingPasswordCount(0);

    store = tmtest::freshStore(std::string("logon-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmtest::connectStore(*store, server, "PINS-1", "SESSION-1");
  }

  void TearDown() override {
    testsupport::ui::settle();
    window.setRootViewController(nullptr);
    testsupport::ui::settle();
    TradeManager_MemoryDataCacheTools::deleteAllTrader();
    tmtest::dropStore(store, server);
    // Other suites register their own stand-ins for these storyboards.
    platform::ui::Storyboard::unregister("TradeManager_LogonStoryboard");
    platform::ui::Storyboard::unregister("TradeManager_BindingStoryboard");
    TradeManager_registerTradeScreens();
    TraderManager_NSUserDefaultTools::setCheckBindingPasswordCount(0);
  }

  // The trade tab's root, shown as the key window's root.
  std::shared_ptr<TraderManager_LogonRootNAV> showTradeTab() {
    auto nav = TraderManager_LogonRootNAV::initRootNav();
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    testsupport::ui::settle();
    return nav;
  }

  // Shows `screen` as the only screen of a navigation controller in the window.
  std::shared_ptr<platform::ui::NavigationController> showAlone(std::shared_ptr<platform::ui::ViewController> screen) {
    auto nav = std::make_shared<platform::ui::NavigationController>(std::move(screen));
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    testsupport::ui::settle();
    return nav;
  }

  // The "tjdzhbdxx" requests received so far, their BDXX values in order.
  std::vector<std::string> uploads() const {
    std::vector<std::string> values;
    for (const auto& request : server.requestsNamed("tjdzhbdxx")) values.push_back(request.element("BDXX").value_or("<none>"));
    return values;
  }

  bool topIsHomePage() const { return testsupport::ui::topScreenAs<HomePageStandIn>(window) != nullptr; }

  sim::LoopbackServer server;
  sim::UserMarketDemo demo;
  std::shared_ptr<sim::TradingServers> trading;
  std::shared_ptr<TradeManager_MemoryData> store;
  platform::ui::Window window;
};

}  // namespace logonscreens
