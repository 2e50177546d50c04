#include "platform/ui/ModalKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/ViewController.h"

namespace platform::ui {

ModalKeys::ModalKeys(ViewController& owner, ActionFor actionFor) : owner_(owner), actionFor_(std::move(actionFor)) {}

ModalKeys::~ModalKeys() {
  if (qApp) qApp->removeEventFilter(this);
}

void ModalKeys::start() {
  shown_ = true;
  acted_ = false;
  // Not at once: the key whose handling presents the owner is still on its
  // way through the widgets below (a Return goes on to the field's parents).
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!shown_ || acted_) return;
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
      },
      Qt::QueuedConnection);
}

void ModalKeys::stop() {
  shown_ = false;
  if (qApp) qApp->removeEventFilter(this);
}

bool ModalKeys::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are looked at: the application's other events may reach
  // objects half destroyed.
  if (event->type() != QEvent::KeyPress) return false;
  auto* press = static_cast<QKeyEvent*>(event);
  const bool returnKey = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
  if (!returnKey && press->key() != Qt::Key_Escape) return false;
  // Keys of the owner's window while it is on top (a field below it may have
  // kept or taken the focus).
  QWidget* root = owner_.viewIfLoaded();
  auto* target = qobject_cast<QWidget*>(watched);
  if (!root || !target || !root->isVisible() || target->window() != root->window() ||
      owner_.presentedViewController())
    return false;
  if (acted_ || press->isAutoRepeat()) return true;
  std::function<void()> action = actionFor_(returnKey ? Qt::Key_Return : Qt::Key_Escape);
  if (!action) return true;
  acted_ = true;
  QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
  return true;
}

}  // namespace platform::ui
