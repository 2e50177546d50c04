#pragma once

// The social clients that pages share through: WeChat (a chat or moments),
// QQ (a friend or QQ zone) and Weibo. Each client sits behind a small
// interface with one process-wide instance; the desktop has none of these
// applications, so its clients report "not installed" and send nothing (each
// attempt is logged). Tests install recording fakes
// (tests/support/ShareClientFakes.h).
//
//   auto weChat = platform::services::WeChatClient::shared();
//   if (!weChat->isWXAppInstalled()) { ...the "NOWEIXIN" alert... }
//   weChat->sendReq({.message = message, .scene = WeChatScene::Timeline});
//
// Pictures travel as encoded bytes (JPEG or PNG), as the clients take them.
// Callers use the clients on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform::services {

// ---- WeChat ----

enum class WeChatScene { Session = 0, Timeline = 1 };  // a chat, moments

// A web page shared to WeChat.
struct WeChatWebPageMessage {
  std::string title;
  std::string description;
  std::string thumbData;  // the thumbnail's encoded bytes; empty for none
  std::string webpageUrl;
  std::string messageExt;
  std::optional<std::string> messageAction;  // none in every share of this system
  std::string mediaTagName;
};

// One send request: a text (bText) or a web-page message, to a scene.
struct WeChatSendRequest {
  bool bText = false;
  std::string text;
  std::optional<WeChatWebPageMessage> message;
  WeChatScene scene = WeChatScene::Session;
};

// A web page sent to a chat or to moments, with the media tag every share of
// this system carries; `messageExt` names the kind of page.
inline WeChatSendRequest weChatWebPageRequest(std::string title, std::string description, std::string thumbData,
                                              std::string url, WeChatScene scene,
                                              std::string messageExt = "messageExt2") {
  WeChatWebPageMessage message{std::move(title), std::move(description), std::move(thumbData), std::move(url),
                               std::move(messageExt), std::nullopt, "WECHAT_TAG_JUMP_SHOWRANK"};
  return WeChatSendRequest{.bText = false, .text = {}, .message = std::move(message), .scene = scene};
}

class WeChatClient {
 public:
  virtual ~WeChatClient() = default;
  virtual bool isWXAppInstalled() const = 0;
  // Hands the request to WeChat; false when WeChat cannot take it.
  virtual bool sendReq(const WeChatSendRequest& request) = 0;

  static std::shared_ptr<WeChatClient> shared();
  // nullptr: the desktop client.
  static void setShared(std::shared_ptr<WeChatClient> client);
};

// ---- QQ ----

enum class QQTarget { Friend = 0, Zone = 1 };

// A news message shared to QQ.
struct QQNewsMessage {
  std::string url;
  std::string title;
  std::string description;
  std::string previewImageData;  // encoded bytes; empty for none
};

class QQClient {
 public:
  virtual ~QQClient() = default;
  virtual bool isQQInstalled() const = 0;
  // Sends the message to a QQ friend or to QQ zone; false when QQ cannot take it.
  virtual bool sendNews(const QQNewsMessage& message, QQTarget target) = 0;

  static std::shared_ptr<QQClient> shared();
  static void setShared(std::shared_ptr<QQClient> client);
};

// ---- Weibo ----

struct WeiboMessage {
  std::string text;
  std::string imageData;  // encoded bytes; empty for none
};

struct WeiboAuthorizeRequest {
  std::string redirectURI;
  std::string scope;  // "all" in every share of this system
};

// The installation's Weibo settings, one for every screen that shares to
// Weibo: the operator's account named in shared texts and the redirect
// address of the authorisation (the operator's web site). The application's
// settings file sets them (section "weibo"). Any thread.
struct WeiboSettings {
  std::string accountName = "Velk交易";
  std::string redirectURI = "https://www.sarvolen.com";

  static WeiboSettings current();
  static void set(WeiboSettings settings);
};

class WeiboClient {
 public:
  virtual ~WeiboClient() = default;
  // Whether the Weibo application is there (the pages send without asking).
  virtual bool isWeiboAppInstalled() const = 0;
  // Sends the message with the authorisation request and, when given, an
  // access token; false when it could not be handed over.
  virtual bool sendMessage(const WeiboMessage& message, const WeiboAuthorizeRequest& authorize,
                           const std::optional<std::string>& accessToken) = 0;

  static std::shared_ptr<WeiboClient> shared();
  static void setShared(std::shared_ptr<WeiboClient> client);
};

}  // namespace platform::services
