#pragma once

// The in-app banner for local notifications received while the application is
// in front: a dark translucent bar that slides down from the top of the
// window, stays 7 seconds, can be expanded to read a long message or swiped
// away, and queues later banners until the shown one has gone. Main thread.

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"

// Schedules the banner's delayed steps (the 0.5 s slides and the 7 s stay).
// The default runs them on the main queue; tests inject a manual clock.
class Framework_BannerClock {
 public:
  virtual ~Framework_BannerClock() = default;
  virtual std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                                 std::function<void()> task) = 0;
  static std::shared_ptr<Framework_BannerClock> mainQueueClock();
};

// One banner. Children in this order: background bar, title label, detail
// button, message view, separator, handle.
class Framework_NotificationView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 90;

  Framework_NotificationView(const QString& title, const QString& message, int width, QWidget* parent);

  platform::ui::Label* titleLabel() const { return title_; }
  platform::ui::Button* detailButton() const { return detail_; }
  QPlainTextEdit* messageView() const { return message_; }
  // Places the parts by their resizing rules for the current size.
  void layoutSubviews();

  // Swipes seen by the view (a vertical drag of at least 20 points).
  std::function<void(bool up)> onSwipe;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  platform::ui::View* bar_;
  platform::ui::Label* title_;
  platform::ui::Button* detail_;
  QPlainTextEdit* message_;
  platform::ui::View* separator_;
  platform::ui::View* handle_;
  double pressY_ = 0;
};

class Framework_NotificationManager {
 public:
  static constexpr std::chrono::milliseconds kSlideDuration{500};
  static constexpr std::chrono::milliseconds kShowDuration{7000};

  // The process's manager: banners go on the key window.
  static Framework_NotificationManager& GetInstance();
  static void notificationWithTitle(const QString& title, const QString& message);

  // `host` answers the widget banners are put on (null: the banner is dropped).
  Framework_NotificationManager(std::shared_ptr<Framework_BannerClock> clock, std::function<QWidget*()> host);
  ~Framework_NotificationManager();
  Framework_NotificationManager(const Framework_NotificationManager&) = delete;
  Framework_NotificationManager& operator=(const Framework_NotificationManager&) = delete;

  void setClock(std::shared_ptr<Framework_BannerClock> clock) { clock_ = std::move(clock); }

  // Builds a banner, queues it, and slides it in when none is showing.
  void addNotificationViewWithTitle(const QString& title, const QString& message);
  void showNotificationView(Framework_NotificationView* banner);
  // Slides the first queued banner out; the next one follows.
  void hideCurrentNotification();
  // Not selected: expands the shown banner until closed. Selected: slides it out.
  void detailButtonPressed(platform::ui::Button& button);
  // Cancels the pending slide-out; up closes, down acts as the detail button
  // (of the most recently built banner).
  void handelSwipeGR(bool up);

  const std::deque<QPointer<Framework_NotificationView>>& notificationQueue() const { return queue_; }
  bool showingNotification() const { return showing_; }
  Framework_NotificationView* currentNotification() const { return queue_.empty() ? nullptr : queue_.front().data(); }

 private:
  void cancelPendingHide();

  std::shared_ptr<Framework_BannerClock> clock_;
  std::function<QWidget*()> host_;
  std::deque<QPointer<Framework_NotificationView>> queue_;
  bool showing_ = false;
  bool hiding_ = false;
  QPointer<platform::ui::Button> detailButton_;
  std::shared_ptr<platform::dispatch::Cancellable> pendingHide_;
  std::shared_ptr<platform::dispatch::Cancellable> pendingSlide_;
};
