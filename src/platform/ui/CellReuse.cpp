#include "platform/ui/CellReuse.h"

#include <QLineF>
#include <QMouseEvent>

namespace platform::ui {

void PressableCell::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  pressedAt_ = e->position();
  if (highlightsOnPress()) showPressed(true);
}

void PressableCell::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  // A drag is no tap (a drag along a row whose columns cannot move further
  // opens nothing): the cell lets go of the press.
  if (pressed_ && QLineF(pressedAt_, e->position()).length() > kTapSlop) {
    pressed_ = false;
    showPressed(false);
  }
}

void PressableCell::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  const bool wasPressed = pressed_;
  pressed_ = false;
  showPressed(false);
  if (wasPressed && rect().contains(e->position().toPoint())) tapped();
}

}  // namespace platform::ui
