#include "util/Views/VELKUtilLocalNotification.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

std::mutex gSinkMutex;
VELKUtilLocalNotification::Sink gBannerSink;
std::atomic<bool> gDesktopEnabled{true};

VELKUtilLocalNotification::Sink bannerSink() {
  std::lock_guard lock(gSinkMutex);
  return gBannerSink;
}

// Notifications waiting for the window to come in front, oldest first. Main thread.
std::deque<VELKLocalNotification>& waiting() {
  static std::deque<VELKLocalNotification> notes;
  return notes;
}

// Whether the window system has told an active window. A plain X display
// without a window manager never does: there the shown window is the one in
// front. Main thread.
bool gActivationTold = false;

// The key window is shown and the active window (or the window system tells
// none): the user has the application in front.
bool windowInFront() {
  platform::ui::Window* window = platform::ui::Window::key();
  QWidget* widget = window ? window->widget() : nullptr;
  if (!widget || !widget->isVisible() || widget->isMinimized()) return false;
  if (QGuiApplication::focusWindow()) gActivationTold = true;
  return widget->isActiveWindow() || !gActivationTold;
}

// The tray icon that carries desktop notifications; made on first use, on the main thread.
QSystemTrayIcon* trayIcon() {
  static QPointer<QSystemTrayIcon> tray;
  if (!tray && qApp) {
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
      QPixmap plain(32, 32);
      plain.fill(QColor(0, 122, 255));
      icon = QIcon(plain);
    }
    tray = new QSystemTrayIcon(icon, qApp);
    tray->show();
  }
  return tray;
}

bool showOnDesktop(const VELKLocalNotification& note) {
  if (!gDesktopEnabled.load() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  QSystemTrayIcon* tray = trayIcon();
  if (!tray) return false;
  const auto title = note.userInfo.find("title");
  const QString heading = title != note.userInfo.end() && !title->second.empty()
                              ? QString::fromStdString(title->second)
                              : QApplication::applicationDisplayName();
  tray->showMessage(heading, QString::fromStdString(note.alertBody), QSystemTrayIcon::Information);
  return true;
}

// Banners held back (VELKUtilLocalNotification::holdBanners). Main thread.
bool gBannersHeld = false;

// Hands the waiting notifications, in order, to the banner while the window is in front.
void showWaitingOnBanner() {
  auto& notes = waiting();
  while (!notes.empty() && !gBannersHeld && windowInFront()) {
    const VELKLocalNotification note = std::move(notes.front());
    notes.pop_front();
    if (auto sink = bannerSink()) {
      sink(note);
    } else {
      PLATFORM_LOG_WARN("local notification dropped: no banner");
    }
  }
}

// Notes that the window system tells active windows, and shows what waits
// once the window comes in front again (after the application has taken its
// new active window).
void watchTheWindow() {
  static QPointer<QCoreApplication> watched;
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application || watched == application) return;
  watched = application;
  QObject::connect(application, &QGuiApplication::focusWindowChanged, application, [](QWindow* focus) {
    if (focus) gActivationTold = true;
  });
  QObject::connect(application, &QGuiApplication::focusWindowChanged, application, [] { showWaitingOnBanner(); },
                   Qt::QueuedConnection);
}

// In front: the in-app banner. Otherwise the desktop's notification service
// where there is one, else the banner once the window is in front again.
void deliver(const VELKLocalNotification& note) {
  if (!windowInFront() && showOnDesktop(note)) return;
  waiting().push_back(note);
  watchTheWindow();
  showWaitingOnBanner();
}

}  // namespace

std::optional<VELKLocalNotification> VELKUtilLocalNotification::makeNotification(
    const std::optional<std::string>& title, const std::optional<std::string>& content) {
  if (!content || content->empty()) return std::nullopt;
  VELKLocalNotification note;
  note.alertBody = *content;
  note.alertAction = platform::ui::Bundle::main().text("notificationAlertAction").toStdString();
  if (title) note.userInfo["title"] = *title;
  return note;
}

void VELKUtilLocalNotification::sendNotificationWithTitle(const std::optional<std::string>& title,
                                                          const std::optional<std::string>& content) {
  if (!content || content->empty()) return;
  // Editing goes on: ending it would close the keypad in the middle of a
  // typed code, which the order ticket then clears.
  platform::dispatch::mainQueue().async([title, content] {
    if (auto note = makeNotification(title, content)) deliver(*note);
  });
}

void VELKUtilLocalNotification::setBannerSink(Sink sink) {
  {
    std::lock_guard lock(gSinkMutex);
    gBannerSink = std::move(sink);
  }
  waiting().clear();
  watchTheWindow();
}

void VELKUtilLocalNotification::setDesktopServiceEnabled(bool enabled) { gDesktopEnabled.store(enabled); }

void VELKUtilLocalNotification::holdBanners(bool held) {
  gBannersHeld = held;
  showWaitingOnBanner();
}
