/*
 * Logs a trader on by a chain of blocking exchanges: the market's trade modes, then for each mode
 * a trade server, the encryption keys and the logon itself. Each step calls the next, and logOn
 * reads from islogonSuccess_ and isError_ whether to stop or try the next mode. A success is
 * written to the store, after which a separate task fetches the member ID and reports the logon.
 * The mutex guards the outcome shared between these tasks and the callers, and is not held during
 * an exchange. logOn does not reset the outcome flags, so each logon needs a new object.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"

#include <algorithm>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/TraderReportRecords.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"

namespace {

constexpr const char* kCheckLogonClassName = "TradeManager_CheckTraderLogonTools";
// Trade modes the logon may use; others offered by the market are skipped. The order of trying
// comes from tradeModeIDsToTry and not from this list.
const std::vector<std::string> kTriedTradeModes = {"8", "1", "3", "4", "9"};

using tm_sessions::fieldText;

// Compares the IDs as numbers: as text, "10" would come before "8".
bool traderNumericLess(const velk::Text& a, const velk::Text& b) {
  return platform::numtext::longLongValue(fieldText(a)) < platform::numtext::longLongValue(fieldText(b));
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ",";
    out += item;
  }
  return out;
}

void logTransportFailure(const VelkError& error) {
  VLOG_ERROR("%s occur error=%s", kCheckLogonClassName, tm_sessions::errorText(error).c_str());
}

// A failed exchange with the central services during the logon: a transport
// error is logged (and reported with `stepText` when one is given), a refusal
// is shown. True when the step cannot go on.
template <class Reply>
bool centralStepFailed(TradeManager_MemoryData& store, const tm_sessions::Exchange<Reply>& out, const char* stepText,
                       const RequestVO& request) {
  // An exchange with an error is settled here, before the reply is looked at.
  if (out.error) {
    logTransportFailure(*out.error);
    if (stepText)
      tm_sessions::reportFailedExchange(store, stepText, fieldText(store.tarlo_tradewebURL()), request, *out.error);
    return true;
  }
  // A reply without a result counts as code 0 and passes. A negative code therefore proves that
  // there is a result, which the refusal branch relies on.
  const std::int64_t code = out.reply->result ? out.reply->result->retCode() : 0;
  if (code < 0) {
    TradeManager_SystemTools::processErrorResponse(out.reply, code, fieldText(out.reply->result->retMessage()));
    return true;
  }
  return false;
}

// A report the central services did not accept: only logged.
template <class Reply>
void logRefusedReport(const char* name, const Reply& reply) {
  VLOG_ERROR("%s retcode=%lld retMessage=%s", name,
             static_cast<long long>(reply.result ? reply.result->retCode() : 0),
             reply.result ? fieldText(reply.result->retMessage()).c_str() : "");
}

}  // namespace

// Gives the IDs in the order of trying: "8" first, the others by rising number. An offer of 9, 10,
// 8, 1 loses 10, is sorted to 1, 8, 9 and ends as 8, 1, 9.
std::vector<std::string> TradeManager_CheckTraderLogonTools::tradeModeIDsToTry(
    const std::vector<ZTradeModel>& offered) {
  std::vector<std::string> ids;
  for (const ZTradeModel& model : offered) {
    const std::string id = fieldText(model.trademodeID);
    if (std::find(kTriedTradeModes.begin(), kTriedTradeModes.end(), id) != kTriedTradeModes.end()) ids.push_back(id);
  }
  std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return platform::numtext::longLongValue(a) < platform::numtext::longLongValue(b);
  });
  // Every "8" is taken out and one is put back in front, so a repeated "8" is tried once.
  const bool hasEight = std::erase(ids, std::string("8")) > 0;
  if (hasEight) ids.insert(ids.begin(), "8");
  return ids;
}

// Same order as tradeModeIDsToTry, but on whole records and without the filter, so modes that the
// logon does not try are kept too.
std::vector<ZTradeModel> TradeManager_CheckTraderLogonTools::orderedTradeModels(std::vector<ZTradeModel> offered) {
  std::stable_sort(offered.begin(), offered.end(),
                   [](const ZTradeModel& a, const ZTradeModel& b) { return traderNumericLess(a.trademodeID, b.trademodeID); });
  const auto eight = std::find_if(offered.begin(), offered.end(),
                                  [](const ZTradeModel& model) { return model.trademodeID == "8"; });
  // Moves the record to the front and shifts those before it by one: 1, 3, 8, 9 becomes 8, 1, 3,
  // 9.
  if (eight != offered.end()) std::rotate(offered.begin(), eight, eight + 1);
  return offered;
}

std::shared_ptr<TradeManager_CheckTraderLogonTools> TradeManager_CheckTraderLogonTools::create() {
  // The object has to be owned by a shared pointer, because the background tasks take their hold
  // on it through shared_from_this.
  return std::shared_ptr<TradeManager_CheckTraderLogonTools>(new TradeManager_CheckTraderLogonTools());
}

// ---- outcome ----

void TradeManager_CheckTraderLogonTools::setIsLogonList(bool isLogonList) {
  // Decides what a refused logon does with its message, so it has to be set before the logon
  // starts: true keeps the text for gotoLogonVCMessage, false shows it at once.
  std::lock_guard lock(mutex_);
  isLogonList_ = isLogonList;
}

// Ends the logon as a whole: logOn stops at this flag and leaves the remaining trade modes
// untried.
void TradeManager_CheckTraderLogonTools::markError() {
  std::lock_guard lock(mutex_);
  isError_ = true;
}
// These readers return by value, so a caller on another thread keeps its own copy while the logon
// goes on.
bool TradeManager_CheckTraderLogonTools::isLogonList() const { return locked(isLogonList_); }
bool TradeManager_CheckTraderLogonTools::islogonSuccess() const { return locked(islogonSuccess_); }
bool TradeManager_CheckTraderLogonTools::isError() const { return locked(isError_); }
bool TradeManager_CheckTraderLogonTools::isNoti() const { return locked(isNoti_); }
std::string TradeManager_CheckTraderLogonTools::gotoLogonVCMessage() const { return locked(gotoLogonVCMessage_); }
std::string TradeManager_CheckTraderLogonTools::traderID() const { return locked(traderID_); }
std::string TradeManager_CheckTraderLogonTools::marketID() const { return locked(marketID_); }
std::string TradeManager_CheckTraderLogonTools::sessionID() const { return locked(sessionID_); }
std::string TradeManager_CheckTraderLogonTools::modelID() const { return locked(modelID_); }
std::string TradeManager_CheckTraderLogonTools::memberID() const { return locked(memberID_); }
std::string TradeManager_CheckTraderLogonTools::tradeModelID() const { return locked(tradeModelID_); }
std::string TradeManager_CheckTraderLogonTools::tradeURL() const { return locked(tradeURL_); }
std::vector<ZTradeModel> TradeManager_CheckTraderLogonTools::allTradeModelArry() const { return locked(allTradeModelArry_); }
std::vector<std::string> TradeManager_CheckTraderLogonTools::tradeModeArray() const { return locked(tradeModeArray_); }

// Returns true once no report is running, which includes the case that none was started, and false
// when the time runs out first. The condition is tested before waiting, so a report that has
// already ended is not missed.
bool TradeManager_CheckTraderLogonTools::waitForLogonReport(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return reportDone_.wait_for(lock, timeout, [this] { return !reportRunning_; });
}

// ---- the logon ----

void TradeManager_CheckTraderLogonTools::chectTraderLogonWithMarketID(const std::string& marketID,
                                                                      const std::string& traderID,
                                                                      const std::string& traderPWD,
                                                                      bool refreshMemoryData) {
  // Works on the calling thread and returns when the outcome is known. The member ID is not part
  // of that: it arrives later from the report task.
  logOn(TradeManager_MemoryData::GetInstance(), marketID, traderID, traderPWD, refreshMemoryData);
}

void TradeManager_CheckTraderLogonTools::logOn(const std::shared_ptr<TradeManager_MemoryData>& store,
                                               const std::string& marketID, const std::string& traderID,
                                               const std::string& traderPWD, bool refreshMemoryData) {
  {
    // Set before the first exchange, since the steps below build their requests from these fields.
    std::lock_guard lock(mutex_);
    traderID_ = traderID;
    marketID_ = marketID;
    isRefreshMemoryData_ = refreshMemoryData;
  }
  if (!queryTradeModes(*store)) return;

  const std::vector<std::string> modes = tradeModeArray();
  VLOG_INFO("登录第1步：账号%s可用于登录的交易模式有：［%s］", traderID.c_str(), joined(modes).c_str());
  // The attempt counts from 1 for the log and for the test on the last mode, so the index is one
  // less.
  for (std::size_t attempt = 1; attempt <= modes.size(); ++attempt) {
    {
      std::lock_guard lock(mutex_);
      // The server query takes the mode from this field, and the record of a successful logon
      // stores it.
      tradeModelID_ = modes[attempt - 1];
    }
    // Runs the rest of the chain for this mode. Three outcomes are possible: isError ends the
    // logon, islogonSuccess ends it well, and neither flag means that this mode offers nothing and
    // the next is tried.
    queryTradeServerWithTraderPWD(*store, traderPWD);
    if (isError()) {
      VLOG_INFO("第%zu次登录，交易模式%s登录失败", attempt, modes[attempt - 1].c_str());
      return;
    }
    if (islogonSuccess()) {
      VLOG_INFO("第%zu次登录,登录成功!!", attempt);
      // The report needs the password; it lives only in this task.
      auto self = shared_from_this();
      {
        // Raised before the task is queued. If the task raised it itself, waitForLogonReport could
        // look too early, find nothing running and return without the member ID.
        std::lock_guard lock(mutex_);
        reportRunning_ = true;
      }
      platform::dispatch::globalQueue().async([self, store, traderPWD] { self->reportLogon(store, traderPWD); });
      return;
    }
    // Reached only when the last mode has also ended with neither success nor error.
    if (attempt == modes.size()) {
      VLOG_INFO("所有交易模式均无权限");
      tm_sessions::showPlainAlert(tm_sessions::AlertTexts::TradeManagerBundle, "promptInfo", "traderHaveNoPower", true,
                                  "confirmButtonTitile", false);
    }
  }
}

void TradeManager_CheckTraderLogonTools::logonInBackground(std::string marketID, std::string traderID,
                                                           std::string traderPWD, bool refreshMemoryData,
                                                           Completion completion, bool waitForMemberID,
                                                           std::chrono::milliseconds memberIDTimeout) {
  // The task holds this reference, so the object outlives a caller that lets go of it.
  auto self = shared_from_this();
  // The store of the moment the logon was asked for: one let go meanwhile
  // (the user logged out) is not exchanged for the next user's.
  auto store = TradeManager_MemoryData::GetInstance();
  platform::dispatch::globalQueue().async([self, store = std::move(store), marketID = std::move(marketID),
                                           traderID = std::move(traderID), traderPWD = std::move(traderPWD),
                                           refreshMemoryData, completion = std::move(completion), waitForMemberID,
                                           memberIDTimeout] {
    self->logOn(store, marketID, traderID, traderPWD, refreshMemoryData);
    // Only a successful logon starts a report. The result of the wait is not used: after a timeout
    // the completion still runs, and the member ID may be empty.
    if (waitForMemberID && self->islogonSuccess()) self->waitForLogonReport(memberIDTimeout);
    // The completion gets the object on the main queue, where it can read the outcome and work on
    // the user interface.
    if (completion) platform::dispatch::mainQueue().async([self, completion] { completion(self); });
  });
}

bool TradeManager_CheckTraderLogonTools::queryTradeModes(TradeManager_MemoryData& store) {
  auto request = std::make_shared<Orvane_ZGetTradeModelInfoRequstVO>();
  request->pinsCode = store.pinsCode();
  request->sessionID = store.sessionID();
  request->marketID = marketID();
  const auto out = tm_sessions::exchange<Orvane_ZGetTradeModelInfosResponseVO>(store.tarlo_httpTrade(), request);
  if (centralStepFailed(store, out, "查交易模式错误！", *request)) return false;
  std::vector<ZTradeModel> offered;
  // A reply without a list is treated as an offer of no modes.
  if (out.reply->resultList && out.reply->resultList->tradeModelArray)
    offered = *out.reply->resultList->tradeModelArray;
  std::lock_guard lock(mutex_);
  // The first list is the full offer, kept for the trader records; the second holds only the IDs
  // that logOn goes through.
  allTradeModelArry_ = orderedTradeModels(offered);
  tradeModeArray_ = tradeModeIDsToTry(offered);
  return true;
}

void TradeManager_CheckTraderLogonTools::queryTradeServerWithTraderPWD(TradeManager_MemoryData& store,
                                                                       const std::string& traderPWD) {
  auto request = std::make_shared<Orvane_ZTradeServerInfoRequestVO>();
  request->pinsCode = store.pinsCode();
  request->sessionID = store.sessionID();
  request->marketID = marketID();
  request->tradeModelID = tradeModelID();
  request->httpType = "2";
  const auto out = tm_sessions::exchange<Orvane_ZTradeServerInfoResponseVO>(store.tarlo_httpTrade(), request);
  // A failed query of the central service ends the logon, unlike an empty server list, which only
  // rules out this trade mode.
  if (centralStepFailed(store, out, "查服务器错误！", *request)) {
    markError();
    return;
  }
  std::vector<ZTradeServerInfo> servers;
  if (out.reply->resultList && out.reply->resultList->tradeServerInfoArray)
    servers = *out.reply->resultList->tradeServerInfoArray;
  if (servers.empty()) {
    // No server for this trade mode: the next one is tried.
    tm_sessions::showPlainAlert(tm_sessions::AlertTexts::MainBundle, "promptInfo", "获取服务器地址失败!", false,
                                "confirmButtonTitile", false);
    return;
  }
  // With several servers one is drawn at random; a single server is taken without a draw.
  const ZTradeServerInfo& server =
      servers.size() == 1 ? servers.front() : servers[tm_sessions::randomServerIndex(servers.size())];
  {
    std::lock_guard lock(mutex_);
    tradeURL_ = fieldText(server.tradeUrl);
  }
  VLOG_INFO("登录第2步：获取到%zu个服务器地址,当前使用服务器%s,地址是%s", servers.size(), fieldText(server.tradeName).c_str(),
            fieldText(server.tradeUrl).c_str());
  // The next step is called from here, so control returns to logOn only after the whole chain has
  // run.
  getEncryptionWithTraderPWD(store, traderPWD);
}

// Asks for the pair of keys for the current trader ID. It serves the logon, and again the case in
// which the trading server returned another ID. A null return means that the failure has already
// been dealt with.
std::shared_ptr<const Orvane_GetEncryptStrResponseVO> TradeManager_CheckTraderLogonTools::requestEncryption(
    TradeManager_MemoryData& store, const std::string& traderPWD, const char* stepText) {
  auto request = std::make_shared<Orvane_GetEncryptStrRequestVO>();
  request->pinsCode = store.pinsCode();
  request->sessionID = store.sessionID();
  request->memberID = store.MEMBERID();
  request->marketID = marketID();
  request->traderID = traderID();
  request->password = traderPWD;
  const auto out = tm_sessions::exchange<Orvane_GetEncryptStrResponseVO>(store.tarlo_httpTrade(), request);
  if (centralStepFailed(store, out, stepText, *request)) return nullptr;
  // The returned pointer aims at the reply but shares ownership of the response, so the reply
  // stays valid after the local exchange is gone.
  return std::shared_ptr<const Orvane_GetEncryptStrResponseVO>(out.response, out.reply);
}

void TradeManager_CheckTraderLogonTools::getEncryptionWithTraderPWD(TradeManager_MemoryData& store,
                                                                    const std::string& traderPWD) {
  const auto reply = requestEncryption(store, traderPWD, "获取加密串错误！");
  if (!reply) {
    markError();
    return;
  }
  // The two keys part here: the logon key is passed straight to the next step, while the check key
  // is stored for the report task. Without a result both are empty and the logon is still
  // attempted.
  std::string logonKey;
  std::string checkKey;
  if (reply->result) {
    logonKey = fieldText(reply->result->logonEncryption);
    checkKey = fieldText(reply->result->checkoutEncryption);
  }
  {
    std::lock_guard lock(mutex_);
    checkoutEncryption_ = checkKey;
  }
  // The keys log a trader on: only whether they came is logged.
  VLOG_INFO("登录第3步：获取到的登录加密串为%s,校验加密串为%s", logonKey.empty() ? "(空)" : "***",
            checkKey.empty() ? "(空)" : "***");
  traderLogonWithTraderPWD(store, traderPWD, logonKey);
}

void TradeManager_CheckTraderLogonTools::traderLogonWithTraderPWD(TradeManager_MemoryData& store,
                                                                  const std::string& traderPWD,
                                                                  const std::string& encryptStr) {
  // One copy serves the request, the failure report and the log, so all three name the same
  // server.
  const std::string address = tradeURL();
  auto request = std::make_shared<LogonReqVO>();
  request->userID = traderID();
  request->password = traderPWD;
  request->encryptStr = encryptStr;
  // The key stored by an earlier logon of this market and trader is sent along; a new one from the
  // reply is stored at the end.
  request->randomKey = TraderManager_NSUserDefaultTools::getRandomKeyWithMarketID(marketID(), traderID());
  const auto out = tm_sessions::exchange<LogonRepVO>(tm_sessions::tradingChannel(address), request);
  if (out.error) {
    logTransportFailure(*out.error);
    tm_sessions::reportFailedExchange(store, "登录错误！", address, *request, *out.error);
    markError();
    return;
  }
  // Stands in for a missing result, so the code below reads its fields without null tests.
  const LogonResponseResultVO empty;
  const LogonResponseResultVO& result = out.reply->result ? *out.reply->result : empty;
  const std::int64_t code = result.retCode();
  // The trading server returns the session ID as its code, so a logon needs at least 1. Zero is a
  // refusal here, although the central steps let it pass.
  if (code < 1) {
    // These two say the trader has no account in this trade mode: try the next.
    if (code == kNoRightInTradeMode || code == kNoTraderInTradeMode) return;
    const std::string message = fieldText(result.retMessage());
    bool keep = false;
    {
      // Any other refusal sets the error flag, so the same password is not sent again for the
      // remaining modes. The message is shown after the lock is released.
      std::lock_guard lock(mutex_);
      keep = isLogonList_;
      if (keep) gotoLogonVCMessage_ = message;
      isError_ = true;
    }
    if (!keep) TradeManager_SystemTools::processErrorResponse(out.reply, code, message);
    return;
  }

  VLOG_INFO("登录第4步：++账号%s登录成功，连接的交易模式是%s，服务器地址是%s", traderID().c_str(),
            tradeModelID().c_str(), address.c_str());
  bool renamed = false;
  {
    std::lock_guard lock(mutex_);
    islogonSuccess_ = true;
    // The code becomes the session text: 4711 gives "4711".
    sessionID_ = platform::numtext::formatC("%lld", static_cast<long long>(code));
    modelID_ = fieldText(result.moduleID);
    const std::string returned = fieldText(result.traderID);
    // The server may know the trader under another ID. That one is taken over before the records
    // are built, so they are filed under it.
    if (!returned.empty() && returned != traderID_) {
      traderID_ = returned;
      renamed = true;
    }
  }
  // The check key was issued for the ID that was typed, so a new one is fetched for the returned
  // ID before the report uses it.
  if (renamed) regetEncryptionWithTraderPWD(store, traderPWD);
  // Without a refresh the store's current account stays as it is, and the new logon is only added
  // to the logged-on traders.
  if (isRefreshMemoryData_) matchMeoryData(store);
  saveTheCurrentTrader(store);
  // Stored under the ID now in force, which may be the returned one. A reply without a key leaves
  // the stored key alone.
  if (result.randomKey) TraderManager_NSUserDefaultTools::setRandomKey(result.randomKey, marketID(), traderID());
}

void TradeManager_CheckTraderLogonTools::regetEncryptionWithTraderPWD(TradeManager_MemoryData& store,
                                                                      const std::string& traderPWD) {
  const auto reply = requestEncryption(store, traderPWD, nullptr);
  // The trader is already logged on, so a failure here does not set the error flag; the former
  // check key stays in use.
  if (!reply) return;
  const std::string checkKey = reply->result ? fieldText(reply->result->checkoutEncryption) : std::string();
  {
    std::lock_guard lock(mutex_);
    checkoutEncryption_ = checkKey;
  }
  VLOG_INFO("登录第4.1步：重新获取校验加密串为%s", checkKey.empty() ? "(空)" : "***");
}

// Takes all fields under one lock, so the record is consistent in itself. It is built before the
// report task starts, so the member ID has not yet been fetched by this logon.
TradeManager_CurrentTraderInfoVO TradeManager_CheckTraderLogonTools::loggedOnRecord() const {
  TradeManager_CurrentTraderInfoVO record;
  std::lock_guard lock(mutex_);
  record.marketID = marketID_;
  record.memberID = memberID_;
  record.traderID = traderID_;
  record.entranceTradeModelID = tradeModelID_;
  record.sessionID = sessionID_;
  record.entranceTradeServerURL = tradeURL_;
  record.entranceModelID = modelID_;
  // The server table starts with one pair, the mode used and its address.
  record.tradeServerDic = {{tradeModelID_, tradeURL_}};
  record.tradeModelsArray = allTradeModelArry_;
  record.retMessage = "";
  return record;
}

void TradeManager_CheckTraderLogonTools::matchMeoryData(TradeManager_MemoryData& store) {
  const TradeManager_CurrentTraderInfoVO logged = loggedOnRecord();
  store.updateCurrentTraderInfo([&logged](TradeManager_CurrentTraderInfoVO& current) {
    // Another account's check times and funds rows do not carry over.
    if (current.getKey() != logged.getKey()) {
      current.checkTimeDic.clear();
      current.fundArray.clear();
    }
    // These assignments overwrite the old identity, so the comparison of the keys has to come
    // before them. Fields that are not listed keep their values.
    current.traderID = logged.traderID;
    current.marketID = logged.marketID;
    current.memberID = logged.memberID;
    current.entranceTradeModelID = logged.entranceTradeModelID;
    current.entranceModelID = logged.entranceModelID;
    current.entranceTradeServerURL = logged.entranceTradeServerURL;
    current.sessionID = logged.sessionID;
    current.tradeModelsArray = logged.tradeModelsArray;
    current.retMessage = "";
  });
}

void TradeManager_CheckTraderLogonTools::saveTheCurrentTrader(TradeManager_MemoryData& store) {
  const TradeManager_CurrentTraderInfoVO record = loggedOnRecord();
  const std::string key = record.getKey();
  // The server table of the current account is replaced as a whole, so addresses from an earlier
  // logon do not remain in it.
  if (isRefreshMemoryData_) {
    const auto servers = record.tradeServerDic;
    store.updateCurrentTraderInfo(
        [&servers](TradeManager_CurrentTraderInfoVO& current) { current.tradeServerDic = servers; });
  }
  // Trader records hold the session: only the keys are logged.
  VLOG_INFO("%s账号第一次登陆存入内存---", key.c_str());
  store.setLogonTraderForKey(key, record);
  store.initData();
  std::vector<std::string> keys;
  for (const auto& trader : store.logonTradersSnapshot()) keys.push_back(trader.getKey());
  VLOG_INFO("目前登录的账户有：＝＝＝＝＝＝＝%s＝＝＝＝＝＝", joined(keys).c_str());
}

// ---- the background logon report ----

void TradeManager_CheckTraderLogonTools::reportLogon(const std::shared_ptr<TradeManager_MemoryData>& store,
                                                     const std::string& traderPWD) {
  // Repeats the member query and the notifications until one is accepted or the attempts are used
  // up. A failed attempt is not an error of the logon, which is already complete.
  for (int attempt = 0; attempt < kLogonReportAttempts && !isNoti(); ++attempt) {
    std::string checkKey;
    {
      std::lock_guard lock(mutex_);
      checkKey = checkoutEncryption_;
    }
    getMemberIDWithTraderPWD(*store, traderPWD, checkKey);
  }
  // Runs after failed attempts too, so a waiting caller is released when the report gives up and
  // not only at its timeout.
  std::lock_guard lock(mutex_);
  reportRunning_ = false;
  reportDone_.notify_all();
}

void TradeManager_CheckTraderLogonTools::getMemberIDWithTraderPWD(TradeManager_MemoryData& store,
                                                                  const std::string& traderPWD,
                                                                  const std::string& checkoutEncryption) {
  auto request = std::make_shared<CheckTraderAndMemberRalationRequestVO>();
  request->userID = traderID();
  request->password = traderPWD;
  request->encryptStr = checkoutEncryption;
  const auto out =
      tm_sessions::exchange<CheckTraderAndMemberRalationResponseVO>(tm_sessions::tradingChannel(tradeURL()), request);
  // The attempt ends here, and the loop in reportLogon decides whether there is another.
  if (out.error) return;
  const std::int64_t code = out.reply->result ? out.reply->result->retCode() : 0;
  if (code < 0) {
    VLOG_ERROR("%s retMessage=%s", kCheckLogonClassName, fieldText(out.reply->result->retMessage()).c_str());
    return;
  }
  {
    // Stored before the notifications, because the first of them sends this ID.
    std::lock_guard lock(mutex_);
    memberID_ = out.reply->result ? fieldText(out.reply->result->b_MemberID) : std::string();
  }
  // Both notifications are sent in each attempt that gets this far. Acceptance of either sets
  // isNoti_ and so ends the repetition.
  logonSuccessNotification(store);
  logonSuccessNotificationMarvolen(store);
}

void TradeManager_CheckTraderLogonTools::logonSuccessNotification(TradeManager_MemoryData& store) {
  auto request = std::make_shared<TradeManager_JyydlfhRequestVO>();
  request->pinsCode = store.pinsCode();
  request->sessionID = store.sessionID();
  // Two member IDs go out: the store's own, and the one the trading server has just returned for
  // this trader.
  request->memberID = store.MEMBERID();
  request->b_memberID = TradeManager_JyydlfhRequestVO::brokerMemberText(memberID());
  request->marketID = marketID();
  request->tradingAccount = traderID();
  const auto out = tm_sessions::exchange<TradeManager_JyydlfhResponseVO>(store.httpTrade(), request);
  if (out.error) {
    logTransportFailure(*out.error);
    return;
  }
  if (!out.reply->isAccepted()) {
    logRefusedReport("jyydlfh", *out.reply);
    return;
  }
  std::lock_guard lock(mutex_);
  isNoti_ = true;
}

void TradeManager_CheckTraderLogonTools::logonSuccessNotificationMarvolen(TradeManager_MemoryData& store) {
  auto request = std::make_shared<Orvane_MarketLogonInfoRequestVO>();
  request->pinsCode = store.pinsCode();
  request->sessionID = store.sessionID();
  request->marketID = marketID();
  request->traderID = traderID();
  // Goes through the store's other channel than the notification before it, and names only the
  // market and the trader.
  const auto out = tm_sessions::exchange<Orvane_MarketLogonInfoResponseVO>(store.tarlo_httpTrade(), request);
  if (out.error) {
    logTransportFailure(*out.error);
    return;
  }
  if (!orvane::succeeded(*out.reply)) {
    logRefusedReport("marketlogoninfo", *out.reply);
    return;
  }
  std::lock_guard lock(mutex_);
  isNoti_ = true;
}
