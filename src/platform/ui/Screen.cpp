/*
 * Holds one process-wide portrait size and answers orientation and bounds from it and the key
 * window's current shape, with nothing cached between calls. The single Keyboard turns changes in
 * Qt's input method, or show() and hide() from code, into willShow and willHide signals.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>
#include <cmath>

#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
QSize& portrait() {
  static QSize size(Screen::kDefaultWidth, Screen::kDefaultHeight);
  return size;
}
}  // namespace

QSize Screen::portraitSize() { return portrait(); }

void Screen::setPortraitSize(QSize size) {
  portrait() = size.isEmpty() ? QSize(kDefaultWidth, kDefaultHeight) : size;
}

Orientation Screen::orientation() {
  const Window* window = Window::key();
  if (!window) return Orientation::Portrait;
  const QSize size = window->widget()->size();
  // A square window counts as portrait, because only a strictly greater width gives landscape.
  return size.width() > size.height() ? Orientation::Landscape : Orientation::Portrait;
}

QRect Screen::bounds() {
  const QSize size = portraitSize();
  if (orientation() == Orientation::Landscape) return QRect(0, 0, size.height(), size.width());
  return QRect(QPoint(0, 0), size);
}

int keyboard::liftOffset(double fieldTop, double keyboardTop, double margin) {
  // With a field at 500, a margin of 64 and a keyboard top of 451 the lift is 113; a result of 0.9
  // is cut to 0.
  const double offset = std::trunc(fieldTop + margin - keyboardTop);
  return offset >= 1 ? static_cast<int>(offset) : 0;
}

Keyboard& Keyboard::instance() {
  static Keyboard* keyboard = new Keyboard;  // lives for the process, like the phone's
  return *keyboard;
}

Keyboard::Keyboard() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QInputMethod* method = app->inputMethod();
    auto follow = [this, method] {
      const QRect rect = method->keyboardRectangle().toRect();
      // Both signals lead here, so a keyboard that changes its frame while up sends willShow again
      // with the new frame.
      if (method->isVisible() && !rect.isEmpty())
        showFrame(rect);
      else if (visible_)
        hide();
    };
    connect(method, &QInputMethod::visibleChanged, this, follow);
    connect(method, &QInputMethod::keyboardRectangleChanged, this, follow);
  }
}

void Keyboard::show(int height) {
  const QRect screen = Screen::bounds();
  showFrame(QRect(0, screen.height() - height, screen.width(), height));
}

void Keyboard::showFrame(QRect frame) {
  visible_ = true;
  frame_ = frame;
  emit willShow(frame);
}

void Keyboard::hide() {
  if (!visible_) return;
  visible_ = false;
  emit willHide(frame_);
}

}  // namespace platform::ui
