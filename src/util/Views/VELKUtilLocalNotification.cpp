#include "util/Views/VELKUtilLocalNotification.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <atomic>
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

void deliver(const VELKLocalNotification& note) {
  if (gDesktopEnabled.load() && QSystemTrayIcon::isSystemTrayAvailable()) {
    if (QSystemTrayIcon* tray = trayIcon()) {
      const auto title = note.userInfo.find("title");
      const QString heading = title != note.userInfo.end() && !title->second.empty()
                                  ? QString::fromStdString(title->second)
                                  : QApplication::applicationDisplayName();
      tray->showMessage(heading, QString::fromStdString(note.alertBody), QSystemTrayIcon::Information);
      return;
    }
  }
  if (auto sink = bannerSink()) {
    sink(note);
  } else {
    PLATFORM_LOG_WARN("local notification dropped: no notification service and no banner");
  }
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
  platform::dispatch::mainQueue().async([title, content] {
    if (auto* window = platform::ui::Window::key()) window->endEditing();
    if (auto note = makeNotification(title, content)) deliver(*note);
  });
}

void VELKUtilLocalNotification::setBannerSink(Sink sink) {
  std::lock_guard lock(gSinkMutex);
  gBannerSink = std::move(sink);
}

void VELKUtilLocalNotification::setDesktopServiceEnabled(bool enabled) { gDesktopEnabled.store(enabled); }
