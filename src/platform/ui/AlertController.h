#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ModalKeys.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

// How an action looks (a Cancel one is bold, and goes left of a second
// button or last in a list).
enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { Alert, ActionSheet };

// What the keys may do with an action, apart from how it looks.
enum class AlertActionRole {
  Auto,        // Harmless with the Cancel style, else neither
  Harmless,    // leaves things as they are (取消, 关闭, 返回, 下次再说): Esc takes it
  Committing,  // does what the alert asks about (sends, deletes, logs off, ends
               // the application): Esc never takes it, not even as the only action
};

struct AlertAction {
  QString title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::function<void()> handler;  // runs after the alert is dismissed; may be empty
  AlertActionRole role = AlertActionRole::Auto;
};

// An alert (centred box) or an action sheet (list at the bottom) with actions
// and, for alerts, optional text fields. Present it like any controller
// (usually from the key window's root: Window::presentOnKeyWindow); it lies
// over the screen on a dimmed background. An alert asked for while another
// alert is on top waits and shows once that one is dismissed, in order.
//
// A tap on an action (a button whose text is the action's title, named
// "alertAction<i>") dismisses the alert on the next turn of the main queue
// and then runs the action's handler. The alert takes the keyboard while it
// shows (ModalKeys): Return and Enter run its main action (enterAction), Esc
// its harmless choice (escapeAction). The text field being edited when the
// alert came takes the keyboard back when an action is tapped, before the
// handler runs (which may give it elsewhere).
class AlertController : public ViewController {
  Q_OBJECT

 public:
  AlertController(QString title, QString message, AlertControllerStyle style = AlertControllerStyle::Alert);
  static std::shared_ptr<AlertController> alertControllerWithTitle(
      const QString& title, const QString& message, AlertControllerStyle style = AlertControllerStyle::Alert);

  AlertControllerStyle preferredStyle() const { return style_; }
  QString message() const { return message_; }
  void setMessage(const QString& message);

  // Only one cancel action is kept (a second one is ignored, with a warning).
  void addAction(AlertAction action);
  void addAction(const QString& title, AlertActionStyle style, std::function<void()> handler = {},
                 AlertActionRole role = AlertActionRole::Auto) {
    addAction(AlertAction{title, style, std::move(handler), role});
  }
  const std::vector<AlertAction>& actions() const { return actions_; }
  // The action Return runs, when the alert has no single one that is not harmless.
  void setPreferredAction(std::size_t index);
  // What Return runs: the preferred action, else the only action that is not
  // harmless, else the only action; none when the choice is not one.
  std::optional<std::size_t> enterAction() const;
  // What Esc runs: the first harmless action, else the only action unless it
  // is committing; none (the alert stays) when every action commits or the
  // harmless one is not known.
  std::optional<std::size_t> escapeAction() const;

  // Alerts only: adds a text field, passed to `configure` once made.
  void addTextField(std::function<void(QLineEdit*)> configure = {});
  std::vector<QLineEdit*> textFields();

  // What a tap on an action does, run now: dismisses the alert, then runs the
  // handler. False when no action has that title (or it was already tapped).
  bool triggerAction(const QString& title);
  bool triggerAction(std::size_t index);
  // Back (Esc, Alt+Left) runs what Esc runs (escapeAction); false, the alert
  // staying, when there is none.
  bool handleBackKey() override;

 protected:
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  bool isHarmless(std::size_t index) const;
  void rebuild();
  std::vector<std::size_t> displayOrder() const;

  AlertControllerStyle style_;
  QString message_;
  std::vector<AlertAction> actions_;
  std::vector<std::function<void(QLineEdit*)>> fieldConfigs_;
  std::vector<QPointer<QLineEdit>> fields_;
  QWidget* box_ = nullptr;
  bool triggered_ = false;
  std::optional<std::size_t> preferred_;
  QPointer<QWidget> previousFocus_;  // the field being edited when the alert came
  ModalKeys keys_;
};

namespace detail {
// The queue of alerts waiting behind the alert on top (used by ViewController).
void enqueueAlert(std::weak_ptr<ViewController> presenter, std::shared_ptr<ViewController> alert, bool animated,
                  std::function<void()> completion);
// After a dismissal: shows the next waiting alert on a later turn of the main queue.
void scheduleQueuedAlert();
std::size_t queuedAlertCount();
}  // namespace detail

}  // namespace platform::ui
