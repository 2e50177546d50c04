#pragma once

#include <QUrl>
#include <functional>
#include <optional>

// Opening an address outside the application, as the phone's openURL does:
// the desktop's handler of its scheme (QDesktopServices), or an opener a test
// puts in its place.
namespace platform::ui {

class UrlOpener {
 public:
  using Opener = std::function<bool(const QUrl&)>;

  // Whether the address was handed on. Main thread.
  static bool open(const QUrl& url);
  // Replaces the opener (tests); an empty function restores the desktop's.
  static void setOpener(Opener opener);
  // The opener in place (empty: the desktop's).
  static Opener opener();

  // The page of the system's network settings, when the desktop has one to
  // open: the setting VELK_NETWORK_SETTINGS_URL (a desktop has no address of
  // its own for that page). Nothing when unset or not a valid address.
  static std::optional<QUrl> networkSettingsURL();
};

}  // namespace platform::ui
