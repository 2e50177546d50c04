/*
 * Routes what the WeChat client sends: requests and most responses go to the registered delegate,
 * payment results go out as notifications. Registration and delivery share one recursive mutex, so
 * a delegate may call setDelegate from inside its own call-back, while the same call from another
 * thread waits.
 */
#include "QV_FrameWork/SupportingFiles/WXApiManager.h"

#include "platform/foundation/NotificationCenter.h"

WXApiManager& WXApiManager::sharedManager() {
  static WXApiManager* instance = new WXApiManager();  // lives for the whole process
  return *instance;
}

WXApiManagerDelegate* WXApiManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void WXApiManager::setDelegate(WXApiManagerDelegate* delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void WXApiManager::onReq(const WXBaseReq& req) {
  std::lock_guard lock(mutex_);
  if (!delegate_) return;
  switch (req.kind) {
    case WXBaseReq::Kind::GetMessage: delegate_->managerDidRecvGetMessageReq(req); break;
    case WXBaseReq::Kind::ShowMessage: delegate_->managerDidRecvShowMessageReq(req); break;
    case WXBaseReq::Kind::LaunchFromWX: delegate_->managerDidRecvLaunchFromWXReq(req); break;
    case WXBaseReq::Kind::Other: break;
  }
}

void WXApiManager::onResp(const WXBaseResp& resp) {
  // Handled before the mutex is taken, so a payment result goes out even with no delegate set, and
  // this method holds no lock while posting. Only errCode 0 counts as success.
  if (resp.kind == WXBaseResp::Kind::Pay) {
    platform::NotificationCenter::defaultCenter().post(resp.errCode == 0 ? kWechatSuccess : kWechatFail);
    return;
  }
  std::lock_guard lock(mutex_);
  if (!delegate_) return;
  switch (resp.kind) {
    case WXBaseResp::Kind::SendMessage: delegate_->managerDidRecvMessageResponse(resp); break;
    case WXBaseResp::Kind::Auth: delegate_->managerDidRecvAuthResponse(resp); break;
    case WXBaseResp::Kind::AddCard: delegate_->managerDidRecvAddCardResponse(resp); break;
    default: break;
  }
}
