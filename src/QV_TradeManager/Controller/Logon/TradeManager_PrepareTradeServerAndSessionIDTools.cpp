/*
 * Finds the server address for a trader's trade mode and checks the trader's session there, for
 * the general, the quick-order and the funds path. The paths share the helpers in the unnamed
 * namespace and differ in how they report a refusal and in what an accepted check writes. A caller
 * gets the address first, then passes it to a check with the same market, trader and mode, so that
 * both reach the same record. That logged-on record in TradeManager_MemoryData is the shared
 * state, with addresses and check times stored per trade mode.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_TradeModeModules.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_SystemTools.h"
#include "platform/foundation/NumberText.h"

namespace {

using Tools = TradeManager_PrepareTradeServerAndSessionIDTools;
constexpr const char* kPrepareToolsClassName = "TradeManager_PrepareTradeServerAndSessionIDTools";

using tm_sessions::fieldText;

// Guards timeSource(), because one thread may replace the clock while another reads it. As
// function-local statics, the mutex and the source are built on first use, whatever the start-up
// order of other globals.
std::mutex& timeMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<double()>& timeSource() {
  static std::function<double()> source;
  return source;
}

// Whether the trader's session in this trade mode was confirmed within the window.
bool confirmedWithinWindow(const std::optional<TradeManager_CurrentTraderInfoVO>& trader,
                           const std::string& tradeModelID) {
  // Zero stands for "never confirmed": with no record or no stored time the difference is the
  // whole time since 1970, far over the window, so a check is sent. With a stored time of 1000.0,
  // a call at 1030.0 is still inside (30 <= 30) and one at 1030.5 is not.
  double last = 0;
  if (trader) {
    const auto found = trader->checkTimeDic.find(tradeModelID);
    if (found != trader->checkTimeDic.end()) last = platform::numtext::doubleValue(found->second);
  }
  return Tools::getCurrentTimestamp() - last <= Tools::kCheckWindowSeconds;
}

// checkTimeDic holds text, so the time is written with "%f" (six decimals) and
// confirmedWithinWindow turns it back into a number. Both sides must keep to plain seconds, or the
// window test compares unlike values.
std::string nowText() { return platform::numtext::formatC("%f", Tools::getCurrentTimestamp()); }

// The address of a trade mode; see prepareTradeServerWithMarketID.
std::optional<std::string> prepareAddress(const std::string& marketID, const std::string& tradeModelID,
                                          const std::string& traderID) {
  const auto store = TradeManager_MemoryData::GetInstance();
  const std::string key = tm_records::traderKey(marketID, traderID);
  // The cache counts only when the trader has a record and the mode has a non-empty address; in
  // the other cases the server is asked.
  if (const auto trader = store->logonTraderForKey(key)) {
    const auto found = trader->tradeServerDic.find(tradeModelID);
    if (found != trader->tradeServerDic.end() && !found->second.empty()) return found->second;
  }
  VLOG_INFO("交易模式%s下没有地址，去请求！！！", tradeModelID.c_str());
  auto request = std::make_shared<Orvane_ZTradeServerInfoRequestVO>();
  // This request identifies itself with the store's own pinsCode and session, not with those of
  // the trader, whose session is used only in the check.
  request->pinsCode = store->pinsCode();
  request->sessionID = store->sessionID();
  request->marketID = marketID;
  request->tradeModelID = tradeModelID;
  request->httpType.emplace(1, '2');
  const auto out = tm_sessions::exchange<Orvane_ZTradeServerInfoResponseVO>(store->tarlo_httpTrade(), request);
  if (out.error) {
    VLOG_ERROR("%s occur error=%s", kPrepareToolsClassName, tm_sessions::errorText(*out.error).c_str());
    return std::nullopt;
  }
  // A reply without a result reads as code 0 and goes on to the server list. A negative code
  // therefore implies a result, which the refusal branch relies on when it reads the message.
  const std::int64_t code = out.reply->result ? out.reply->result->retCode() : 0;
  if (code < 0) {
    TradeManager_SystemTools::processErrorResponse(out.reply, code, fieldText(out.reply->result->retMessage()));
    return std::string();
  }
  // A missing list and a list without entries both leave this vector empty, so the one test below
  // covers both.
  std::vector<ZTradeServerInfo> servers;
  if (out.reply->resultList && out.reply->resultList->tradeServerInfoArray)
    servers = *out.reply->resultList->tradeServerInfoArray;
  if (servers.empty()) {
    tm_sessions::showPlainAlert(tm_sessions::AlertTexts::Literal, "提示信息", "获取服务器地址失败!", false, "确  定",
                                true);
    return std::string();
  }
  // The reference points into the local vector, so servers must stay unchanged until the address
  // has been read. A single entry is taken without drawing an index; with several, the drawn index
  // must be below the size.
  const ZTradeServerInfo& server =
      servers.size() == 1 ? servers.front() : servers[tm_sessions::randomServerIndex(servers.size())];
  const std::string address = fieldText(server.tradeUrl);
  // An empty address is returned but not cached, so the next call asks the server again.
  if (!address.empty())
    store->updateLogonTrader(key, [&](TradeManager_CurrentTraderInfoVO& trader) {
      trader.tradeServerDic[tradeModelID] = address;
    });
  return address;
}

// Without a record the request has no session and no module, and no user either unless traderID is
// passed. Only the funds path passes it.
std::shared_ptr<CheckUserReqVO> checkRequest(const std::optional<TradeManager_CurrentTraderInfoVO>& trader,
                                             const std::optional<std::string>& traderID) {
  auto request = std::make_shared<CheckUserReqVO>();
  if (trader) {
    request->userID = trader->traderID;
    request->sessionID = trader->sessionID;
    request->moduleID = Tools::checkModuleID(*trader);
  }
  // This has to follow the copy from the record, so that the passed ID wins over the recorded one.
  if (traderID) request->userID = traderID;
  return request;
}

// An accepted check: the address and the time go into the logged-on record.
void rememberAcceptedCheck(TradeManager_MemoryData& store, const std::string& key, const std::string& tradeModelID,
                           const std::string& address) {
  // The time is taken before the update starts, so the clock's mutex is not locked inside the
  // store's update callback.
  const std::string now = nowText();
  store.updateLogonTrader(key, [&](TradeManager_CurrentTraderInfoVO& trader) {
    trader.tradeServerDic[tradeModelID] = address;
    trader.checkTimeDic[tradeModelID] = now;
  });
}

}  // namespace

double TradeManager_PrepareTradeServerAndSessionIDTools::getCurrentTimestamp() {
  {
    // The replaced clock runs while the mutex is held. It must not call getCurrentTimestamp or
    // setTimestampSource itself, as std::mutex cannot be locked twice by one thread. The system
    // clock below is read after the lock has been released.
    std::lock_guard lock(timeMutex());
    if (timeSource()) return timeSource()();
  }
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void TradeManager_PrepareTradeServerAndSessionIDTools::setTimestampSource(std::function<double()> source) {
  std::lock_guard lock(timeMutex());
  timeSource() = std::move(source);
}

std::optional<std::string> TradeManager_PrepareTradeServerAndSessionIDTools::checkModuleID(
    const TradeManager_CurrentTraderInfoVO& trader) {
  // An empty module text counts as missing, so the logon's trade mode is used; that may itself be
  // absent, and the check then goes out without a module.
  if (trader.entranceModelID && !trader.entranceModelID->empty()) return trader.entranceModelID;
  return trader.entranceTradeModelID;
}

std::optional<std::string> TradeManager_PrepareTradeServerAndSessionIDTools::prepareTradeServerWithMarketID(
    const std::string& marketID, const std::string& tradeModelID, const std::optional<std::string>& /*memberID*/,
    const std::string& traderID) {
  return prepareAddress(marketID, tradeModelID, traderID);
}

bool TradeManager_PrepareTradeServerAndSessionIDTools::checkUserWithTradeServer(
    const std::string& address, const std::optional<std::string>& /*memberID*/, const std::string& marketID,
    const std::string& traderID, const std::string& tradeModelID) {
  // A standard exception from the store, the exchange or an alert is logged and becomes false, so
  // the caller sees it as a check that did not pass.
  try {
    const auto store = TradeManager_MemoryData::GetInstance();
    const std::string key = tm_records::traderKey(marketID, traderID);
    const auto trader = store->logonTraderForKey(key);
    // Inside the window no request is sent and the passed address is neither used nor stored.
    if (confirmedWithinWindow(trader, tradeModelID)) return true;

    const auto request = checkRequest(trader, std::nullopt);
    const auto out = tm_sessions::exchange<CheckUserRepVO>(tm_sessions::tradingChannel(address), request);
    if (out.error) {
      VLOG_ERROR("%s occur error=%s", kPrepareToolsClassName, tm_sessions::errorText(*out.error).c_str());
      TradeManager_SystemTools::processNSError(&*out.error, tm_sessions::errorText(*out.error));
      return false;
    }
    const CheckUserResponseResultVO empty;
    const CheckUserResponseResultVO& result = out.reply->result ? *out.reply->result : empty;
    const std::int64_t code = result.retCode();
    if (code < 0) {
      const std::string message = fieldText(result.retMessage());
      VLOG_ERROR("chectUser失败！retcode = %lld,retMessage = %s", static_cast<long long>(code), message.c_str());
      // The same code can mean a lost session in one trade mode and an ordinary refusal in
      // another, so the mode's module decides which alert appears.
      if (TradeManager_TradeModeModules::sessionCheckAsksLogonAgain(tradeModelID, code))
        TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl(message, trader ? trader->traderID : std::nullopt);
      else
        TradeManager_SystemTools::processErrorResponse(out.reply, code, message);
      return false;
    }
    VLOG_INFO("chectUser成功！原模块ID＝%s", fieldText(result.moduleID).c_str());
    // Only an accepted check gets here, so a refusal or a failed exchange leaves the old time in
    // place and the next call checks again.
    rememberAcceptedCheck(*store, key, tradeModelID, address);
    return true;
  } catch (const std::exception& e) {
    VLOG_ERROR("%s", e.what());
    return false;
  }
}

std::int64_t TradeManager_PrepareTradeServerAndSessionIDTools::quotationCheckUserWithTradeServer(
    const std::string& address, const std::optional<std::string>& /*memberID*/, const std::string& marketID,
    const std::string& traderID, const std::string& tradeModelID) {
  const auto store = TradeManager_MemoryData::GetInstance();
  const std::string key = tm_records::traderKey(marketID, traderID);
  const auto trader = store->logonTraderForKey(key);
  // The return value mixes two fixed codes with the server's own: 1000 means that no request was
  // needed, -1000 that the exchange failed. A caller has to test for these before reading the
  // value as a reply code.
  if (confirmedWithinWindow(trader, tradeModelID)) return kConfirmedWithinWindow;

  const auto out = tm_sessions::exchange<CheckUserRepVO>(tm_sessions::tradingChannel(address), checkRequest(trader, {}));
  if (out.error) {
    VLOG_ERROR("%s occur error=%s", kPrepareToolsClassName, tm_sessions::errorText(*out.error).c_str());
    return kTransportFailure;
  }
  const CheckUserResponseResultVO empty;
  const CheckUserResponseResultVO& result = out.reply->result ? *out.reply->result : empty;
  const std::int64_t code = result.retCode();
  const std::string message = fieldText(result.retMessage());
  // The time is stored only for a non-negative code without a message. Code 0 with a text is still
  // returned as 0, but the next call sends a new check. The address is not written here, unlike in
  // rememberAcceptedCheck.
  if (message.empty() && code >= 0) {
    const std::string now = nowText();
    store->updateLogonTrader(key, [&](TradeManager_CurrentTraderInfoVO& record) { record.checkTimeDic[tradeModelID] = now; });
  }
  // Only a refusal is a pending refusal of the current trader; the message
  // of an accepted check is not.
  if (!message.empty() && code < 0)
    store->updateCurrentTraderInfo([&](TradeManager_CurrentTraderInfoVO& current) { current.retMessage = message; });
  return code;
}

std::optional<std::string> TradeManager_FundPrepareTradeServerAndSessionIDTools::fundPrepareTradeServerWithMarketID(
    const std::string& marketID, const std::string& tradeModelID, const std::string& traderID) {
  return prepareAddress(marketID, tradeModelID, traderID);
}

std::int64_t TradeManager_FundPrepareTradeServerAndSessionIDTools::fundCheckUserWithTradeServer(
    const std::string& address, const std::string& marketID, const std::string& traderID,
    const std::string& tradeModelID) {
  const auto store = TradeManager_MemoryData::GetInstance();
  const std::string key = tm_records::traderKey(marketID, traderID);
  const auto trader = store->logonTraderForKey(key);
  if (confirmedWithinWindow(trader, tradeModelID)) return Tools::kConfirmedWithinWindow;

  // The trader ID is passed on its own, so the request names the user even when no logged-on
  // record was found.
  const auto out = tm_sessions::exchange<CheckUserRepVO>(tm_sessions::tradingChannel(address),
                                                         checkRequest(trader, traderID));
  if (out.error) {
    VLOG_ERROR("%s occur error=%s", kPrepareToolsClassName, tm_sessions::errorText(*out.error).c_str());
    return Tools::kTransportFailure;
  }
  const CheckUserResponseResultVO empty;
  const CheckUserResponseResultVO& result = out.reply->result ? *out.reply->result : empty;
  const std::int64_t code = result.retCode();
  // The code alone decides here: a message beside a non-negative code does not stop the check from
  // being remembered, as it does on the quick-order path.
  if (code < 0) {
    VLOG_ERROR("chectUser失败！retcode = %lld,retMessage = %s", static_cast<long long>(code),
               fieldText(result.retMessage()).c_str());
    return code;
  }
  VLOG_INFO("chectUser成功！原模块ID＝%s", fieldText(result.moduleID).c_str());
  rememberAcceptedCheck(*store, key, tradeModelID, address);
  return code;
}

double TradeManager_FundPrepareTradeServerAndSessionIDTools::getCurrentTimestamp() {
  return Tools::getCurrentTimestamp();
}
