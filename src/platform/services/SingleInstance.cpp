#include "platform/services/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QStandardPaths>
#include <QByteArrayView>
#include <QTimer>
#include <QtGlobal>
#include <cerrno>
#include <filesystem>

#include "platform/foundation/Paths.h"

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

}  // namespace

SingleInstance::SingleInstance(std::string socketPath, std::vector<std::string> acceptedSchemes, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), schemes_(std::move(acceptedSchemes)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();  // removes the socket file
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
  const std::string lockPath = socketPath_ + ".lock";
  const QString name = QString::fromStdString(socketPath_);
  QLocalServer::removeServer(name);  // left by an ended process
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    qWarning("single instance: cannot listen (%s); running without hand-over", qPrintable(server->errorString()));
    delete server;
    ::unlink(lockPath.c_str());
    ::close(lockFd_);
    lockFd_ = -1;
    return role_ = Role::Unavailable;
  }
  server_ = server;
  connect(server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) serve(socket);
  });
  return role_ = Role::Primary;
}

void SingleInstance::serve(QLocalSocket* socket) {
  if (openConnections_ >= kMaxOpenConnections) {
    qWarning("single instance: too many connections; one closed");
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++openConnections_;
  struct State {
    QByteArray buffer;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  QPointer<QLocalSocket> guarded(socket);

  auto finish = [this, guarded, state](bool taken, bool answer) {
    if (state->done) return;
    state->done = true;
    --openConnections_;
    if (!guarded) return;
    if (answer && guarded->state() == QLocalSocket::ConnectedState) {
      guarded->write(taken ? kTaken : kRefused);
      guarded->flush();
      guarded->disconnectFromServer();
    }
    guarded->deleteLater();
  };

  auto* timer = new QTimer(socket);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, socket, [state, guarded, finish] {
    if (state->done) return;
    qWarning("single instance: a connection sent no message in time; closed");
    finish(false, false);
    if (guarded) guarded->abort();
  });
  timer->start(kConnectionTimeout);

  auto readSome = [this, guarded, state, finish] {
    if (state->done || !guarded) return;
    // Never hold more than the limit and its line end.
    const qint64 room = static_cast<qint64>(kMaxMessageBytes) + 1 - state->buffer.size();
    if (room > 0) state->buffer.append(guarded->read(room));
    const auto end = state->buffer.indexOf('\n');
    if (end >= 0) {
      const std::string message(state->buffer.constData(), static_cast<std::size_t>(end));
      finish(take(message), true);
      return;
    }
    if (static_cast<std::size_t>(state->buffer.size()) > kMaxMessageBytes) {
      qWarning("single instance: refused a message longer than %zu bytes", kMaxMessageBytes);
      finish(false, true);
    }
  };
  connect(socket, &QLocalSocket::readyRead, socket, readSome);
  connect(socket, &QLocalSocket::disconnected, socket, [this, state, finish, readSome] {
    readSome();
    if (state->done) return;
    // The peer ended the message by closing the connection; one that sent
    // nothing (a probe) asks for nothing.
    if (state->buffer.isEmpty()) {
      finish(false, false);
      return;
    }
    finish(take(std::string(state->buffer.constData(), static_cast<std::size_t>(state->buffer.size()))), false);
  });
  if (socket->bytesAvailable() > 0) readSome();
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
  QLocalSocket socket;
  // The running instance may hold its lock and not listen yet: try again
  // until the time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    socket.connectToServer(QString::fromStdString(socketPath_));
    if (socket.waitForConnected(static_cast<int>(timeout.count()))) break;
    socket.abort();
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QThread::msleep(50);
  }
  QByteArray message = QByteArray::fromStdString(url);
  message.append('\n');
  socket.write(message);
  if (!socket.waitForBytesWritten(static_cast<int>(timeout.count()))) return false;
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() < 8) {
    if (socket.bytesAvailable() <= 0 && !socket.waitForReadyRead(static_cast<int>(timeout.count()))) break;
    answer.append(socket.read(8 - answer.size()));
  }
  return answer.startsWith(kTaken);
}

void SingleInstance::setURLHandler(std::function<void(const std::string&)> handler) {
  urlHandler_ = std::move(handler);
}

void SingleInstance::setActivationHandler(std::function<void()> handler) {
  activationHandler_ = std::move(handler);
}

}  // namespace platform::services
