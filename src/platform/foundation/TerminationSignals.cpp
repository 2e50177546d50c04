#include "platform/foundation/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The signal handler's end of a socket pair; the main thread reads the other.
int gSignalWriteEnd = -1;

void onTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(gSignalWriteEnd, &byte, 1);  // async-signal-safe
  errno = savedErrno;
}

}  // namespace

void quitApplicationOnSignals(std::initializer_list<int> signalNumbers) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || gSignalWriteEnd >= 0) return;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    std::perror("quitApplicationOnSignals: socketpair");
    return;
  }
  gSignalWriteEnd = ends[0];
  auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, application, [readEnd = ends[1]] {
    char byte = 0;
    while (::read(readEnd, &byte, 1) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // The handler runs once: a second signal finds the default action again.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signalNumber : signalNumbers) ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace platform
