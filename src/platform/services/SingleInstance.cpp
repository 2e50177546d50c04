#include "platform/services/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UniqueFd.h"

namespace platform::services {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The socket's folder: made 0700 when missing; it must be a folder of this
// user that nobody else can enter or list.
bool folderIsPrivate(const std::filesystem::path& folder) {
  if (!platform::paths::ensureDirectory(folder)) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// One line of the protocol: the answer to a message.
constexpr char kTaken[] = "1\n";
constexpr char kRefused[] = "0\n";

// The socket's address; false when the path does not fit one.
bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Writes all of `bytes` to a non-blocking socket before the deadline.
bool writeAll(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(std::string socketPath, std::vector<std::string> acceptedSchemes, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), schemes_(std::move(acceptedSchemes)) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) {  // the socket file goes with the listening socket
    ::close(listenFd_);
    ::unlink(socketPath_.c_str());
  }
  // The lock goes after the socket: the next instance finds no socket of
  // ours. The file is removed while still locked, so nobody takes a lock on
  // a file that is no longer the one named.
  if (lockFd_ >= 0) {
    ::unlink((socketPath_ + ".lock").c_str());
    ::close(lockFd_);
  }
}

std::string_view SingleInstance::schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return {};
  const auto scheme = url.substr(0, colon);
  for (char c : scheme)
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  return scheme;
}

std::string SingleInstance::socketPathInRuntimeFolder(std::string_view name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QStringLiteral("/tmp/runtime-%1").arg(::getuid());
  return (std::filesystem::path(folder.toStdString()) / std::string(name)).string();
}

bool SingleInstance::acceptsURL(std::string_view text) const {
  if (text.empty() || text.size() > kMaxMessageBytes) return false;
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  if (!QByteArrayView(text).isValidUtf8()) return false;
  const std::string_view scheme = schemeOf(text);
  if (scheme.empty()) return false;
  for (const auto& accepted : schemes_)
    if (!accepted.empty() && equalsIgnoringCase(scheme, accepted)) return true;
  return false;
}

SingleInstance::Role SingleInstance::lock() {
  if (role_ != Role::Unclaimed) return role_;
  if (lockFd_ >= 0) return Role::Primary;
  const std::filesystem::path path(socketPath_);
  if (!path.is_absolute() || !path.has_parent_path() || !folderIsPrivate(path.parent_path())) {
    qWarning("single instance: the socket folder is not private to this user; running without hand-over");
    return role_ = Role::Unavailable;
  }
  // The lock decides who listens; the socket alone cannot, as listening
  // replaces a socket file in place. An advisory lock on the ".lock" file
  // ends with its process, so the lock of an ended process is free to take.
  // (The file is never synced to disk: on a busy disk that took longer than
  // the whole start-up.)
  const std::string lockPath = socketPath_ + ".lock";
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      qWarning("single instance: cannot make the lock file; running without hand-over");
      return role_ = Role::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return role_ = Role::Secondary;
      qWarning("single instance: cannot lock the lock file; running without hand-over");
      return role_ = Role::Unavailable;
    }
    // An ending instance removes its file while it holds the lock: a lock
    // taken on a file that is no longer the named one is taken again.
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::stat(lockPath.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    qWarning("single instance: the lock file keeps changing; running without hand-over");
    return role_ = Role::Unavailable;
  }
  lockFd_ = fd;
  return Role::Primary;
}

SingleInstance::Role SingleInstance::claim() {
  if (role_ != Role::Unclaimed) return role_;
  if (lock() != Role::Primary) return role_;
  if (!listenOnSocket()) {
    ::unlink((socketPath_ + ".lock").c_str());
    ::close(lockFd_);
    lockFd_ = -1;
    return role_ = Role::Unavailable;
  }
  return role_ = Role::Primary;
}

bool SingleInstance::listenOnSocket() {
  sockaddr_un address{};
  if (!socketAddress(socketPath_, address)) {
    qWarning("single instance: the socket path is too long; running without hand-over");
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    qWarning("single instance: cannot make a socket (%s); running without hand-over", std::strerror(errno));
    return false;
  }
  ::unlink(socketPath_.c_str());  // left by an ended process; the lock says it is ours now
  // The folder is closed to others already; the socket is made user-only as well.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socketPath_.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kMaxOpenConnections) != 0) {
    qWarning("single instance: cannot listen (%s); running without hand-over", std::strerror(errno));
    ::close(fd);
    ::unlink(socketPath_.c_str());
    return false;
  }
  listenFd_ = fd;
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] { acceptConnections(); });
  return true;
}

void SingleInstance::acceptConnections() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      serve(fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return;  // none left (EAGAIN), or a passing shortage of descriptors
  }
}

void SingleInstance::serve(int fd) {
  if (openConnections_ >= kMaxOpenConnections) {
    qWarning("single instance: too many connections; one closed");
    ::close(fd);
    return;
  }
  ++openConnections_;
  struct State {
    UniqueFd fd;  // closed at the end, or with the instance while still open
    std::string buffer;
    bool done = false;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
  };
  auto state = std::make_shared<State>();
  state->fd.reset(fd);
  state->notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  state->timer = new QTimer(this);

  // Ends the connection once: answers when asked to and the peer is still
  // there, then closes it. Called from the notifier's and timer's signals,
  // so they go later.
  auto finish = [this, state](bool taken, bool answer) {
    if (state->done) return;
    state->done = true;
    --openConnections_;
    state->notifier->setEnabled(false);
    state->notifier->deleteLater();
    state->timer->stop();
    state->timer->deleteLater();
    if (answer) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      (void)writeAll(state->fd.get(), taken ? kTaken : kRefused, deadline);
    }
    state->fd.reset();
  };

  state->timer->setSingleShot(true);
  connect(state->timer, &QTimer::timeout, this, [state, finish] {
    if (state->done) return;
    qWarning("single instance: a connection sent no message in time; closed");
    finish(false, false);
  });
  state->timer->start(kConnectionTimeout);

  connect(state->notifier, &QSocketNotifier::activated, this, [this, state, finish] {
    if (state->done) return;
    // Never hold more than the limit and its line end.
    char chunk[1024];
    bool ended = false;
    for (;;) {
      const std::size_t room = kMaxMessageBytes + 1 - state->buffer.size();
      if (room == 0) break;
      const ssize_t got = ::recv(state->fd.get(), chunk, std::min(room, sizeof chunk), 0);
      if (got > 0) {
        state->buffer.append(chunk, static_cast<std::size_t>(got));
        if (state->buffer.find('\n') != std::string::npos) break;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      ended = true;  // the peer closed the connection, or it failed
      break;
    }
    const auto end = state->buffer.find('\n');
    if (end != std::string::npos) {
      finish(take(state->buffer.substr(0, end)), !ended);
      return;
    }
    if (state->buffer.size() > kMaxMessageBytes) {
      qWarning("single instance: refused a message longer than %zu bytes", kMaxMessageBytes);
      finish(false, !ended);
      return;
    }
    if (!ended) return;
    // The peer ended the message by closing the connection; one that sent
    // nothing (a probe) asks for nothing.
    if (state->buffer.empty()) {
      finish(false, false);
      return;
    }
    const std::string message = state->buffer;
    finish(take(message), false);
  });
}

bool SingleInstance::take(const std::string& message) {
  if (message.empty()) {
    if (activationHandler_) activationHandler_();
    return true;
  }
  if (!acceptsURL(message)) {
    qWarning("single instance: refused a message of %zu bytes that is no URL of an accepted scheme", message.size());
    return false;
  }
  if (urlHandler_) urlHandler_(message);
  return true;
}

bool SingleInstance::handOver(const std::string& url, std::chrono::milliseconds timeout) const {
  if (!url.empty() && !acceptsURL(url)) return false;
  sockaddr_un address{};
  if (!socketAddress(socketPath_, address)) return false;
  // The running instance may hold its lock and not listen yet: try again
  // until the time-out.
  const auto connectDeadline = std::chrono::steady_clock::now() + timeout;
  UniqueFd socket;
  for (;;) {
    socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return false;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    if (errno == EAGAIN || errno == EINPROGRESS) {
      // A full backlog: wait until the instance accepts.
      int error = 0;
      socklen_t length = sizeof error;
      if (waitFor(socket.get(), POLLOUT, connectDeadline) &&
          ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
        break;
    }
    socket.reset();
    if (std::chrono::steady_clock::now() >= connectDeadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!writeAll(socket.get(), url + '\n', std::chrono::steady_clock::now() + timeout)) return false;
  const auto readDeadline = std::chrono::steady_clock::now() + timeout;
  std::string answer;
  while (answer.find('\n') == std::string::npos && answer.size() < 8) {
    char chunk[8];
    const ssize_t got = ::recv(socket.get(), chunk, 8 - answer.size(), 0);
    if (got > 0) {
      answer.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(socket.get(), POLLIN, readDeadline)) continue;
    break;
  }
  return answer.starts_with(kTaken);
}

void SingleInstance::setURLHandler(std::function<void(const std::string&)> handler) {
  urlHandler_ = std::move(handler);
}

void SingleInstance::setActivationHandler(std::function<void()> handler) {
  activationHandler_ = std::move(handler);
}

}  // namespace platform::services
