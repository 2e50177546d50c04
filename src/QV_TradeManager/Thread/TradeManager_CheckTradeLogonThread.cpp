/*
 * Repeats a session check in the background and carries a refusal over to the main thread. Each
 * pass locks the store, picks the current trader out of a snapshot of the logged-on ones and asks
 * its trading server. A negative return code is written into the store's record first, and then a
 * block is queued which looks at the state again before it touches the current trader or the
 * screen. The store is held weakly between passes, so the thread does not keep it alive while it
 * sleeps.
 */
#include "QV_TradeManager/Thread/TradeManager_CheckTradeLogonThread.h"

#include <atomic>
#include <exception>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkRoutineExchanges.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonAgainAlertTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SessionSupport.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TabBarController.h"

namespace {

// Atomic because the period may be set on one thread while another constructs a check thread. It
// is kept as a plain tick count in the clock's own unit.
std::atomic<platform::Clock::Duration::rep> intervalTicks{
    std::chrono::duration_cast<platform::Clock::Duration>(TradeManager_CheckTradeLogonThread::kCheckInterval).count()};

}  // namespace

TradeManager_CheckTradeLogonThread::TradeManager_CheckTradeLogonThread(std::weak_ptr<TradeManager_MemoryData> store,
                                                                       std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread("TradeManager_CheckTradeLogonThread", std::move(clock)),
      store_(std::move(store)),
      interval_(checkInterval()) {}

TradeManager_CheckTradeLogonThread::~TradeManager_CheckTradeLogonThread() {
  // The thread must have ended before this body returns: main() uses the members declared in this
  // class, and they are destroyed right after it.
  pleaseStop();
  join();
}

void TradeManager_CheckTradeLogonThread::setCheckInterval(platform::Clock::Duration interval) {
  intervalTicks = interval.count();
}

platform::Clock::Duration TradeManager_CheckTradeLogonThread::checkInterval() {
  return platform::Clock::Duration(intervalTicks.load());
}

std::string TradeManager_CheckTradeLogonThread::key() const {
  std::lock_guard lock(mutex_);
  return key_;
}

void TradeManager_CheckTradeLogonThread::main() {
  while (!isCancelled()) {
    // Caught inside the loop, so a pass that throws costs only that pass and the next one runs
    // after the usual wait.
    try {
      checkOnce();
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    }
    // A false return ends the loop at once instead of starting another pass.
    if (!sleepFor(interval_)) break;
  }
}

void TradeManager_CheckTradeLogonThread::checkOnce() {
  // The strong reference keeps the store alive for the whole pass, including the wait for the
  // server.
  const auto store = store_.lock();
  if (!store || !store->hasCurrentTraderInfo()) return;
  // Read once per pass; a switch to another account during the pass is picked up by the next one.
  const std::string currentKey = store->currentTraderInfo().getKey();
  for (const TradeManager_CurrentTraderInfoVO& trader : store->logonTradersSnapshot()) {
    if (isCancelled()) return;
    // Only the current trader, and only while its session is taken as alive.
    if (!trader.retMessage.value_or("").empty() || trader.getKey() != currentKey) continue;
    const std::string address = trader.entranceTradeServerURL.value_or("");
    // A check that finds the session alive logs nothing; one that fails or
    // ends it names what it checked first.
    const auto logChecked = [&] {
      VLOG_INFO("开始检测账号%s,检测交易模式%s,服务器地址为%s", trader.traderID.value_or("").c_str(),
                trader.entranceTradeModelID.value_or("").c_str(), address.c_str());
    };
    auto request = std::make_shared<CheckUserReqVO>();
    request->userID = trader.traderID;
    request->sessionID = trader.sessionID;
    request->moduleID = TradeManager_PrepareTradeServerAndSessionIDTools::checkModuleID(trader);
    const auto out = [&] {
      // Lives only until this lambda returns, so it covers the exchange and not the logging that
      // follows.
      const VelkRoutineExchanges routine;
      return tm_sessions::exchange<CheckUserRepVO>(tm_sessions::tradingChannel(address), request);
    }();
    if (out.error) {
      // Not a refusal: the session is checked again next period.
      logChecked();
      VLOG_ERROR("TradeManager_CheckTradeLogonThread occur error=%s", tm_sessions::errorText(*out.error).c_str());
      continue;
    }
    // A reply without a result counts as 0, which means alive. So 0 or 5 moves on, and -1 goes
    // through the refusal steps below.
    const std::int64_t code = out.reply->result ? out.reply->result->retCode() : 0;
    if (code >= 0) continue;
    logChecked();
    const std::string message = out.reply->result->retMessage().value_or("");
    const std::string key = trader.getKey();
    {
      // key() may be called from other threads. The lock is released before the store is called,
      // so the two are not held together.
      std::lock_guard lock(mutex_);
      key_ = key;
    }
    // The loop variable belongs to the snapshot, so the mark has to be written to the store's own
    // record, found by key.
    store->updateLogonTrader(key, [&message](TradeManager_CurrentTraderInfoVO& record) { record.retMessage = message; });
    // The block holds the store by shared pointer and has its own copies of the texts, since it
    // may run after this pass is over.
    platform::dispatch::mainQueue().async([store, key, message] { alertMessage(store, key, message); });
  }
}

void TradeManager_CheckTradeLogonThread::alertMessage(const std::shared_ptr<TradeManager_MemoryData>& store,
                                                      const std::string& key, const std::string& message) {
  // A store that was ended in the meantime (log-out) raises nothing.
  if (TradeManager_MemoryData::existingInstance() != store) return;
  const auto logged = store->logonTraderForKey(key);
  // Asked again here because the user may have switched accounts while the block was waiting in
  // the queue.
  const bool isCurrent = store->currentTraderInfo().getKey() == key;
  if (isCurrent && logged)
    store->updateCurrentTraderInfo(
        [&logged](TradeManager_CurrentTraderInfoVO& current) { current.retMessage = logged->retMessage; });
  const auto root = TraderManager_LogonRootNAV::existingRootNav();
  if (!root || root->viewControllers().empty() || !isCurrent) return;
  // The last controller is the one on top of the stack. The empty test above has to come first, as
  // back() needs an element.
  const bool homeInView = dynamic_cast<TradeManager_TradeMainPageVC*>(root->viewControllers().back().get()) != nullptr;
  const auto* tabs = root->tabBarController();
  if (homeInView && tabs && tabs->selectedIndex() == store->tradeManagerIndex())
    TradeManager_LogonAgainAlertTools::showLogonAgainAlertControl(message, logged ? logged->traderID : std::nullopt);
}
