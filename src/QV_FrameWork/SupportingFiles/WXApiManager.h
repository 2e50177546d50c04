#pragma once

// The single receiver of the WeChat client's call-backs. Requests and
// responses go to the delegate (the logon screen while it is visible);
// payment responses become the notifications "kWechatSuccess" and
// "kWechatFail", posted on the calling thread.

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

// A request started in WeChat.
struct WXBaseReq {
  enum class Kind { GetMessage, ShowMessage, LaunchFromWX, Other };
  Kind kind = Kind::Other;
  nlohmann::json payload;  // the client's fields, unchanged
};

// A response from WeChat.
struct WXBaseResp {
  enum class Kind { SendMessage, Auth, AddCard, Pay, Other };
  Kind kind = Kind::Other;
  int errCode = 0;
  nlohmann::json payload;
};

// Every call-back is optional: the defaults do nothing.
class WXApiManagerDelegate {
 public:
  virtual ~WXApiManagerDelegate() = default;
  virtual void managerDidRecvGetMessageReq(const WXBaseReq&) {}
  virtual void managerDidRecvShowMessageReq(const WXBaseReq&) {}
  virtual void managerDidRecvLaunchFromWXReq(const WXBaseReq&) {}
  virtual void managerDidRecvMessageResponse(const WXBaseResp&) {}
  virtual void managerDidRecvAuthResponse(const WXBaseResp&) {}
  virtual void managerDidRecvAddCardResponse(const WXBaseResp&) {}
};

inline constexpr const char* kWechatSuccess = "kWechatSuccess";
inline constexpr const char* kWechatFail = "kWechatFail";

class WXApiManager {
 public:
  static WXApiManager& sharedManager();

  // Not owned. Clearing the delegate waits for a call to it in flight on
  // another thread, so the holder may be destroyed right after.
  WXApiManagerDelegate* delegate() const;
  void setDelegate(WXApiManagerDelegate* delegate);

  void onReq(const WXBaseReq& req);
  void onResp(const WXBaseResp& resp);

 private:
  WXApiManager() = default;
  mutable std::recursive_mutex mutex_;  // held while the delegate is called
  WXApiManagerDelegate* delegate_ = nullptr;
};
