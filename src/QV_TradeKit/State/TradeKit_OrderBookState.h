#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/State/TradeKit_ArrivalCache.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/State/TradeKit_CommodityList.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_Locked.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "util/Exception/VelkExceptions.h"

// The state of an order-book trading module (time-bargain, turn-date): one
// trader's session, the market's commodities and the breeds the trader's
// firm trades directly, the trade day, the server's date, the trade count and
// the last broadcast, the caches of orders, condition orders and
// declarations (one row per order number, highest first), of trades (one row
// per trade number, newest first) and of delivery quotations (one row per
// commodity, in order of arrival), the recently chosen commodities, and the
// system-time poll.
//
// The module's set-up makes it (GetInstance), fills the session (setTrader)
// and loads it (initData); everyone else finds it with current() and keeps
// the instance they got. dispose() saves the day's lists and the recent
// commodities, stops the poll and ends the instance for good.
//
// The day's lists live in the shared buffer folder under the module's prefix
// per trade mode, market, trader, kind and trade day; the recent commodities
// in the documents folder per market and trader; the lists' update times
// and the last broadcast in the settings per trade mode, market and trader.
//
// `Derived` is the module's state class; `Module` names, as static members:
//   kTradeModeID, kFilePrefix, kLogName; the settings keys
//   kOrderLastUpdateTimeKey, kConditionOrderLastUpdateTimeKey,
//   kDelayOrderLastUpdateTimeKey, kLastBroadcastIDKey; errorTool() (the
//   module's TradeKit_ErrorTool); the rows CommodityRow, OrderRow,
//   ConditionOrderRow, DelayOrderRow, TradeRow, DelayHqRow; and the requests
//   with their replies CommodityQueryRequest/Reply, BreedQueryRequest/Reply
//   (rows BreedRow), SysTimeQueryRequest/Reply; makeSysTimePoll(state) (not
//   started). Optionally kDelayQuotesEveryLoadAnew: true when every load
//   starts without delivery quotations (else only a load for another trader,
//   market or day does).
//
// Thread-safe: screens (main thread), the polls and set-ups on other
// threads use it at once; every value is read as a copy or an immutable
// snapshot.
template <class Derived, class Module>
class TradeKit_OrderBookState : public TradeKit_SingleState<Derived>, public TradeKit_TradeDayState {
 public:
  using CommodityRow = typename Module::CommodityRow;
  using OrderRow = typename Module::OrderRow;
  using ConditionOrderRow = typename Module::ConditionOrderRow;
  using DelayOrderRow = typename Module::DelayOrderRow;
  using TradeRow = typename Module::TradeRow;
  using DelayHqRow = typename Module::DelayHqRow;
  using Commodities = TradeKit_CommodityList<CommodityRow>;
  static constexpr const char* kTradeModelID = Module::kTradeModeID;

  // Kinds of the day's lists.
  static constexpr const char* kTradeKind = "tradeBuffer";
  static constexpr const char* kOrderKind = "orderBuffer";
  static constexpr const char* kConditionOrderKind = "conditionOrderBuffer";
  static constexpr const char* kDelayOrderKind = "delayOrderBuffer";

  // The module's buffer files and list formats.
  static const TradeKit_BufferFiles& bufferFiles() {
    static const TradeKit_BufferFiles files(Module::kFilePrefix);
    return files;
  }
  static const TradeKit_ListFile<TradeRow>& tradeFile() {
    static const TradeKit_ListFile<TradeRow> file({archiveName("TradeBuffer"), "tradeCount", "tradeInfo"});
    return file;
  }
  static const TradeKit_ListFile<OrderRow>& orderFile() {
    static const TradeKit_ListFile<OrderRow> file({archiveName("OrderBuffer"), "orderCount", "orderInfo"});
    return file;
  }
  static const TradeKit_ListFile<ConditionOrderRow>& conditionOrderFile() {
    static const TradeKit_ListFile<ConditionOrderRow> file(
        {archiveName("ConditionOrderBuffer"), "conditionOrderCount", "conditionOrderInfo"});
    return file;
  }
  static const TradeKit_ListFile<DelayOrderRow>& delayOrderFile() {
    static const TradeKit_ListFile<DelayOrderRow> file(
        {archiveName("DelayOrderBuffer"), "delayOrderCount", "delayOrderInfo"});
    return file;
  }
  static const TradeKit_ListFile<CommodityRow>& historyFile() {
    static const TradeKit_ListFile<CommodityRow> file({archiveName("HistoryBuffer"), "historyCount", "historyInfo"});
    return file;
  }

  // ---- session ----
  // A new request of the trader's session: `U` and `S_I` set.
  template <class Request>
  std::shared_ptr<Request> newRequest() const {
    const TradeKit_TraderSession s = this->session();
    auto request = std::make_shared<Request>();
    request->userID = s.traderID;
    request->sessionID = TradeKit_decimal(s.sessionID);
    return request;
  }

  // Loads the session, blocking the caller: the market's commodities
  // ("query_commodity"), the firm's direct breeds ("directfirmbreed_query";
  // another refusal than a lost session is shown and the earlier breeds
  // stay), the trade day ("sys_time_query", CU_LG "1"); then the day's lists
  // and the recent commodities, deleting the module's files of other days,
  // and starts the system-time poll. Nothing of the state changes until every
  // step has passed. Throws IllegalArgumentException with the text to show:
  // "userID is null", "sessionID is null", a transport text or the server's
  // MESSAGE.
  void initData() {
    this->loadSession(
        Module::kLogName, [this](const TradeKit_TraderSession& s) { return load(s); },
        [this](Loaded loaded) { commit(std::move(loaded)); });
  }

  // ---- trade day and counters: TradeKit_TradeDayState's ----

  // ---- commodities and breeds ----
  std::shared_ptr<const Commodities> commodities() const { return commodities_.get(); }
  std::shared_ptr<const std::vector<std::string>> directFirmBreedArray() const { return breeds_.get(); }
  bool isDirectBreed(const velk::Text& breedID) const {
    const auto breeds = directFirmBreedArray();
    return breedID && std::find(breeds->begin(), breeds->end(), *breedID) != breeds->end();
  }
  // The commodity's name, or the ID itself when it is not listed or has no name.
  std::string getCommodityNameWithCommodityID(const std::string& commodityID) const {
    const CommodityRow* commodity = commodities()->find(commodityID);
    if (!commodity || !commodity->commodityName || commodity->commodityName->empty()) return commodityID;
    return *commodity->commodityName;
  }

  // ---- caches ----
  typename TradeKit_KeyedCache<OrderRow>::Snapshot orderArray() const { return orders_.snapshot(); }
  typename TradeKit_KeyedCache<ConditionOrderRow>::Snapshot conditionOrderArray() const {
    return conditionOrders_.snapshot();
  }
  typename TradeKit_KeyedCache<DelayOrderRow>::Snapshot delayOrderArray() const { return delayOrders_.snapshot(); }
  typename TradeKit_KeyedCache<TradeRow>::Snapshot tradeArray() const { return trades_.snapshot(); }
  typename TradeKit_ArrivalCache<DelayHqRow>::Snapshot delayHQArray() const { return delayQuotes_.snapshot(); }
  void cacheOrderArray(std::vector<OrderRow> rows) { orders_.merge(std::move(rows)); }
  void cacheConditionOrderArray(std::vector<ConditionOrderRow> rows) { conditionOrders_.merge(std::move(rows)); }
  void cacheDelayOrderArray(std::vector<DelayOrderRow> rows) { delayOrders_.merge(std::move(rows)); }
  // Newer or older pages alike: every trade kept once, newest first; a trade
  // already held is logged and its new row kept. `queryFlag` (REW) is not
  // needed for that.
  void cacheTradeArray(std::vector<TradeRow> rows, std::int16_t /*queryFlag*/ = 0) {
    trades_.merge(std::move(rows), [](const TradeRow& repeated) {
      VLOG_WARN("重复成交号＝%s", repeated.tradeNumber.value_or("").c_str());
    });
  }
  void cacheDelayHQArray(std::vector<DelayHqRow> rows) { delayQuotes_.merge(std::move(rows)); }
  // The trade number a "query_trade" counts from: the newest cached trade's
  // for newer trades, the oldest's for older ones; nothing with no trades.
  velk::Text lastTradeId(bool older) const {
    const auto trades = tradeArray();
    if (trades->empty()) return std::nullopt;
    return older ? trades->back().tradeNumber : trades->front().tradeNumber;
  }

  std::int64_t orderLastUpdateTime() const { return orderLastUpdateTime_.get(); }
  void setOrderLastUpdateTime(std::int64_t time) { orderLastUpdateTime_.set(time); }
  std::int64_t conditionOrderLastUpdateTime() const { return conditionOrderLastUpdateTime_.get(); }
  void setConditionOrderLastUpdateTime(std::int64_t time) { conditionOrderLastUpdateTime_.set(time); }
  std::int64_t delayOrderLastUpdateTime() const { return delayOrderLastUpdateTime_.get(); }
  void setDelayOrderLastUpdateTime(std::int64_t time) { delayOrderLastUpdateTime_.set(time); }
  std::int64_t delayHQLastUpdateTime() const { return delayHQLastUpdateTime_.get(); }
  void setDelayHQLastUpdateTime(std::int64_t time) { delayHQLastUpdateTime_.set(time); }

  // ---- recent commodities (newest first) ----
  std::vector<CommodityRow> commodityHistoryArray() const { return history_.get(); }
  void setCommodityHistoryArray(std::vector<CommodityRow> rows) { history_.set(std::move(rows)); }
  void saveCommodityHistoryArray() const {
    const TradeKit_BufferOwner who = this->owner();
    if (!historyFile().write(historyPathOf(who.marketID, who.traderID), commodityHistoryArray()))
      VLOG_WARN("归档最近选择商品失败");
  }

  // ---- what screens hand each other ----
  std::optional<std::string> commodityID() const { return commodityID_.get(); }
  void setCommodityID(std::optional<std::string> id) { commodityID_.set(std::move(id)); }

  std::shared_ptr<TradeKit_TickThread> sysTimeThread() const { return sysTimeThread_.get(); }

  // Writes the day's lists of 6 rows or more (with their update times), and
  // the last broadcast.
  void saveData() const {
    const TradeKit_BufferOwner who = this->owner();
    const auto defaults = platform::UserDefaults::standard();
    const auto day = curTradeDay();
    const auto fileOf = [&](const char* kind) { return bufferFiles().dayFileOf(who, kind, day); };
    // A list's update time belongs to the rows written; without them it is not kept.
    const auto save = [&](const auto& file, const auto& rows, const char* kind, const char* timeKey,
                          std::int64_t time, const char* failure) {
      const auto path = fileOf(kind);
      if (!path) return;
      const TradeKit_Saved saved = file.save(*path, rows);
      if (saved == TradeKit_Saved::Failed) VLOG_WARN("%s", failure);
      if (saved == TradeKit_Saved::Written && timeKey)
        defaults->setInt64(TradeKit_BufferFiles::ownerKey(timeKey, who), time);
    };
    save(tradeFile(), *trades_.snapshot(), kTradeKind, nullptr, 0, "归档成交失败");
    save(orderFile(), *orders_.snapshot(), kOrderKind, Module::kOrderLastUpdateTimeKey, orderLastUpdateTime(),
         "归档委托失败");
    save(conditionOrderFile(), *conditionOrders_.snapshot(), kConditionOrderKind,
         Module::kConditionOrderLastUpdateTimeKey, conditionOrderLastUpdateTime(), "归档条件委托失败");
    save(delayOrderFile(), *delayOrders_.snapshot(), kDelayOrderKind, Module::kDelayOrderLastUpdateTimeKey,
         delayOrderLastUpdateTime(), "归档延期申报委托失败");
    saveLastBroadcastID(Module::kLastBroadcastIDKey, who);
  }

  // The recent commodities' file of a trader.
  static std::filesystem::path historyPathOf(const std::string& marketID, const std::string& traderID) {
    return platform::paths::documents() /
           platform::paths::joinedFileComponent({Module::kFilePrefix, "history", marketID, traderID});
  }

 protected:
  TradeKit_OrderBookState() = default;

  // After every load that passed (the set-up's and a new day's): the
  // module rebuilds what follows the commodities (its option lists).
  virtual void didLoad() {}

  void willDispose() override {
    if (loadedOnce_.load()) {
      saveData();
      saveCommodityHistoryArray();
    }
    sysTimeThread_.stop();
  }

 private:
  static constexpr bool delayQuotesEveryLoadAnew() {
    if constexpr (requires { Module::kDelayQuotesEveryLoadAnew; })
      return Module::kDelayQuotesEveryLoadAnew;
    else
      return false;
  }

  static const char* archiveName(const char* kind) {
    // One root class name per module and kind; kept for the process.
    static std::mutex namesMutex;
    static std::set<std::string> names;
    std::lock_guard lock(namesMutex);
    return names.insert(std::string(Module::kFilePrefix) + "_" + kind).first->c_str();
  }

  // What a load gathers before any of it is taken.
  struct Loaded {
    TradeKit_BufferOwner owner;
    std::optional<std::string> day;
    std::int64_t tradeCount = 0;
    std::optional<std::string> nowDate;
    std::vector<CommodityRow> commodities;
    std::optional<std::vector<std::string>> breeds;  // nothing: keep those held
    std::vector<TradeRow> trades;
    std::vector<OrderRow> orders;
    std::vector<ConditionOrderRow> conditionOrders;
    std::vector<DelayOrderRow> delayOrders;
    std::vector<CommodityRow> history;
    std::int64_t orderLastUpdateTime = 0;
    std::int64_t conditionOrderLastUpdateTime = 0;
    std::int64_t delayOrderLastUpdateTime = 0;
    std::optional<std::string> lastBroadcastID;
  };

  template <class Reply>
  [[noreturn]] static void raise(const TradeKit_Exchange<Reply>& answer) {
    TradeKit_raiseLoadFailure(answer, Module::kLogName);
  }

  template <class Row, class Reply>
  static std::vector<Row> rowsOf(const Reply& reply) {
    if (!reply.resultList || !reply.resultList->recs) return {};
    return *reply.resultList->recs;
  }

  // The saved recent commodities that the market still lists, each once,
  // as the market lists it now, in saved order.
  static std::vector<CommodityRow> stillListed(const std::vector<CommodityRow>& saved, const Commodities& listed) {
    std::vector<CommodityRow> kept;
    std::set<std::string> taken;
    for (const CommodityRow& row : saved) {
      const std::string id = row.commodityID.value_or("");
      const CommodityRow* current = listed.find(id);
      if (current && taken.insert(id).second) kept.push_back(*current);
    }
    return kept;
  }

  Loaded load(const TradeKit_TraderSession& s) const {
    Loaded loaded;
    loaded.owner = {s.tradeModeID, s.marketID, s.traderID};
    const std::string sessionText = TradeKit_decimal(s.sessionID);

    auto commodityRequest = newRequest<typename Module::CommodityQueryRequest>();
    const auto listed = this->template send<typename Module::CommodityQueryReply>(commodityRequest);
    if (!listed.accepted()) raise(listed);
    loaded.commodities = rowsOf<CommodityRow>(*listed.reply);

    const auto breeds = this->template send<typename Module::BreedQueryReply>(
        newRequest<typename Module::BreedQueryRequest>());
    if (breeds.outcome == TradeKit_Outcome::Refused && !Module::errorTool().endsSession(breeds.code)) {
      // The earlier breeds stay; the refusal is shown and the load goes on.
      Module::errorTool().processErrorResponse(nullptr, breeds.code, breeds.message);
    } else if (!breeds.accepted()) {
      raise(breeds);
    } else {
      std::vector<std::string> ids;
      for (const auto& row : rowsOf<typename Module::BreedRow>(*breeds.reply)) ids.push_back(row.breedID.value_or(""));
      loaded.breeds = std::move(ids);
    }

    auto timeRequest = newRequest<typename Module::SysTimeQueryRequest>();
    timeRequest->currentLogin = "1";
    const auto time = this->template send<typename Module::SysTimeQueryReply>(timeRequest);
    if (!time.accepted()) raise(time);
    const auto& result = *time.reply->result;
    loaded.day = result.tradeDay;
    loaded.tradeCount = result.tradeTotal();
    loaded.nowDate = result.currentDate;

    // Files are named only by a day of plain date text.
    const auto fileOf = [&](const char* kind) { return bufferFiles().dayFileOf(loaded.owner, kind, loaded.day); };
    const auto read = [&](const auto& file, const char* kind, auto& into) {
      if (const auto path = fileOf(kind))
        if (auto rows = file.read(*path)) into = std::move(*rows);
    };
    read(tradeFile(), kTradeKind, loaded.trades);
    read(orderFile(), kOrderKind, loaded.orders);
    read(delayOrderFile(), kDelayOrderKind, loaded.delayOrders);
    read(conditionOrderFile(), kConditionOrderKind, loaded.conditionOrders);
    if (auto saved = historyFile().read(historyPathOf(s.marketID, s.traderID)))
      loaded.history = stillListed(*saved, Commodities(loaded.commodities));

    const auto timeOf = [&](bool held, const char* key) {
      return TradeKit_BufferFiles::savedUpdateTime(key, loaded.owner, held);
    };
    loaded.orderLastUpdateTime = timeOf(!loaded.orders.empty(), Module::kOrderLastUpdateTimeKey);
    loaded.delayOrderLastUpdateTime = timeOf(!loaded.delayOrders.empty(), Module::kDelayOrderLastUpdateTimeKey);
    loaded.conditionOrderLastUpdateTime =
        timeOf(!loaded.conditionOrders.empty(), Module::kConditionOrderLastUpdateTimeKey);
    loaded.lastBroadcastID = savedLastBroadcastID(Module::kLastBroadcastIDKey, loaded.owner);
    return loaded;
  }

  void commit(Loaded loaded) {
    // Another trader, market or day starts without delivery quotations.
    const bool sameQuotes = !delayQuotesEveryLoadAnew() && loadedOnce_.load() &&
                            quotesOwner_.tradeModeID == loaded.owner.tradeModeID &&
                            quotesOwner_.marketID == loaded.owner.marketID &&
                            quotesOwner_.traderID == loaded.owner.traderID && curTradeDay() == loaded.day;
    if (!sameQuotes) {
      delayQuotes_.clear();
      delayHQLastUpdateTime_.set(0);
    }
    quotesOwner_ = loaded.owner;
    trades_.replace(std::move(loaded.trades));
    orders_.replace(std::move(loaded.orders));
    conditionOrders_.replace(std::move(loaded.conditionOrders));
    delayOrders_.replace(std::move(loaded.delayOrders));
    curTradeDay_.set(loaded.day);
    tradeCount_.set(loaded.tradeCount);
    nowDateStr_.set(loaded.nowDate);
    commodities_.set(std::make_shared<const Commodities>(std::move(loaded.commodities)));
    if (loaded.breeds) breeds_.set(std::make_shared<const std::vector<std::string>>(std::move(*loaded.breeds)));
    history_.set(std::move(loaded.history));
    orderLastUpdateTime_.set(loaded.orderLastUpdateTime);
    conditionOrderLastUpdateTime_.set(loaded.conditionOrderLastUpdateTime);
    delayOrderLastUpdateTime_.set(loaded.delayOrderLastUpdateTime);
    lastBroadcastID_.set(loaded.lastBroadcastID);
    loadedOnce_.store(true);
    if (loaded.day && TradeKit_BufferFiles::isPlainDay(*loaded.day)) bufferFiles().deleteOtherDays(*loaded.day);
    didLoad();
    sysTimeThread_.startUnlessRunning([this] { return Module::makeSysTimePoll(this->self()); }, this->isDisposed());
  }

  TradeKit_Locked<std::int64_t> orderLastUpdateTime_;
  TradeKit_Locked<std::int64_t> conditionOrderLastUpdateTime_;
  TradeKit_Locked<std::int64_t> delayOrderLastUpdateTime_;
  TradeKit_Locked<std::int64_t> delayHQLastUpdateTime_;
  TradeKit_Locked<std::shared_ptr<const Commodities>> commodities_{std::make_shared<const Commodities>()};
  TradeKit_Locked<std::shared_ptr<const std::vector<std::string>>> breeds_{
      std::make_shared<const std::vector<std::string>>()};
  TradeKit_Locked<std::vector<CommodityRow>> history_;
  TradeKit_Locked<std::optional<std::string>> commodityID_;
  TradeKit_PollSlot sysTimeThread_;
  std::atomic<bool> loadedOnce_{false};
  TradeKit_BufferOwner quotesOwner_;  // whose delivery quotations are held; during a load only

  TradeKit_KeyedCache<OrderRow> orders_{&OrderRow::orderNumber};
  TradeKit_KeyedCache<ConditionOrderRow> conditionOrders_{&ConditionOrderRow::orderNumber};
  TradeKit_KeyedCache<DelayOrderRow> delayOrders_{&DelayOrderRow::orderNumber};
  TradeKit_KeyedCache<TradeRow> trades_{&TradeRow::tradeNumber};
  TradeKit_ArrivalCache<DelayHqRow> delayQuotes_{&DelayHqRow::commodityID};
};
