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
// main queue. A notification goes to the desktop notification service when
// there is one (the system tray), else to the in-app banner sink.
class VELKUtilLocalNotification {
 public:
  using Sink = std::function<void(const VELKLocalNotification&)>;

  // Nothing happens when `content` is missing or empty (an empty title is
  // allowed; a missing one leaves "title" out of the user information).
  // Otherwise, on the main queue: the key window ends editing and the
  // notification is delivered.
  static void sendNotificationWithTitle(const std::optional<std::string>& title,
                                        const std::optional<std::string>& content);

  // The notification for a title and content; nothing for missing or empty content.
  static std::optional<VELKLocalNotification> makeNotification(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& content);

  // Where notifications go when the desktop has no notification service (the
  // frame's in-app banner sets it). An empty sink drops them with a log line.
  static void setBannerSink(Sink sink);
  // Whether the desktop notification service is used. Tests turn it off so
  // that every notification reaches the banner sink; on by default.
  static void setDesktopServiceEnabled(bool enabled);
};
