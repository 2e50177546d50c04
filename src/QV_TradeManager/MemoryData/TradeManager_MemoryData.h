#pragma once

// The trade account manager's store: the central services' addresses and the
// user's credentials from the start record, the member and market lists, the
// traders logged on to trading servers, the current trader, the trader lists,
// the unlocked protection password, the pending commodity jumps and the
// trade-logon check thread.
//
// One store per logged-on user, reached by GetInstance and held as
// shared_ptr. Threads, queued work and screens keep the instance they were
// made for; cleanInstance detaches it at once, so the next GetInstance makes
// a new, empty store and late work of the old user never reaches the new one.
//
// The store is shared by the main thread, global queues and the check
// thread: every field is read and written under one mutex. Getters return
// copies (snapshots); records are values, so nothing handed out can change
// under the caller. To change a logged-on trader or the current trader in
// place, use the update* operations (the function runs under the lock and
// must not call back into the store).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class HTTPCommunicate;
class HttpTrade;
class ProtocolFrameWorkCommunicate;
class ProtocolTradeManagerCommunicate;
class TradeManager_CheckTradeLogonThread;

class TradeManager_MemoryData : public std::enable_shared_from_this<TradeManager_MemoryData> {
 public:
  using Text = std::optional<std::string>;
  using LogonTraders = std::map<std::string, TradeManager_CurrentTraderInfoVO>;

  // The store of the current user; made (and initializeData run) on first use.
  static std::shared_ptr<TradeManager_MemoryData> GetInstance();
  // The store when one exists, without making one.
  static std::shared_ptr<TradeManager_MemoryData> existingInstance();
  // Detaches the store: the next GetInstance makes a new, empty one. Holders
  // of the old store keep it, but its check thread is stopped and it never
  // starts one again (a logon that ends later checks no session of a store
  // nobody uses).
  static void cleanInstance();
  // Detaches `store` only when it is still the current one (a late clean-up
  // never drops the next user's store). True when it was detached.
  static bool cleanInstanceIfCurrent(const std::shared_ptr<TradeManager_MemoryData>& store);

  TradeManager_MemoryData();
  ~TradeManager_MemoryData();
  TradeManager_MemoryData(const TradeManager_MemoryData&) = delete;
  TradeManager_MemoryData& operator=(const TradeManager_MemoryData&) = delete;

  // Empties the logged-on traders and the two trader lists.
  void initializeData();
  // Starts the trade-logon check thread unless one is kept or the store was
  // detached; true when started.
  bool initData();
  // Stops the check thread (without waiting) and forgets it.
  void dispose();
  std::shared_ptr<TradeManager_CheckTradeLogonThread> checkTradeLogonThread() const;
  void setCheckTradeLogonThread(std::shared_ptr<TradeManager_CheckTradeLogonThread> thread);

  // ---- start record values ----
  std::int32_t tradeManagerIndex() const;
  void setTradeManagerIndex(std::int32_t index);
  Text tarlo_tradewebURL() const;
  void setTarlo_tradewebURL(Text url);
  Text pelto_tradewebURL() const;
  void setPelto_tradewebURL(Text url);
  Text fileServer() const;
  void setFileServer(Text url);
  Text tarlo_fileServer() const;
  void setTarlo_fileServer(Text url);
  Text pinsCode() const;
  void setPinsCode(Text value);
  Text sessionID() const;
  void setSessionID(Text value);
  Text MEMBERID() const;
  void setMEMBERID(Text value);
  // The logged-on user's ID; names the user's trader files.
  Text userName() const;
  void setUserName(Text value);
  std::vector<AllMemberInfoVO> allMemberInfoArray() const;
  void setAllMemberInfoArray(std::vector<AllMemberInfoVO> members);
  std::vector<MarketVO> allMarketInfoArray() const;
  void setAllMarketInfoArray(std::vector<MarketVO> markets);

  // ---- channels ----
  // Channel to the central web-service servlet (pelto_tradewebURL): the set
  // one, else a new channel over a new transport (kept in communicate()).
  // nullptr when there is no address.
  std::shared_ptr<HttpTrade> httpTrade();
  void setHttpTrade(std::shared_ptr<HttpTrade> trade);
  std::shared_ptr<HTTPCommunicate> communicate() const;
  // The same for the user-and-market servlet (tarlo_tradewebURL).
  std::shared_ptr<HttpTrade> tarlo_httpTrade();
  void setTarlo_httpTrade(std::shared_ptr<HttpTrade> trade);
  std::shared_ptr<HTTPCommunicate> tarlo_communicate() const;

  // ---- binding ----
  // Whether the user's binding file exists (read from the disk on every call).
  bool isOpenBinding() const;
  // Kept for callers that clear the flag; the file decides what is read.
  void setIsOpenBinding(bool open);
  // The protection password while the bound accounts are unlocked.
  Text bindingPassword() const;
  void setBindingPassword(Text password);

  // ---- logged-on traders (key "<marketID>+<traderID>") ----
  std::optional<TradeManager_CurrentTraderInfoVO> logonTraderForKey(const std::string& key) const;
  // Enters (or replaces) the trader under its getKey().
  void setLogonTrader(const TradeManager_CurrentTraderInfoVO& trader);
  void setLogonTraderForKey(const std::string& key, const TradeManager_CurrentTraderInfoVO& trader);
  bool removeLogonTraderForKey(const std::string& key);
  // Runs `change` on the entry under `key`; false when there is none.
  bool updateLogonTrader(const std::string& key, const std::function<void(TradeManager_CurrentTraderInfoVO&)>& change);
  // Copies of the entries, in key order.
  std::vector<TradeManager_CurrentTraderInfoVO> logonTradersSnapshot() const;
  LogonTraders logonTradersWithServerDic() const;
  void removeAllLogonTraders();
  std::size_t logonTradersCount() const;

  // ---- current trader ----
  // The current trader; an empty record is made on the first read when none is set.
  TradeManager_CurrentTraderInfoVO currentTraderInfo();
  void setCurrentTraderInfo(const TradeManager_CurrentTraderInfoVO& trader);
  void clearCurrentTraderInfo();
  bool hasCurrentTraderInfo() const;
  void updateCurrentTraderInfo(const std::function<void(TradeManager_CurrentTraderInfoVO&)>& change);

  // ---- trader lists (read and changed through TradeManager_MemoryDataCacheTools) ----
  std::vector<TradeManager_HistoryTraderInfoVO> historyTradersArray() const;
  void setHistoryTradersArray(std::vector<TradeManager_HistoryTraderInfoVO> traders);
  std::vector<TradeManager_BindingTraderInfoVO> bindingTradersArray() const;
  void setBindingTradersArray(std::vector<TradeManager_BindingTraderInfoVO> traders);

  // ---- pending commodity jumps ----
  std::optional<TradeVO> tradeCommodityVO() const;
  void setTradeCommodityVO(std::optional<TradeVO> trade);
  std::optional<TradeVO> issueCommodityVO() const;
  void setIssueCommodityVO(std::optional<TradeVO> trade);

  // ---- bridges ----
  std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate() const;
  void setFrameWorkCommunicate(std::shared_ptr<ProtocolFrameWorkCommunicate> bridge);
  std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManagerCommunicate() const;
  void setTradeManagerCommunicate(std::shared_ptr<ProtocolTradeManagerCommunicate> bridge);

 private:
  // Marks the store detached and stops its check thread (as dispose()).
  void detach();

  mutable std::mutex mutex_;
  std::shared_ptr<TradeManager_CheckTradeLogonThread> checkTradeLogonThread_;
  bool detached_ = false;  // by cleanInstance(): no check thread starts any more
  std::int32_t tradeManagerIndex_ = 0;
  Text tarlo_tradewebURL_;
  std::shared_ptr<HTTPCommunicate> tarlo_communicate_;
  std::shared_ptr<HttpTrade> tarlo_httpTrade_;
  Text pelto_tradewebURL_;
  std::shared_ptr<HTTPCommunicate> communicate_;
  std::shared_ptr<HttpTrade> httpTrade_;
  Text fileServer_;
  Text tarlo_fileServer_;
  Text pinsCode_;
  Text sessionID_;
  Text MEMBERID_;
  Text userName_;
  Text bindingPassword_;
  LogonTraders logonTradersWithServerDic_;
  std::vector<AllMemberInfoVO> allMemberInfoArray_;
  std::vector<MarketVO> allMarketInfoArray_;
  std::vector<TradeManager_BindingTraderInfoVO> bindingTradersArray_;
  std::vector<TradeManager_HistoryTraderInfoVO> historyTradersArray_;
  std::optional<TradeManager_CurrentTraderInfoVO> currentTraderInfo_;
  std::optional<TradeVO> tradeCommodityVO_;
  std::optional<TradeVO> issueCommodityVO_;
  std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate_;
  std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManagerCommunicate_;
};
