/*
 * Ends a logon session on the main thread. Destory() runs the steps against one store, and the two
 * bridge steps and the worker each catch and log their own exceptions, so a module that throws
 * does not keep the later steps from running. The order matters: the logout steps read the user,
 * the channel and the bridges from the store, so they come before it is taken apart and replaced.
 */
#include "QV_FrameWork/SupportingFiles/Framework_DestoryManager.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"

namespace {
constexpr const char* kLogoutError = "退出时发生错误，错误信息:%s";
}  // namespace

void Framework_DestoryManager::Destory() {
  auto store = Framework_MemoryData::GetInstance();
  // Asked first because quotationCommunicate() would otherwise build a bridge, with a server
  // exchange, merely to log it out.
  if (store->isQuotationCommunicateInit()) {
    try {
      if (auto quotation = store->quotationCommunicate()) quotation->logout();
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    }
  }
  Logout();
  LogoutTrade();
  store->dispose();
  Framework_MemoryData::cleanInstance();
  // GetInstance() makes and fills the new store here, including its synchronous address request.
  Framework_MemoryData::GetInstance()->setMainTabBarController(nullptr);
}

void Framework_DestoryManager::Logout() {
  auto store = Framework_MemoryData::GetInstance();
  auto user = store->logonUserInfo();
  if (!user) return;
  // The reply changes nothing: the exchange runs on a worker, so that a slow
  // server never holds up the main thread, and the user is forgotten at once.
  if (auto channel = store->tarlo_httpTrade()) {
    auto request = std::make_shared<Orvane_LogoutRequestVO>();
    request->sessionID = user->sessionID;
    // The closure owns the channel and the request, so the exchange can finish after the store has
    // been replaced.
    platform::dispatch::globalQueue().async([channel = std::move(channel), request = std::move(request)] {
      try {
        auto response = channel->sendSynchronousRequestVO(request);
        if (response && response->error()) {
          VLOG_ERROR(kLogoutError, HttpTrade::errorTextForCode(response->error()->code()).c_str());
        } else if (const auto* reply = dynamic_cast<const Orvane_LogoutResponseVO*>(response.get());
                   reply && reply->result && reply->result->retCode() < 0) {
          VLOG_ERROR(kLogoutError, reply->result->retMessage().value_or("").c_str());
        }
      } catch (const std::exception& e) {
        VLOG_ERROR(kLogoutError, e.what());
      }
    });
  }
  store->setLogonUserInfo(nullptr);
}

void Framework_DestoryManager::LogoutTrade() {
  auto store = Framework_MemoryData::GetInstance();
  try {
    if (auto trade = store->tradeManagerCommunicate()) trade->exitLogonTrader();
  } catch (const std::exception& e) {
    VLOG_ERROR("%s", e.what());
  }
  store->setTradeManagerCommunicate(nullptr);
}
