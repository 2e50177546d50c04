#pragma once

// One running instance of the application per user and data folder, and the
// hand-over of URLs opened into the application (a desktop file's
// "Exec=velk_client %u") from a second launch to the running instance.
//
// The running instance listens on a local socket that only its user can
// reach: the socket's folder must belong to the user and be closed to others
// (0700), and the socket itself is made user-only. A connection carries one
// message: the URL's bytes and a line end (or the end of the connection),
// at most kMaxMessageBytes. The instance answers "1\n" when it took the URL
// and "0\n" when it refused it, then closes. Refused: anything longer, any
// control character, text that is not UTF-8, and every URL whose scheme is
// not one of the accepted schemes. Refusals are logged without the text.
// An empty message asks the running instance to come forward.
//
//   SingleInstance instance(SingleInstance::socketPathInRuntimeFolder("velk"), {"marvolen"});
//   if (instance.claim() == SingleInstance::Role::Secondary)
//     return instance.handOver(url) ? 0 : 1;
//   instance.setURLHandler([](const std::string& url) { ... });
//
// Main thread: the running instance serves its connections on the main queue.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kMaxMessageBytes = 8 * 1024;
  // Connections served at the same time; more are closed at once.
  static constexpr int kMaxOpenConnections = 8;
  // A connection that has not sent its message within this time is closed.
  static constexpr std::chrono::milliseconds kConnectionTimeout{5000};

  enum class Role {
    Unclaimed,    // claim() not called yet
    Primary,      // this process listens
    Secondary,    // another process listens on the socket
    Unavailable,  // the socket's folder is unsafe or the socket cannot be made
  };

  // `socketPath`: absolute path of the socket. `acceptedSchemes`: the URL
  // schemes taken (compared without regard to case).
  SingleInstance(std::string socketPath, std::vector<std::string> acceptedSchemes, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the instance lock (the socket path and ".lock") and listens, or
  // finds that another process holds it. A lock or socket file left by an
  // ended process is taken over. Main thread.
  Role claim();
  // The lock alone, as claim() takes it: Primary while this process holds it
  // and claim() is still to listen. Needs no application object, so a
  // launch can know it is the running instance before the object is made.
  Role lock();
  Role role() const { return role_; }
  const std::string& socketPath() const { return socketPath_; }

  // Secondary: hands `url` (empty: only "come forward") to the running
  // instance and waits for its answer. True when it took the URL. A URL this
  // instance would refuse is not sent. Blocks for at most `timeout` per step.
  bool handOver(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;

  // Primary: each accepted URL, on the main queue.
  void setURLHandler(std::function<void(const std::string& url)> handler);
  // Primary: an empty message.
  void setActivationHandler(std::function<void()> handler);

  // Whether a message would be taken (see above); empty text is not a URL.
  bool acceptsURL(std::string_view text) const;

  // The URL's scheme ("" when the text does not start with one).
  static std::string_view schemeOf(std::string_view url);
  // `name` in the user's runtime folder (XDG_RUNTIME_DIR, or the private
  // folder Qt makes in its place).
  static std::string socketPathInRuntimeFolder(std::string_view name);

 private:
  // Listens on the socket path; false when it cannot.
  bool listenOnSocket();
  // Accepts the waiting connections.
  void acceptConnections();
  // Reads one connection's message and answers it; `fd` is its socket.
  void serve(int fd);
  // Handles a complete message; answers whether it was taken.
  bool take(const std::string& message);

  std::string socketPath_;
  std::vector<std::string> schemes_;
  Role role_ = Role::Unclaimed;
  int lockFd_ = -1;  // the locked ".lock" file, held while this process listens
  int listenFd_ = -1;  // the listening socket, while this process listens
  int openConnections_ = 0;
  std::function<void(const std::string&)> urlHandler_;
  std::function<void()> activationHandler_;
};

}  // namespace platform::services
