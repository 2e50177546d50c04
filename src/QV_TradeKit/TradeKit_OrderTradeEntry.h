#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/TradeKit_Entry.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "QV_TradeKit/TradeKit_FundReader.h"
#include "QV_TradeKit/TradeKit_SetUp.h"

// The entry of an order-book trading module (time-bargain, turn-date): a
// trade container and a delivery container, a quick order screen, and a
// session kept after the set-up check. `Module` implements `Protocol` on
// this base and names its texts and screens: kBundleName, kModuleNameKey,
// kLogName, kStoryboard, kMainTradeIdentifier, kMainQueryIdentifier,
// kQuickOrderIdentifier (also its storyboard), kTradeTabs and kDelayTabs;
// it reads its own funds (getFundByTraderVO) and makes its screens
// (makeStandIn: until the module's screens exist, stand-ins).
template <class Module, class Protocol>
class TradeKit_OrderTradeEntry : public Protocol, public TradeKit_EntryRegistry<Module, Protocol> {
 public:
  using Session = TradeKit_Session;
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

  std::optional<Session> session() const { return session_.get(); }

  // The set-up shared by the screen entries: a refusal is shown in the
  // module's alert (on the main thread) and answers false.
  bool setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url,
                               std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) {
    if (!TradeKit_SetUp{Module::kBundleName, Module::kLogName}.check(trader, url)) return false;
    session_.set(Session{trader, *url, tradeManageCommunicate});
    return true;
  }

  std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTraderVO(const OneOrderVO& order,
                                                                           const SharedText& url) override {
    return screen(Module::kQuickOrderIdentifier, Module::kQuickOrderIdentifier, {}, 0, std::nullopt, order, url);
  }
  std::shared_ptr<platform::ui::ViewController> gotoTradeViewByTraderVO(
      const OneOrderVO& order, const SharedText& url,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override {
    if (!setMemoryDataByTraderVO(order, url, std::move(tradeManageCommunicate))) return nullptr;
    return screen(Module::kStoryboard, Module::kMainTradeIdentifier, Module::kTradeTabs, order.buyOrSell == 0 ? 0 : 1,
                  std::nullopt, order, url);
  }
  std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override {
    if (!setMemoryDataByTraderVO(trader, url, std::move(tradeManageCommunicate))) return nullptr;
    return screen(Module::kStoryboard, Module::kMainTradeIdentifier, Module::kTradeTabs,
                  tradeTabForFunctionKey(functionKey), functionKey, TradeKit_orderOf(trader), url);
  }
  std::shared_ptr<platform::ui::ViewController> gotoMainDelayTradeViewByTraderVO(const TraderVO& trader,
                                                                                const SharedText& url,
                                                                                std::int64_t functionKey) override {
    if (!setMemoryDataByTraderVO(trader, url, nullptr)) return nullptr;
    return screen(Module::kStoryboard, Module::kMainQueryIdentifier, Module::kDelayTabs,
                  delayTabForFunctionKey(functionKey), functionKey, TradeKit_orderOf(trader), url);
  }
  bool isLogonAgainWithRetCode(std::int64_t retCode) override { return TradeKit_endsTradingSession(retCode); }
  void logout() override { session_.reset(); }

  // The funds reading of the order-book modules: realfunds UF, capital EQT
  // and floatPL HPF of "firm_info"; holdfunds the sum of BU_A x BU_H +
  // SE_A x SE_H over "holding_query".
  template <class FirmRequest, class FirmReply, class HoldingRequest, class HoldingReply>
  static std::optional<FundVO> readFunds(const TraderVO& trader, const SharedText& url) {
    return TradeKit_FundReader::read<FirmRequest, HoldingRequest>(trader, url, addFirm<FirmReply>,
                                                                  addHoldings<HoldingReply>);
  }

 private:
  static std::shared_ptr<platform::ui::ViewController> screen(const char* storyboard, const char* identifier,
                                                              const std::vector<std::string>& tabs,
                                                              std::size_t selectedTab,
                                                              std::optional<std::int64_t> functionKey,
                                                              OneOrderVO order, const SharedText& url) {
    std::optional<std::uint64_t> key;
    if (functionKey) key = static_cast<std::uint64_t>(*functionKey);
    return Module::makeStandIn({storyboard, identifier, tabs, selectedTab, key, std::move(order), url});
  }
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

  TradeKit_SessionSlot<Session> session_;
};
