#include "platform/services/Reachability.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/Modules.h"
#include "platform/services/NetworkInformationModule.h"

namespace platform::services {
namespace {

namespace netinfo = platform::services::netinfo;

std::optional<NetworkStatus> statusFromEnvironment() {
  const char* env = std::getenv("VELK_NETWORK_STATUS");
  if (!env) return std::nullopt;
  if (std::strcmp(env, "none") == 0) return NetworkStatus::NotReachable;
  if (std::strcmp(env, "wifi") == 0) return NetworkStatus::ReachableViaWiFi;
  if (std::strcmp(env, "wwan") == 0) return NetworkStatus::ReachableViaWWAN;
  return std::nullopt;
}

// Interfaces do not say whether they are cellular, so any running one counts
// as a local network.
NetworkStatus statusFromInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
  bool reachable = false;
  for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    const bool hasAddress =
        entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
    reachable = hasAddress && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return reachable ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

// The module's status; nothing while the backend cannot tell.
std::optional<NetworkStatus> statusFromBackend(int status) {
  switch (status) {
    case netinfo::kNotReachable: return NetworkStatus::NotReachable;
    case netinfo::kReachableViaWiFi: return NetworkStatus::ReachableViaWiFi;
    case netinfo::kReachableViaWWAN: return NetworkStatus::ReachableViaWWAN;
    default: return std::nullopt;
  }
}

// The module's entry, or null when it does not load.
netinfo::StartBackend networkInformationModule() {
#ifdef VELK_NETINFO_MODULE_PATH
  const char* built = VELK_NETINFO_MODULE_PATH;
#else
  const char* built = nullptr;
#endif
  for (const std::string& file : platform::moduleCandidates("VELK_NETINFO_MODULE", built, "libvelk_netinfo.so")) {
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);  // never unloaded
    if (!library) continue;
    if (auto start = reinterpret_cast<netinfo::StartBackend>(::dlsym(library, netinfo::kStartSymbol))) return start;
    ::dlclose(library);
  }
  qWarning("Reachability: the network information module did not load; the status comes from the interfaces");
  return nullptr;
}

struct State {
  std::mutex mutex;
  std::optional<NetworkStatus> override;
  // Set by the backend's signals once the notifier runs; read by any thread.
  bool notifierStarted = false;
  bool backendLoaded = false;
  std::optional<NetworkStatus> backendStatus;
  // The status last told to observers, to tell only real changes.
  std::optional<NetworkStatus> lastNotified;
  std::map<Reachability::Token, Reachability::Observer> observers;
  Reachability::Token nextToken = 1;
};

State& reachabilityState() {
  static State instance;
  return instance;
}

// The status with the state's lock held.
NetworkStatus statusLocked(State& s) {
  if (s.override) return *s.override;
  if (auto env = statusFromEnvironment()) return *env;
  if (s.backendStatus) return *s.backendStatus;
  return statusFromInterfaces();
}

// Tells the observers when the status differs from the last one told.
void notifyIfChanged() {
  auto& s = reachabilityState();
  std::vector<Reachability::Observer> observers;
  NetworkStatus now;
  {
    std::lock_guard lock(s.mutex);
    now = statusLocked(s);
    if (s.lastNotified == now) return;
    s.lastNotified = now;
    observers.reserve(s.observers.size());
    for (const auto& [token, observer] : s.observers) observers.push_back(observer);
  }
  for (const auto& observer : observers) observer(now);
}

void onBackendChange(int status) {
  {
    auto& s = reachabilityState();
    std::lock_guard lock(s.mutex);
    s.backendStatus = statusFromBackend(status);
  }
  notifyIfChanged();
}

// Loads the network information module and starts its backend; observers
// are told when the backend's view differs from the one they had.
void loadBackend() {
  const netinfo::StartBackend start = networkInformationModule();
  const int status = start ? start(onBackendChange) : netinfo::kNoBackend;
  {
    auto& s = reachabilityState();
    std::lock_guard lock(s.mutex);
    s.backendLoaded = status != netinfo::kNoBackend;
    if (s.backendLoaded) s.backendStatus = statusFromBackend(status);
  }
  notifyIfChanged();
}

}  // namespace

NetworkStatus Reachability::currentStatus() {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  return statusLocked(s);
}

bool Reachability::startNotifier() {
  auto& s = reachabilityState();
  {
    std::lock_guard lock(s.mutex);
    if (s.notifierStarted) return s.backendLoaded;
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
      return false;
    }
    s.notifierStarted = true;
    // A status forced by the environment (loopback demos, tests) needs no
    // system backend, and loading one starts Qt's D-Bus thread.
    if (statusFromEnvironment()) {
      s.lastNotified = statusLocked(s);
      return false;
    }
  }
  // Qt Network and the backend it loads live in a module of their own,
  // loaded once the main loop turns: a launch that asks first goes on with
  // the interfaces' status instead of waiting for the libraries.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { loadBackend(); });
  std::lock_guard lock(s.mutex);
  s.lastNotified = statusLocked(s);
  return false;
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
  {
    auto& s = reachabilityState();
    std::lock_guard lock(s.mutex);
    if (!s.lastNotified) s.lastNotified = statusLocked(s);
    s.override = status;
  }
  notifyIfChanged();
}

Reachability::Token Reachability::addObserver(Observer observer) {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  const Token token = s.nextToken++;
  if (observer) s.observers.emplace(token, std::move(observer));
  // Changes are measured from the status the first observer saw.
  if (!s.lastNotified) s.lastNotified = statusLocked(s);
  return token;
}

void Reachability::removeObserver(Token token) {
  auto& s = reachabilityState();
  std::lock_guard lock(s.mutex);
  s.observers.erase(token);
}

}  // namespace platform::services
