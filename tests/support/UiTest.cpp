/*
 * Drives a window as a user would and reads what it shows. Lookups start at the surface of the
 * topmost presented controller, so widgets beneath an alert are not found. Input takes one of two
 * routes: tap, fill and the key functions send events straight to one widget, while click and drag
 * go through the window handle, where Qt picks the widget under the point. Taps, clicks, drags and
 * key presses that were sent end in settle(), so a test can look at the result at once. All of it
 * belongs on the GUI thread.
 */
#include "support/UiTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace testsupport::ui {

using platform::ui::NavigationController;
using platform::ui::TabBarController;

void settle() {
  // Several rounds, because a handler may post further events: work that posts new work a few
  // steps deep still runs.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // A plain sendPostedEvents() can leave deleteLater() requests waiting; naming the type delivers
  // them, so those widgets are gone before the next lookup.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* topSurface(const Window& window) {
  ViewController* top = window.topPresentedViewController();
  if (!top) return nullptr;
  // Does not load a view that is not loaded yet; the result is then null.
  QWidget* view = top->viewIfLoaded();
  // A presented controller lies in a layer that also paints the dim.
  if (view && top != window.rootViewController().get() && view->parentWidget()) return view->parentWidget();
  return view;
}

// Walks down from the topmost presented controller to the innermost one on show. With a tab bar
// holding a navigation controller that has a pushed screen, the steps are tab bar, navigation
// controller, pushed screen; the last has no visible child and is returned. Null comes back when
// the walk meets an empty navigation or tab bar controller.
ViewController* topScreen(const Window& window) {
  ViewController* c = window.topPresentedViewController();
  while (c) {
    if (auto* nav = dynamic_cast<NavigationController*>(c)) {
      c = nav->topViewController();
    } else if (auto* tab = dynamic_cast<TabBarController*>(c)) {
      c = tab->selectedViewController();
    } else {
      ViewController* shown = nullptr;
      for (const auto& child : c->childViewControllers()) {
        QWidget* v = child->viewIfLoaded();
        // Later children overwrite earlier ones, so the last visible child wins.
        if (v && v->isVisible()) shown = child.get();
      }
      if (!shown) return c;
      c = shown;
    }
  }
  return nullptr;
}

AlertController* topAlert(const Window& window) {
  // Null too when something other than an alert is on top.
  return dynamic_cast<AlertController*>(window.topPresentedViewController());
}

QString alertTitle(const Window& window) {
  AlertController* alert = topAlert(window);
  return alert ? alert->title() : QString();
}

QString alertMessage(const Window& window) {
  AlertController* alert = topAlert(window);
  return alert ? alert->message() : QString();
}

bool tapAlertAction(const Window& window, const QString& title) {
  AlertController* alert = topAlert(window);
  if (!alert) return false;
  QWidget* button = nullptr;
  for (auto* b : alert->view()->findChildren<QAbstractButton*>())
    if (b->objectName().startsWith(QLatin1String("alertAction")) && b->text() == title && b->isVisible()) button = b;
  if (!button) return false;
  // The tap may destroy the alert, so it is watched through a weak pointer and the raw one is not
  // used again.
  std::weak_ptr<ViewController> weak = alert->weak_from_this();
  if (!tap(button)) return false;
  // Gone means destroyed, or still alive in someone's hands but no longer presented.
  const bool gone = pumpUntil([&] {
    auto alive = weak.lock();
    return !alive || !alive->presentingViewController();
  });
  settle();
  return gone;
}

bool alertStaysOnEsc(const Window& window) {
  const AlertController* alert = topAlert(window);
  if (!alert) return false;
  settle();
  pressKey(window, Qt::Key_Escape);
  // Esc gets 300 ms to take effect. The comparison is by object, so another alert taking this
  // one's place counts as not staying.
  pumpUntil([&] { return topAlert(window) != alert; }, std::chrono::milliseconds(300));
  return topAlert(window) == alert;
}

// Answers each alert with its last action, then waits up to a second for it to leave. An alert
// that is queued but not yet on top gets the same time to appear. The 20 rounds bound the loop
// when answers keep opening new alerts.
void answerLeftAlerts(const Window& window) {
  for (int round = 0; round < 20; ++round) {
    if (AlertController* alert = topAlert(window)) {
      // Without an action that triggers, further rounds would change nothing.
      if (alert->actions().empty() || !alert->triggerAction(alert->actions().size() - 1)) return;
      pumpUntil([&] { return topAlert(window) != alert; }, std::chrono::seconds(1));
    } else if (platform::ui::detail::queuedAlertCount() == 0) {
      return;
    } else {
      pumpUntil([&] { return topAlert(window) != nullptr || platform::ui::detail::queuedAlertCount() == 0; },
                std::chrono::seconds(1));
    }
  }
}

namespace {

QString textOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  // Other widgets can offer a "text" property; one without it yields an invalid QVariant and so an
  // empty string.
  const QVariant text = w->property("text");
  return text.canConvert<QString>() ? text.toString() : QString();
}

QString placeholderOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->placeholderText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->placeholderText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->placeholderText();
  return QString();
}

// Lists descendants only, not the root itself. A null or hidden root gives an empty list.
std::vector<QWidget*> visibleWidgets(QWidget* root) {
  std::vector<QWidget*> out;
  if (!root || !root->isVisible()) return out;
  for (auto* w : root->findChildren<QWidget*>())
    if (w->isVisibleTo(root) && w->isVisible()) out.push_back(w);
  return out;
}

bool isField(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// By object name; else by text or placeholder, widgets that `preferred`
// accepts first (a button for a tap, a field for typing), so a title label
// that reads like the button does not hide it.
QWidget* findPreferring(QWidget* root, const QString& nameOrText, bool (*preferred)(QWidget*)) {
  const auto widgets = visibleWidgets(root);
  // A name match beats a text match wherever it stands in the tree, and `preferred` is not asked.
  for (auto* w : widgets)
    if (w->objectName() == nameOrText) return w;
  QWidget* fallback = nullptr;
  for (auto* w : widgets) {
    if (textOf(w) != nameOrText && placeholderOf(w) != nameOrText) continue;
    if (!preferred || preferred(w)) return w;
    // Keeps the first match that is not preferred. If a label and then a button both read "OK", a
    // tap passes over the label and gets the button; without the button, the label is returned.
    if (!fallback) fallback = w;
  }
  return fallback;
}

bool isButton(QWidget* w) { return qobject_cast<QAbstractButton*>(w) != nullptr; }

}  // namespace

QWidget* findIn(QWidget* root, const QString& nameOrText) { return findPreferring(root, nameOrText, nullptr); }

QWidget* find(const Window& window, const QString& nameOrText) { return findIn(topSurface(window), nameOrText); }

QStringList visibleTexts(const Window& window) {
  QStringList texts;
  for (auto* w : visibleWidgets(topSurface(window))) {
    const QString text = textOf(w);
    if (!text.isEmpty()) texts << text;
  }
  return texts;
}

// The events go to this widget directly, so one that is covered by another still gets them. Hidden
// or disabled widgets are refused.
bool tap(QWidget* widget) {
  if (!widget || !widget->isVisible() || !widget->isEnabled()) return false;
  const QPointF local = QRectF(widget->rect()).center();
  const QPointF scene = widget->mapTo(widget->window(), local);
  const QPointF global = widget->mapToGlobal(local);
  // The press handler may delete the widget; the release is then left out.
  QPointer<QWidget> guard(widget);
  QMouseEvent press(QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  if (guard) {
    // The left button caused this event but is no longer held, hence NoButton for the held
    // buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(guard, &release);
  }
  settle();
  return true;
}

namespace {

// The window's handle, the window made active first; null when it is not
// shown or a point lies outside it.
QWindow* activeHandle(const Window& window, const std::vector<QPoint>& points) {
  QWidget* top = window.widget();
  if (!top || !top->isVisible()) return nullptr;
  for (const QPoint& point : points)
    if (!top->rect().contains(point)) return nullptr;
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    // Waits at most 500 ms and goes on even if the window did not become active.
    pumpUntil([top] { return QApplication::activeWindow() == top; }, std::chrono::milliseconds(500));
  }
  return top->windowHandle();
}

}  // namespace

bool clickAt(const Window& window, QPoint point) {
  QWindow* handle = activeHandle(window, {point});
  if (!handle) return false;
  // Through the window system, as a user's click: the widget under the point
  // gets it, and the focus follows the click.
  QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
  settle();
  return true;
}

// Every point is checked before the press, so a path that leaves the window sends nothing. An
// empty path releases at `from`, which with `hold` makes a long press.
bool dragAt(const Window& window, QPoint from, const std::vector<QPoint>& path, std::chrono::milliseconds hold) {
  std::vector<QPoint> points{from};
  points.insert(points.end(), path.begin(), path.end());
  QWindow* handle = activeHandle(window, points);
  if (!handle) return false;
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
  if (hold.count() > 0) pumpFor(hold);
  for (const QPoint& point : path) {
    QTest::mouseMove(handle, point);
    // Runs the event loop between moves, so each is handled before the next; a path of five points
    // takes at least 100 ms.
    pumpFor(std::chrono::milliseconds(20));
  }
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, path.empty() ? from : path.back());
  settle();
  return true;
}

void showPushedInTab(Window& window, const std::shared_ptr<ViewController>& screen) {
  // An empty controller serves as the root, so `screen` lies second on the stack, as a pushed
  // screen does.
  auto nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<ViewController>());
  nav->setTabBarItem({.title = QStringLiteral("交易")});
  auto tabs = std::make_shared<platform::ui::TabBarController>();
  tabs->setViewControllers({nav});
  nav->pushViewController(screen, false);
  window.setRootViewController(tabs);
  window.makeKeyAndVisible();
  settle();
}

bool click(const Window& window, QWidget* widget) {
  if (!widget || !widget->isVisible() || !window.widget()) return false;
  // The point is in window coordinates, so unlike with tap() a widget lying on top gets the click
  // instead.
  return clickAt(window, widget->mapTo(window.widget(), widget->rect().center()));
}

bool click(const Window& window, const QString& nameOrText) { return click(window, find(window, nameOrText)); }

QWidget* focused(const Window& window) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* top = window.widget();
  // Focus in another top-level window counts as none.
  return focus && top && (focus == top || top->isAncestorOf(focus)) ? focus : nullptr;
}

void pressKey(const Window& window, int key, const QString& text) {
  QWidget* target = focused(window);
  if (!target) target = window.widget();
  if (!target) return;
  // The press may close the screen and delete the target, so the release goes out only if it still
  // lives.
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  if (guard) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(guard, &release);
  }
  settle();
}

void pressHeldKey(const Window& window, int key, const QString& text) {
  QWidget* target = focused(window);
  if (!target) target = window.widget();
  if (!target) return;
  // The last argument marks the press as an auto-repeat; no release follows, as the key stays
  // down.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
  QApplication::sendEvent(target, &press);
  settle();
}

void typeKeys(const Window& window, const QString& text) {
  // Goes by code point, so a character stored as two QChars arrives as one key. The focus is
  // looked up anew for each, so typing follows a field that passes the focus on.
  for (const char32_t code : text.toUcs4()) pressKey(window, 0, QString::fromUcs4(&code, 1));
}

// A button is preferred, but any other widget with that name or text is tapped when no button
// matches.
bool tap(const Window& window, const QString& nameOrText) {
  return tap(findPreferring(topSurface(window), nameOrText, isButton));
}

namespace {

void sendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

bool giveFocus(QWidget* field) {
  QWidget* top = field->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    pumpUntil([top] { return QApplication::activeWindow() == top; }, std::chrono::milliseconds(500));
  }
  field->setFocus(Qt::MouseFocusReason);
  settle();
  return field->hasFocus();
}

}  // namespace

bool fill(QWidget* field, const QString& text) {
  if (!field || !field->isVisible() || !field->isEnabled()) return false;
  if (auto* e = qobject_cast<QLineEdit*>(field); e && e->isReadOnly()) return false;
  if (auto* t = qobject_cast<QTextEdit*>(field); t && t->isReadOnly()) return false;
  if (auto* p = qobject_cast<QPlainTextEdit*>(field); p && p->isReadOnly()) return false;
  giveFocus(field);
  // Called by name, as the field types share no base class that declares it. The selection makes
  // the first typed character replace the old text; for an empty `text`, one Backspace deletes it.
  QMetaObject::invokeMethod(field, "selectAll");
  if (text.isEmpty()) {
    sendKey(field, Qt::Key_Backspace, QString());
  } else {
    for (const char32_t code : text.toUcs4()) sendKey(field, 0, QString::fromUcs4(&code, 1));
  }
  settle();
  return true;
}

bool fill(const Window& window, const QString& nameOrText, const QString& text) {
  return fill(findPreferring(topSurface(window), nameOrText, isField), text);
}

}  // namespace testsupport::ui
