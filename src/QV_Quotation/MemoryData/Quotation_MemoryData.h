#pragma once

// The quotation module's one state object: what the start record brought, the
// server's address, the feed (connection and threads), the colour scheme and
// refresh interval, the market lists, the caches, the commodity in view and
// the user's my-commodity lists.
//
// Reached by GetInstance() and ended by dispose(); held as shared_ptr. The
// feed's threads and the callbacks the store posts keep a weak reference to
// the instance they were made for, so after dispose() they find it disposed
// (or gone) and do nothing; they never make a new one. The same holds for the
// history-file thread, which the store owns beside the feed. Only a new start (the
// bridge, or a settings call) makes the next store through GetInstance().
//
// Thread-safe. Every field is either a single atomic value, a value behind a
// small lock returned as a copy, or an immutable snapshot (shared_ptr<const>)
// swapped whole; screens read snapshots without locks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "QV_Quotation/Connection/Quotation_FeedSettings.h"
#include "QV_Quotation/History/Quotation_HttpThread.h"
#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/MemoryData/Quotation_Caches.h"
#include "QV_Quotation/Thread/Quotation_GetDateAndCodeTableThread.h"
#include "QV_Quotation/Thread/Quotation_ReceiveThread.h"
#include "platform/foundation/NotificationCenter.h"

class Quotation_Feed;
class Quotation_FrameBridge;  // the frame's bridge; held, never called here

// What the start record brought, published as one snapshot.
struct Quotation_StartData {
  std::optional<std::string> userID;
  std::optional<std::string> pinsCode;
  std::optional<std::string> sessionID;
  std::optional<std::string> userName;
  std::optional<std::string> fsUrl;
  std::string commentUrl;  // empty: comments are off
  std::string shareUrl;
  std::optional<std::string> fileServer;
  std::optional<std::string> httpType;
  bool showF10 = false;
  std::string signalMarketID;     // "-1": no single market
  std::string signalMarketModel;  // the start record's quotationType
  RGBAColor navigationColor;
  std::vector<TradeModel> tradeModeIDArray;
};

class Quotation_MemoryData : public std::enable_shared_from_this<Quotation_MemoryData>,
                             public Quotation_HistoryStore {
 public:
  // The one store, made on first use (and after a dispose()).
  static std::shared_ptr<Quotation_MemoryData> GetInstance();
  // The store when one exists; never makes one. For late callers.
  static std::shared_ptr<Quotation_MemoryData> current();

  ~Quotation_MemoryData();
  Quotation_MemoryData(const Quotation_MemoryData&) = delete;
  Quotation_MemoryData& operator=(const Quotation_MemoryData&) = delete;

  // ---- start ----
  // Sets the server's address; an absent address or a port outside 0..65535
  // logs "init Error!!!" and changes nothing. Makes httpURLPath
  // "<httpType>://<ip>:<httpPort>" ("https" when httpType is absent or empty;
  // an IPv6 address bracketed), or empty when httpType is not http(s) or the
  // address is no host name or IP address.
  void initDataWithIP(const std::optional<std::string>& ip, std::int64_t port, std::int64_t httpPort);
  // Working state: refresh interval and colour scheme from the settings, the
  // minute-line interval 60, the feed and the history-file thread (neither
  // started), empty caches, the my-commodity lists, and the observation of
  // reachability changes.
  void initializeData();
  // Starts the feed's threads and the history-file thread once; false when
  // there is no feed, it was started already, or the store is disposed.
  bool startThread();
  // Ends the module: closes the connection, stops the feed's threads and the
  // history-file thread, disposes the colour scheme and drops the one store.
  // Idempotent.
  void dispose();
  bool isDisposed() const { return disposed_.load(); }

  // Settings of the feed made by initializeData() (tests shorten periods).
  void setFeedSettings(Quotation_FeedSettings settings);
  // The feed, or null before initializeData() and after dispose().
  std::shared_ptr<Quotation_Feed> feed() const;
  // Where the history-file thread made by initializeData() gets its files
  // (default: the NetWorkFile cache under Documents/KlineHistory).
  void setHistoryFiles(Quotation_HttpThread::Files files);
  // The history-file thread, or null before initializeData() and after dispose().
  std::shared_ptr<Quotation_HttpThread> httpThread() const;
  // Queues a request for the next older history file of a commodity (the
  // K-line chart, main thread); false without a history-file thread.
  bool askForHistoryData(std::shared_ptr<const Quotation_HttpRequestVO> request);
  // Queues a request on the send thread; false without a feed.
  bool askForData(std::shared_ptr<const Quotation_RequestVO> request);
  // Closes the connection (it reconnects on the next pass of the threads).
  void closeSoket();
  void netWorkChanged() { closeSoket(); }

  // ---- start data ----
  std::shared_ptr<const Quotation_StartData> startData() const;
  void setStartData(Quotation_StartData data);
  std::optional<std::string> userID() const { return startData()->userID; }
  // Also makes the user current for the settings.
  void setUserID(std::optional<std::string> userID);
  std::shared_ptr<Quotation_FrameBridge> frameWorkCommunicate() const;
  void setFrameWorkCommunicate(std::shared_ptr<Quotation_FrameBridge> frame);

  std::optional<std::string> socketIP() const;
  std::int32_t socketPort() const;
  // "<httpType>://<ip>:<httpPort>"; empty while the address is unset or unusable.
  std::string httpURLPath() const override;

  // The comment channel on commentUrl, made on first use and kept (a later
  // change of commentUrl does not change it). Null while commentUrl is empty
  // or unusable: comments are off and nothing is ever sent.
  std::shared_ptr<HttpTrade> httpTrade();

  // ---- market lists ----
  std::shared_ptr<const Quotation_MarketLists> marketLists() const;
  void setMarketLists(Quotation_MarketLists lists);

  // ---- presentation and selection ----
  std::shared_ptr<Quotation_RHColor> rhColor() const;
  void setRhColor(std::shared_ptr<Quotation_RHColor> color);
  std::int64_t askforDataTimeSpace() const { return askforDataTimeSpace_.load(); }
  void setAskforDataTimeSpace(std::int64_t seconds) { askforDataTimeSpace_.store(seconds); }
  std::int32_t minlineInterval() const { return minlineInterval_.load(); }
  void setMinlineInterval(std::int32_t seconds) { minlineInterval_.store(seconds); }

  std::string curMarketID() const;
  // Sets the market in view and asks the server for what it lacks: trade
  // sections, the commodity dictionary, the market's date and time.
  void setCurMarketID(const std::string& marketID);
  std::optional<Quotation_CommodityInfo> curCommodityInfo() const;
  void setCurCommodityInfo(std::optional<Quotation_CommodityInfo> info);
  std::optional<std::string> curTradeModeID() const;
  void setCurTradeModeID(std::optional<std::string> tradeModeID);
  bool kLine() const { return kLine_.load(); }
  void setKLine(bool kLine) { kLine_.store(kLine); }
  bool isInCommodityDetailVC() const { return isInCommodityDetailVC_.load(); }
  void setIsInCommodityDetailVC(bool in) { isInCommodityDetailVC_.store(in); }
  std::optional<std::string> serverName() const;
  // The server's market list was handled on the connection that is open now;
  // false again once that connection closes.
  bool isConnectSuccessful() const;
  void setConnectSuccessful(bool up);
  // The confirmed connection closed and no market list has confirmed a new
  // one yet, or the feed stalls on it; the screens then show that quotes are
  // interrupted and mark the quotes they show as not current.
  bool isFeedInterrupted() const { return feedInterrupted_.load() || feedStalled_.load(); }
  // Main thread, every fraction of the stall limit while the feed runs: marks
  // the feed stalled while the connection's wait for an answer is over the
  // limit (setFeedStalled).
  void checkFeedStall();
  // A change posts "Quotation_SocketDisconnect" (stalled) or
  // "Quotation_FeedResumed" (flowing again), unless the connection is down
  // anyway. Main thread.
  void setFeedStalled(bool stalled);
  // The feed's connection closed the socket of `generation` (any thread).
  void connectionClosed(std::uint64_t generation);

  // The detail screen while it is open. Main thread: the screen sets it on
  // appearing and clears it (an empty pointer) on closing.
  std::shared_ptr<Quotation_CommodityDetailScreen> commodityDetailVC() const;
  void setCommodityDetailVC(std::weak_ptr<Quotation_CommodityDetailScreen> screen);
  // Whether a detail screen is set; any thread (the receive thread asks this
  // instead of touching the screen).
  bool hasCommodityDetailVC() const { return hasDetailScreen_.load(); }
  // What the open detail screen shows, set by it on the main thread and read
  // by the receive thread to decide which series bills move.
  void setDetailChartState(unsigned page, std::uint64_t kLineCycle);
  unsigned detailPage() const { return detailPage_.load(); }
  std::uint64_t detailKLineCycle() const { return detailKLineCycle_.load(); }

  // ---- caches ----
  Quotation_Caches& caches() { return caches_; }
  const Quotation_Caches& caches() const { return caches_; }
  std::shared_ptr<const Quotation_CommodityData> getCommodityDataWithCommodityInfo(
      const Quotation_CommodityInfo& key) const {
    return caches_.getCommodityDataWithCommodityInfo(key);
  }
  std::shared_ptr<const Quotation_PageInfo> pageInfo() const { return caches_.pageInfo(); }

  // The user's my-commodity lists; getters return copies.
  std::vector<Quotation_MyCommodityQuote> myIssueCommodityArray() const;
  std::vector<Quotation_MyCommodityQuote> myQuoteCommodityArray() const;
  std::vector<Quotation_MyCommodityQuote> myTimebargainCommodityArray() const;
  void setMyIssueCommodityArray(std::vector<Quotation_MyCommodityQuote> list);
  void setMyQuoteCommodityArray(std::vector<Quotation_MyCommodityQuote> list);
  void setMyTimebargainCommodityArray(std::vector<Quotation_MyCommodityQuote> list);

  // ---- the receive side (called on the receive thread) ----
  void processResponseVO(const std::shared_ptr<const Quotation_ResponseVO>& response);
  // The market whose date and commodity table the date and code-table thread keeps fresh.
  std::optional<Quotation_CodeTableMarket> codeTableMarket() const;

  // Has the open detail chart repaint on the main thread when its page is in
  // `pages` (Quotation_PageCode bits). Never waits; bursts coalesce.
  void repaintDetailChart(unsigned pages);

  // ---- the history-file thread's side (called on that thread) ----
  // Edits the K-line part of the commodity's cache entry; false when it has
  // no entry or the store is disposed.
  bool editHistoryEntry(const Quotation_CommodityInfo& key,
                        const std::function<void(Quotation_HistoryEntry&)>& edit) override;
  // Repaints the K-line page of the detail chart when it shows `key`.
  void historyMerged(const Quotation_CommodityInfo& key) override;

 private:
  Quotation_MemoryData();
  struct Private;

  void receiveMarketInfo(const Quotation_MarketInfoResponseVO& answer);
  void receiveCommodityProperty(const Quotation_CommodityPropertyResponseVO& answer);
  void receiveQuote(const Quotation_QuoteResponseVO& answer);
  void receiveMinLineData(const Quotation_MinDataResponseVO& answer);
  void receiveBillData(const Quotation_BillDataResponseVO& answer);
  void receiveTradeSection(const Quotation_TradeSectionResponseVO& answer);
  void receiveDateTime(const Quotation_DateTimeResponseVO& answer);
  void receiveClear(const Quotation_ClearResponseVO& answer);
  void receiveMyCommodity(const Quotation_MyCommodityResponseVO& answer);
  void receiveKLine(const Quotation_KLineResponseVO& answer);
  void receiveSortData(const std::shared_ptr<const Quotation_SortResponseVO>& answer);
  void receiveMarketSort(const std::shared_ptr<const Quotation_MarketSortResponseVO>& answer);
  void modifySandboxMarketWithAllMarket(const std::vector<std::string>& allMarket,
                                        std::vector<std::string> displayMarket, const std::string& tradeModeID);
  // Posts a notification on the main thread unless the store is disposed by then.
  void postOnMain(const char* name, platform::Notification::UserInfo userInfo = {});
  // The commodity's trade sections on the minute axis (market sections picked by its property).
  std::vector<Quotation_TradeSection> sectionsOf(const Quotation_CommodityInfo& key) const;

  std::atomic<bool> disposed_{false};
  mutable std::mutex mutex_;  // guards the fields from here to caches_
  std::shared_ptr<const Quotation_StartData> startData_;
  std::shared_ptr<Quotation_FrameBridge> frameWorkCommunicate_;
  std::optional<std::string> socketIP_;
  std::int32_t socketPort_ = 0;
  std::int32_t httpPort_ = 0;
  std::string httpURLPath_;
  std::shared_ptr<const Quotation_MarketLists> marketLists_;
  std::shared_ptr<Quotation_RHColor> rhColor_;
  std::string curMarketID_;
  std::optional<Quotation_CommodityInfo> curCommodityInfo_;
  std::optional<std::string> curTradeModeID_;
  std::optional<std::string> serverName_;
  std::weak_ptr<Quotation_CommodityDetailScreen> commodityDetailVC_;
  std::vector<Quotation_MyCommodityQuote> myIssue_, myQuote_, myTimebargain_;
  Quotation_FeedSettings feedSettings_;
  std::shared_ptr<Quotation_Feed> feed_;
  std::optional<Quotation_HttpThread::Files> historyFiles_;
  std::shared_ptr<Quotation_HttpThread> httpThread_;
  std::shared_ptr<HttpTrade> httpTrade_;
  std::shared_ptr<Private> private_;  // the feed's sink and the reachability observation

  Quotation_Caches caches_;
  std::atomic<std::int64_t> askforDataTimeSpace_{3};
  std::atomic<std::int32_t> minlineInterval_{60};
  std::atomic<bool> kLine_{false};
  std::atomic<bool> isInCommodityDetailVC_{false};
  std::atomic<bool> isConnectSuccessful_{false};
  std::atomic<unsigned> detailPage_{0};
  std::atomic<std::uint64_t> detailKLineCycle_{0};
  std::atomic<unsigned> pendingRepaint_{0};
  std::atomic<bool> hasDetailScreen_{false};
  std::atomic<std::uint64_t> connectedGeneration_{0};
  std::atomic<bool> feedInterrupted_{false};
  std::atomic<bool> feedStalled_{false};
};
