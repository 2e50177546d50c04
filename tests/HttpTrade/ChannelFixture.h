#pragma once

// A loopback servlet for channel tests, with the probe page pointed at it, and
// receivers that record their callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "SimServer.h"
#include "platform/foundation/Dispatch.h"

namespace channeltest {

inline constexpr const char* kServletPath = "/mobile/tradeServlet";

class ChannelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    HttpTradeSettings::set(settings);
  }
  void TearDown() override {
    // Transports first: closing their connections lets the server stop at once.
    channels.clear();
    server.stop();
    HttpTradeSettings::reset();
  }

  std::string servletURL() const { return server.url(kServletPath); }
  sim::Servlet& servlet() { return server.servlet(kServletPath); }
  // A new channel to the servlet, kept until the end of the test.
  HttpTrade& newChannel(int timeoutSeconds = 5) {
    channels.push_back(std::make_unique<HttpTrade>(std::make_shared<HTTPCommunicate>(servletURL(), timeoutSeconds)));
    return *channels.back();
  }
  std::size_t probeCount() const {
    std::size_t count = 0;
    for (const auto& request : server.requests())
      if (request.path == sim::LoopbackServer::kProbePath) ++count;
    return count;
  }

  sim::LoopbackServer server;
  std::vector<std::unique_ptr<HttpTrade>> channels;
};

// Records the callbacks of an XML exchange (on the main thread).
class RecordingReceiver : public ProtocolGetReponseVO {
 public:
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override {
    ++calls;
    received = true;
    reply = std::move(response);
    onMainThread = platform::dispatch::isMainThread();
  }
  void didFailWithError(const VelkError& failure) override {
    ++calls;
    error = failure;
    onMainThread = platform::dispatch::isMainThread();
  }

  int calls = 0;
  bool received = false;
  bool onMainThread = false;
  std::shared_ptr<ResponseVO> reply;
  std::optional<VelkError> error;
};

class RecordingBinaryReceiver : public ProtocolGetBinaryReponseVO {
 public:
  void didReceiveBinaryResponseVO(std::shared_ptr<BinaryResponseVO> response) override {
    ++calls;
    received = true;
    reply = std::move(response);
    onMainThread = platform::dispatch::isMainThread();
  }
  void didFailWithError(const VelkError& failure) override {
    ++calls;
    error = failure;
    onMainThread = platform::dispatch::isMainThread();
  }

  int calls = 0;
  bool received = false;
  bool onMainThread = false;
  std::shared_ptr<BinaryResponseVO> reply;
  std::optional<VelkError> error;
};

}  // namespace channeltest
