#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <chrono>
#include <memory>

#include "platform/foundation/VelkThread.h"

class QWidget;

// A short-lived toast that names the server the application talks to: a grey
// 150 x 20 box near the bottom of the screen that fades out over 3 seconds
// and then removes itself. Toasts shown one after another overlap and fade
// each on its own.
class ServerName {
 public:
  static constexpr std::chrono::milliseconds kFadeDuration{3000};
  // How often the fade is redrawn.
  static constexpr std::chrono::milliseconds kFadeStep{30};

  // Shows `name` on `view`. The fade follows `clock` (Clock::defaultClock()
  // when null), so a test with a ManualClock decides when it ends.
  // Returns the box (owned by `view`; it deletes itself when the fade ends).
  static QWidget* showServerName(const QString& name, QWidget* view,
                                 std::shared_ptr<platform::Clock> clock = nullptr);

  // The box on a screen of `screen` size: 150 x 20 at ((S - 150) / 2, H - 150).
  static QRect toastFrame(QSize screen);
  // Opacity `elapsed` into the fade: 1 at the start, 0 from kFadeDuration on.
  static double opacityAt(std::chrono::steady_clock::duration elapsed);
};
