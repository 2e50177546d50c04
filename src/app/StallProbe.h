#pragma once

// A test harness, not a feature: how long the main thread keeps work
// waiting. A thread of its own posts an event to the main thread every
// 20 ms; each event waits until the main thread's own event loop takes it,
// and the longest such wait since the last take() is the longest stall. An
// event taken inside a nested event loop (a synchronous request waiting for
// its reply) waits on until the own loop is back: that loop keeps painting
// but refuses input, so a click would wait as long.

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class VelkThread;
}

namespace app {

class StallProbe : public QObject {
 public:
  static constexpr std::chrono::milliseconds kPeriod{20};

  explicit StallProbe(QObject* parent = nullptr);
  ~StallProbe() override;
  StallProbe(const StallProbe&) = delete;
  StallProbe& operator=(const StallProbe&) = delete;

  // Starts the posting thread once; later calls do nothing. Main thread.
  void start();
  // The longest wait since the start or the last take(), and begins anew.
  // Main thread.
  std::chrono::milliseconds take();

 private:
  void arrived(std::chrono::steady_clock::time_point posted);

  std::unique_ptr<platform::VelkThread> thread_;
  std::chrono::steady_clock::duration longest_{};
  // The first event taken inside a nested event loop since the main
  // thread's own loop last took one.
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
};

}  // namespace app
