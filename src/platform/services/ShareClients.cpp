/*
 * Serves the WeChat, QQ and Weibo clients from one process-wide slot each, and holds the Weibo
 * settings. shared() and setShared() go through the client's slot, which is typed with its desktop
 * class. The desktop classes ignore the request, log a line to stderr and return false.
 */
#include "platform/services/ShareClients.h"

#include <cstdio>
#include <mutex>

#include "platform/services/ClientSlot.h"

namespace platform::services {
namespace {

void logShareUnavailable(const char* client) {
  std::fprintf(stderr, "share: %s is not installed on this machine; nothing was sent\n", client);
}

class DesktopWeChatClient final : public WeChatClient {
 public:
  bool isWXAppInstalled() const override { return false; }
  bool sendReq(const WeChatSendRequest&) override {
    logShareUnavailable("WeChat");
    return false;
  }
};

class DesktopQQClient final : public QQClient {
 public:
  bool isQQInstalled() const override { return false; }
  bool sendNews(const QQNewsMessage&, QQTarget) override {
    logShareUnavailable("QQ");
    return false;
  }
};

class DesktopWeiboClient final : public WeiboClient {
 public:
  bool isWeiboAppInstalled() const override { return false; }
  // Pages send to Weibo without asking isWeiboAppInstalled first, so this false is how they learn
  // that nothing went out.
  bool sendMessage(const WeiboMessage&, const WeiboAuthorizeRequest&, const std::optional<std::string>&) override {
    logShareUnavailable("Weibo");
    return false;
  }
};

ClientSlot<WeChatClient, DesktopWeChatClient>& weChatSlot() {
  static ClientSlot<WeChatClient, DesktopWeChatClient> slot;
  return slot;
}
ClientSlot<QQClient, DesktopQQClient>& qqSlot() {
  static ClientSlot<QQClient, DesktopQQClient> slot;
  return slot;
}
ClientSlot<WeiboClient, DesktopWeiboClient>& weiboSlot() {
  static ClientSlot<WeiboClient, DesktopWeiboClient> slot;
  return slot;
}

std::mutex weiboSettingsMutex;
// Returns a bare reference, so callers hold weiboSettingsMutex while they use it.
WeiboSettings& weiboSettingsSlot() {
  static WeiboSettings settings;
  return settings;
}

}  // namespace

std::shared_ptr<WeChatClient> WeChatClient::shared() { return weChatSlot().get(); }
void WeChatClient::setShared(std::shared_ptr<WeChatClient> client) { weChatSlot().set(std::move(client)); }

std::shared_ptr<QQClient> QQClient::shared() { return qqSlot().get(); }
void QQClient::setShared(std::shared_ptr<QQClient> client) { qqSlot().set(std::move(client)); }

std::shared_ptr<WeiboClient> WeiboClient::shared() { return weiboSlot().get(); }
void WeiboClient::setShared(std::shared_ptr<WeiboClient> client) { weiboSlot().set(std::move(client)); }

WeiboSettings WeiboSettings::current() {
  std::lock_guard lock(weiboSettingsMutex);
  // The copy is made before the lock is released, so a later set cannot alter it.
  return weiboSettingsSlot();
}

void WeiboSettings::set(WeiboSettings settings) {
  std::lock_guard lock(weiboSettingsMutex);
  // Replaces both fields: a value with only accountName filled in puts redirectURI back to its
  // default, so start from current() to change one.
  weiboSettingsSlot() = std::move(settings);
}

}  // namespace platform::services
