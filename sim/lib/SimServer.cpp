/*
 * Runs an HTTP server on its own thread and answers from tables its owner fills in. A POST is
 * turned into a RecordedRequest, recorded, and handed to the Servlet of its path, which chooses a
 * reply by XML name or binary type; a GET is recorded and answered from the page table or by the
 * probe. Impl's mutex covers the tables and the record, and a Servlet's own mutex covers its
 * handlers; neither is held while a handler runs. Binding comes before the thread starts, and
 * stopping wakes delayed replies before the join.
 */
#include "SimServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <pugixml.hpp>

#include "platform/text/Gb18030.h"

namespace sim {

namespace {

// Worker threads of a loopback server: enough that idle keep-alive
// connections of many clients do not hold up new ones. The pool starts them
// all before it reads the first request; under ThreadSanitizer each start
// costs tens of milliseconds, and 32 of them made a fresh server's first
// answer take seconds (past the clients' time-outs on a busy machine).
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t kLoopbackServerWorkers = 8;
#else
constexpr std::size_t kLoopbackServerWorkers = 32;
#endif

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which a header byte above
           // 127 can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits the cookie at semicolons and returns the first value whose name matches exactly. "a=1;
// JSESSIONID=XYZ" gives XYZ: the second piece loses its leading space, then the 11 characters of
// the prefix. An empty value returns an empty string, not nullopt.
std::optional<std::string> jsessionOf(std::string_view cookie) {
  while (!cookie.empty()) {
    const auto semicolon = cookie.find(';');
    const std::string_view piece = trimmed(cookie.substr(0, semicolon));
    if (piece.starts_with("JSESSIONID=")) return std::string(piece.substr(11));
    if (semicolon == std::string_view::npos) break;
    cookie.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

// Fills in xml, name and elements from the body, stopping at the first problem with its reason in
// fault. The steps run in order, so a request with a fault never gets a name, while xml may
// already hold the decoded text. Servlet::answer() turns a fault into status 400.
void readEnvelope(RecordedRequest& record, Encoding encoding) {
  if (encoding == Encoding::GB18030) {
    auto decoded = platform::text::gb18030ToUtf8(record.body);
    if (!decoded) {
      record.fault = "body is not GB18030 text";
      return;
    }
    record.xml = std::move(*decoded);
  } else {
    if (!platform::text::isValidUtf8(record.body)) {
      record.fault = "body is not UTF-8 text";
      return;
    }
    record.xml = record.body;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(record.xml.data(), record.xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    record.fault = std::string("not XML: ") + parsed.description();
    return;
  }
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "VTQS_MOBILE") {
    record.fault = "root is not VTQS_MOBILE";
    return;
  }
  const pugi::xml_node req = root.child("REQ");
  if (!req) {
    record.fault = "no REQ element";
    return;
  }
  const pugi::xml_attribute name = req.attribute("name");
  if (!name || !*name.value()) {
    record.fault = "REQ has no name";
    return;
  }
  record.name = name.value();
  // Direct children are kept in document order, repeats included. A child that holds only other
  // elements is recorded with an empty value, as child_value() reads just its own text.
  for (pugi::xml_node child = req.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) record.elements.emplace_back(child.name(), child.child_value());
}

// Closes the connection a request came on without writing anything: finds
// the socket by its two ports and shuts it down. What the server then tries
// to write fails quietly (SIGPIPE is ignored).
void dropConnection(const httplib::Request& request) {
  namespace fs = std::filesystem;
  // The error_code overloads keep a failed directory read from throwing; the loop then simply
  // ends.
  std::error_code ec;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int fd = -1;
    // Entries that do not begin with a number are passed over.
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_in local{}, peer{};
    socklen_t length = sizeof local;
    // Descriptors that are not sockets, such as open files, fail here and are skipped.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
      continue;
    if (ntohs(local.sin_port) != request.local_port) continue;
    length = sizeof peer;
    // The listening socket has the same local port but no peer, so this call fails on it and it
    // stays open.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    // A match is shut down rather than closed, because httplib still owns the descriptor and will
    // close it itself. Closing it here could let the number be reused before that.
    if (ntohs(peer.sin_port) != request.remote_port) continue;
    ::shutdown(fd, SHUT_RDWR);
  }
}

// httplib listens with a backlog of 5: more simultaneous connections than
// that see their SYN dropped and retried a second later. Listening again on
// the bound socket widens the backlog.
class HttpServer : public httplib::Server {
 public:
  // Needs a bound socket, so start() calls it after bind_to_any_port(). It lives in a subclass
  // because svr_sock_ is not public in httplib::Server.
  void widenBacklog() { ::listen(svr_sock_, 128); }
};

// The setting holds for the whole process, so it is changed only while SIGPIPE still has its
// default action, which would end the process. A handler installed by the host program is left in
// place.
void ignoreSigpipe() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
  }
}

}  // namespace

// Returns the first element with this tag. A present but empty element gives an empty string;
// nullopt means that it is absent.
std::optional<std::string> RecordedRequest::element(std::string_view tag) const {
  for (const auto& [name, value] : elements)
    if (name == tag) return value;
  return std::nullopt;
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (equalsIgnoringCase(key, name)) return value;
  return std::nullopt;
}

Servlet& Servlet::on(std::string name, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[std::move(name)] = std::move(handler);
  return *this;
}

Servlet& Servlet::reply(std::string name, Reply reply) {
  // The lambda returns a copy of the captured reply on each call, so one registration serves any
  // number of requests.
  return on(std::move(name), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

// Adds to the end of the name's queue, so a second call extends a script instead of replacing it.
// Queued replies are used before a handler set with on().
Servlet& Servlet::script(std::string name, std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  auto& queue = scripts_[std::move(name)];
  for (Reply& reply : replies) queue.push_back(std::move(reply));
  return *this;
}

Servlet& Servlet::onBinary(std::int16_t type, Handler handler) {
  std::lock_guard lock(mutex_);
  binaryHandlers_[type] = std::move(handler);
  return *this;
}

Servlet& Servlet::replyBinary(std::int16_t type, Reply reply) {
  return onBinary(type, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

Servlet& Servlet::otherwise(Handler handler) {
  std::lock_guard lock(mutex_);
  otherwise_ = std::move(handler);
  return *this;
}

Servlet& Servlet::encoding(Encoding value) {
  std::lock_guard lock(mutex_);
  encoding_ = value;
  return *this;
}

Encoding Servlet::encoding() const {
  std::lock_guard lock(mutex_);
  return encoding_;
}

// Looks up the answer under the lock but runs the handler after releasing it. The handler is
// copied out for that reason: it may change this servlet without deadlock, and a slow one does not
// hold up other requests.
Reply Servlet::answer(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    if (request.kind == RecordedRequest::Kind::Binary) {
      if (!request.fault.empty()) return Reply::withStatus(400);
      // A binary type without a handler ends in 404; otherwise_ is consulted for XML requests
      // only.
      if (auto it = binaryHandlers_.find(request.binaryType); it != binaryHandlers_.end()) handler = it->second;
    } else {
      if (!request.fault.empty()) return Reply::withStatus(400);
      // A scripted reply is used once. With two queued replies and a handler, the first two
      // requests take the script and the third reaches the handler.
      if (auto it = scripts_.find(request.name); it != scripts_.end() && !it->second.empty()) {
        Reply next = std::move(it->second.front());
        it->second.pop_front();
        return next;
      }
      if (auto it = handlers_.find(request.name); it != handlers_.end())
        handler = it->second;
      else
        handler = otherwise_;
    }
  }
  if (!handler) return Reply::withStatus(404);
  return handler(request);
}

// The mutex guards stopping, probeEnabled, the maps and requests. The running flag is used without
// it, so start() and stop() belong on one thread.
struct LoopbackServer::Impl {
  HttpServer http;
  std::thread thread;

  mutable std::mutex mutex;
  std::condition_variable changed;  // a request was recorded, or stopping
  bool stopping = false;
  bool running = false;
  bool probeEnabled = true;
  // Servlets are held by pointer and never erased, so a reference from servlet(), or the pointer
  // onPost() keeps after unlocking, stays valid while the server exists.
  std::map<std::string, std::unique_ptr<Servlet>, std::less<>> servlets;
  std::map<std::string, Handler, std::less<>> pages;
  std::map<std::string, std::chrono::milliseconds, std::less<>> slowNames;  // XML request name, added delay
  std::vector<RecordedRequest> requests;

  RecordedRequest entryOf(const httplib::Request& request) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.remotePort = request.remote_port;
    for (const auto& [name, value] : request.headers) record.headers.emplace_back(name, value);
    record.contentType = request.get_header_value("Content-Type");
    record.body = request.body;
    if (request.has_header("Cookie")) {
      record.cookie = request.get_header_value("Cookie");
      record.jsessionID = jsessionOf(*record.cookie);
    }
    return record;
  }

  // Waiters are notified after the lock is released, so they do not wake just to block on it.
  void keep(const RecordedRequest& record) {
    {
      std::lock_guard lock(mutex);
      requests.push_back(record);
    }
    changed.notify_all();
  }

  // Waits out a reply's delay; stop() cuts it short.
  void wait(std::chrono::milliseconds delay) {
    if (delay.count() <= 0) return;
    std::unique_lock lock(mutex);
    // The condition is also signalled for each recorded request, so the predicate is needed to
    // keep other traffic from ending the delay early.
    changed.wait_for(lock, delay, [this] { return stopping; });
  }

  void send(const httplib::Request& request, httplib::Response& response, const Reply& reply) {
    // The delay comes first, so a dropped reply also waits before its connection is shut.
    wait(reply.delay);
    if (reply.drop) {
      dropConnection(request);
      return;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    response.set_content(reply.body, reply.contentType.c_str());
  }

  // The order is classify, record, answer, add any slowdown, send. A path without a servlet is
  // still recorded, unparsed, before its 404.
  void onPost(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest entry = entryOf(request);
    Servlet* target = nullptr;
    {
      std::lock_guard lock(mutex);
      if (auto it = servlets.find(request.path); it != servlets.end()) target = it->second.get();
    }
    if (!target) {
      keep(entry);
      send(request, response, Reply::withStatus(404));
      return;
    }
    // A prefix test, so parameters after the media type are accepted.
    if (entry.contentType.starts_with("application/octet-stream")) {
      entry.kind = RecordedRequest::Kind::Binary;
      if (entry.body.size() < 2) {
        entry.fault = "binary body shorter than its type";
      } else {
        // The bytes are made unsigned before shifting so that a high bit does not spread through
        // the result. Bytes 00 10 give 16; FF FE give 65534, which becomes -2 as a 16-bit signed
        // value.
        const auto high = static_cast<unsigned char>(entry.body[0]);
        const auto low = static_cast<unsigned char>(entry.body[1]);
        entry.binaryType = static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
        entry.payload = entry.body.substr(2);
      }
    } else {
      entry.kind = RecordedRequest::Kind::Xml;
      readEnvelope(entry, target->encoding());
    }
    // Recorded before the handler runs, so waitForRequestCount() can return while the reply is
    // still being made or delayed.
    keep(entry);
    Reply reply = target->answer(entry);
    {
      std::lock_guard lock(mutex);
      // The slowdown is added to the reply's own delay: 50 ms in the reply and 200 ms for the name
      // make 250 ms.
      if (auto it = slowNames.find(entry.name); it != slowNames.end() && entry.kind == RecordedRequest::Kind::Xml)
        reply.delay += it->second;
    }
    send(request, response, reply);
  }

  void onGet(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest entry = entryOf(request);
    keep(entry);
    Handler page;
    bool probe = false;
    {
      std::lock_guard lock(mutex);
      // The probe path is tested before the page table, so a page registered under that path is
      // not reached.
      if (request.path == kProbePath) {
        probe = true;
        // A disabled probe is given a dropping page, which makes the test below skip the HTML
        // answer.
        if (!probeEnabled) {
          page = [](const RecordedRequest&) { return Reply::dropped(); };
        }
      } else if (auto it = pages.find(request.path); it != pages.end()) {
        page = it->second;
      }
    }
    if (probe && !page) {
      Reply reply;
      reply.body = "<html><body>loopback probe</body></html>";
      reply.contentType = "text/html";
      send(request, response, reply);
      return;
    }
    send(request, response, page ? page(entry) : Reply::withStatus(404));
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {}

// The server thread and the route lambdas use Impl by reference, so the thread must be joined
// before impl_ is destroyed.
LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::start(const std::string& host) {
  // A second call while running changes nothing, not even the host.
  if (impl_->running) return;
  host_ = host;
  ignoreSigpipe();
  Impl& impl = *impl_;
  // Idle connections are let go after a second.
  impl.http.new_task_queue = [] { return new httplib::ThreadPool(kLoopbackServerWorkers); };
  impl.http.set_keep_alive_timeout(1);
  // Headers and body go out in separate writes: without TCP_NODELAY the body
  // waits for the client's delayed ACK (some 40 ms a request on loopback).
  impl.http.set_tcp_nodelay(true);
  // The pattern matches any path, which leaves routing, recording and the 404 to Impl.
  impl.http.Post(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.onPost(request, response);
  });
  impl.http.Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.onGet(request, response);
  });
  // The system picks a free port, and baseURL() reports it. On failure the exception leaves
  // running false and no thread started, so a later stop() returns at once.
  port_ = impl.http.bind_to_any_port(host_);
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot listen on " + host_);
  impl.http.widenBacklog();
  // The socket already listens: connections made before the thread runs wait in its backlog.
  impl.thread = std::thread([&impl] { impl.http.listen_after_bind(); });
  // httplib's stop() does nothing until the listen loop runs, so a stop()
  // that came earlier would leave the loop, and the join, waiting forever.
  while (!impl.http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl.running = true;
}

// The flag must be set before the notify: a worker sleeping in wait() then sees it and finishes,
// and the join need not sit out long delays. The flag is set under the mutex so that a worker
// about to sleep cannot miss it.
void LoopbackServer::stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->running = false;
}

bool LoopbackServer::isRunning() const { return impl_->running; }

std::string LoopbackServer::baseURL() const {
  // A colon in the host marks an IPv6 literal, which needs brackets to keep its colons apart from
  // the one before the port.
  const bool v6 = host_.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

std::string LoopbackServer::url(std::string_view path) const { return baseURL() + std::string(path); }

// The first call for a path creates its servlet; later calls return the same one, so handlers can
// be added in several places, also while the server runs.
Servlet& LoopbackServer::servlet(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  auto& slot = impl_->servlets[path];
  if (!slot) slot = std::make_unique<Servlet>(path);
  return *slot;
}

void LoopbackServer::onGet(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->pages[std::move(path)] = std::move(handler);
}

// Applies to XML requests of this name on any servlet path. A later call replaces the delay, and
// zero removes its effect.
void LoopbackServer::slowDown(std::string name, std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->mutex);
  impl_->slowNames[std::move(name)] = delay;
}

void LoopbackServer::setProbeEnabled(bool enabled) {
  std::lock_guard lock(impl_->mutex);
  impl_->probeEnabled = enabled;
}

// Returns a copy, so the caller can walk it while workers record more.
std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<RecordedRequest> LoopbackServer::requestsNamed(std::string_view name) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> named;
  for (const auto& request : impl_->requests)
    if (request.kind == RecordedRequest::Kind::Xml && request.name == name) named.push_back(request);
  return named;
}

std::vector<RecordedRequest> LoopbackServer::binaryRequests(std::int16_t type) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> typed;
  // Bodies with a fault are left out because they were too short for a type to be read.
  for (const auto& request : impl_->requests)
    if (request.kind == RecordedRequest::Kind::Binary && request.fault.empty() && request.binaryType == type)
      typed.push_back(request);
  return typed;
}

std::size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

// Also restarts the count that waitForRequestCount() compares with.
void LoopbackServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

// Counts what has been recorded since the last clear, including faulty requests and GETs. It
// returns true at once if the count is already reached, and false if the time runs out first.
bool LoopbackServer::waitForRequestCount(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

}  // namespace sim
