#pragma once

// The seam between Reachability and the module that holds Qt's network
// information backend (libvelk_netinfo.so, built from platform/netinfo).
// The module is loaded when the notifier starts, so that a launch whose
// status is fixed, or that never asks, does not map Qt Network.

namespace platform::services::netinfo {

// A status as the module reports it.
enum Status : int {
  kNoBackend = -2,  // no backend loaded: nothing will be reported
  kUnknown = -1,    // the backend cannot tell (yet)
  kNotReachable = 0,
  kReachableViaWiFi = 1,
  kReachableViaWWAN = 2,
};

// Called on the main thread with each new status.
using StatusChanged = void (*)(int status);
// Loads the default backend and watches it: answers the current status, or
// kNoBackend. Main thread, once the application object exists.
using StartBackend = int (*)(StatusChanged changed);

inline constexpr char kStartSymbol[] = "velk_netinfo_start";

}  // namespace platform::services::netinfo
