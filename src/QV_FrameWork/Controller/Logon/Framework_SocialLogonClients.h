#pragma once

// The WeChat and QQ authorisation clients behind the logon screen's other
// ways of logging on. The desktop has neither: its clients answer "not
// installed" (nothing is authorised, nothing else happens). Tests install
// fakes that drive the same call-backs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

struct Framework_WeChatAuthRequest {
  std::string scope;
  std::string state;
};

// The WeChat client. Its answer comes back through the URL router to
// WXApiManager, which hands it to the logon screen.
class Framework_WeChatClient {
 public:
  virtual ~Framework_WeChatClient() = default;
  // Hands the request to WeChat; false when WeChat cannot take it.
  virtual bool sendAuthRequest(const Framework_WeChatAuthRequest& request, platform::ui::ViewController* presenter) = 0;

  static std::shared_ptr<Framework_WeChatClient> shared();
  // nullptr: the desktop client.
  static void setShared(std::shared_ptr<Framework_WeChatClient> client);
};

class Framework_QQAuthClient;

// What the QQ client reports to the screen that started the authorisation.
class Framework_QQSessionDelegate {
 public:
  virtual ~Framework_QQSessionDelegate() = default;
  virtual void tencentDidLogin() = 0;
  virtual void tencentDidNotLogin(bool cancelled) = 0;
  virtual void tencentDidNotNetWork() = 0;
  // The client asks for permissions beyond those granted; true lets it go on.
  virtual bool tencentNeedPerformIncrAuth(Framework_QQAuthClient& client, const std::vector<std::string>& permissions) = 0;
  virtual void getUserInfoResponse(const std::string& /*json*/) {}
};

// One QQ authorisation client, made per logon attempt.
class Framework_QQAuthClient {
 public:
  using Factory = std::function<std::shared_ptr<Framework_QQAuthClient>(const std::string& appID,
                                                                        Framework_QQSessionDelegate* delegate)>;
  virtual ~Framework_QQAuthClient() = default;
  // Starts the authorisation (inside the application unless `inSafari`);
  // false when QQ cannot do it.
  virtual bool authorize(const std::vector<std::string>& permissions, bool inSafari) = 0;
  virtual bool incrAuthWithPermissions(const std::vector<std::string>& permissions) = 0;
  virtual bool getUserInfo() = 0;
  virtual std::optional<std::string> accessToken() const = 0;
  virtual std::optional<std::string> openId() const = 0;

  // A client for `appID` reporting to `delegate` (not owned).
  static std::shared_ptr<Framework_QQAuthClient> make(const std::string& appID, Framework_QQSessionDelegate* delegate);
  // nullptr: the desktop client.
  static void setFactory(Factory factory);
};
