#pragma once

// The time-bargain module against the loopback order-book server: market
// "1001" with its demo trader "100100001" logged on (a live session), trade
// day "20240102", polls on a manual clock, local notifications caught, and a
// key window for alerts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "SimServer.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/RecordingTradeManagerBridge.h"
#include "support/TradingModuleFixture.h"
#include "support/UiTest.h"
#include "trade/OrderBookTradingServer.h"
#include "trade/TradingServers.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace tbtest {

inline constexpr const char* kMarket = "1001";
inline constexpr const char* kTrader = "100100001";
inline constexpr const char* kDay = "20240102";
inline constexpr const char* kServlet = "/trade/1001/4";

class TimebargainFixture : public testsupport::TradingModuleFixture {
 protected:
  void SetUp() override {
    TradingModuleFixture::SetUp();
    std::filesystem::remove(Timebargain_MemoryData::historyPathOf(kMarket, kTrader));
    // Each test starts as a first logon: no broadcast position, no update times.
    const auto defaults = platform::UserDefaults::standard();
    for (const char* key : {Timebargain_Module::kLastBroadcastIDKey, Timebargain_Module::kOrderLastUpdateTimeKey,
                            Timebargain_Module::kConditionOrderLastUpdateTimeKey,
                            Timebargain_Module::kDelayOrderLastUpdateTimeKey})
      for (const char* trader : {kTrader, "100100002"})
        defaults->remove(TradeKit_BufferFiles::ownerKey(key, {"4", kMarket, trader}));
    sim::OrderBookDemo demo;
    demo.tradeDay = kDay;
    demo.currentDate = "2024-01-02";
    orderBook = std::make_shared<sim::OrderBookTradingServers>(trading, demo);
    orderBook->install(server.servlet(kServlet), kMarket);
    session = *trading->openSession(kMarket, kTrader, "4");
  }
  void TearDown() override {
    endState();
    QV_TimebargainSelectItemsUtil::dispose();
    TradingModuleFixture::TearDown();
  }

  // A fresh state for the demo trader (or `traderID` with `sessionID`), not loaded.
  std::shared_ptr<Timebargain_MemoryData> state(const std::string& traderID = kTrader, std::int64_t sessionID = -1) {
    endState();
    auto made = Timebargain_MemoryData::GetInstance();
    made->setTrader(kMarket, "华东订单市场", traderID, sessionID < 0 ? session : sessionID, server.url(kServlet),
                    bridge);
    return made;
  }
  // A state loaded, its poll done with its first request.
  std::shared_ptr<Timebargain_MemoryData> loaded() {
    auto made = state();
    made->initData();
    EXPECT_TRUE(clock->waitForSleepers(1));
    return made;
  }
  // Disposes the live state and waits for its poll to end.
  void endState() {
    const auto live = Timebargain_MemoryData::current();
    if (!live) return;
    const auto poll = live->sysTimeThread();
    live->dispose();
    if (poll) poll->join();
  }
  std::filesystem::path dayFile(const char* kind, const std::string& traderID = kTrader,
                                const std::string& day = kDay) const {
    return *Timebargain_MemoryData::bufferFiles().fileOf({"4", kMarket, traderID}, kind, day);
  }

  std::shared_ptr<sim::OrderBookTradingServers> orderBook;
  std::int64_t session = 0;
};

// Rows with these numbers (the key field set, the rest empty).
template <class Row>
std::vector<Row> tbRows(velk::Text Row::*key, std::initializer_list<const char*> numbers) {
  std::vector<Row> rows;
  for (const char* number : numbers) {
    Row row;
    row.*key = number;
    rows.push_back(row);
  }
  return rows;
}

template <class Snapshot>
std::vector<std::string> tbKeys(const Snapshot& rows, velk::Text std::decay_t<decltype(*rows->begin())>::*key) {
  std::vector<std::string> out;
  for (const auto& row : *rows) out.push_back((row.*key).value_or(""));
  return out;
}

}  // namespace tbtest
