/*
 * Takes the place of the WeChat, QQ and Weibo clients by swapping each class's shared instance
 * while a ShareClientFakes object lives. A send appends its arguments to `sent` and returns
 * `accepts`, so a test sets the outcome beforehand and reads the record afterwards. The records
 * are plain vectors without a lock, so sends and reads belong on one thread.
 */
#pragma once

// Recording fakes of the social clients (platform/services/ShareClients.h),
// for the pages that share. Install them for one test:
//
//   testsupport::ShareClientFakes fakes;           // installed now
//   fakes.weChat->installed = false;
//   ... tap a share button ...
//   EXPECT_EQ(fakes.weChat->sent.size(), 1u);
//   // the desktop clients come back when `fakes` goes

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ShareClients.h"

namespace testsupport {

class RecordingWeChatClient final : public platform::services::WeChatClient {
 public:
  bool isWXAppInstalled() const override { return installed; }
  bool sendReq(const platform::services::WeChatSendRequest& request) override {
    // Recorded before the answer, so a refused request counts too: with `accepts` false, `sent`
    // still grows by one.
    sent.push_back(request);
    return accepts;
  }
  // Read at each call, so a test can change it between two taps.
  bool installed = true;
  bool accepts = true;
  std::vector<platform::services::WeChatSendRequest> sent;
};

class RecordingQQClient final : public platform::services::QQClient {
 public:
  bool isQQInstalled() const override { return installed; }
  bool sendNews(const platform::services::QQNewsMessage& message, platform::services::QQTarget target) override {
    sent.emplace_back(message, target);
    return accepts;
  }
  bool installed = true;
  bool accepts = true;
  std::vector<std::pair<platform::services::QQNewsMessage, platform::services::QQTarget>> sent;
};

class RecordingWeiboClient final : public platform::services::WeiboClient {
 public:
  // The arguments of one sendMessage call, held by value because the references end with the call.
  struct Sent {
    platform::services::WeiboMessage message;
    platform::services::WeiboAuthorizeRequest authorize;
    std::optional<std::string> accessToken;
  };
  bool isWeiboAppInstalled() const override { return installed; }
  bool sendMessage(const platform::services::WeiboMessage& message,
                   const platform::services::WeiboAuthorizeRequest& authorize,
                   const std::optional<std::string>& accessToken) override {
    sent.push_back({message, authorize, accessToken});
    return accepts;
  }
  bool installed = true;
  bool accepts = true;
  std::vector<Sent> sent;
};

// The three fakes, installed while the object lives.
struct ShareClientFakes {
  // Members are initialised before this body runs, so the three pointers are already set.
  ShareClientFakes() {
    platform::services::WeChatClient::setShared(weChat);
    platform::services::QQClient::setShared(qq);
    platform::services::WeiboClient::setShared(weibo);
  }
  ~ShareClientFakes() {
    platform::services::WeChatClient::setShared(nullptr);
    platform::services::QQClient::setShared(nullptr);
    platform::services::WeiboClient::setShared(nullptr);
  }
  // A copy would share the same fakes, and its destructor would uninstall them while the first
  // object still lives.
  ShareClientFakes(const ShareClientFakes&) = delete;
  ShareClientFakes& operator=(const ShareClientFakes&) = delete;

  std::shared_ptr<RecordingWeChatClient> weChat = std::make_shared<RecordingWeChatClient>();
  std::shared_ptr<RecordingQQClient> qq = std::make_shared<RecordingQQClient>();
  std::shared_ptr<RecordingWeiboClient> weibo = std::make_shared<RecordingWeiboClient>();
};

}  // namespace testsupport
