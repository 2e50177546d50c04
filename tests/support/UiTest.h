#pragma once

// Helpers for screen tests, headless (QT_QPA_PLATFORM=offscreen), no pixels:
// fill fields, tap buttons, read which alert or screen is on top, answer an
// alert. Controls are found by object name or by their text (a button's or
// label's text, a field's text or placeholder) among the visible widgets of
// the top layer of the window: the top presented controller, or the root
// with its navigation and tab bars.
//
//   platform::ui::Window window;
//   window.setRootViewController(nav);
//   window.makeKeyAndVisible();
//   ASSERT_TRUE(ui::fill(window, "userName", "alice"));
//   ASSERT_TRUE(ui::tap(window, "登录"));
//   EXPECT_EQ(ui::alertMessage(window), "请输入密码");
//   ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
//   EXPECT_NE(ui::topScreenAs<WelcomeScreen>(window), nullptr);
//
// Taps and typing are real mouse and key events sent to the widget, so a
// disabled control, a busy indicator or a validator stops them as it would
// stop the user.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

namespace testsupport::ui {

using platform::ui::AlertController;
using platform::ui::ViewController;
using platform::ui::Window;

// Runs the work queued on the main queue for now (posted calls, deferred
// releases, the next waiting alert) without waiting for timers.
void settle();

// Shows `screen` as most screens are shown: pushed onto a navigation
// controller that is the one tab of a tab bar controller, the window's root;
// then settle().
void showPushedInTab(Window& window, const std::shared_ptr<ViewController>& screen);

// The widget of the top layer of the window.
QWidget* topSurface(const Window& window);
// The screen the user sees: the top presented controller, followed down
// through a navigation controller's top, a tab bar controller's selected tab
// and the last child shown in a plain container.
ViewController* topScreen(const Window& window);
template <class T>
T* topScreenAs(const Window& window) {
  return dynamic_cast<T*>(topScreen(window));
}

// The alert on top of the window, or null.
AlertController* topAlert(const Window& window);
QString alertTitle(const Window& window);    // empty when no alert is on top
QString alertMessage(const Window& window);  // empty when no alert is on top
// Taps the action of the alert on top and waits until the alert is gone and
// its handler has run. False when there is no alert or no such action.
bool tapAlertAction(const Window& window, const QString& title);
// Presses Esc once the alert on top has settled: true when that alert is
// still on top after it (Esc took no action), false when it went (or none was up).
bool alertStaysOnEsc(const Window& window);
// Answers, with its last action, the alert on top and every alert still
// waiting in the alert queue, so that none shows over a later test's window.
void answerLeftAlerts(const Window& window);

// A visible widget of the top layer whose object name, text or placeholder
// equals `nameOrText` (object names are tried first); null when none. tap()
// prefers buttons and fill() prefers fields among widgets of the same text.
QWidget* find(const Window& window, const QString& nameOrText);
template <class T>
T* find(const Window& window, const QString& nameOrText) {
  return qobject_cast<T*>(find(window, nameOrText));
}
// The same inside any widget.
QWidget* findIn(QWidget* root, const QString& nameOrText);
// Texts of the visible labels, buttons and fields of the top layer (for
// failure messages).
QStringList visibleTexts(const Window& window);

// A press and a release at the widget's centre, then settle(). False when
// the widget is missing, hidden or disabled.
bool tap(QWidget* widget);
bool tap(const Window& window, const QString& nameOrText);

// A user's click: a press and a release at the widget's centre (or at a
// point of the window), delivered to whatever widget lies there, with the
// focus moving as a click moves it; then settle(). A control covered by
// another gets nothing. False when the widget is missing or hidden.
bool click(const Window& window, QWidget* widget);
bool click(const Window& window, const QString& nameOrText);
bool clickAt(const Window& window, QPoint point);
// A user's press-and-drag through the window system: a press at `from`, held
// for `hold` (a long press), moves through each point of `path`, and a release
// at its last point (at `from` when the path is empty); then settle(). False
// when the window is not shown or a point lies outside it.
bool dragAt(const Window& window, QPoint from, const std::vector<QPoint>& path,
            std::chrono::milliseconds hold = std::chrono::milliseconds(0));

// A key press and release sent where the keyboard goes: the focused widget
// of the window (the window itself when none has the focus); then settle().
void pressKey(const Window& window, int key, const QString& text = {});
// A key held down: one auto-repeated press sent where the keyboard goes
// (after the first press, as the system repeats it); then settle().
void pressHeldKey(const Window& window, int key, const QString& text = {});
// Characters typed one key at a time where the keyboard goes.
void typeKeys(const Window& window, const QString& text);
// The widget that has the keyboard focus in the window, or null.
QWidget* focused(const Window& window);

// Gives the field the focus, selects what it holds and types `text` key by
// key (an empty text erases it), then settle(). Works on line edits and text
// edits. False when the field is missing, hidden, disabled or read-only.
bool fill(QWidget* field, const QString& text);
bool fill(const Window& window, const QString& nameOrText, const QString& text);

}  // namespace testsupport::ui
