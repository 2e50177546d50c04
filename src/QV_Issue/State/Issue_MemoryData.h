#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_Locked.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"


// The issue trading module's state: one trader's session (market, trader,
// session ID, channel, the trade account manager's bridge), the trade day
// and the server's trade count, the market's commodities, the caches of the
// trader's orders, trades and holdings, the recently chosen commodities, and
// the module's two polls.
//
// The module's set-up makes it (GetInstance), fills the session
// (setSession) and loads it (initData); everyone else finds it with
// current() and keeps the instance they got. dispose() saves the day's lists,
// stops both polls and ends the instance for good.
//
// The day's lists are kept in the shared buffer folder under the prefix
// "Issue" (TradeKit_BufferFiles), per trade mode, market, trader, kind and
// trade day; the recent commodities in the documents folder per market and
// trader. The two settings the module keeps beside them (the orders' update
// time and the last broadcast) are kept per trade mode, market and trader.
//
// Thread-safe: screens (main thread), the polls and the holdings fetch
// (global queue) use it at once; every value is read as a copy or an
// immutable snapshot.
class Issue_MemoryData : public TradeKit_SingleState<Issue_MemoryData>, public TradeKit_TradeDayState {
 public:
  static constexpr const char* kFilePrefix = "Issue";
  static constexpr const char* kTradeModelID = "1";
  // Kinds of the day's lists.
  static constexpr const char* kCommodityKind = "IssuecommodityBuffer";
  static constexpr const char* kTradeKind = "tradeBuffer";
  static constexpr const char* kOrderKind = "orderBuffer";
  // Settings kept per trade mode, market and trader.
  static constexpr const char* kOrderLastUpdateTimeKey = "IssueOrderLastUpdateTimeKey";
  static constexpr const char* kLastBroadcastIDKey = "IssueLastBroadcastIDKey";
  // Posted (no object, any thread) when a session load has finished.
  static constexpr const char* kInitDataFinishNotification = "Issue_MemoryData_InitDataFinsh";

  // The module's buffer files and list formats.
  static const TradeKit_BufferFiles& bufferFiles();
  static const TradeKit_ListFile<Issue_CommodityQueryInfo>& commodityFile();
  static const TradeKit_ListFile<Issue_TradeInfo>& tradeFile();
  static const TradeKit_ListFile<Issue_OrderInfo>& orderFile();
  static const TradeKit_ListFile<Issue_CommodityQueryInfo>& historyFile();

  Issue_MemoryData();  // use GetInstance()

  // ---- session: setTrader() (trade mode "1") and owner() are the kit's ----

  // Loads the session, blocking the caller: asks the server's time and trade
  // day ("sys_time_query"), takes the day's commodity list from its buffer
  // file or the server ("query_commodity"), reads the day's order and trade
  // files and the recent commodities, deletes the module's files of other
  // days and starts the system-time poll. Nothing of the state changes until
  // every step has passed. Throws platform::Exception named
  // "IllegalArgumentException" with the text to show: "userID is null",
  // "sessionID is null", a transport text or the server's MESSAGE.
  void initData();

  // ---- trade day and counters: TradeKit_TradeDayState's ----

  // ---- commodities ----
  std::shared_ptr<const Issue_Commodities> commodities() const { return commodities_.get(); }
  // The commodity's name, or the ID itself when the commodity is unknown or has no name.
  std::string getCommodityNameWith(const std::string& commodityID) const;

  // ---- orders, trades, holdings ----
  TradeKit_KeyedCache<Issue_OrderInfo>::Snapshot orderArray() const { return orders_.snapshot(); }
  TradeKit_KeyedCache<Issue_TradeInfo>::Snapshot tradeArray() const { return trades_.snapshot(); }
  // Merge replies into the caches (highest number first, one row per number).
  void cacheOrderArray(std::vector<Issue_OrderInfo> rows) { orders_.merge(std::move(rows)); }
  // `queryFlag` is not used.
  void cacheTradeArray(std::vector<Issue_TradeInfo> rows, std::int16_t /*queryFlag*/ = 0) {
    trades_.merge(std::move(rows));
  }
  // The update time of the newest order known; 0 with an empty order cache.
  std::int64_t orderLastUpdateTime() const { return orderLastUpdateTime_.get(); }
  void setOrderLastUpdateTime(std::int64_t time) { orderLastUpdateTime_.set(time); }
  std::shared_ptr<const std::vector<Issue_HoldingInfo>> holdingArray() const { return holdings_.get(); }
  void setHoldingArray(std::vector<Issue_HoldingInfo> rows) {
    holdings_.set(std::make_shared<const std::vector<Issue_HoldingInfo>>(std::move(rows)));
  }

  // ---- recent commodities ----
  std::vector<Issue_CommodityQueryInfo> commodityHistoryArray() const { return history_.get().value_or(Rows{}); }
  void setCommodityHistoryArray(std::vector<Issue_CommodityQueryInfo> rows) { history_.set(std::move(rows)); }
  void saveHistoryCommodity() const;
  // The most recent choices kept: the pickers and the search screen record one
  // more by moving it to the front and dropping the oldest past this.
  static constexpr std::size_t kHistoryCap = 32767;
  // Refreshes the recent choices against the market's commodities (an entry
  // the market no longer lists goes; the market's current record of each
  // stays; with no commodities loaded the history stays as it is), puts
  // `chosen` in front (once), keeps at most kHistoryCap, stores and writes
  // them. Returns the history.
  std::vector<Issue_CommodityQueryInfo> updateHistoryCommodity(const std::optional<Issue_CommodityQueryInfo>& chosen);
  void cleanHistoryCommodity() const;

  // ---- what screens hand each other ----
  std::optional<std::string> commodityID() const { return commodityID_.get(); }
  void setCommodityID(std::optional<std::string> id) { commodityID_.set(std::move(id)); }
  std::optional<std::string> deliveryURL() const { return deliveryURL_.get(); }
  void setDeliveryURL(std::optional<std::string> url) { deliveryURL_.set(std::move(url)); }
  std::optional<std::string> moduleID() const { return moduleID_.get(); }
  void setModuleID(std::optional<std::string> id) { moduleID_.set(std::move(id)); }

  // ---- polls ----
  std::shared_ptr<TradeKit_TickThread> sysTimeThread() const { return sysTimeThread_.get(); }
  // The commodity quotation poll an order screen runs; setting one stops the
  // one before. Stopped by dispose().
  std::shared_ptr<TradeKit_TickThread> issueTrade() const { return issueTrade_.get(); }
  void setIssueTrade(std::shared_ptr<TradeKit_TickThread> poll);

  // Writes the day's lists (those of 6 rows or more), the recent commodities
  // and the two settings.
  void saveData() const;
  // Deletes the module's buffer files but the commodity lists, without making
  // a state; a live state's dispose() then writes nothing back.
  static void exitLogout();
  // Ends a state whose session never loaded, writing nothing back.
  void abandon() {
    wiped_.store(true);
    dispose();
  }

 protected:
  void willDispose() override;

 private:
  struct Loaded;
  Loaded load() const;
  void commit(Loaded loaded);
  std::optional<std::filesystem::path> dayFile(const char* kind) const;
  std::filesystem::path historyPath() const;
  static std::filesystem::path historyPathOf(const std::string& marketID, const std::string& traderID);

  using Rows = std::vector<Issue_CommodityQueryInfo>;
  TradeKit_Locked<std::int64_t> orderLastUpdateTime_;
  TradeKit_Locked<std::shared_ptr<const Issue_Commodities>> commodities_{std::make_shared<const Issue_Commodities>()};
  TradeKit_Locked<std::shared_ptr<const std::vector<Issue_HoldingInfo>>> holdings_{
      std::make_shared<const std::vector<Issue_HoldingInfo>>()};
  TradeKit_Locked<std::optional<Rows>> history_;  // nothing: never loaded or set
  TradeKit_Locked<std::optional<std::string>> commodityID_;
  TradeKit_Locked<std::optional<std::string>> deliveryURL_;
  TradeKit_Locked<std::optional<std::string>> moduleID_;
  TradeKit_PollSlot sysTimeThread_;
  TradeKit_PollSlot issueTrade_;
  std::atomic<bool> wiped_{false};  // exitLogout() ran: nothing is written back

  TradeKit_KeyedCache<Issue_OrderInfo> orders_{&Issue_OrderInfo::orderNO};
  TradeKit_KeyedCache<Issue_TradeInfo> trades_{&Issue_TradeInfo::tradeNO};
};
