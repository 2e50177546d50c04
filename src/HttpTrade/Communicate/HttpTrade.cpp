/*
 * Sends request records through one shared transport and hands back the outcome, by callback or as
 * a return value. Three templates hold the sending logic, and two path structs supply what differs
 * between XML and binary, so the public send methods just pick a path and a queue. Callbacks for
 * success and failure alike are posted to the main queue and dropped for a receiver that has gone.
 * The texts and error values for the transport's codes are made here as well.
 */
#include "HttpTrade/Communicate/HttpTrade.h"

#include <functional>
#include <string>

#include "HttpTrade/Binary/BinaryRequestVO.h"
#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "platform/foundation/MainThreadWait.h"
#include "platform/foundation/RequestCount.h"
#include "util/Exception/VelkExceptions.h"

namespace dispatch = platform::dispatch;

namespace {

std::shared_ptr<HTTPCommunicate> requireTransport(std::shared_ptr<HTTPCommunicate> transport) {
  // Checked before the constructor reads the address through the pointer.
  if (!transport) throw IllegalArgumentException("httpCommunicate is nil");
  return transport;
}

// The outcome of one exchange, handed from the worker to the main thread.
template <class Reply>
struct Outcome {
  // Both members stay empty when the request supplied no reply record; the receiver then gets a
  // null reply, not an error.
  std::shared_ptr<Reply> reply;
  std::optional<VelkError> error;
};

// What differs between the XML and the binary path.
struct XmlPath {
  using Request = RequestVO;
  using Reply = ResponseVO;
  using Receiver = ProtocolGetReponseVO;
  static std::string kindOf(const Request& request) { return request.getProtocolName(); }
  static Outcome<Reply> exchange(HTTPCommunicate& transport, const Request* request) {
    Outcome<Reply> outcome;
    // The error's address is passed on each send, so a failed XML exchange runs the transport's
    // probe before it returns.
    outcome.reply = transport.getResponseVOByRequestVO(request, &outcome.error);
    return outcome;
  }
  static void receive(Receiver& receiver, std::shared_ptr<Reply> reply) {
    receiver.didReceiveResponseVO(std::move(reply));
  }
};

struct BinaryPath {
  using Request = BinaryRequestVO;
  using Reply = BinaryResponseVO;
  using Receiver = ProtocolGetBinaryReponseVO;
  // A protocol type of 12 is counted as "binary 12".
  static std::string kindOf(const Request& request) { return "binary " + std::to_string(request.getProtocolType()); }
  static Outcome<Reply> exchange(HTTPCommunicate& transport, const Request* request) {
    Outcome<Reply> outcome;
    outcome.reply = transport.getResponseVOByBinaryRequestVO(request, &outcome.error);
    return outcome;
  }
  static void receive(Receiver& receiver, std::shared_ptr<Reply> reply) {
    receiver.didReceiveBinaryResponseVO(std::move(reply));
  }
};

// A receiver and its lifetime token, taken when the send is made (the
// receiver may be gone by the time the exchange is over).
template <class Path>
struct Target {
  typename Path::Receiver* receiver = nullptr;
  std::weak_ptr<const void> alive;

  explicit Target(typename Path::Receiver* r) : receiver(r) {
    if (r) alive = r->lifetimeToken();
  }
};

// Posts the one callback of an exchange to the main queue. It is dropped when
// the receiver's lifetime token has expired by the time it runs.
template <class Path>
void deliver(Target<Path> target, Outcome<typename Path::Reply> outcome) {
  // The exchange has run by now; without a receiver its outcome is dropped.
  if (!target.receiver) return;
  dispatch::mainQueue().async([target = std::move(target), outcome = std::move(outcome)] {
    // The token is tested, not locked, so a receiver must be destroyed on the main thread for the
    // test to hold until the call below.
    if (target.alive.expired()) return;
    if (outcome.error)
      target.receiver->didFailWithError(*outcome.error);
    else
      Path::receive(*target.receiver, outcome.reply);
  });
}

// Runs `work` on `queue` and returns when it is done; the main thread keeps
// painting meanwhile.
void waitOn(dispatch::Queue& queue, std::function<void()> work) {
  dispatch::syncKeepingMainResponsive(queue, std::move(work));
}

template <class Path>
void sendAsynchronous(dispatch::Queue& queue, std::shared_ptr<HTTPCommunicate> transport,
                      std::shared_ptr<const typename Path::Request> request,
                      typename Path::Receiver* receiver) {
  // kindOf() needs a request, so a null one is not counted; it still goes to the transport, which
  // answers with code 1.
  if (request) platform::noteRequestSent(Path::kindOf(*request));
  // Target is built with the lambda on the calling thread, so the token is taken while the
  // receiver still exists. The captured shared pointers keep transport and request alive until the
  // exchange is over.
  queue.async([transport = std::move(transport), request = std::move(request), target = Target<Path>(receiver)] {
    deliver<Path>(target, Path::exchange(*transport, request.get()));
  });
}

template <class Path>
void sendSynchronous(dispatch::Queue& queue, std::shared_ptr<HTTPCommunicate> transport,
                     std::shared_ptr<const typename Path::Request> request,
                     typename Path::Receiver* receiver) {
  if (request) platform::noteRequestSent(Path::kindOf(*request));
  const Target<Path> target(receiver);
  if (!dispatch::isMainThread()) {
    // Capturing by reference works because sync() returns after the block has run. The callback is
    // posted from inside the block and may run before this call returns.
    queue.sync([&] { deliver<Path>(target, Path::exchange(*transport, request.get())); });
    return;
  }
  // On the main thread the callback is posted only after the wait, so that it
  // cannot run inside the local event loop before this call returns.
  auto outcome = std::make_shared<Outcome<typename Path::Reply>>();
  waitOn(queue, [transport, request, outcome] { *outcome = Path::exchange(*transport, request.get()); });
  // The wait is over, so the worker is done with the outcome and it can be moved from.
  deliver<Path>(target, std::move(*outcome));
}

template <class Path>
std::shared_ptr<typename Path::Reply> sendSynchronousForReply(
    dispatch::Queue& queue, std::shared_ptr<HTTPCommunicate> transport,
    std::shared_ptr<const typename Path::Request> request) {
  if (request) platform::noteRequestSent(Path::kindOf(*request));
  auto outcome = std::make_shared<Outcome<typename Path::Reply>>();
  if (dispatch::isMainThread())
    waitOn(queue, [transport, request, outcome] { *outcome = Path::exchange(*transport, request.get()); });
  else
    *outcome = Path::exchange(*transport, request.get());
  // A failure comes back as a record with default fields and the error set, so callers check the
  // error first. A null return means that the request supplied no reply record.
  if (outcome->error) {
    auto bare = std::make_shared<typename Path::Reply>();
    bare->setError(*outcome->error);
    return bare;
  }
  return outcome->reply;
}

}  // namespace

HttpTrade::HttpTrade(const std::optional<std::string>& communicateURL)
    : HttpTrade(std::make_shared<HTTPCommunicate>(communicateURL)) {}

// Concurrent queues let several exchanges run at once; asynchronous and synchronous sends each
// have their own queue.
HttpTrade::HttpTrade(std::shared_ptr<HTTPCommunicate> httpCommunicate)
    : httpCommunicate_(requireTransport(std::move(httpCommunicate))),
      communicateURL_(httpCommunicate_->getCommunicateURL()),
      communicateAsyncQueue_(dispatch::makeConcurrentQueue("velk.communicateAsyncQueue")),
      communicateSyncQueue_(dispatch::makeConcurrentQueue("velk.communicateSyncQueue")) {}

void HttpTrade::sendAsynchronousRequestVO(std::shared_ptr<const RequestVO> request,
                                          ProtocolGetReponseVO* delegate) {
  sendAsynchronous<XmlPath>(*communicateAsyncQueue_, httpCommunicate_, std::move(request), delegate);
}

void HttpTrade::sendSynchronousRequestVO(std::shared_ptr<const RequestVO> request,
                                         ProtocolGetReponseVO* delegate) {
  sendSynchronous<XmlPath>(*communicateSyncQueue_, httpCommunicate_, std::move(request), delegate);
}

// Without a receiver nothing is posted to the main queue; the outcome is the return value.
std::shared_ptr<ResponseVO> HttpTrade::sendSynchronousRequestVO(std::shared_ptr<const RequestVO> request) {
  return sendSynchronousForReply<XmlPath>(*communicateSyncQueue_, httpCommunicate_, std::move(request));
}

void HttpTrade::sendAsynchronousBinaryRequestVO(std::shared_ptr<const BinaryRequestVO> request,
                                                ProtocolGetBinaryReponseVO* delegate) {
  sendAsynchronous<BinaryPath>(*communicateAsyncQueue_, httpCommunicate_, std::move(request), delegate);
}

void HttpTrade::sendSynchronousBinaryRequestVO(std::shared_ptr<const BinaryRequestVO> request,
                                               ProtocolGetBinaryReponseVO* delegate) {
  sendSynchronous<BinaryPath>(*communicateSyncQueue_, httpCommunicate_, std::move(request), delegate);
}

std::shared_ptr<BinaryResponseVO> HttpTrade::sendSynchronousBinaryRequestVO(
    std::shared_ptr<const BinaryRequestVO> request) {
  return sendSynchronousForReply<BinaryPath>(*communicateSyncQueue_, httpCommunicate_, std::move(request));
}

// 1 is a missing request, 2 a request without delegate, 3 a failed XML exchange while the probe
// page answered, and 4 a failed one without that answer or on the binary path. Other codes, such
// as 0, get the general text.
std::string HttpTrade::errorTextForCode(std::int64_t code) {
  switch (code) {
    case 1: return "请求内容为空";
    case 2: return "请求包没有实现获取协议名称协议";
    case 3: return "网络繁忙，请您稍后再试";
    case 4: return "当前网络不可用，请检查您的网络设置";
    default: return "未知错误!";
  }
}

VelkError HttpTrade::errorWithCode(std::int64_t code) {
  return VelkError(code, errorTextForCode(code));
}

VelkError HttpTrade::errorWithCode(std::int64_t code, const std::map<std::string, std::string>& userInfo) {
  std::string text = errorTextForCode(code);
  std::map<std::string, std::string> details = userInfo;
  // Set after the caller's map is copied, so this text replaces an entry under the same key. It
  // must also come before the return, which moves the text away.
  details[kLocalizedDescriptionKey] = text;
  return VelkError(code, std::move(text), std::move(details));
}
