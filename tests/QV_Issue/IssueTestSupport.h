#pragma once

// The issue module against the loopback issue trading server: market "1001"
// with its demo trader "100100001" logged on (a live session), trade day
// "20240102", polls on a manual clock, local notifications caught, and a key
// window for alerts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "SimServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/RecordingTradeManagerBridge.h"
#include "support/TradingModuleFixture.h"
#include "support/UiTest.h"
#include "trade/IssueTradingServer.h"
#include "trade/TradingServers.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace issuetest {

inline constexpr const char* kMarket = "1001";
inline constexpr const char* kTrader = "100100001";
inline constexpr const char* kDay = "20240102";
inline constexpr const char* kServlet = "/trade/1001/1";

class IssueFixture : public testsupport::TradingModuleFixture {
 protected:
  void SetUp() override {
    TradingModuleFixture::SetUp();
    // Each test starts as a first logon: no broadcast position, no order time.
    const auto defaults = platform::UserDefaults::standard();
    for (const char* key : {Issue_MemoryData::kLastBroadcastIDKey, Issue_MemoryData::kOrderLastUpdateTimeKey})
      defaults->remove(TradeKit_BufferFiles::ownerKey(key, {"1", kMarket, kTrader}));
    // The first-use guides were seen: they would lie over every screen tested.
    for (const char* key : {Issue_NSUserDefaultsTools::kGuideTradeKey, Issue_NSUserDefaultsTools::kGuideHoldingKey,
                            Issue_NSUserDefaultsTools::kGuideCommodityInfoKey})
      defaults->setBool(key, true);
    sim::IssueTradingDemo demo;
    demo.tradeDay = kDay;
    demo.currentDate = "2024-01-02";
    issue = std::make_shared<sim::IssueTradingServers>(trading, demo);
    issue->install(server.servlet(kServlet), kMarket);
    session = *trading->openSession(kMarket, kTrader, "1");
  }
  void TearDown() override {
    endState();
    TradingModuleFixture::TearDown();
  }

  // A fresh state for the demo trader (or `traderID` with `sessionID`), not loaded.
  std::shared_ptr<Issue_MemoryData> state(const std::string& traderID = kTrader, std::int64_t sessionID = -1) {
    endState();
    auto made = Issue_MemoryData::GetInstance();
    made->setTrader(kMarket, "演示市场", traderID, sessionID < 0 ? session : sessionID, server.url(kServlet), bridge);
    return made;
  }
  // A state loaded, its poll done with its first request.
  std::shared_ptr<Issue_MemoryData> loaded() {
    auto made = state();
    made->initData();
    EXPECT_TRUE(clock->waitForSleepers(1));
    return made;
  }
  // Disposes the live state and waits for its polls to end.
  void endState() {
    const auto live = Issue_MemoryData::current();
    if (!live) return;
    const auto polls = {live->sysTimeThread(), live->issueTrade()};
    live->dispose();
    for (const auto& poll : polls)
      if (poll) poll->join();
  }
  std::filesystem::path dayFile(const char* kind, const std::string& traderID = kTrader,
                                const std::string& day = kDay) const {
    return *Issue_MemoryData::bufferFiles().fileOf({"1", kMarket, traderID}, kind, day);
  }

  std::shared_ptr<sim::IssueTradingServers> issue;
  std::int64_t session = 0;
};

// The bill and delivery screens against the loopback issue server: the
// module's screens registered, a live state for the demo trader and a count
// of bill notifications.
class IssueBillScreenFixture : public IssueFixture {
 protected:
  void SetUp() override {
    IssueFixture::SetUp();
    Issue_registerScreens();
    live = state();
    billToken = platform::NotificationCenter::defaultCenter().addObserver(
        kIssue_BillStatusNotification, [this](const platform::Notification&) { ++billPosts; });
  }

  std::shared_ptr<Issue_MemoryData> live;
  std::shared_ptr<platform::ui::NavigationController> navigation;
  platform::ObserverToken billToken;
  int billPosts = 0;
};

}  // namespace issuetest
