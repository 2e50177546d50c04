#include "QV_FrameWork/Controller/Logon/Framework_SocialLogonClients.h"

#include <mutex>

#include "HttpTrade/Log/VelkLog.h"

namespace {

class DesktopWeChatClient final : public Framework_WeChatClient {
 public:
  bool sendAuthRequest(const Framework_WeChatAuthRequest&, platform::ui::ViewController*) override {
    VLOG_INFO("WeChat is not installed: no WeChat logon");
    return false;
  }
};

// Keeps no delegate, so a refusal reaches the caller only as the false return, never as a
// call-back.
class DesktopQQClient final : public Framework_QQAuthClient {
 public:
  bool authorize(const std::vector<std::string>&, bool) override {
    VLOG_INFO("QQ is not installed: no QQ logon");
    return false;
  }
  bool incrAuthWithPermissions(const std::vector<std::string>&) override { return false; }
  bool getUserInfo() override { return false; }
  std::optional<std::string> accessToken() const override { return std::nullopt; }
  std::optional<std::string> openId() const override { return std::nullopt; }
};

std::mutex gMutex;
std::shared_ptr<Framework_WeChatClient> gWeChat;
Framework_QQAuthClient::Factory gQQFactory;

}  // namespace

std::shared_ptr<Framework_WeChatClient> Framework_WeChatClient::shared() {
  std::lock_guard lock(gMutex);
  // Also rebuilds the desktop client after setShared(nullptr).
  if (!gWeChat) gWeChat = std::make_shared<DesktopWeChatClient>();
  return gWeChat;
}

void Framework_WeChatClient::setShared(std::shared_ptr<Framework_WeChatClient> client) {
  std::lock_guard lock(gMutex);
  gWeChat = std::move(client);
}

std::shared_ptr<Framework_QQAuthClient> Framework_QQAuthClient::make(const std::string& appID,
                                                                     Framework_QQSessionDelegate* delegate) {
  Factory factory;
  {
    // Copied under the lock but called outside it: a factory that itself calls make or setFactory
    // would otherwise deadlock on this non-recursive mutex.
    std::lock_guard lock(gMutex);
    factory = gQQFactory;
  }
  if (factory) return factory(appID, delegate);
  return std::make_shared<DesktopQQClient>();
}

void Framework_QQAuthClient::setFactory(Factory factory) {
  std::lock_guard lock(gMutex);
  gQQFactory = std::move(factory);
}
