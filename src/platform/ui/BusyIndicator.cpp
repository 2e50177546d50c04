/*
 * Draws a spinning indicator over a host widget and swallows the host's input while it spins. The
 * same event filter serves twice: on the host, from the constructor on, it keeps the overlay as
 * large as the host, and on the application, between startAnimating and stopAnimating, it drops
 * input meant for the host's tree. A timer advances step_, from which paintEvent derives the
 * brightness of each spoke.
 */
#include "platform/ui/BusyIndicator.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace platform::ui {

namespace {

constexpr int kSpokes = 12;
constexpr int kDiameter = 37;  // the phone's large indicator

bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

BusyIndicator::BusyIndicator(QWidget* host) : QWidget(host), host_(host) {
  setObjectName(QStringLiteral("busyIndicator"));
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setFocusPolicy(Qt::StrongFocus);
  hide();
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kSpokes;
    update();
  });
  if (host) host->installEventFilter(this);
}

BusyIndicator::~BusyIndicator() {
  // The filter sits on the application only while animating, and qApp is null once the application
  // object is gone.
  if (animating_ && qApp) qApp->removeEventFilter(this);
}

void BusyIndicator::setColor(const QColor& color) {
  color_ = color;
  update();
}

void BusyIndicator::startAnimating() {
  if (animating_) return;
  animating_ = true;
  if (host_) setGeometry(host_->rect());
  show();
  raise();
  timer_.start();
  qApp->installEventFilter(this);
  // Typing must not reach a field of the host either.
  if (QWidget* focus = QApplication::focusWidget(); focus && host_ && host_->isAncestorOf(focus)) focus->clearFocus();
}

void BusyIndicator::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  timer_.stop();
  qApp->removeEventFilter(this);
  hide();
}

bool BusyIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) {
    setGeometry(host_->rect());
    return false;
  }
  // Returning true drops an event before its receiver sees it. The overlay's own events are
  // dropped as well, since Qt would pass an ignored one up to the host. isAncestorOf stays within
  // one window, so a dialog parented to the host keeps its input.
  if (!animating_ || !isInput(event->type())) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !host_) return false;
  return widget == host_ || widget == this || host_->isAncestorOf(widget);
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect().center());
  for (int i = 0; i < kSpokes; ++i) {
    QColor spoke = color_;
    // Spoke step_ is the faintest and the one before it the brightest: at step_ 3, spoke 3 gets
    // 0.25 and spoke 2 gets 0.25 + 0.75 * 11 / 11 = 1. A full turn takes 12 * 80 = 960 ms.
    spoke.setAlphaF(0.25 + 0.75 * ((i + kSpokes - step_) % kSpokes) / double(kSpokes - 1));
    painter.setPen(QPen(spoke, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -kDiameter / 4.0), QPointF(0, -kDiameter / 2.0));
    painter.rotate(360.0 / kSpokes);
  }
}

}  // namespace platform::ui
