#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TradeKit/Screens/TradeKit_QuickOrderPresets.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/TradeKit_Entry.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_FundReader.h"
#include "QV_TradeKit/TradeKit_SetUp.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Storyboard.h"

// What the entries of the order-book trading modules (time-bargain,
// turn-date) share: the tab a function key opens and the funds reading.
// `Module` names kTradeTabs and kDelayTabs.
template <class Module>
struct TradeKit_OrderTradeEntryBase {
  static constexpr std::int64_t kFirstDelayKey = 5;

  // Selected tab of the trade container for a key: the key itself when it
  // names one of its tabs, else tab 0.
  static std::size_t tradeTabForFunctionKey(std::int64_t functionKey) {
    return TradeKit_tabIn(functionKey, Module::kTradeTabs.size());
  }
  // Selected tab of the delivery container: key - 5 when that names one of
  // its tabs, else tab 0.
  static std::size_t delayTabForFunctionKey(std::int64_t functionKey) {
    return TradeKit_tabIn(functionKey - kFirstDelayKey, Module::kDelayTabs.size());
  }
  // The refusal text of the set-up check, or nothing when usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& url) {
    return TradeKit_SetUp::refusal(trader, url);
  }

  // The funds reading of the order-book modules: realfunds UF, capital EQT
  // and floatPL HPF of "firm_info"; holdfunds the sum of BU_A x BU_H +
  // SE_A x SE_H over "holding_query".
  template <class FirmRequest, class FirmReply, class HoldingRequest, class HoldingReply>
  static std::optional<FundVO> readFunds(const TraderVO& trader, const SharedText& url) {
    return TradeKit_FundReader::read<FirmRequest, HoldingRequest>(trader, url, addFirm<FirmReply>,
                                                                  addHoldings<HoldingReply>);
  }

 private:
  template <class FirmReply>
  static void addFirm(const FirmReply& firm, FundVO& fund) {
    fund.realfunds = TradeKit_FundReader::number(firm.result->useFunds);
    fund.capital = TradeKit_FundReader::number(firm.result->right);
    fund.floatPL = TradeKit_FundReader::number(firm.result->getOrderProfit);
  }
  template <class HoldingReply>
  static void addHoldings(const HoldingReply& holdings, FundVO& fund) {
    if (!holdings.resultList || !holdings.resultList->recs) return;
    for (const auto& row : *holdings.resultList->recs)
      fund.holdfunds += TradeKit_FundReader::number(row.buyEvenPrice) * TradeKit_FundReader::number(row.buyHolding) +
                        TradeKit_FundReader::number(row.sellEvenPrice) * TradeKit_FundReader::number(row.sellHolding);
  }
};

// The entry of an order-book trading module. Every screen entry but the
// quick order first sets the module up for the trader: the record and the
// address are checked, the module's state takes the session and loads it
// (blocking the caller; the set-up alone may run on any thread); any
// failure shows the set-up alert (its confirm button hands the trader back
// to the trade account manager and logs the module out) and returns no
// screen, the module's earlier session as it was. Then the container is
// made from the module's storyboard (on the main thread).
//
// `Module` implements `Protocol` on this base and names kBundleName,
// kLogName, kStoryboard, kMainTradeIdentifier, kMainQueryIdentifier,
// kTradeTabs, kDelayTabs, kQuickOrderIdentifier (also the quick order
// window's storyboard), its State (a TradeKit_OrderBookState),
// registerScreens() (the containers and their children, the quick order
// window), disposeTools() (what logout drops beside the state) and
// getFundByTraderVO.
template <class Module, class Protocol>
class TradeKit_OrderTradeEntry : public Protocol,
                                 public TradeKit_EntryRegistry<Module, Protocol>,
                                 public TradeKit_OrderTradeEntryBase<Module> {
 public:
  using Bridge = ProtocolTradeManagerCommunicate;
  using Screen = std::shared_ptr<platform::ui::ViewController>;

  // The set-up: true once the session is loaded. `keepBridge`: without a
  // bridge given, the one of the same trader's session stays.
  bool setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url, std::shared_ptr<Bridge> bridge,
                               bool keepBridge = false) {
    using State = typename Module::State;
    const std::weak_ptr<Bridge> given = bridge;
    const auto load = [&] {
      const bool hadState = State::current() != nullptr;
      const auto state = State::GetInstance();
      TradeKit_ModuleState::SessionSnapshot earlier = state->sessionSnapshot();
      std::weak_ptr<Bridge> use = given;
      if (keepBridge && !bridge && earlier.session.marketID == *trader.marketID &&
          earlier.session.traderID == *trader.traderID)
        use = earlier.bridge;
      state->setTrader(*trader.marketID, trader.marketName.value_or(""), *trader.traderID,
                       platform::numtext::longLongValue(*trader.sessionID), *url, use);
      try {
        state->initData();
      } catch (...) {
        // The earlier session goes on as it was; a state made for this try goes.
        if (hadState)
          state->restoreSession(std::move(earlier));
        else
          state->dispose();
        throw;
      }
    };
    return TradeKit_SetUp{Module::kBundleName, Module::kLogName}.run(trader, url, given, load, [this] { logout(); });
  }

  // The trade container on "买入" (side 0) or "卖出" (side 1), whose order
  // screen of that side takes the record's commodity; any other side opens
  // the first tab and hands nothing over. The state keeps the commodity.
  Screen gotoTradeViewByTraderVO(const OneOrderVO& order, const SharedText& url,
                                 std::shared_ptr<Bridge> tradeManageCommunicate) override {
    if (!setMemoryDataByTraderVO(order, url, std::move(tradeManageCommunicate))) return nullptr;
    auto made = container(Module::kMainTradeIdentifier);
    if (made && (order.buyOrSell == 0 || order.buyOrSell == 1)) {
      made->setSelectWithFunctionKey(order.buyOrSell);
      made->handOver(order.buyOrSell == 0 ? TradeKit_OrderHandOver::Side::Buy : TradeKit_OrderHandOver::Side::Sell,
                     order.commodityID);
    }
    if (const auto state = Module::State::current()) state->setCommodityID(order.commodityID);
    return made;
  }
  Screen gotoMainTradeViewByTraderVO(const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
                                     std::shared_ptr<Bridge> tradeManageCommunicate) override {
    if (!setUpForTrade(trader, url, std::move(tradeManageCommunicate))) return nullptr;
    return mainTradeContainer(functionKey);
  }
  Screen gotoMainDelayTradeViewByTraderVO(const TraderVO& trader, const SharedText& url,
                                          std::int64_t functionKey) override {
    if (!setUpForDelivery(trader, url)) return nullptr;
    return mainDelayContainer(functionKey);
  }
  bool setUpForTrade(const TraderVO& trader, const SharedText& url, std::shared_ptr<Bridge> tradeManageCommunicate) override {
    return setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate));
  }
  // The delivery opening keeps the trader's bridge of a session it finds.
  bool setUpForDelivery(const TraderVO& trader, const SharedText& url) override {
    return setMemoryDataByTraderVO(trader, url, nullptr, true);
  }
  Screen mainTradeContainer(std::int64_t functionKey) override {
    auto made = container(Module::kMainTradeIdentifier);
    if (made) made->setSelectWithFunctionKey(std::uint64_t(functionKey));
    return made;
  }
  Screen mainDelayContainer(std::int64_t functionKey) override {
    auto made = container(Module::kMainQueryIdentifier);
    if (made) made->setSelectWithFunctionKey(std::uint64_t(functionKey));
    return made;
  }
  // No set-up: the quick order window works over a channel of its own, for
  // the record's trader and commodity and the address.
  Screen getQuickTradeViewByTraderVO(const OneOrderVO& order, const SharedText& url) override {
    Module::registerScreens();
    auto screen = platform::ui::Storyboard(Module::kQuickOrderIdentifier)
                      .instantiateViewControllerWithIdentifier(Module::kQuickOrderIdentifier);
    if (!screen) return nullptr;
    TradeKit_EntryStandInVC::moveToMainThread(*screen);
    if (auto* standIn = dynamic_cast<TradeKit_EntryStandInVC*>(screen.get())) {
      standIn->setOrder(order);
      standIn->setCommunicateURL(url);
    }
    if (auto* quick = dynamic_cast<TradeKit_QuickOrderPresets*>(screen.get())) {
      quick->setOneOrderVO(order);
      quick->setCommodityURL(url.value_or(""));
    }
    return screen;
  }
  bool isLogonAgainWithRetCode(std::int64_t retCode) override { return TradeKit_endsTradingSession(retCode); }
  void logout() override {
    if (const auto state = Module::State::current()) state->dispose();
    Module::disposeTools();
  }

 private:
  static std::shared_ptr<TradeKit_OrderBookMainVC> container(const char* identifier) {
    Module::registerScreens();
    auto made = platform::ui::Storyboard(Module::kStoryboard).template instantiate<TradeKit_OrderBookMainVC>(identifier);
    if (made) TradeKit_EntryStandInVC::moveToMainThread(*made);
    return made;
  }
};
