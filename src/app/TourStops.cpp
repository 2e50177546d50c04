#include "app/TourStops.h"

#include <memory>
#include <string>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

namespace app {

namespace {

using platform::ui::tour::Stop;
using Screen = std::shared_ptr<platform::ui::ViewController>;

struct TourTrader {
  TradeManager_CurrentTraderInfoVO current;

  TraderVO trader(const char* mode) const {
    TraderVO record = TradeManager_TradeServices::traderRecord(current);
    record.tradeModelID = std::string(mode);
    return record;
  }
  OneOrderVO order(const char* mode) const {
    OneOrderVO record;
    static_cast<TraderVO&>(record) = trader(mode);
    return record;
  }
  SharedText url(const char* mode) const {
    const auto found = current.tradeServerDic.find(mode);
    if (found == current.tradeServerDic.end()) return std::nullopt;
    return found->second;
  }
};

}  // namespace

std::vector<Stop> moduleEntryStops() {
  const auto t = std::make_shared<TourTrader>();
  t->current = TradeManager_MemoryData::GetInstance()->currentTraderInfo();
  auto bridge = [] { return TradeManager_TradeServices::bridge(); };
  auto stop = [](const char* name, std::function<Screen()> make) { return Stop{QString::fromLatin1(name), std::move(make)}; };
  return {
      stop("IssueTrade/gotoMainTradeViewByTraderVO",
           [t, bridge] {
             return IssueTrade::entry()->gotoMainTradeViewByTraderVO(t->trader("1"), E_IssueFunctionKey_Buy, t->url("1"),
                                                                     bridge());
           }),
      stop("IssueTrade/gotoIssueSubscribeViewByByTraderVO",
           [t, bridge] {
             return IssueTrade::entry()->gotoIssueSubscribeViewByByTraderVO(t->trader("1"), E_IssueFunctionKey_Subscribe,
                                                                            t->url("1"), bridge());
           }),
      stop("IssueTrade/gotoBillManagementViewByByTraderVO",
           [t, bridge] {
             return IssueTrade::entry()->gotoBillManagementViewByByTraderVO(
                 t->trader("1"), E_IssueFunctionKey_BillRegister, t->url("1"), bridge());
           }),
      stop("IssueTrade/getQuickTradeViewByTradeVO",
           [t] { return IssueTrade::entry()->getQuickTradeViewByTradeVO(t->order("1"), t->url("1")); }),
      stop("QuoteTrade/gotoMainTradeViewByTradeVO",
           [t, bridge] {
             return QuoteTrade::entry()->gotoMainTradeViewByTradeVO(t->trader("3"), E_QuoteFunctionKey_MarketOpen,
                                                                    t->url("3"), bridge());
           }),
      stop("QuoteTrade/getQuickTradeViewByTradeVO",
           [t] { return QuoteTrade::entry()->getQuickTradeViewByTradeVO(t->order("3"), t->url("3")); }),
      stop("Timebargain/gotoMainTradeViewByTraderVO",
           [t, bridge] {
             return Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(t->trader("4"), t->url("4"), 0,
                                                                                     bridge());
           }),
      stop("Timebargain/gotoMainDelayTradeViewByTraderVO",
           [t] {
             return Timebargain_TradeInterface::entry()->gotoMainDelayTradeViewByTraderVO(t->trader("4"), t->url("4"), 5);
           }),
      stop("Timebargain/getQuickTradeViewByTraderVO",
           [t] { return Timebargain_TradeInterface::entry()->getQuickTradeViewByTraderVO(t->order("4"), t->url("4")); }),
      stop("TurnDate/gotoMainTradeViewByTraderVO",
           [t, bridge] {
             return QV_TurnDate_TradeInterface::entry()->gotoMainTradeViewByTraderVO(t->trader("9"), t->url("9"), 0,
                                                                                     bridge());
           }),
      stop("TurnDate/gotoMainDelayTradeViewByTraderVO",
           [t] {
             return QV_TurnDate_TradeInterface::entry()->gotoMainDelayTradeViewByTraderVO(t->trader("9"), t->url("9"), 5);
           }),
      stop("TurnDate/getQuickTradeViewByTraderVO",
           [t] { return QV_TurnDate_TradeInterface::entry()->getQuickTradeViewByTraderVO(t->order("9"), t->url("9")); }),
      stop("Bank/gotoMainViewByTraderVO",
           [t] { return QV_BankFundInterface::entry()->gotoMainViewByTraderVO(t->trader("6"), t->url("6"), 0); }),
      stop("Bank/gotoFundsSafePasswordViewTraderVO",
           [t] { return QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(t->trader("6"), t->url("6")); }),
  };
}

}  // namespace app
