#pragma once

// Logs one trader (market ID, trader ID, trader password) on to a trading
// server of its market.
//
// The market's trade modes are asked of the user-and-market service and tried
// in the order "8", "1", "3", "4", "9" (others are never tried). For each:
// a trading-server address ("tradeserverinfo"), the logon keys ("encryptstr")
// and the logon itself ("user_login"). A refusal -1009 or -8 moves on to the
// next trade mode; any other refusal, and any failed exchange, ends the
// attempt. A logged-on trader is entered into the store (and made the current
// trader when asked), its random key is kept for its next logon, and the
// logon is reported to the central services in the background.
//
// One tool object serves one logon. The logon is synchronous on the calling
// thread (use logonInBackground from the main thread); its alerts go to the
// main queue. The trader password and the logon keys are never logged.
//
//   auto tools = TradeManager_CheckTraderLogonTools::create();
//   tools->chectTraderLogonWithMarketID("1001", "100100001", password, true);
//   if (tools->islogonSuccess()) ... tools->sessionID() ...

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_MemoryData;
class HttpTrade;

class TradeManager_CheckTraderLogonTools : public std::enable_shared_from_this<TradeManager_CheckTraderLogonTools> {
 public:
  // How often the background logon report is tried at most.
  static constexpr int kLogonReportAttempts = 3;
  // Refusals of "user_login" after which the next trade mode is tried.
  static constexpr std::int64_t kNoRightInTradeMode = -1009;
  static constexpr std::int64_t kNoTraderInTradeMode = -8;

  // The trade-mode IDs of a "ztrademodelinfo" reply that are tried, in the
  // order tried: those of "8", "1", "3", "4", "9" the market offers, sorted
  // numerically with a single "8" first.
  static std::vector<std::string> tradeModeIDsToTry(const std::vector<ZTradeModel>& offered);
  // The reply's trade modes sorted numerically by ID, the first "8" moved to the front.
  static std::vector<ZTradeModel> orderedTradeModels(std::vector<ZTradeModel> offered);

  // Tools are shared: the background report keeps its tool alive.
  static std::shared_ptr<TradeManager_CheckTraderLogonTools> create();

  // The logon, synchronous on the calling thread. `refreshMemoryData`: the
  // trader becomes the store's current trader. Uses the current store.
  void chectTraderLogonWithMarketID(const std::string& marketID, const std::string& traderID,
                                    const std::string& traderPWD, bool refreshMemoryData);

  // Runs the logon on a global queue, into the store current at the call,
  // and then `completion` on the main queue with the tool. With
  // `waitForMemberID` the worker first waits (at most `memberIDTimeout`) for
  // the background report, so that memberID() is known when the completion
  // runs.
  using Completion = std::function<void(const std::shared_ptr<TradeManager_CheckTraderLogonTools>&)>;
  void logonInBackground(std::string marketID, std::string traderID, std::string traderPWD, bool refreshMemoryData,
                         Completion completion, bool waitForMemberID = false,
                         std::chrono::milliseconds memberIDTimeout = std::chrono::seconds(10));

  // Set before the logon by the account logon list: a refusal of the trading
  // server is kept in gotoLogonVCMessage() instead of being shown.
  void setIsLogonList(bool isLogonList);
  bool isLogonList() const;

  // ---- outcome (any thread) ----
  bool islogonSuccess() const;
  bool isError() const;
  // Whether one of the two logon reports was accepted.
  bool isNoti() const;
  std::string gotoLogonVCMessage() const;
  // The trader ID as the trading server returned it (it may differ from the one given).
  std::string traderID() const;
  std::string marketID() const;
  // The trading session (the logon reply's return code in decimal).
  std::string sessionID() const;
  // MODULE_ID of the logon reply.
  std::string modelID() const;
  // The trader's member ID ("BID"), filled by the background report after the
  // logon has returned; empty until then (see waitForLogonReport).
  std::string memberID() const;
  // The trade mode being tried (after a success: the one that accepted).
  std::string tradeModelID() const;
  std::string tradeURL() const;
  std::vector<ZTradeModel> allTradeModelArry() const;
  std::vector<std::string> tradeModeArray() const;

  // Waits until the background report has ended; true at once when none was
  // started. Never call it on the main thread.
  bool waitForLogonReport(std::chrono::milliseconds timeout) const;

  TradeManager_CheckTraderLogonTools(const TradeManager_CheckTraderLogonTools&) = delete;
  TradeManager_CheckTraderLogonTools& operator=(const TradeManager_CheckTraderLogonTools&) = delete;

 private:
  TradeManager_CheckTraderLogonTools() = default;

  // The logon into `store`, synchronous on the calling thread.
  void logOn(const std::shared_ptr<TradeManager_MemoryData>& store, const std::string& marketID,
             const std::string& traderID, const std::string& traderPWD, bool refreshMemoryData);

  // The steps of one logon, each on the calling thread.
  bool queryTradeModes(TradeManager_MemoryData& store);
  void queryTradeServerWithTraderPWD(TradeManager_MemoryData& store, const std::string& traderPWD);
  // "encryptstr" for this trader; null after a failure (reported with `stepText` when given).
  std::shared_ptr<const Orvane_GetEncryptStrResponseVO> requestEncryption(TradeManager_MemoryData& store,
                                                                          const std::string& traderPWD,
                                                                          const char* stepText);
  void getEncryptionWithTraderPWD(TradeManager_MemoryData& store, const std::string& traderPWD);
  void traderLogonWithTraderPWD(TradeManager_MemoryData& store, const std::string& traderPWD,
                                const std::string& encryptStr);
  void regetEncryptionWithTraderPWD(TradeManager_MemoryData& store, const std::string& traderPWD);
  // The logged-on trader as this logon knows it (one server: the entrance's).
  TradeManager_CurrentTraderInfoVO loggedOnRecord() const;
  void matchMeoryData(TradeManager_MemoryData& store);
  void saveTheCurrentTrader(TradeManager_MemoryData& store);
  // The background report (on a global queue).
  void reportLogon(const std::shared_ptr<TradeManager_MemoryData>& store, const std::string& traderPWD);
  void getMemberIDWithTraderPWD(TradeManager_MemoryData& store, const std::string& traderPWD,
                                const std::string& checkoutEncryption);
  void logonSuccessNotification(TradeManager_MemoryData& store);
  void logonSuccessNotificationMarvolen(TradeManager_MemoryData& store);

  // A copy of a field taken under the lock.
  template <class T>
  T locked(const T& field) const {
    std::lock_guard lock(mutex_);
    return field;
  }
  void markError();

  mutable std::mutex mutex_;
  mutable std::condition_variable reportDone_;
  std::string traderID_;
  std::string marketID_;
  bool isRefreshMemoryData_ = false;
  std::vector<ZTradeModel> allTradeModelArry_;
  std::vector<std::string> tradeModeArray_;
  std::string tradeModelID_;
  std::string tradeURL_;
  std::string checkoutEncryption_;
  std::string sessionID_;
  std::string modelID_;
  bool isNoti_ = false;
  bool isLogonList_ = false;
  std::string gotoLogonVCMessage_;
  std::string memberID_;
  bool islogonSuccess_ = false;
  bool isError_ = false;
  bool reportRunning_ = false;
};
