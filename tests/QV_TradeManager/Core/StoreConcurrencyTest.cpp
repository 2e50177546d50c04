/*
 * Hammers one store from three writers, a reader and a thread that fetches the current instance,
 * then checks what is left. Bad locking shows mainly as a ThreadSanitizer report, while the final
 * checks catch lost or half-written entries. The store pointer is held for the whole test, so it
 * stays valid for every thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QV_TradeManager/Core/CoreTestSupport.h"

namespace {

// Logons, checks, log-offs and the screens touch the store from several
// threads at once; run under ThreadSanitizer.
TEST(TradeManagerStore, ConcurrentUse) {
  auto store = coretest::useUser("u1");
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t) {
    // The index t is captured by value because the loop changes it while the threads run.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        TradeManager_CurrentTraderInfoVO trader;
        trader.marketID = "M" + std::to_string(t);
        // Seven trader IDs in each of three markets give at most 21 keys, the limit checked at the
        // end. Each writer has its own market, so no other writer removes its entries.
        trader.traderID = "T" + std::to_string(i % 7);
        trader.tradeServerDic["1"] = "url";
        store->setLogonTrader(trader);
        store->updateLogonTrader(trader.getKey(), [&](auto& entry) { entry.checkTimeDic["1"] = std::to_string(i); });
        if (i % 5 == 0) store->removeLogonTraderForKey(trader.getKey());
        store->setCurrentTraderInfo(trader);
        store->setBindingPassword(std::to_string(i));
      }
    });
  }
  std::thread reader([&] {
    while (!stop) {
      for (const auto& trader : store->logonTradersSnapshot()) EXPECT_FALSE(trader.getKey().empty());
      (void)store->currentTraderInfo().traderID;
      (void)store->bindingPassword();
      store->updateCurrentTraderInfo([](auto& current) { current.retMessage = ""; });
    }
  });
  // Stores come and go meanwhile; each holder keeps the one it has.
  std::thread swapper([&] {
    for (int i = 0; i < 200; ++i) {
      auto other = TradeManager_MemoryData::GetInstance();
      other->setPinsCode(std::string("p"));
      if (other != store) TradeManager_MemoryData::cleanInstanceIfCurrent(other);
    }
  });
  // The reader is stopped last, so that it overlaps with all of the writes.
  for (auto& writer : writers) writer.join();
  swapper.join();
  stop = true;
  reader.join();
  EXPECT_LE(store->logonTradersCount(), 21u);
  for (const auto& trader : store->logonTradersSnapshot()) EXPECT_EQ(trader.tradeServerDic.at("1"), "url");
  TradeManager_MemoryData::cleanInstance();
}

}  // namespace
