/*
 * Shows a message over a host widget and removes it again without further calls. The static entry
 * point creates the toast as a child of the host, places it and starts the phases, each of which
 * schedules the next by timer. The fade animation only feeds the opacity that painting reads and
 * does not advance the phases. The last phase deletes the toast.
 */
#include "platform/ui/Toast.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

Toast::Toast(QWidget* host, const QString& message, Timing timing, Style style)
    : QWidget(host), message_(message), timing_(timing), style_(std::move(style)) {
  setObjectName(QStringLiteral("velkToast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (style_.font == QFont()) style_.font = systemFont(14);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(v.toDouble()); });
}

Toast* Toast::show(QWidget* host, const QString& message, Timing timing, std::optional<QRect> frame, Style style) {
  if (!host) return nullptr;
  auto* toast = new Toast(host, message, timing, std::move(style));
  if (frame) {
    toast->setGeometry(*frame);
  } else {
    QFontMetricsF fm(toast->style_.font);
    // Text 100.2 wide gives 101 + 32 = 133 pixels; on a host 320 wide the cap is 280.
    const int w = std::min(host->width() - 40, int(std::ceil(fm.horizontalAdvance(message))) + 32);
    const int h = int(std::ceil(fm.height())) + 20;
    toast->setGeometry((host->width() - w) / 2, host->height() * 4 / 5 - h / 2, std::max(w, 40), h);
  }
  toast->QWidget::show();
  toast->raise();
  toast->step(0);
  return toast;
}

std::vector<Toast*> Toast::toastsOn(QWidget* host) {
  std::vector<Toast*> out;
  if (!host) return out;
  for (QObject* child : host->children()) {
    if (auto* t = qobject_cast<Toast*>(child)) out.push_back(t);
  }
  return out;
}

void Toast::setOpacity(double o) {
  opacity_ = o;
  update();
}

// Phases: 0 fade in, 1 hold, 2 fade out, 3 gone. Without animations the
// fades are skipped but the toast stays as long in all.
void Toast::step(int phase) {
  const bool animate = motion::animationsEnabled();
  auto after = [this](int ms, int next) {
    // With the toast as context object, a pending timer is dropped if the host deletes the toast
    // first.
    QTimer::singleShot(std::max(0, ms), this, [this, next] { step(next); });
  };
  switch (phase) {
    case 0:
      if (animate && timing_.fadeInMs > 0) {
        setOpacity(0);
        fade_.setStartValue(0.0);
        fade_.setEndValue(1.0);
        fade_.setDuration(timing_.fadeInMs);
        fade_.start();
      }
      after(animate ? timing_.fadeInMs : 0, 1);
      break;
    case 1:
      // The timer can fire before the animation delivers its last value, so full opacity is set
      // outright.
      fade_.stop();
      setOpacity(1);
      after(timing_.holdMs + (animate ? 0 : timing_.fadeInMs), 2);
      break;
    case 2:
      if (animate && timing_.fadeOutMs > 0) {
        fade_.setStartValue(1.0);
        fade_.setEndValue(0.0);
        fade_.setDuration(timing_.fadeOutMs);
        fade_.start();
      }
      after(timing_.fadeOutMs, 3);
      break;
    default:
      fade_.stop();
      hide();
      // Detaching takes the toast out of toastsOn() at once, while deletion waits for the event
      // loop because this runs inside the toast's own timer callback.
      setParent(nullptr);
      deleteLater();
      break;
  }
}

void Toast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
  p.fillPath(path, style_.background);
  QFont f = style_.font;
  const double room = width() - 8;
  if (style_.shrinkToFit) {
    const double need = QFontMetricsF(f).horizontalAdvance(message_);
    // Scales by the overflow, rounding down: 14 pixels with 200 needed and 100 available becomes
    // 7. A font sized in points reports -1 here and keeps its size; eliding cuts what still
    // overflows.
    if (need > room && need > 0 && f.pixelSize() > 1) f.setPixelSize(std::max(1, int(f.pixelSize() * room / need)));
  }
  p.setFont(f);
  p.setPen(style_.textColor);
  p.drawText(QRectF(rect()), Qt::AlignCenter, QFontMetricsF(f).elidedText(message_, Qt::ElideRight, room));
}

}  // namespace platform::ui
