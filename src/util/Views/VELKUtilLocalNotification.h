#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

// An immediate local notification, as the trading modules' system-time
// threads post their trade and broadcast messages.
struct VELKLocalNotification {
  std::string alertBody;
  std::string alertAction;  // the string table's "notificationAlertAction"
  bool hasAction = true;
  std::string alertLaunchImage = "Default-568h.png";
  int applicationIconBadgeNumber = 1;
  std::map<std::string, std::string> userInfo;  // {"title": title} when there is a title
};

// Posts local notifications. Callable from any thread; the work runs on the
// main queue. While the key window is in front (shown and the active window,
// or merely shown where the window system tells no active window, as a plain
// X display does) a notification goes to the in-app banner sink; otherwise to
// the desktop notification service (the system tray) where there is one, else
// it waits and goes to the banner sink, in order, when the window is next in
// front.
class VELKUtilLocalNotification {
 public:
  using Sink = std::function<void(const VELKLocalNotification&)>;

  // Nothing happens when `content` is missing or empty (an empty title is
  // allowed; a missing one leaves "title" out of the user information).
  // Otherwise the notification is delivered on the main queue; editing in
  // the window goes on.
  static void sendNotificationWithTitle(const std::optional<std::string>& title,
                                        const std::optional<std::string>& content);

  // The notification for a title and content; nothing for missing or empty content.
  static std::optional<VELKLocalNotification> makeNotification(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& content);

  // The in-app banner (the application delegate sets it), called on the main
  // thread. Setting it drops the notifications still waiting for the window;
  // with an empty sink a notification for the banner is dropped with a log
  // line. Main thread.
  static void setBannerSink(Sink sink);
  // Whether the desktop notification service is used. Tests turn it off so
  // that every notification reaches the banner sink; on by default.
  static void setDesktopServiceEnabled(bool enabled);
  // While held, notifications for the banner wait as behind another window
  // (the screen tour judges each screen without a banner over it); released,
  // the waiting ones show. Main thread.
  static void holdBanners(bool held);
};
