/*
 * Runs a small HTTP server on the loopback interface, with one thread that accepts and one more
 * for each connection. start() opens the listener and launches acceptLoop(), which hands every
 * accepted socket to serve(); that reads a request head, records its path, asks handlerFor() for a
 * handler and writes one reply before closing. The page tables, the recorded paths and the
 * connection threads are shared under mutex_, while stopping_ is the atomic flag that ends the
 * loops. Handlers may be registered before or after start(), since they are looked up per request.
 */
#include "mall/MallServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace sim {
namespace {

constexpr std::size_t kMallMaxHeadBytes = 16 * 1024;

std::string mallStatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
  }
}

void mallSendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
    // already closed into an error return; without it SIGPIPE could end the process. On an error
    // the rest of the reply is dropped.
    const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

MallServer::~MallServer() { stop(); }

void MallServer::start() {
  if (listener_ >= 0) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("mall server: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname() below reads the choice back, and
  // port_ takes it in host byte order.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    listener_ = -1;
    throw std::runtime_error("mall server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Cleared before the thread starts: after an earlier stop() the flag is still true and
  // acceptLoop() would return at once.
  stopping_ = false;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

void MallServer::stop() {
  if (listener_ < 0) return;
  stopping_ = true;
  // The acceptor is joined before its listener is closed, so it cannot poll a descriptor number
  // that has been reused. After the join no new connection thread can be added either.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listener_);
  listener_ = -1;
  std::vector<std::thread> open;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out under the lock but joined without it, because serve() takes mutex_
    // itself and a join under the lock could wait forever.
    open.swap(connections_);
  }
  for (auto& connection : open) connection.join();
}

void MallServer::onGet(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  pages_[std::move(path)] = std::move(handler);
}

void MallServer::onGetUnder(std::string prefix, Handler handler) {
  std::lock_guard lock(mutex_);
  pagesUnder_[std::move(prefix)] = std::move(handler);
}

std::vector<std::string> MallServer::requestedPaths() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void MallServer::acceptLoop() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    // The 100 ms limit makes the loop look at stopping_ again even when nobody connects.
    if (::poll(&ready, 1, 100) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // With this receive timeout a silent client makes recv() fail after two seconds, which also
    // bounds how long stop() waits for a read.
    timeval idle{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { serve(connection); });
  }
}

// An exact path wins over any prefix, and among prefixes the longest wins. The character after the
// prefix must be a slash: "/a/b" serves "/a/b/c", but neither "/a/bc" nor "/a/b" itself. The
// handler is returned as a copy so that it runs without the lock; an empty one means no page.
Handler MallServer::handlerFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  if (const auto it = pages_.find(path); it != pages_.end()) return it->second;
  Handler found;
  std::size_t longest = 0;
  for (const auto& [prefix, handler] : pagesUnder_) {
    if (prefix.size() > longest && path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/') {
      found = handler;
      longest = prefix.size();
    }
  }
  return found;
}

void MallServer::serve(int connection) {
  std::string head;
  char buffer[4096];
  // Reading ends at the blank line after the headers, at the size limit, on timeout or close, or
  // when the server stops. Whatever arrived is still used if it holds a full request line.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMallMaxHeadBytes && !stopping_) {
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string::npos) {
    ::close(connection);
    return;
  }
  RecordedRequest request;
  const std::string line = head.substr(0, lineEnd);
  const std::size_t space = line.find(' ');
  const std::size_t space2 = line.find(' ', space == std::string::npos ? 0 : space + 1);
  request.method = line.substr(0, space);
  const std::string target =
      space == std::string::npos ? std::string() : line.substr(space + 1, space2 == std::string::npos ? std::string::npos : space2 - space - 1);
  // The cut is at the first question mark, so "/mall/mallServlet?index.php?controller=site" gives
  // "/mall/mallServlet" and later question marks stay in the dropped query.
  request.path = target.substr(0, target.find('?'));
  {
    std::lock_guard lock(mutex_);
    // Recorded before the method and the page are checked, so requests answered with 404 or 405
    // are listed too.
    requested_.push_back(request.path);
  }
  Reply reply = Reply::withStatus(404);
  if (request.method != "GET") {
    reply = Reply::withStatus(405);
  } else if (const Handler handler = handlerFor(request.path)) {
    reply = handler(request);
  }
  std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + mallStatusText(reply.status) + "\r\n";
  response += "Content-Type: " + reply.contentType + "\r\n";
  response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  response += "Cache-Control: no-store\r\nConnection: close\r\n";
  for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
  response += "\r\n" + reply.body;
  mallSendAll(connection, response);
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

}  // namespace sim
