#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Reachability of the internet, as the phone reports it: not reachable,
// reachable over a local network (WiFi), or over the cellular network (WWAN).
//
// On the desktop the status comes from Qt's network information backend
// when one loads (NetworkManager, GLib); otherwise, or while the backend
// cannot tell, from the network interfaces: any running interface other
// than loopback that has an address counts as reachable. A backend that
// reports a cellular medium gives ReachableViaWWAN; every other reachable
// state is ReachableViaWiFi. The environment variable VELK_NETWORK_STATUS ("none",
// "wifi", "wwan") fixes the status for a whole run, and a test fixes it with
// setOverride.
namespace platform::services {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

class Reachability {
 public:
  using Observer = std::function<void(NetworkStatus)>;
  using Token = std::uint64_t;

  // Name under which the change is posted to the app's notification centre.
  static constexpr std::string_view kChangedNotification = "kNetworkReachabilityChangedNotification";

  static NetworkStatus currentStatus();
  static bool isReachable() { return currentStatus() != NetworkStatus::NotReachable; }

  // Starts watching the system's network state; later calls do nothing.
  // Call on the main thread once the QCoreApplication exists. The backend
  // is loaded when the main loop next turns, and observers are told if its
  // view differs from the interfaces' read until then. Answers whether a
  // backend is loaded (false on the first call). Without one, the status
  // is read from the interfaces on each call (changes are then not notified).
  static bool startNotifier();

  // Fixes the status (tests) or, with nothing, returns to the system's.
  // Observers are told on the calling thread when the status changes.
  static void setOverride(std::optional<NetworkStatus> status);

  // Observers are called with the new status each time it changes: on the
  // main thread for system changes, on the caller's thread for setOverride.
  // An observer removed while a change is being delivered on another thread
  // may still receive that change.
  static Token addObserver(Observer observer);
  static void removeObserver(Token token);
};

}  // namespace platform::services
