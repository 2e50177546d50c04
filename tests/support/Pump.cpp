/*
 * Polls a condition against a steady-clock deadline in two ways: one loop delivers Qt events
 * between checks, the other only sleeps, which suits work that finishes on another thread.
 */
#include "support/Pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

#include <sys/stat.h>

namespace testsupport {

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    // One last check, so a condition that came true during the final sleep still counts.
    if (std::chrono::steady_clock::now() >= end) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void pumpFor(std::chrono::milliseconds duration) {
  // The condition is never true, so only the deadline ends the loop.
  pumpUntil([] { return false; }, duration);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

unsigned fileMode(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

}  // namespace testsupport
