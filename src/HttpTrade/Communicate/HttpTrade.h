#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "HttpTrade/Communicate/VelkError.h"
#include "platform/foundation/Dispatch.h"

class RequestVO;
class ResponseVO;
class BinaryRequestVO;
class BinaryResponseVO;

// The channel to one servlet address: a transport and two concurrent queues.
//
// Exchanges of one channel may run at the same time and finish in any order.
// Receiver callbacks always run on the main queue, exactly one per send,
// unless the receiver was destroyed before (then none). A request is kept
// alive by its exchange.
//
// Error codes and texts:
//   1 "请求内容为空"                       no request
//   2 "请求包没有实现获取协议名称协议"     request without delegate
//   3 "网络繁忙，请您稍后再试"             exchange failed, the probe page answered
//   4 "当前网络不可用，请检查您的网络设置" exchange failed, no answer; any binary failure
//   other "未知错误!"
class HttpTrade {
 public:
  // Key of the localized description in an error's details.
  static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";

  // A transport made with HTTPCommunicate(url): throws IllegalArgumentException
  // "url is nil" without an address.
  explicit HttpTrade(const std::optional<std::string>& communicateURL);
  // Keeps the given transport (custom time-out or encoding). A null transport
  // throws IllegalArgumentException.
  explicit HttpTrade(std::shared_ptr<HTTPCommunicate> httpCommunicate);
  HttpTrade(const HttpTrade&) = delete;
  HttpTrade& operator=(const HttpTrade&) = delete;

  // Returns at once; the exchange runs on communicateAsyncQueue.
  void sendAsynchronousRequestVO(std::shared_ptr<const RequestVO> request,
                                 ProtocolGetReponseVO* delegate);
  // Returns when the exchange is over. Called on the main thread it runs a
  // local event loop meanwhile: the window keeps painting and user input is
  // refused. The callback is posted to the main queue, so a caller on the main
  // thread gets it on a later turn, after its current work has returned.
  void sendSynchronousRequestVO(std::shared_ptr<const RequestVO> request,
                                ProtocolGetReponseVO* delegate);
  // Returns the filled reply; when the exchange failed, a bare ResponseVO
  // whose error() is set. Null only when getResponseVO() gave no reply record.
  // Never throws. On the main thread it waits like the variant above.
  std::shared_ptr<ResponseVO> sendSynchronousRequestVO(std::shared_ptr<const RequestVO> request);

  // The same three for binary requests; the failure reply of the last is a
  // bare BinaryResponseVO with error() set.
  void sendAsynchronousBinaryRequestVO(std::shared_ptr<const BinaryRequestVO> request,
                                       ProtocolGetBinaryReponseVO* delegate);
  void sendSynchronousBinaryRequestVO(std::shared_ptr<const BinaryRequestVO> request,
                                      ProtocolGetBinaryReponseVO* delegate);
  std::shared_ptr<BinaryResponseVO> sendSynchronousBinaryRequestVO(
      std::shared_ptr<const BinaryRequestVO> request);

  static std::string errorTextForCode(std::int64_t code);
  static VelkError errorWithCode(std::int64_t code);
  // Details: a copy of `userInfo` with the text added under kLocalizedDescriptionKey.
  static VelkError errorWithCode(std::int64_t code, const std::map<std::string, std::string>& userInfo);

  const std::string& communicateURL() const { return communicateURL_; }
  const std::shared_ptr<HTTPCommunicate>& httpCommunicate() const { return httpCommunicate_; }
  platform::dispatch::Queue& communicateAsyncQueue() const { return *communicateAsyncQueue_; }
  platform::dispatch::Queue& communicateSyncQueue() const { return *communicateSyncQueue_; }

 private:
  std::shared_ptr<HTTPCommunicate> httpCommunicate_;
  std::string communicateURL_;
  std::shared_ptr<platform::dispatch::Queue> communicateAsyncQueue_;
  std::shared_ptr<platform::dispatch::Queue> communicateSyncQueue_;
};
