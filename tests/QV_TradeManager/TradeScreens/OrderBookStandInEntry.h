#pragma once

// Entries of the order-book modules (time-bargain, turn-date) for the trade
// manager's tests: the same check and the same tabs as the module's, no
// session load, and a stand-in screen that tells which container, tab and
// trader the trade manager asked for. The two-step openings remember the
// trader of the set-up and whether it ran on the main thread. Header only.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"

#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeKit/TradeKit_SetUp.h"
#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

namespace tmtest {

// The constants and key-to-tab functions are written with Interface:: because the base depends on
// a template parameter, and unqualified names are not looked up there.
template <class Interface, class StandIn>
class OrderBookStandInEntry : public Interface {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  Screen gotoTradeViewByTraderVO(const OneOrderVO& order, const SharedText& url,
                                 std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    // Side 1 opens tab 1, and any other side, 0 or 2 for example, opens tab 0.
    return open(order, Interface::kMainTradeIdentifier, Interface::kTradeTabs, order.buyOrSell == 1 ? 1 : 0, url);
  }
  Screen gotoMainTradeViewByTraderVO(const TraderVO& trader, const SharedText& url, std::int64_t key,
                                     std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return open(TradeKit_orderOf(trader), Interface::kMainTradeIdentifier, Interface::kTradeTabs,
                Interface::tradeTabForFunctionKey(key), url);
  }
  Screen gotoMainDelayTradeViewByTraderVO(const TraderVO& trader, const SharedText& url, std::int64_t key) override {
    return open(TradeKit_orderOf(trader), Interface::kMainQueryIdentifier, Interface::kDelayTabs,
                Interface::delayTabForFunctionKey(key), url);
  }
  bool setUpForTrade(const TraderVO& trader, const SharedText& url, std::shared_ptr<ProtocolTradeManagerCommunicate>) override {
    return setUp(trader, url);
  }
  bool setUpForDelivery(const TraderVO& trader, const SharedText& url) override { return setUp(trader, url); }
  // The tab is chosen only now, from this key; the order and address are those of the latest
  // set-up, whether it was for trade or delivery.
  Screen mainTradeContainer(std::int64_t key) override {
    const auto [order, url] = setUpOne();
    return open(order, Interface::kMainTradeIdentifier, Interface::kTradeTabs, Interface::tradeTabForFunctionKey(key),
                url);
  }
  Screen mainDelayContainer(std::int64_t key) override {
    const auto [order, url] = setUpOne();
    return open(order, Interface::kMainQueryIdentifier, Interface::kDelayTabs, Interface::delayTabForFunctionKey(key),
                url);
  }

  // Counted before the check, so a refused set-up counts too.
  std::atomic<int> setUps{0};
  std::atomic<int> setUpsOnMainThread{0};

 private:
  static Screen open(const OneOrderVO& order, const char* identifier, const std::vector<std::string>& tabs,
                     std::size_t tab, const SharedText& url) {
    if (!TradeKit_SetUp{Interface::kBundleName, Interface::kLogName}.check(order, url)) return nullptr;
    return StandIn::make({Interface::kStoryboard, identifier, tabs, tab, std::nullopt, order, url});
  }
  bool setUp(const TraderVO& trader, const SharedText& url) {
    ++setUps;
    if (platform::dispatch::isMainThread()) ++setUpsOnMainThread;
    // The lock is held until the check has returned. The pair is stored first, so a refused set-up
    // also replaces the earlier trader.
    std::lock_guard lock(mutex_);
    setUp_ = {TradeKit_orderOf(trader), url};
    return TradeKit_SetUp{Interface::kBundleName, Interface::kLogName}.check(trader, url);
  }
  // Hands out a copy, so that open() runs without the lock.
  std::pair<OneOrderVO, SharedText> setUpOne() {
    std::lock_guard lock(mutex_);
    return setUp_;
  }

  std::mutex mutex_;
  std::pair<OneOrderVO, SharedText> setUp_;
};

using TimebargainStandInEntry = OrderBookStandInEntry<Timebargain_TradeInterface, Timebargain_EntryStandInVC>;
using TurnDateStandInEntry = OrderBookStandInEntry<QV_TurnDate_TradeInterface, QV_TurnDate_EntryStandInVC>;

}  // namespace tmtest
