/*
 * Builds the funds summary of one account by walking its asset rows and adding up what each trade
 * mode's module reports. getFundItem takes the rows from the logged-on trader's cache or from the
 * server, then for each supported mode obtains a server address, checks the session on it and
 * reads the funds from it, in that order. Apart from two session codes that skip a mode, a failure
 * on the way gives no summary at all rather than a partial sum. summarize holds the arithmetic
 * apart from the exchanges and touches no stored state.
 */
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundAmountTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>
#include <utility>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

namespace {

constexpr const char* kFundToolsClassName = "TradeManager_FundAmountTools";

// The values index the lastOfModule array in summarize, so they must stay consecutive from zero
// with kModuleCount last.
enum FundsModule { kIssue, kQuote, kTimeBargain, kTurnDate, kModuleCount };

// Also the filter for which modes count: an empty result makes getFundItem and summarize skip the
// row. Bank mode "6" is among those left out.
std::optional<FundsModule> moduleOf(std::string_view tradeModeID) {
  if (tradeModeID == "1" || tradeModeID == "8") return kIssue;
  if (tradeModeID == "3") return kQuote;
  if (tradeModeID == "4") return kTimeBargain;
  if (tradeModeID == "9") return kTurnDate;
  return std::nullopt;
}

const char* logPrefix(FundsModule module) {
  switch (module) {
    case kIssue: return "&&投资品交易模式：";
    case kQuote: return "&&报价交易模式：";
    case kTimeBargain: return "&&订单交易模式：";
    default: return "&&调期交易模式：";
  }
}

// Text order in which runs of digits compare by their value.
bool numericLess(std::string_view a, std::string_view b) {
  // Walks both texts together, comparing a whole run of digits when both sides stand on one and
  // single bytes otherwise. For "8" and "10" the runs have lengths 1 and 2, so "8" comes first,
  // where a plain text compare would put "10" first.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (digitA && digitB) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
      while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
      // Once leading zeros are gone, a longer run is the larger number and equal lengths compare
      // digit by digit, so there is no conversion that could overflow. One digit is kept, which
      // lets "0" and "00" compare equal.
      std::string_view runA = a.substr(i, endA - i), runB = b.substr(j, endB - j);
      while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      if (runA != runB) return runA < runB;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // One text has run out: the one with less left comes first, as "3" before "3a". Equal remainders
  // give false, which the sort needs for equivalent keys.
  return a.size() - i < b.size() - j;
}

}  // namespace

TradeManager_FundAmountTools::TradeManager_FundAmountTools(std::shared_ptr<TradeManager_MemoryData> store)
    : store_(store ? std::move(store) : TradeManager_MemoryData::GetInstance()),
      prepareTradeServer_([](const std::optional<std::string>& marketID, const std::string& tradeModelID,
                             const std::optional<std::string>& traderID) {
        // An absent market or trader ID goes out as empty text.
        return TradeManager_FundPrepareTradeServerAndSessionIDTools::fundPrepareTradeServerWithMarketID(
            marketID.value_or(""), tradeModelID, traderID.value_or(""));
      }),
      checkUser_([](const std::optional<std::string>& tradeServer, const std::optional<std::string>& marketID,
                    const std::optional<std::string>& traderID, const std::string& tradeModelID) {
        return TradeManager_FundPrepareTradeServerAndSessionIDTools::fundCheckUserWithTradeServer(
            tradeServer.value_or(""), marketID.value_or(""), traderID.value_or(""), tradeModelID);
      }) {}

bool TradeManager_FundAmountTools::isFundsTradeMode(const std::string& tradeModeID) {
  return moduleOf(tradeModeID).has_value();
}

std::vector<myAssetsList> TradeManager_FundAmountTools::sortedAssets(std::vector<myAssetsList> rows) {
  // A stable sort keeps the received order of rows with the same mode ID; a missing ID sorts as
  // empty text, ahead of the others.
  std::stable_sort(rows.begin(), rows.end(), [](const myAssetsList& a, const myAssetsList& b) {
    return numericLess(a.jymsID.value_or(""), b.jymsID.value_or(""));
  });
  return rows;
}

TradeManager_FundItemVO TradeManager_FundAmountTools::summarize(const std::optional<std::string>& traderID,
                                                               const std::vector<ModeFunds>& modes) {
  // One slot per module, overwritten by each later mode, so the order of `modes` decides: with "1"
  // then "8", profit and held funds come from "8" while equity counts both.
  std::array<std::optional<FundVO>, kModuleCount> lastOfModule;
  std::set<std::string> pools;
  double equity = 0;
  for (const ModeFunds& mode : modes) {
    const auto module = moduleOf(mode.tradeModeID);
    if (!module) continue;
    lastOfModule[*module] = mode.fund;
    // Two modes in one pool with capital 1000 and 700 and available funds of 400 each give 1000 +
    // 700 - 400 = 1300. The insert reports false at the second sight of a pool, which triggers the
    // subtraction.
    equity += mode.fund.capital;
    // A pool shared with a mode counted before holds the same available funds.
    // A mode without a pool ID shares nothing.
    if (mode.zjcID && !mode.zjcID->empty() && !pools.insert(*mode.zjcID).second) equity -= mode.fund.realfunds;
  }
  double profit = 0;
  double held = 0;
  for (const auto& fund : lastOfModule) {
    if (!fund) continue;
    profit += fund->floatPL;
    held += fund->holdfunds;
  }
  TradeManager_FundItemVO item;
  item.tradeID = traderID;
  item.currentCapital = equity;
  item.allProfit = profit;
  // Profit 50 on held funds of 200 gives 25; the zero test avoids a division by zero.
  item.profitLossRatio = held != 0 ? profit / held * 100 : 0;
  item.holdfunds = held;
  item.isSuccess = true;
  item.isJoinFund = true;
  return item;
}

std::optional<std::vector<myAssetsList>> TradeManager_FundAmountTools::assetList(
    const TradeManager_BaseTraderInfoVO& account) {
  const std::string key = account.getKey();
  const auto logonTrader = store_->logonTraderForKey(key);
  // An empty cached list counts as not fetched, so it leads to a new request.
  if (logonTrader && !logonTrader->fundArray.empty()) return logonTrader->fundArray;

  auto request = std::make_shared<Orvane_ZMyAssetsRequsetVO>();
  request->pinsCode = store_->pinsCode();
  request->sessionID = store_->sessionID();
  request->marketID = account.marketID;
  const auto channel = store_->tarlo_httpTrade();
  const auto response = channel ? channel->sendSynchronousRequestVO(request) : nullptr;
  if (!response || response->error()) {
    // Code 4 only picks the log text when there is no response object to take an error from.
    const std::int64_t code = response && response->error() ? response->error()->code() : 4;
    VLOG_ERROR("%s occur error=%s", kFundToolsClassName, HttpTrade::errorTextForCode(code).c_str());
    return std::nullopt;
  }
  const auto* reply = dynamic_cast<const Orvane_ZMyAssetsResponseVO*>(response.get());
  // A refused (or unanswered) asset request gives no summary: a summary of
  // zeros would read as an account without money.
  if (!reply || !reply->result || !velk::hasRetCode(reply->result->RETCODE) || reply->result->retCode() < 0) {
    VLOG_ERROR("%s occur error=%s", kFundToolsClassName,
               reply && reply->result ? reply->result->retMessage().value_or("").c_str() : "no RETCODE");
    return std::nullopt;
  }
  std::vector<myAssetsList> rows;
  if (reply->resultList && reply->resultList->list) rows = *reply->resultList->list;
  rows = sortedAssets(std::move(rows));
  // Only a logged-on account has a record to cache in; for others the rows are requested on each
  // call.
  if (logonTrader) store_->updateLogonTrader(key, [&rows](TradeManager_CurrentTraderInfoVO& trader) {
    trader.fundArray = rows;
  });
  return rows;
}

std::optional<FundVO> TradeManager_FundAmountTools::moduleFunds(const std::string& tradeModeID,
                                                                const TraderVO& trader,
                                                                const std::optional<std::string>& address) const {
  // Dereferences without a test: callers must pass only modes that moduleOf accepts, as
  // getFundItem does.
  switch (*moduleOf(tradeModeID)) {
    case kIssue: return IssueTrade::entry()->getFundByTrader(trader, address);
    case kQuote: return QuoteTrade::entry()->getFundByTrader(trader, address);
    case kTimeBargain: return Timebargain_TradeInterface::entry()->getFundByTraderVO(trader, address);
    default: return QV_TurnDate_TradeInterface::entry()->getFundByTraderVO(trader, address);
  }
}

std::optional<TradeManager_FundItemVO> TradeManager_FundAmountTools::getFundItem(
    const TraderVO& trader, const TradeManager_BaseTraderInfoVO& account) {
  const auto assets = assetList(account);
  if (!assets) return std::nullopt;

  std::vector<ModeFunds> modes;
  for (const myAssetsList& entry : *assets) {
    const std::string mode = entry.jymsID.value_or("");
    const auto module = moduleOf(mode);
    if (!module) continue;
    const auto address = prepareTradeServer_(entry.marketID, mode, account.traderID);
    const std::int64_t code = checkUser_(address, entry.marketID, account.traderID, mode);
    if (!address || address->empty() || code < 0) {
      // The code decides before the address does: with -1009 or -8 the mode is skipped even if no
      // address was found, while an empty address with code 0 abandons the summary.
      if (code == kNoRightInTradeMode || code == kNoTraderInTradeMode) continue;
      return std::nullopt;
    }
    const auto fund = moduleFunds(mode, trader, address);
    if (!fund) return std::nullopt;
    VLOG_INFO(
        "%s%s,(资金池编号：%s){可用资金realfunds=%f,权益capital=%f,货款holdfunds=%f,浮动盈亏（浮动盈利或亏损）floatPL=%f,"
        "市值（市面价值）marketValue=%f}",
        logPrefix(*module), mode.c_str(), entry.zjcID.value_or("(null)").c_str(), fund->realfunds, fund->capital,
        fund->holdfunds, fund->floatPL, fund->marketValue);
    modes.push_back(ModeFunds{mode, entry.zjcID, *fund});
  }
  TradeManager_FundItemVO item = summarize(trader.traderID, modes);
  VLOG_INFO("&&计算结果:currentCapital=%f,allProfit=%f,profitLossRatio=%f,holdfunds=%f", item.currentCapital,
            item.allProfit, item.profitLossRatio, item.holdfunds);
  return item;
}
