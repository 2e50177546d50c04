/*
 * Polls the service about the current user's session and clears the user from the store once the
 * session has ended. The loop in main alternates one check with one sleep of the interval, and the
 * store gets its threads through a maker function registered here.
 */
#include "QV_FrameWork/Thread/Framework_CheckLogonThread.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"

Framework_CheckLogonThread::Framework_CheckLogonThread(std::chrono::seconds interval,
                                                       std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread("CheckLogonThread", std::move(clock)), interval_(interval) {}

// Stops and joins here, not later: main is this class's override and reads interval_, so both must
// outlive the running thread.
Framework_CheckLogonThread::~Framework_CheckLogonThread() {
  pleaseStop();
  join();
}

void Framework_CheckLogonThread::checkOnce() {
  try {
    // The current store, never a new one: a check must not build a store
    // (and send its "getsa") from this thread.
    auto store = Framework_MemoryData::currentInstance();
    if (!store) return;
    auto user = store->logonUserInfo();
    if (!user) return;
    auto channel = store->tarlo_httpTrade();
    if (!channel) return;
    auto request = std::make_shared<Orvane_ValidLogonRequestVO>();
    request->sessionID = user->sessionID;
    auto response = channel->sendSynchronousRequestVO(request);
    // No response, an error or a reply of another class says nothing about the session, so in
    // these cases the user stays logged on.
    if (!response) return;
    if (const VelkError* error = response->error()) {
      VLOG_ERROR("CheckLogonThread 请求islogon协议错误%s", HttpTrade::errorTextForCode(error->code()).c_str());
      return;
    }
    const auto* reply = dynamic_cast<const Orvane_ValidLogonResponseVO*>(response.get());
    if (!reply || !orvane::sessionEnded(*reply)) return;
    // Only the user this check was made for is dropped: a user who logged on
    // in the meantime keeps the session.
    if (store->logonUserInfo() == user) store->setLogonUserInfo(nullptr);
  } catch (const std::exception& e) {
    VLOG_ERROR("%s", e.what());
  }
}

void Framework_CheckLogonThread::main() {
  while (!isCancelled()) {
    checkOnce();
    // A false result ends the loop at once, without one more check.
    if (!sleepFor(interval_)) break;
  }
}

void Framework_CheckLogonThread::registerWithStore(std::chrono::seconds interval,
                                                   std::shared_ptr<platform::Clock> clock) {
  // Captures by value, since the maker runs after this call has returned; each run builds a
  // separate thread on the same clock object.
  Framework_MemoryData::setCheckLogonThreadMaker([interval, clock]() -> std::shared_ptr<platform::VelkThread> {
    return std::make_shared<Framework_CheckLogonThread>(interval, clock);
  });
}

void Framework_CheckLogonThread::unregisterFromStore() { Framework_MemoryData::setCheckLogonThreadMaker(nullptr); }
