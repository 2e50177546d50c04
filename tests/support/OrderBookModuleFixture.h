#pragma once

// An order-book trading module (time-bargain, turn-date) against the
// loopback order-book server of its trade mode: market "1001" with its demo
// trader "100100001" logged on (a live session), trade day "20240102",
// polls on a manual clock, local notifications caught, and a key window for
// alerts. `State` is the module's state, `Module` its traits, `Lists` its
// option lists (dispose()). Header only.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/Thread/TradeKit_OrderBookPolls.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TradingModuleFixture.h"
#include "trade/OrderBookTradingServer.h"

namespace testsupport {

template <class State, class Module, class Lists>
class OrderBookModuleFixture : public TradingModuleFixture {
 protected:
  static constexpr const char* kMarket = "1001";
  static constexpr const char* kTrader = "100100001";
  static constexpr const char* kOtherTrader = "100100002";
  static constexpr const char* kDay = "20240102";
  static std::string servletPath() { return std::string("/trade/") + kMarket + "/" + Module::kTradeModeID; }

  void SetUp() override {
    TradingModuleFixture::SetUp();
    std::filesystem::remove(State::historyPathOf(kMarket, kTrader));
    // Each test starts as a first logon: no broadcast position, no update times.
    const auto defaults = platform::UserDefaults::standard();
    for (const char* key : {Module::kLastBroadcastIDKey, Module::kOrderLastUpdateTimeKey,
                            Module::kConditionOrderLastUpdateTimeKey, Module::kDelayOrderLastUpdateTimeKey})
      for (const char* trader : {kTrader, kOtherTrader})
        defaults->remove(TradeKit_BufferFiles::ownerKey(key, {Module::kTradeModeID, kMarket, trader}));
    sim::OrderBookDemo demo;
    demo.tradeModeID = Module::kTradeModeID;
    demo.tradeDay = kDay;
    demo.currentDate = "2024-01-02";
    demo.dayUnderWay = dayUnderWay;
    orderBook = std::make_shared<sim::OrderBookTradingServers>(trading, demo);
    orderBook->install(server.servlet(servletPath()), kMarket);
    session = *trading->openSession(kMarket, kTrader, Module::kTradeModeID);
  }
  void TearDown() override {
    endState();
    Lists::dispose();
    TradingModuleFixture::TearDown();
  }

  // A fresh state for the demo trader (or `traderID` with `sessionID`), not loaded.
  std::shared_ptr<State> state(const std::string& traderID = kTrader, std::int64_t sessionID = -1) {
    endState();
    auto made = State::GetInstance();
    made->setTrader(kMarket, "华东订单市场", traderID, sessionID < 0 ? session : sessionID, server.url(servletPath()),
                    bridge);
    return made;
  }
  // A state loaded, its poll done with its first request.
  std::shared_ptr<State> loaded() {
    auto made = state();
    made->initData();
    EXPECT_TRUE(clock->waitForSleepers(1));
    return made;
  }
  // Disposes the live state and waits for its poll to end.
  void endState() {
    const auto live = State::current();
    if (!live) return;
    const auto poll = live->sysTimeThread();
    live->dispose();
    if (poll) poll->join();
  }
  // The demo trader's record as the trade account manager hands it in.
  TraderVO trader(const std::string& traderID = kTrader) const {
    TraderVO record;
    record.marketID = kMarket;
    record.marketName = "华东订单市场";
    record.traderID = traderID;
    record.sessionID = std::to_string(session);
    record.tradeModelID = Module::kTradeModeID;
    return record;
  }
  SharedText url() const { return server.url(servletPath()); }
  // The title of the tab a container shows once loaded.
  static std::string tabOf(const std::shared_ptr<platform::ui::ViewController>& screen) {
    auto container = std::dynamic_pointer_cast<TradeKit_OrderBookMainVC>(screen);
    if (!container) return "<no container>";
    container->loadViewIfNeeded();
    const auto selected = std::size_t(container->selectVC());
    return selected < container->opeateArray().size() ? container->opeateArray()[selected] : "<none>";
  }
  // Ticks until the system-time poll asked once more.
  void nextPoll() {
    for (unsigned t = 0; t < TradeKit_OrderBookPolls<State, Module>::kSysTimeEveryNthTick; ++t) tick();
  }
  // Counts the notifications `name` while the token lives.
  static platform::ObserverToken count(const char* name, std::atomic<int>& counter) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, [&counter](const platform::Notification&) { ++counter; });
  }

  // A session of the other demo trader.
  std::int64_t otherSession() { return *trading->openSession(kMarket, kOtherTrader, Module::kTradeModeID); }
  std::filesystem::path dayFile(const char* kind, const std::string& traderID = kTrader,
                                const std::string& day = kDay) const {
    return *State::bufferFiles().fileOf({Module::kTradeModeID, kMarket, traderID}, kind, day);
  }

  std::shared_ptr<sim::OrderBookTradingServers> orderBook;
  std::int64_t session = 0;
  // Set before SetUp: the traders start with orders, declarations and a
  // condition order (sim::OrderBookDemo::dayUnderWay).
  bool dayUnderWay = false;
};

// Rows with these numbers (the key field set, the rest empty).
template <class Row>
std::vector<Row> orderBookRows(velk::Text Row::*key, std::initializer_list<const char*> numbers) {
  std::vector<Row> rows;
  for (const char* number : numbers) {
    Row row;
    row.*key = number;
    rows.push_back(row);
  }
  return rows;
}

// The key field of each row of a snapshot, in order.
template <class Snapshot>
std::vector<std::string> orderBookKeys(const Snapshot& rows,
                                       velk::Text std::decay_t<decltype(*rows->begin())>::*key) {
  std::vector<std::string> out;
  for (const auto& row : *rows) out.push_back((row.*key).value_or(""));
  return out;
}

}  // namespace testsupport
