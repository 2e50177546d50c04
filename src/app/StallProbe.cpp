#include "app/StallProbe.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

#include "platform/foundation/VelkThread.h"

namespace app {

StallProbe::StallProbe(QObject* parent) : QObject(parent) {}

// The thread is a VelkThread: the end of the application stops and waits for
// it with the others; dropping it here stops and joins it before the object
// goes, and Qt drops the calls still queued for the object.
StallProbe::~StallProbe() = default;

void StallProbe::start() {
  if (thread_) return;
  thread_ = std::make_unique<platform::VelkThread>(
      "stall-probe",
      [this](platform::VelkThread& thread) {
        while (thread.sleepFor(kPeriod)) {
          const auto posted = std::chrono::steady_clock::now();
          QMetaObject::invokeMethod(this, [this, posted] { arrived(posted); }, Qt::QueuedConnection);
        }
      },
      platform::Clock::system());
  thread_->start();
}

void StallProbe::arrived(std::chrono::steady_clock::time_point posted) {
  // Inside a nested loop the main thread refuses input: the wait goes on
  // until its own loop takes an event again.
  if (QThread::currentThread()->loopLevel() > 1) {
    if (!waitingSince_) waitingSince_ = posted;
    return;
  }
  const auto since = waitingSince_.value_or(posted);
  waitingSince_.reset();
  longest_ = std::max(longest_, std::chrono::steady_clock::now() - since);
}

std::chrono::milliseconds StallProbe::take() {
  // Called from the main thread's own loop: an event taken inside a nested
  // loop has waited until now.
  if (waitingSince_) longest_ = std::max(longest_, std::chrono::steady_clock::now() - *waitingSince_);
  waitingSince_.reset();
  const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
  longest_ = {};
  return longest;
}

}  // namespace app
