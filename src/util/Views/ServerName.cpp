/*
 * Puts a grey toast with a name on a given widget and fades it by the clock it was given: a
 * repeating timer asks opacityAt() for the opacity at the time elapsed, and the tick that gets 0
 * hides and deletes the box.
 */
#include "util/Views/ServerName.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace {

const QColor kGray(128, 128, 128);

}  // namespace

QRect ServerName::toastFrame(QSize screen) {
  // On a 375 x 667 screen the box lies at (112, 517): 225 / 2 is cut to 112.
  return {(screen.width() - 150) / 2, screen.height() - 150, 150, 20};
}

double ServerName::opacityAt(std::chrono::steady_clock::duration elapsed) {
  // The fade is linear: 750 ms of the 3000 give t = 0.25 and opacity 0.75. The clamp keeps a late
  // tick, say at 3020 ms, at 0.
  const double t = std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(kFadeDuration);
  return std::clamp(1.0 - t, 0.0, 1.0);
}

QWidget* ServerName::showServerName(const QString& name, QWidget* view, std::shared_ptr<platform::Clock> clock) {
  if (!view) return nullptr;
  if (!clock) clock = platform::Clock::defaultClock();

  auto* box = new platform::ui::View(view);
  box->setObjectName(QStringLiteral("serverNameToast"));
  box->setBackgroundColor(kGray);
  box->setCornerRadius(3);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setGeometry(toastFrame(platform::ui::Screen::bounds().size()));

  auto* label = new platform::ui::Label(name, box);
  label->setGeometry(box->rect());
  label->setFont(platform::ui::systemFont(17));
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignHCenter);
  label->setAdjustsFontSizeToFitWidth(true);

  auto* effect = new QGraphicsOpacityEffect(box);
  effect->setOpacity(1.0);
  box->setGraphicsEffect(effect);
  box->show();
  box->raise();

  // The timer is the box's child: it holds no reference to the box and ends with it.
  auto* timer = new QTimer(box);
  timer->setInterval(kFadeStep);
  const auto start = clock->now();
  QObject::connect(timer, &QTimer::timeout, box, [box, effect, timer, clock, start] {
    // Taken from the time elapsed rather than counted per tick, so late or skipped ticks do not
    // lengthen the fade.
    const double opacity = opacityAt(clock->now() - start);
    effect->setOpacity(opacity);
    if (opacity <= 0.0) {
      timer->stop();
      box->hide();
      // Deleted later, not here, because this runs inside a signal of the timer, which is the
      // box's child and dies with it.
      box->deleteLater();
    }
  });
  timer->start();
  return box;
}
