#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_Quote/Quotations/Quote_QuotationMap.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/State/TradeKit_CommodityList.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_Locked.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

// The market's tradable commodities: the list sorted by commodity ID (text
// order) and an index by ID (a later row of one ID wins).
using Quote_Commodities = TradeKit_CommodityList<Quote_CommodityQueryInfo, TradeKit_RepeatedID::LaterWins>;

// The trade cache: the trader's trades, newest first, each trade number once.
using Quote_Trades = std::vector<QuoteTradeInfo>;

// The quote trading module's state: one trader's session (market, trader,
// session ID, channel, the trade account manager's bridge), the market's
// commodities with their latest quotations, the server's date, trade day,
// system status and trade count, the caches of the trader's orders and
// trades, the recently chosen commodities, the counterparty member, and the
// module's two polls (quotations every tick, system time every fifth).
//
// The module's entry makes it (GetInstance), fills the session (setTrader)
// and loads it (initData); everyone else finds it with current() and keeps
// the instance they got. dispose() saves, stops both polls and ends the
// instance for good; a disposed instance is never made live again.
//
// The day's trade and order lists are kept in the shared buffer folder under
// the prefix "Quote" (TradeKit_BufferFiles), per trade mode, market, trader,
// kind and trade day, and only when they hold 6 rows or more; the recent
// commodities in the documents folder per market and trader. The orders'
// update time ("QuoteOrderLastUpdateTimeKey") and the last broadcast
// ("QuoteLastBroadcastIDKey") are kept per trade mode, market and trader.
//
// Thread-safe: screens (main thread) and the polls use it at once; values
// are read as copies or immutable snapshots.
class Quote_MemoryData : public TradeKit_SingleState<Quote_MemoryData>, public TradeKit_TradeDayState {
 public:
  static constexpr const char* kFilePrefix = "Quote";
  static constexpr const char* kTradeModelID = "3";
  static constexpr const char* kTradeKind = "tradeBuffer";
  static constexpr const char* kOrderKind = "orderBuffer";
  static constexpr const char* kOrderLastUpdateTimeKey = "QuoteOrderLastUpdateTimeKey";
  static constexpr const char* kLastBroadcastIDKey = "QuoteLastBroadcastIDKey";

  // Notifications of the module (no object). The system-time poll posts the
  // first three on the main queue; the quotation poll posts "broadcast_hq"
  // on its own thread with the reply's quotations under kQuotationsKey (a
  // std::shared_ptr<const Quote_QuotationBatch>); order screens post the
  // last two on the main thread after an accepted change.
  static constexpr const char* kChangeTradeDayNotification = "broadcast_change_tradeday";
  static constexpr const char* kChangeSystemStatusNotification = "broadcast_change_systemstatus";
  static constexpr const char* kTradeNotification = "broadcast_trade";
  static constexpr const char* kQuotationNotification = "broadcast_hq";
  static constexpr const char* kOrderStatusNotification = "broadcast_order_status";
  static constexpr const char* kHoldStatusNotification = "broadcast_hold_status";
  static constexpr const char* kQuotationsKey = "quotations";
  // The system status whose arrival drops the order cache.
  static constexpr std::uint8_t kClosedStatus = 3;

  static const TradeKit_BufferFiles& bufferFiles();
  static const TradeKit_ListFile<QuoteTradeInfo>& tradeFile();
  static const TradeKit_ListFile<Quote_OrderInfo>& orderFile();
  static const TradeKit_ListFile<Quote_CommodityQueryInfo>& historyFile();
  // The recent commodities' file of a market's trader.
  static std::filesystem::path historyPathOf(const std::string& marketID, const std::string& traderID);

  Quote_MemoryData();  // use GetInstance()

  // ---- session: setTrader() (trade mode "3") and owner() are the kit's ----

  // Loads the session, blocking the caller: the market's commodities
  // ("commodity_query", which must list one at least), the server's date,
  // trade day and trade count (type 17), the day's order and trade lists
  // and the recent commodities; deletes the module's lists of other days;
  // starts each poll not running. Nothing of the state changes until every
  // step has passed. Throws platform::Exception named
  // "IllegalArgumentException" with the text to show: "userID is null",
  // "sessionID is null", "commodity count is zero!", a transport text or the
  // server's MESSAGE.
  void initData();
  // Whether a load has succeeded.
  bool isLoaded() const { return loaded_.load(); }

  // ---- commodities and quotations ----
  std::shared_ptr<const Quote_Commodities> commodities() const { return commodities_.get(); }
  // The commodity's name, or nothing when the commodity is unknown.
  std::optional<std::string> getCommodityNameWith(const std::string& commodityID) const;
  // The commodity chosen on the main screen.
  std::optional<Quote_CommodityQueryInfo> commodityInfo() const { return commodityInfo_.get(); }
  void setCommodityInfo(std::optional<Quote_CommodityQueryInfo> commodity) { commodityInfo_.set(std::move(commodity)); }
  Quote_QuotationMap& quotationInfoDic() { return quotations_; }
  const Quote_QuotationMap& quotationInfoDic() const { return quotations_; }
  std::int64_t hqLastUpdateTime() const { return hqLastUpdateTime_.load(); }
  void setHqLastUpdateTime(std::int64_t time) { hqLastUpdateTime_.store(time); }

  // ---- server time, day, counts (TradeKit_TradeDayState's) and status ----
  std::uint8_t systemSatus() const { return systemSatus_.load(); }
  void setSystemSatus(std::uint8_t status) { systemSatus_.store(status); }

  // ---- orders ----
  TradeKit_KeyedCache<Quote_OrderInfo>::Snapshot orderArray() const { return orders_.snapshot(); }
  // Merges changed orders (one row per order number, highest first).
  void cacheOrderArray(std::vector<Quote_OrderInfo> rows) { orders_.merge(std::move(rows)); }
  // The update time of the last order reply that brought rows; 0 with no order cached.
  std::int64_t orderLastUpdateTime() const { return orderLastUpdateTime_.load(); }
  void setOrderLastUpdateTime(std::int64_t time) { orderLastUpdateTime_.store(time); }
  // System status 3: the order cache, its file of the day and its update
  // time go, so the next order query asks for every order again.
  void dropOrders();

  // ---- trades ----
  std::shared_ptr<const Quote_Trades> tradeArray() const;
  // Joins a page of trades (newest first) to the cache: in front when
  // `queryFlag` is above 0, else behind. A trade whose number the cache
  // holds already is dropped and logged. An empty page changes nothing.
  void cacheTradeArray(std::vector<QuoteTradeInfo> page, std::int16_t queryFlag);

  // ---- recent commodities ----
  std::vector<Quote_CommodityQueryInfo> commodityHistoryArray() const { return history_.get(); }
  void setCommodityHistoryArray(std::vector<Quote_CommodityQueryInfo> rows) { history_.set(std::move(rows)); }

  // ---- counterparty member ----
  // The member, asked of the server on first use ("other_firm_query");
  // nothing when the server gave none (then asked again on the next call).
  std::optional<Quote_OtherFirmQueryInfo> getOtherFirmInfo();
  void refreshOtherFirmInfo();

  // ---- polls ----
  std::shared_ptr<TradeKit_TickThread> sysTimeThread() const { return sysTimeThread_.get(); }
  std::shared_ptr<TradeKit_TickThread> quotationThread() const { return quotationThread_.get(); }
  // A new trade day the system-time poll met: the state reloads for it on
  // the poll's thread (initData); the day counts once the reload has
  // succeeded, so a failed reload is tried again at the poll's next
  // request. True when the day changed.
  bool changeTradeDay(const std::string& day);

  // Writes the day's lists (those of 6 rows or more) with the orders'
  // update time, the recent commodities and the last broadcast. Nothing for
  // a state never loaded.
  void saveData() const;

 protected:
  void willDispose() override;

 private:
  struct Loaded;
  Loaded load() const;
  void commit(Loaded loaded);
  std::optional<std::filesystem::path> dayFile(const char* kind) const;

  TradeKit_Locked<std::shared_ptr<const Quote_Commodities>> commodities_{std::make_shared<const Quote_Commodities>()};
  TradeKit_Locked<std::optional<Quote_CommodityQueryInfo>> commodityInfo_;
  Quote_QuotationMap quotations_;
  std::atomic<std::int64_t> hqLastUpdateTime_{0};
  std::atomic<std::uint8_t> systemSatus_{0};
  std::atomic<std::int64_t> orderLastUpdateTime_{0};
  TradeKit_KeyedCache<Quote_OrderInfo> orders_{&Quote_OrderInfo::orderNO};
  mutable std::mutex tradesMutex_;
  std::shared_ptr<const Quote_Trades> trades_ = std::make_shared<const Quote_Trades>();
  std::set<std::int64_t> tradeNumbers_;  // of trades_; under tradesMutex_
  TradeKit_Locked<std::vector<Quote_CommodityQueryInfo>> history_;
  TradeKit_Locked<std::optional<Quote_OtherFirmQueryInfo>> otherFirmInfo_;
  TradeKit_PollSlot sysTimeThread_;
  TradeKit_PollSlot quotationThread_;
  std::atomic<bool> loaded_{false};
};
