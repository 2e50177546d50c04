#include "QV_Quotation/Connection/Quotation_Connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "HttpTrade/Log/VelkLog.h"

namespace {

timeval toTimeval(std::chrono::milliseconds duration) {
  if (duration.count() < 0) duration = std::chrono::milliseconds(0);
  timeval value{};
  value.tv_sec = static_cast<time_t>(duration.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>(duration.count() % 1000 * 1000);
  return value;
}

// Waits for a non-blocking connect to finish, at most `timeout`, or until
// `wakeFd` becomes readable. True when the socket is connected.
bool finishConnect(int fd, int wakeFd, std::chrono::milliseconds timeout) {
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;                             // timed out
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return false;  // disposed
    if (fds[0].revents == 0) continue;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
  }
}

}  // namespace

// ---- Quotation_Socket ---------------------------------------------------------

Quotation_Socket::Quotation_Socket(int fd, std::uint64_t generation,
                                   platform::Clock::TimePoint openedAt)
    : fd_(fd), generation_(generation), openedAt_(openedAt) {}

Quotation_Socket::~Quotation_Socket() {
  if (fd_ >= 0) ::close(fd_);
}

void Quotation_Socket::shutdown() {
  if (shutDown_.exchange(true)) return;
  ::shutdown(fd_, SHUT_RDWR);
}

// ---- Quotation_Connection -------------------------------------------------------

Quotation_Connection::Quotation_Connection(std::string socketIP, int socketPort,
                                           Quotation_FeedSettings settings)
    : socketIP_(std::move(socketIP)),
      socketPort_(socketPort),
      settings_(std::move(settings)),
      clock_(settings_.clock ? settings_.clock : platform::Clock::defaultClock()),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Quotation_Connection::~Quotation_Connection() {
  dispose();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::shared_ptr<Quotation_Socket> Quotation_Connection::currentSocket() const {
  std::lock_guard lock(socketMutex_);
  return socket_;
}

std::shared_ptr<Quotation_Socket> Quotation_Connection::confirmedSocket() const {
  std::lock_guard lock(socketMutex_);
  return confirmed_ ? socket_ : nullptr;
}

std::shared_ptr<Quotation_Socket> Quotation_Connection::createSocket() {
  if (auto open = currentSocket()) return open;  // quick path: no connect lock
  if (disposed_.load()) return nullptr;

  std::lock_guard connectLock(connectMutex_);
  if (auto open = currentSocket()) return open;  // another thread connected meanwhile
  if (socketIP_.empty() || disposed_.load()) return nullptr;
  // Taken before the name is resolved: an answer looked up before a close
  // belongs to the connection that close ended.
  const std::uint64_t closes = closeCount();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* resolved = nullptr;
  const std::string service = std::to_string(socketPort_);
  // A name that does not resolve is not logged: the threads retry every
  // reconnectInterval and would repeat it for as long as it lasts.
  if (::getaddrinfo(socketIP_.c_str(), service.c_str(), &hints, &resolved) != 0) return nullptr;
  for (const addrinfo* address = resolved; address; address = address->ai_next) {
    // The first address that connects wins; a close meanwhile ends the attempt.
    if (currentSocket() || disposed_.load() || closeCount() != closes) break;
    if (address->ai_family != AF_INET && address->ai_family != AF_INET6) continue;  // skipped
    connectTo(*address, closes);
  }
  ::freeaddrinfo(resolved);
  return currentSocket();
}

void Quotation_Connection::ipv4Socket(const addrinfo& address) {
  if (address.ai_family != AF_INET) return;
  std::lock_guard connectLock(connectMutex_);
  connectTo(address, closeCount());
}

void Quotation_Connection::ipv6Socket(const addrinfo& address) {
  if (address.ai_family != AF_INET6) return;
  std::lock_guard connectLock(connectMutex_);
  connectTo(address, closeCount());
}

std::uint64_t Quotation_Connection::closeCount() const {
  std::lock_guard lock(socketMutex_);
  return closes_;
}

void Quotation_Connection::connectTo(const addrinfo& address, std::uint64_t closes) {
  if (currentSocket() || disposed_.load()) return;
  const int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          IPPROTO_TCP);
  if (fd < 0) {
    VLOG_WARN("连接服务器失败，服务器地址%s端口%d", socketIP_.c_str(), socketPort_);
    return;
  }
  sockaddr_storage target{};
  std::memcpy(&target, address.ai_addr,
              std::min<std::size_t>(address.ai_addrlen, sizeof target));
  if (address.ai_family == AF_INET6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(target);
    if (v6.sin6_port == 0) v6.sin6_port = htons(static_cast<std::uint16_t>(socketPort_));
  }

  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&target), address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS)
    connected = finishConnect(fd, wakeFd_, settings_.connectTimeout);
  if (connected) {
    // Back to blocking reads and writes, with the receive time-out.
    const int flags = ::fcntl(fd, F_GETFL);
    const timeval receiveTimeout = toTimeval(settings_.receiveTimeout);
    const int noDelay = 1;  // heartbeats and requests are small single frames
    connected = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout,
                             sizeof receiveTimeout) == 0;
    if (connected) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  }
  if (!connected || disposed_.load()) {
    if (!disposed_.load())
      VLOG_WARN("连接服务器失败，服务器地址%s端口%d", socketIP_.c_str(), socketPort_);
    ::close(fd);
    return;
  }

  std::lock_guard lock(socketMutex_);
  if (disposed_.load() || closes_ != closes) {
    // Disposed or closed since the attempt began: that close found no socket
    // to close, and this one belongs to the connection it ended.
    ::close(fd);
    return;
  }
  socket_ = std::make_shared<Quotation_Socket>(fd, ++lastGeneration_, clock_->now());
  confirmed_ = false;
}

bool Quotation_Connection::shutdownAndForget(std::optional<std::uint64_t> generation) {
  std::shared_ptr<Quotation_Socket> closing;
  CloseObserver observer;
  {
    std::lock_guard lock(socketMutex_);
    if (generation) {
      if (!socket_ || socket_->generation() != *generation) return false;
    } else {
      ++closes_;  // a connect in progress publishes nothing
    }
    closing = std::move(socket_);
    socket_.reset();
    confirmed_ = false;
    awaitingSinceTicks_.store(kNoTime);
    if (closing) observer = closeObserver_;
  }
  // The descriptor itself is closed by the last holder of the socket.
  if (closing) closing->shutdown();
  if (observer) observer(closing->generation());
  return closing != nullptr;
}

void Quotation_Connection::setCloseObserver(CloseObserver observer) {
  std::lock_guard lock(socketMutex_);
  closeObserver_ = std::move(observer);
}

// Neither close takes the connect lock: a thread may hold it for as long as
// a name takes to resolve, and a reachability change closes on the main
// thread.
void Quotation_Connection::closeSoket() { shutdownAndForget(std::nullopt); }

bool Quotation_Connection::closeSocket(std::uint64_t generation) {
  return generation != 0 && shutdownAndForget(generation);
}

bool Quotation_Connection::setConnectSuccessful(std::uint64_t generation) {
  std::lock_guard lock(socketMutex_);
  if (!socket_ || socket_->generation() != generation) return false;
  confirmed_ = true;
  return true;
}

bool Quotation_Connection::isConnectSuccessful() const {
  std::lock_guard lock(socketMutex_);
  return confirmed_;
}

std::uint64_t Quotation_Connection::generation() const {
  std::lock_guard lock(socketMutex_);
  return socket_ ? socket_->generation() : 0;
}

void Quotation_Connection::noteFrameArrived(platform::Clock::TimePoint at) {
  lastReceiveTicks_.store(at.time_since_epoch().count());
  awaitingSinceTicks_.store(kNoTime);
}

void Quotation_Connection::noteRequestWritten(platform::Clock::TimePoint at) {
  // Noted before the write: an answer can then never come before its own
  // wait starts. An earlier wait still open is kept.
  std::int64_t none = kNoTime;
  awaitingSinceTicks_.compare_exchange_strong(none, at.time_since_epoch().count());
}

bool Quotation_Connection::isStalled() const {
  const std::int64_t since = awaitingSinceTicks_.load();
  if (since == kNoTime || !isConnectSuccessful()) return false;
  return clock_->now() - platform::Clock::TimePoint(platform::Clock::Duration(since)) > settings_.stallLimit;
}

std::optional<platform::Clock::TimePoint> Quotation_Connection::lastReceiveTime() const {
  const std::int64_t ticks = lastReceiveTicks_.load();
  if (ticks == kNoTime) return std::nullopt;
  return platform::Clock::TimePoint(platform::Clock::Duration(ticks));
}

void Quotation_Connection::dispose() {
  if (!disposed_.exchange(true) && wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    // Abandons a connect in progress.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  }
  // A connect that ends after this finds the connection disposed and
  // publishes nothing.
  closeSoket();
}
