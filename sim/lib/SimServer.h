#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SimReplies.h"

// The loopback operator: an HTTP server on 127.0.0.1 that plays every server
// the client talks to. Tests start one, register replies per servlet path and
// request name, drive the client against it and read back what was sent.
//
//   sim::LoopbackServer server;
//   server.start();
//   server.servlet("/trade").on("user_logon", [](const sim::RecordedRequest& r) {
//     return sim::Envelope::ok("user_logon").field("S_I", "42").reply();
//   });
//   ... client posts to server.url("/trade") ...
//   server.requestsNamed("user_logon")[0].element("U")
//
// Later modules add their servers as functions that register handlers on a
// servlet (central, news, trading per market, quotation pages).
namespace sim {

// One request as the server received it.
struct RecordedRequest {
  enum class Kind {
    Xml,     // a POST to a servlet that is not application/octet-stream
    Binary,  // a POST to a servlet with application/octet-stream
    Other,   // a GET (pages, the probe) or a POST to an unknown path
  };

  Kind kind = Kind::Other;
  std::string method;
  std::string path;
  int remotePort = 0;  // the client's end: requests on one connection share it
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType;
  std::string body;                       // raw bytes
  std::optional<std::string> cookie;      // the "Cookie" header
  std::optional<std::string> jsessionID;  // its JSESSIONID value

  // XML requests.
  std::string xml;   // the envelope decoded to UTF-8; empty when it could not be
  std::string name;  // the name attribute of REQ; empty when missing
  std::vector<std::pair<std::string, std::string>> elements;  // REQ's children, in order
  // Why the envelope was refused (not decodable, not XML, no REQ or no name,
  // root not VTQS_MOBILE); empty when it is well-formed.
  std::string fault;

  // Binary requests.
  std::int16_t binaryType = 0;
  std::string payload;  // the bytes after the type

  // The first value of an element of REQ, or nothing.
  std::optional<std::string> element(std::string_view tag) const;
  // The first value of a header (name without regard to case), or nothing.
  std::optional<std::string> header(std::string_view name) const;
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// One servlet address. Handlers run on the server's threads; each gets the
// recorded request and returns the reply. Registration may happen at any
// time, also while the server runs.
class Servlet {
 public:
  explicit Servlet(std::string path) : path_(std::move(path)) {}
  Servlet(const Servlet&) = delete;
  Servlet& operator=(const Servlet&) = delete;

  // Answers XML request `name` with `handler` (replacing an earlier one).
  Servlet& on(std::string name, Handler handler);
  // Answers XML request `name` with `reply`, every time.
  Servlet& reply(std::string name, Reply reply);
  // Answers the next requests named `name` with these replies, one each, in
  // order; they go before the handler registered with on()/reply().
  Servlet& script(std::string name, std::vector<Reply> replies);
  // Answers binary requests of protocol type `type`.
  Servlet& onBinary(std::int16_t type, Handler handler);
  Servlet& replyBinary(std::int16_t type, Reply reply);
  // Answers XML requests whose name has no handler (default: status 404, empty body).
  Servlet& otherwise(Handler handler);
  // Encoding of request and reply envelopes (GB18030 unless set).
  Servlet& encoding(Encoding value);
  Encoding encoding() const;

  const std::string& path() const { return path_; }

  // The reply to a recorded request (used by the server).
  Reply answer(const RecordedRequest& request);

 private:
  const std::string path_;
  mutable std::mutex mutex_;
  Encoding encoding_ = Encoding::GB18030;
  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, std::deque<Reply>, std::less<>> scripts_;
  std::map<std::int16_t, Handler> binaryHandlers_;
  Handler otherwise_;
};

class LoopbackServer {
 public:
  static constexpr const char* kProbePath = "/probe";

  LoopbackServer();
  ~LoopbackServer();  // stops
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Listens on 127.0.0.1 (or another loopback address, such as "::1") at an
  // ephemeral port. Throws std::runtime_error when it cannot. Also makes the
  // process ignore SIGPIPE (a client that goes away must not end the process).
  void start(const std::string& host = "127.0.0.1");
  // Stops listening, cuts delayed replies short and waits for the server's threads.
  void stop();
  bool isRunning() const;

  int port() const { return port_; }
  std::string baseURL() const;               // "http://127.0.0.1:PORT" ("http://[::1]:PORT")
  std::string url(std::string_view path) const;  // baseURL + path

  // The servlet at `path` (beginning with "/"), created on first use.
  Servlet& servlet(const std::string& path);
  // Answers GET requests of `path` (pages, files, images).
  void onGet(std::string path, Handler handler);

  // Every XML request named `name`, on any servlet, is answered `delay`
  // later than its reply says (stop() cuts the wait short).
  void slowDown(std::string name, std::chrono::milliseconds delay);

  // The probe page: answers with a small page while enabled; when disabled the
  // connection is closed without a reply.
  std::string probeURL() const { return url(kProbePath); }
  void setProbeEnabled(bool enabled);

  // Every request received so far, in arrival order (the probe's included).
  std::vector<RecordedRequest> requests() const;
  // The XML requests named `name`.
  std::vector<RecordedRequest> requestsNamed(std::string_view name) const;
  // The binary requests of protocol type `type`.
  std::vector<RecordedRequest> binaryRequests(std::int16_t type) const;
  std::size_t requestCount() const;
  void clearRequests();
  // Waits until at least `count` requests were received.
  bool waitForRequestCount(std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string host_ = "127.0.0.1";
};

}  // namespace sim
